// narration_keys_test.cpp: every narration block the code shows can be found:
// the first line holding its key is that block's own header (no earlier line
// shadows it) and the block is closed by a "~" line.
#include "kingdom_files.h"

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

}  // namespace

TEST(narration, every_key_the_code_shows_has_its_own_closed_block) {
    std::vector<std::string> files[2] = {assembled_lines("textmsg"), assembled_lines("textmsg1")};
    for (auto& [file, key] : keys_in_code()) {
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
