// narration_keys_test.cpp: every narration block the game shows can be found:
// the first line holding its key is that block's own header (no earlier line
// shadows it) and the block is closed by a "~" line. The keys are those named
// in the code and the whole roll of the kingdom's keys, the ones the code
// builds (the joust pictures and the duel's bouts) among them.
#include "kit/kingdom_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The message file as tv2edit assembles it: the fragments in name order.
std::vector<std::string> assembled_lines(const std::string& folder) {
    std::istringstream in(shipped_messages(folder));
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Keys named literally in show_text_message calls anywhere in the game.
std::set<std::pair<int, std::string>> keys_in_code() {
    std::set<std::pair<int, std::string>> keys;
    std::regex call(R"(show_text_message\(\s*([01])\s*,\s*\"([^\"]+)\")");
    for (auto& e : fs::recursive_directory_iterator(fs::path(TV2_SOURCE_DIR) / "src")) {
        if (e.path().extension() != ".cpp") continue;
        std::string text = slurp(e.path());
        for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it)
            keys.insert({std::stoi((*it)[1]), (*it)[2]});
    }
    return keys;
}

// Every key the game looks up, in either file, whether the code names it
// literally or builds it.
std::set<std::pair<int, std::string>> kingdom_keys() {
    static const char* const file0[] = {
        "ABANDONED", "ALERTGUARDS", "ALLGONE", "ARMS", "BEATEM", "BEGGAR", "BLACKMENU", "BLEWIT",
        "BONEYARD", "CAPTURED", "CHOOSE", "COMPASS", "COST100", "DENOFTHIEVES", "DONTFAIL",
        "DRAGONCOMES", "DRAGONSPOOR", "DRAGONTIRES", "ENTERIT", "ENTERNAME", "FEARSOME", "FLAYED",
        "FOLLY", "FORFREE", "FOURLETTER", "GNOME", "HEROES", "HIREATHIEF", "HONORKING", "HOWTOWIN",
        "HUNT", "INN", "JUSTAMONTH", "JUSTAWEEK", "KEEPYOURPURSE", "KINGSTATES", "KLUTZ", "LEGEND",
        "MAJESTY", "MANYKNIGHTS", "MAPBRIBE", "MUTTERING", "NOBLEBIRTH", "NOLEADERS", "NOSUCH",
        "OKTERMS", "OLDGUARD", "PIGEONS", "PLOWSHARES", "RETREAT", "ROUNDUP", "RUFFIANS",
        "SCOUTLATE", "SENTENCE", "SHAMED", "SLEGEND", "SORRY", "STUNNED", "THIEFACCEPTS", "TOOMUCH",
        "TOOOLD", "UPTHINE", "VAULT", "WAYOUT", "WHATMSG", "WHINER", "300GP"};
    static const char* const file1[] = {
        "ATMARKET", "CITYKEY", "DESERT", "FARMERS_DAUGHTER", "FOREST", "GRIPE", "GUILTY", "HALL",
        "HIRETHUGS", "LEADERFATE", "MAPMAKER", "MONIES", "MORGANA", "MOUNTAINS", "PLAINS",
        "ROBINHOOD", "ROTINHELL", "SCORNED", "SCRIBENER", "STRAPPING_FARM_LAD", "SWAMP", "THUGS",
        "TILTING", "TITTERING", "WIZARD", "DUELTIE"};
    std::set<std::pair<int, std::string>> keys;
    for (const char* k : file0) keys.insert({0, k});
    for (const char* k : file1) keys.insert({1, k});
    for (int o = 0; o < 6; ++o) keys.insert({1, "JOUST" + std::to_string(o)});
    // A bout of arms: the caller's weapon times three plus his foe's, and its variants.
    for (const char* k : {"DUEL1", "DUEL1A", "DUEL2", "DUEL2A", "DUEL3", "DUEL3A", "DUEL5", "DUEL5A",
                          "DUEL6", "DUEL6A", "DUEL7", "DUEL7A", "DUEL7B"})
        keys.insert({1, k});
    return keys;
}

}  // namespace

TEST(narration, every_key_of_the_kingdom_has_its_own_closed_block) {
    std::vector<std::string> files[2] = {assembled_lines("textmsg"), assembled_lines("textmsg1")};
    std::set<std::pair<int, std::string>> keys = kingdom_keys();
    for (const auto& k : keys_in_code()) keys.insert(k);
    for (auto& [file, key] : keys) {
        const auto& lines = files[file];
        size_t at = 0;
        while (at < lines.size() && lines[at].find(key) == std::string::npos) ++at;
        if (at == lines.size()) {
            ADD_FAILURE() << key << " is missing from file " << file;
            continue;
        }
        EXPECT_TRUE(at == 0 || lines[at - 1].rfind("~", 0) == 0)
            << key << " (file " << file << ") is first found inside another block, at: " << lines[at];
        size_t end = at + 1;
        while (end < lines.size() && lines[end].rfind("~", 0) != 0) ++end;
        // The block's first text line may itself start with "~"; it still needs a closing line.
        EXPECT_LT(end, lines.size()) << key << " (file " << file << ") is never closed by a ~ line";
    }
}

// The rival on the plain may be a lord or a lady, and these blocks are told of
// either: none of them may call the rival "he" (the code picks the pronouns
// where the challenge names the rival).
TEST(narration, the_duel_blocks_fit_a_lady_rival_as_well_as_a_lord) {
    std::vector<std::string> lines = assembled_lines("textmsg1");
    std::regex block_key(R"(^@@ (SCORNED|DUELTIE|DUEL\d[AB]?|JOUST\d)\s*$)");
    std::regex his_word(R"(\b(he|him|his|himself|beard)\b)", std::regex::icase);
    int blocks = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::smatch key;
        if (!std::regex_match(lines[i], key, block_key)) continue;
        ++blocks;
        for (size_t j = i + 1; j < lines.size() && lines[j].rfind("~", 0) != 0; ++j)
            EXPECT_FALSE(std::regex_search(lines[j], his_word)) << key[1] << ": " << lines[j];
    }
    EXPECT_EQ(blocks, 2 + 13 + 6);
}
