// tilting_arena_test.cpp: the arena's fee, the house jousters' ranges and
// purses, passes that do not count, the run of defeats that ends the day,
// the twelfth joust, the two listings and the missing joust file.
#include "contests/contests.h"
#include "kit/kingdoms.h"

#include <cstdint>

class tilting_arena_test : public market_kingdom {
protected:
    // Seeds the dice so that the draws against `rank` run as `outcomes` say.
    void draws_against(int rank, std::vector<int (*)(int)> tests) {
        int range = HOUSE_JOUSTERS[rank - 1].range;
        seed_where([&] {
            for (auto t : tests)
                if (!t(random_below(range))) return false;
            return true;
        });
    }
    static int victory(int o) { return o < 3; }
    static int pass(int o) { return o >= 3 && o <= 7; }
    static int defeat(int o) { return o >= 8; }
};

TEST_F(tilting_arena_test, the_house_jousters_as_the_lists_name_them) {
    const char* names[] = {"Sir Galahad", "Sir Launcelot", "Sir Gawain", "Sir Richard", "Sir Pellinore",
                           "Sir Tristan", "Sir Mordred", "Don Quixote", "Sir Rodney"};
    int ranges[] = {25, 23, 20, 18, 16, 14, 13, 11, 10};
    int32_t prizes[] = {1000, 900, 750, 500, 350, 225, 150, 100, 75};
    for (int i = 0; i < 9; ++i) {
        EXPECT_STREQ(HOUSE_JOUSTERS[i].name, names[i]);
        EXPECT_EQ(HOUSE_JOUSTERS[i].range, ranges[i]);
        EXPECT_EQ(HOUSE_JOUSTERS[i].prize, prizes[i]);
    }
}

// One joust, its fee, its purse, its count; and the run of defeats.
TEST_F(tilting_arena_test, a_joust_won_or_lost) {
    struct {
        const char* what;
        int rank;
        std::vector<int (*)(int)> draws;
        bool monarch;
        uint16_t losses;
        int32_t gold_after;
        uint16_t used_after, losses_after;
        const char* shown;
    } cases[] = {
        {"the weakest unhorsed", 9, {victory}, false, 3, 100 - 25 + 75, 1, 0, "THOU HAST DEFEATED Sir Rodney!"},
        {"the strongest unhorses thee", 1, {defeat}, false, 0, 75, 1, 1, "Thou hast been defeated Lord Galahad!"},
        {"a pass does not count", 9, {pass, victory}, false, 0, 150, 1, 0, "THOU HAST DEFEATED Sir Rodney!"},
        {"two passes, then a fall", 5, {pass, pass, defeat}, false, 1, 75, 1, 2,
         "Thou hast suffered 2 losses in succession."},
        {"the fifth defeat ends the day", 1, {defeat}, false, 4, 75, 12, 5, "and that is all thou art allowed."},
        {"the monarch rides free", 9, {victory}, true, 0, 175, 1, 0, "No charge for you, Your Majesty."},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        afresh();
        if (c.monarch) crown_caller();
        current_player.gold = 100;
        current_player.joust_losses = c.losses;
        draws_against(c.rank, c.draws);
        std::string keys = " " + std::to_string(c.rank) + std::string(c.draws.size(), ' ') + "0";
        bool ended = false;
        std::string s = run(tilting_arena, keys, &ended);
        EXPECT_FALSE(ended) << s;
        EXPECT_EQ(current_player.gold, c.gold_after);
        EXPECT_EQ(current_player.jousts_used, c.used_after);
        EXPECT_EQ(current_player.joust_losses, c.losses_after);
        EXPECT_TRUE(has(s, c.shown)) << s;
        EXPECT_EQ(has(s, "Thy purse hast been lightened by 25 Gold Pieces."), !c.monarch);
        EXPECT_EQ(has(s, "losses in succession"), c.losses_after > 1);
    }
}

// The arena turns away a caller whose day of jousting is done.
TEST_F(tilting_arena_test, a_spent_day_is_refused_at_the_gate) {
    struct {
        uint16_t used, losses;
        const char* shown;
    } cases[] = {
        {12, 5, "Thou hast used all of thy jousts today"},
        {3, 5, "Thou hast suffered five consecutive defeats\r\ntoday, and cannot joust until thy wounds heal.\r\n"},
    };
    for (auto& c : cases) {
        current_player.gold = 100;
        current_player.jousts_used = c.used;
        current_player.joust_losses = c.losses;
        std::string s = run(tilting_arena, "  ");
        EXPECT_TRUE(has(s, c.shown)) << s;
        EXPECT_FALSE(has(s, "Enter thy opponent's rank"));
        EXPECT_EQ(current_player.gold, 100);
    }
    // The day's reset opens the lists again.
    reset_day(current_player);
    std::string s = run(tilting_arena, " 0");
    EXPECT_TRUE(has(s, "Enter thy opponent's rank (0 to end) "));
}

// The twelfth joust closes the lists; the listing shrinks once an opponent is
// chosen and comes back in full at ?.
TEST_F(tilting_arena_test, the_twelfth_joust_and_the_two_listings) {
    current_player.gold = 100;
    current_player.jousts_used = 10;
    draws_against(9, {victory, victory});
    std::string s = run(tilting_arena, " 9 ?9  ");
    EXPECT_EQ(current_player.jousts_used, 12);
    EXPECT_EQ(current_player.gold, 100 + 2 * 50);
    EXPECT_TRUE(has(s, "Thou hast used thy twelve jousts today"));
    EXPECT_TRUE(has(s, "Your Purse : 150   Jousts Today : 11   Consecutive Defeats : 0\r\n\r\n"
                       "Choose thy opponent 1-9 (0 to quit, ? for full listing)\r\n"));
    size_t compact = s.find("Jousts Today : 11");
    size_t full_again = s.find("Thou hast in thine own purse 150 gold coins at present.", compact);
    EXPECT_NE(full_again, std::string::npos);
    EXPECT_NE(s.find("Sir Rodney", full_again), std::string::npos);
    // HEROES stays away on the redrawn listing and on the compact screens.
    EXPECT_EQ(count_of("Nine champions of the house"), 1u);
}

// Too poor for the fee: rebuked, nothing charged, no joust counted.
TEST_F(tilting_arena_test, the_fee_unpaid_sends_him_away) {
    current_player.gold = 24;
    std::string s = run(tilting_arena, " 9 ");
    EXPECT_TRUE(has(s, "Thou art a Rogue and a Scoundrel!"));
    EXPECT_EQ(current_player.gold, 24);
    EXPECT_EQ(current_player.jousts_used, 0);
    EXPECT_TRUE(contests_session.compact_listing);
}

// A missing joust file is logged and the heralds make their excuses.
TEST_F(tilting_arena_test, a_missing_joust_file_is_logged_and_excused) {
    std::remove("tv2/joust.tvl");
    std::strcpy(door.log_path, "bbs.log");
    current_player.gold = 100;
    bool ended = false;
    std::string s = run(tilting_arena, "  ", &ended);
    EXPECT_FALSE(ended);
    EXPECT_TRUE(has(s, "Come back another day"));
    EXPECT_FALSE(has(s, "Enter thy opponent's rank"));
    EXPECT_NE(read("bbs.log").find("Failed to open JOUST.TVL"), std::string::npos);
    EXPECT_EQ(current_player.gold, 100);
}

// The joust file is 50 lines, each cut to 41 characters and its line end.
TEST_F(tilting_arena_test, joust_lines_are_cut_and_keep_their_ends) {
    std::string file;
    for (int i = 0; i < 50; ++i)
        file += (i == 0 ? std::string(60, 'x') : "line " + std::to_string(i)) + "\r\n";
    write("tv2/joust.tvl", file);
    current_player.gold = 100;
    draws_against(9, {[](int o) { return int(o == 0); }});
    std::string s = run(tilting_arena, " 9 0");
    EXPECT_TRUE(has(s, std::string(41, 'x') + "\r\nline 1\r\n\r\n")) << s;
}
