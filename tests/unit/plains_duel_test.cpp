// plains_duel_test.cpp: the gauntlet on the plains: the wager and the rival's
// every answer to it, the bouts of arms and their ties, the jousts that never
// repeat, and the spoils with the pigeon to the loser.
#include "contests/contests.h"
#include "kit/kingdoms.h"
#include "world/calendar.h"

#include <set>

namespace {

// Two jousts won in a row: the caller takes both stakes.
bool two_winning_jousts() {
    int a = random_below(6);
    int b;
    do b = random_below(6);
    while (b == a);
    return a < 3 && b < 3;
}

}  // namespace

class plains_duel_test : public intrigue_kingdom {
protected:
    void SetUp() override {
        intrigue_kingdom::SetUp();
        terrain("E5", 4);
        std::strcpy(today, "12/22/26");
    }
    player_record& foe(int32_t gold, uint16_t potions) {
        player_record& r = rival("Mordred", "E5");
        r.gold = gold;
        r.potions = potions;
        return r;
    }
};

// Every answer the rival can give to the wager, and what each side has when
// the caller wins the duel (or keeps when no duel is fought).
TEST_F(plains_duel_test, the_wager_and_the_rivals_stake) {
    struct {
        const char* what;
        int32_t gold; uint16_t potions;           // the caller's
        int32_t foe_gold; uint16_t foe_potions;   // the rival's
        const char* offer;                        // the answer to an offer of all he has
        bool fought;
        int32_t gold_after; uint16_t potions_after;
        int32_t foe_gold_after; uint16_t foe_potions_after;
        const char* said;
    } cases[] = {
        {"worth 200 is taken", 150, 2, 1000, 10, "", true, 300, 4, 850, 8,
         "begins donning his battle trappings.  You interpret this as acceptance."},
        {"worth 199 is scorned", 174, 1, 1000, 10, "", false, 174, 1, 1000, 10, "Thy adversary peers"},
        {"his very purse", 400, 3, 400, 3, "", true, 800, 6, 0, 0, "begins donning his battle trappings."},
        {"short of potions", 100, 4, 1000, 1, "", true, 275, 5, 825, 0,
         "\"Therefore I am putting up 1 potions and 175 pieces of gold.\""},
        {"30 gold short", 230, 0, 200, 5, "", true, 430, 2, 20, 3,
         "\"Therefore I am putting up 2 potions and 200 pieces of gold.\""},
        {"nothing upon him", 500, 0, 0, 0, "", false, 500, 0, 0, 0, "alas, I have no gold or"},
        {"all he has, taken", 500, 0, 100, 2, "y", true, 600, 2, 0, 0,
         "accept, I offer all I have, 100 pieces of gold and 2 potions, as a prize"},
        {"all he has, refused", 500, 0, 100, 2, "n", false, 500, 0, 100, 2,
         "'Tis as I suspected, thou art a greedy knave without honor! your adversary"},
        {"all he has, paid in potions", 10, 20, 100, 1, "y", true, 120, 21, 0, 0,
         "Thou receivest thy own wager of 10 gold pieces and 5 potions,"},
        {"stakes of 1.5e9 each: the winner's purse stops at the top", 1500000000, 0, 1500000000, 0, "",
         true, INT32_MAX, 0, 0, 0, "Thy purse containest 2147483647 gp's"},
        {"potions of 40,000 each: the winner's stop at 65,535", 200, 40000, 1000, 40000, "", true, 400,
         65535, 800, 0, "and thou hast 65535 potions."},
        {"a duellist at the top is worth a wager, not scorned", INT32_MAX, 65535, 0, 0, "", false,
         INT32_MAX, 65535, 0, 0, "alas, I have no gold or"},
        {"a duellist with nothing is scorned", 0, 0, 1000, 10, "", false, 0, 0, 1000, 10,
         "Thy adversary peers"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        player_count = 1;
        current_player.gold = c.gold;
        current_player.potions = c.potions;
        player_record& r = foe(c.foe_gold, c.foe_potions);
        seed_where(two_winning_jousts);
        script_console_start(std::string(" ") + c.offer + "j     ");
        plains_duel();
        EXPECT_TRUE(shown(c.said)) << script_console_screen();
        EXPECT_EQ(shown("CONGRATULATIONS!!!  YOU WON!!!"), c.fought);
        EXPECT_EQ(current_player.gold, c.gold_after);
        EXPECT_EQ(current_player.potions, c.potions_after);
        EXPECT_EQ(r.gold, c.foe_gold_after);
        EXPECT_EQ(r.potions, c.foe_potions_after);
        std::remove("tv2/messages.tvl");
    }
}

// The loser hears of it by pigeon, from whichever side he lost.
TEST_F(plains_duel_test, the_rival_hears_how_the_duel_went) {
    current_player.gold = 300;
    current_player.potions = 2;
    player_record& r = foe(1000, 10);
    seed_where(two_winning_jousts);
    script_console_start(" j     ");
    plains_duel();
    std::vector<message_record> mail = posted();
    ASSERT_EQ(mail.size(), 1u);
    EXPECT_STREQ(mail[0].recipient, "Lord Mordred");
    EXPECT_STREQ(mail[0].date, "12/22/26");
    EXPECT_STREQ(mail[0].lines[2], "a duel to Lord Galahad");
    EXPECT_STREQ(mail[0].lines[3], "costing thee 300 gp's and 2 Potions.");
    EXPECT_STREQ(mail[0].sender, "Such is the price of intemperance!");
    EXPECT_TRUE(shown("companion, the farmer's daughter, beams up at you and winks, so you"));

    // Two jousts lost: the rival takes both stakes.
    std::remove("tv2/messages.tvl");
    current_player.gold = 300;
    current_player.potions = 2;
    r.gold = 1000;
    r.potions = 10;
    seed_where([] {
        int a = random_below(6);
        int b;
        do b = random_below(6);
        while (b == a);
        return a >= 3 && b >= 3;
    });
    script_console_start(" j     ");
    plains_duel();
    EXPECT_TRUE(shown("THY OPPONENT HAST DEFEATED THEE!!!!"));
    EXPECT_TRUE(shown("Thou hast been shamed before thy knights!"));
    EXPECT_EQ(current_player.gold, 0);
    EXPECT_EQ(r.gold, 1300);
    EXPECT_EQ(r.potions, 12);
    mail = posted();
    ASSERT_EQ(mail.size(), 1u);
    EXPECT_STREQ(mail[0].lines[1], "Lord Galahad");
    EXPECT_STREQ(mail[0].lines[3], "hast thus won 300 gp's and 2 potions.");
    EXPECT_STREQ(mail[0].sender, "Thy honor is unsullied!");
}

// Nobody camped here, or only the monarch: the gauntlet falls on the grass.
TEST_F(plains_duel_test, no_rival_on_the_square_but_the_monarch) {
    foe(1000, 10).flags |= FLAG_MONARCH;
    rival("Kay", "F5");
    script_console_start("");
    plains_duel();
    EXPECT_EQ(script_console_screen(), "");
}

// A lady challenges with her farm lad by her side; a lady is "her" and "she".
TEST_F(plains_duel_test, a_lady_rival_and_a_ladys_companion) {
    current_player.flags &= uint16_t(~FLAG_MALE);
    std::strcpy(player_title_word, "Lady");
    player_record& r = foe(1000, 10);
    r.flags &= uint16_t(~FLAG_MALE);
    script_console_start("  ");
    current_player.gold = 10;
    current_player.potions = 0;
    plains_duel();
    EXPECT_TRUE(shown(opening_of(1, "STRAPPING_FARM_LAD")));
    EXPECT_TRUE(shown("you challenge her to test steel with"));
    EXPECT_TRUE(shown("Lady Mordred comes stumbling out of her tent, blinking"));
}

// Each bout of arms by the weapons both sides chose: the block told and who
// won it; the same weapons on both sides are fought again.
TEST_F(plains_duel_test, bouts_of_arms_by_the_weapons_table) {
    struct {
        char weapon; int foe; int variant;
        const char* block;
        bool wins;
    } cases[] = {
        {'1', 1, 0, "DUEL1", false}, {'1', 1, 1, "DUEL1A", false}, {'1', 2, 0, "DUEL2", true},
        {'1', 2, 1, "DUEL2A", true}, {'2', 0, 0, "DUEL3", true},   {'2', 0, 1, "DUEL3A", true},
        {'2', 2, 0, "DUEL5", false}, {'2', 2, 1, "DUEL5A", false}, {'3', 0, 0, "DUEL6", false},
        {'3', 0, 1, "DUEL6A", false}, {'3', 1, 0, "DUEL7", true},  {'3', 1, 1, "DUEL7A", true},
        {'3', 1, 2, "DUEL7B", false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.block);
        bool seven = c.weapon == '3' && c.foe == 1;
        seed_where([&] {
            return random_below(3) == c.foe && (seven ? random_below(3) : random_below(2)) == c.variant;
        });
        script_console_start(std::string(1, c.weapon) + " ");
        EXPECT_EQ(arms_bout(), c.wins);
        EXPECT_TRUE(shown(opening_of(1, "@@ " + std::string(c.block))));
    }
}

TEST_F(plains_duel_test, a_tie_is_fought_again_and_is_no_bout) {
    // Both take the net and trident, then he comes with the sword and shield.
    seed_where([] { return random_below(3) == 1 && random_below(3) == 2 && random_below(2) == 0; });
    script_console_start("2 2 ");
    EXPECT_FALSE(arms_bout());
    EXPECT_EQ(count_of("Thou art standing upon an open plain with a net and trident."), 2u);
    EXPECT_TRUE(shown(opening_of(1, "DUELTIE")));
    EXPECT_TRUE(shown("Thy opponent, carrying a sword and shield, emerges from the camp."));
    EXPECT_TRUE(shown(opening_of(1, "@@ DUEL5")));
}

// Six jousts of one duel show the six pictures once each: three won, three lost.
TEST_F(plains_duel_test, the_jousts_of_a_duel_never_repeat) {
    for (uint32_t seed : {1u, 2u, 99u}) {
        seed_random(seed);
        script_console_start("      ");
        int won = 0;
        for (int bout = 0; bout < 6; ++bout) won += joust_bout(bout == 0);
        EXPECT_EQ(won, 3);
        for (int o = 0; o < 6; ++o)
            EXPECT_EQ(count_of(opening_of(1, "JOUST" + std::to_string(o), 4)), 1u) << o;
    }
}

// The best of three, with the tally between bouts.
TEST_F(plains_duel_test, the_tally_between_bouts) {
    current_player.gold = 300;
    foe(1000, 10);
    // Lost, won, won.
    seed_where([] {
        int a = random_below(6);
        int b, c;
        do b = random_below(6);
        while (b == a);
        do c = random_below(6);
        while (c == a || c == b);
        return a >= 3 && b < 3 && c < 3;
    });
    script_console_start(" j       ");
    plains_duel();
    EXPECT_TRUE(shown("Thou hast thus far lost 1 out of 1."));
    EXPECT_TRUE(shown("Thou hast thus far won 1 out of 2."));
    EXPECT_TRUE(shown("CONGRATULATIONS!!!  YOU WON!!!"));
}
