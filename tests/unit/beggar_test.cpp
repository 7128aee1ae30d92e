// beggar_test.cpp: the beggar at the gate: alms from a full or an empty purse,
// the map gift that marks only unknown squares, the kick; and the Camelot
// narration blocks found where the code looks for them.
#include "intrigue/intrigue.h"
#include "kit/kingdoms.h"
#include "world/calendar.h"
#include "world/players.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

class beggar_test : public in_camelot {
protected:
    // Every square known but the one given.
    void know_all_but(const char* square) {
        for (uint32_t& row : current_player.map_known) row = 0x3FFFFFF;
        set_known(current_player, square, false);
    }
};

// A penniless noble who says yes loses nothing and gains nothing.
TEST_F(beggar_test, empty_purse_gives_nothing) {
    current_player.good_deeds = 2;
    std::string s = run(beggar, "y ");
    EXPECT_NE(s.find("Spare but a single piece"), std::string::npos);
    EXPECT_NE(s.find("of gold, m'Lord, for a poor starving old man without shelter.\""),
              std::string::npos);
    EXPECT_NE(s.find("Do you give him a piece of gold?  y\r\n"), std::string::npos);
    EXPECT_NE(s.find("You reach into your purse and pockets, but find them all empty."),
              std::string::npos);
    EXPECT_EQ(current_player.gold, 0);
    EXPECT_EQ(current_player.good_deeds, 2);
    EXPECT_TRUE(intrigue_session.beggar_shown);
    EXPECT_EQ(s.substr(s.size() - 5), "<CLS>");
}

// Refusing costs five good deeds, below zero if need be.
TEST_F(beggar_test, the_kick_costs_five) {
    current_player.gold = 40;
    current_player.good_deeds = 2;
    std::string s = run(beggar, "n ");
    EXPECT_NE(s.find("\"Curse you!\", he shouts.  \"May thy journeys be ever perilous!\""),
              std::string::npos);
    EXPECT_EQ(current_player.good_deeds, -3);
    EXPECT_EQ(current_player.gold, 40);
}

// One chance in twelve, on a row with an unknown square, he marks that
// square; the coin and the good deed are the same either way.
TEST_F(beggar_test, the_gift_marks_only_an_unknown_square) {
    current_player.gold = 10;
    know_all_but("C4");
    seed_where([] {
        if (random_below(10) != 4 || random_below(12) != 0) return false;
        for (int i = 0; i < 15; ++i)
            if (random_below(26) == 2) return true;
        return false;
    });
    std::string s = run(beggar, "y ");
    EXPECT_NE(s.find("\"Bless you, your map now shows what is at location C4.\""), std::string::npos)
        << s;
    EXPECT_TRUE(is_known(current_player, "C4"));
    EXPECT_EQ(current_player.gold, 9);
    EXPECT_EQ(current_player.good_deeds, 1);
}

// No gift on a wholly known row, without the chance, or when fifteen draws
// find only known squares.
TEST_F(beggar_test, no_gift_without_chance_or_unknown_square) {
    std::vector<std::function<bool()>> draws = {
        [] { return random_below(10) == 7 && random_below(12) == 0; },   // row 7 all known
        [] { return random_below(10) == 4 && random_below(12) != 0; },   // no chance
        [] {
            if (random_below(10) != 4 || random_below(12) != 0) return false;
            for (int i = 0; i < 15; ++i)
                if (random_below(26) == 2) return false;
            return true;                                                 // fifteen misses
        },
    };
    for (auto& wanted : draws) {
        current_player.gold = 10;
        current_player.good_deeds = 0;
        know_all_but("C4");
        seed_where(wanted);
        std::string s = run(beggar, "y ");
        EXPECT_NE(s.find("\"Perhaps someday I can repay thy kindness, m'Lord.\""), std::string::npos);
        EXPECT_FALSE(is_known(current_player, "C4"));
        EXPECT_EQ(current_player.gold, 9);
        EXPECT_EQ(current_player.good_deeds, 1);
    }
}

// Each key the Camelot code shows is found at its own header in the assembled
// message file (every fragment in name order), its block closed by "~".
TEST(camelot_narration, blocks_found_at_their_own_headers) {
    std::string dir = std::string(TV2_SOURCE_DIR) + "/data/textmsg";
    std::vector<std::string> names;
    for (auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path());
    std::sort(names.begin(), names.end());
    std::vector<std::string> lines;
    for (auto& name : names) {
        std::ifstream in(name);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    for (const char* key : {"VAULT", "STUNNED", "TOOMUCH", "ALERTGUARDS", "KLUTZ", "BEGGAR"}) {
        size_t at = 0;
        while (at < lines.size() && lines[at].find(key) == std::string::npos) ++at;
        ASSERT_LT(at, lines.size()) << key;
        EXPECT_EQ(lines[at], std::string("@@ ") + key);
        size_t end = at + 1;
        while (end < lines.size() && lines[end].substr(0, 1) != "~") ++end;
        EXPECT_LT(end, lines.size()) << key << " is not closed";
        EXPECT_GT(end, at + 1) << key << " is empty";
    }
    for (auto& line : lines) EXPECT_LE(line.size(), 79u) << line;
}
