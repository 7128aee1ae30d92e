// terrain_test.cpp: what each square does to the caller who enters it: the
// count of moves, the desert streak, the swamp's cap, Robin Hood, the mountain
// potions, the fast plains, the patrol, knights for hire, rivals, the old man.
#include "kit/kingdoms.h"
#include "roads/roads.h"
#include "war/war.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/players.h"

using terrain_encounters = roads_kingdom;

// The factor is the streak plus one, so the streak has to carry over from one terrain_encounter
// call to the next in roads_session. The knights left by one square are the number the next square
// divides, which is why the rows can't be reordered.
TEST_F(terrain_encounters, three_desert_squares_kill_by_a_growing_factor) {
    // 100 knights, a throw of 6 each time: 33 (x2), 33 of 67 (x3), 22 of 34 (x4).
    const char* squares[] = {"E5", "E6", "E7"};
    // The division drops its fraction each time: 67 x 3 / 6 is 33.5 and slays 33, 34 x 4 / 6 is
    // 22.67 and slays 22.
    int slain[] = {33, 33, 22};
    int left[] = {67, 34, 12};
    for (int i = 0; i < 3; ++i) {
        terrain(squares[i], 1);
        // terrain_encounter takes the square from current_player.location, not from an argument,
        // so the caller is moved by hand before each call.
        std::strcpy(current_player.location, squares[i]);
        seed_where([] { return random_below(5) == 0; });
        script_console_start(" ");
        terrain_encounter(false);
        EXPECT_EQ(roads_session.desert_streak, i + 1);
        EXPECT_TRUE(shown("Alas! " + std::to_string(slain[i]) + " of thy knights were slain this move."));
        EXPECT_EQ(current_player.knights, left[i]);
    }
    EXPECT_EQ(current_player.moves_used, 3);
    // Any other ground ends the streak.
    std::strcpy(current_player.location, "E8");
    script_console_start(" ");
    terrain_encounter(false);
    EXPECT_EQ(roads_session.desert_streak, 0);
}

// Without the wrap the loss would be 80000 / 6 = 13333, so widening the product changes the game
// and fails here.
TEST_F(terrain_encounters, the_desert_product_is_kept_to_16_bits) {
    terrain("E5", 1);
    current_player.knights = 40000;
    seed_where([] { return random_below(5) == 0; });
    script_console_start(" ");
    terrain_encounter(false);
    // 40000 x 2 = 80000 wraps to 14464; / 6 = 2410.
    EXPECT_TRUE(shown("Alas! 2410 of thy knights were slain this move."));
    // The 37590 left is above 32767, so the count itself must not be held or compared as a signed
    // 16-bit number.
    EXPECT_EQ(current_player.knights, 40000 - 2410);
}

// The argument true means the caller stayed where he was. The square is still announced, but
// nothing in the purse, the retinue or the count of moves may change, whichever of the five
// terrains it is.
TEST_F(terrain_encounters, remaining_in_place_counts_no_move_and_brings_no_luck) {
    // Draws that would give the plains bonus, Robin Hood, and ten mountain potions.
    struct { int16_t terrain; } cases[] = {{4}, {3}, {5}, {1}, {2}};
    for (auto& c : cases) {
        terrain("E5", c.terrain);
        current_player.moves_used = 7;
        // Five knights are few enough for Robin Hood to appear, so his absence on terrain 3 comes
        // from staying and not from the size of the retinue.
        current_player.knights = 5;
        current_player.gold = 40;
        current_player.potions = 1;
        // A first draw of 0 passes both the plains' test (below 3) and Robin Hood's (below 2), so
        // a mover would have had his luck.
        seed_where([] { return random_below(10) == 0; });
        script_console_start(" ");
        terrain_encounter(true);
        EXPECT_EQ(current_player.moves_used, 7) << c.terrain;
        EXPECT_EQ(current_player.knights, 5) << c.terrain;
        EXPECT_EQ(current_player.gold, 40) << c.terrain;
        EXPECT_EQ(current_player.potions, 1) << c.terrain;
        EXPECT_FALSE(shown("no exception")) << c.terrain;
        EXPECT_FALSE(shown("knights were slain")) << c.terrain;
        EXPECT_FALSE(shown("no knights were lost")) << c.terrain;
        EXPECT_TRUE(shown("Thou art at E5 which is Wood E5.")) << c.terrain;
    }
}

// The bonus works by cancelling the charge for this move: from 19 the count stays 19 when the draw
// is 0 to 2, and goes to 20 when it is 3 or more.
TEST_F(terrain_encounters, the_plains_may_give_back_the_last_move) {
    terrain("E5", 4);
    current_player.moves_used = 19;
    seed_where([] { return random_below(10) < 3; });
    script_console_start(" ");
    terrain_encounter(false);
    EXPECT_TRUE(shown("And today is no exception!  You move so"));
    EXPECT_EQ(current_player.moves_used, 19);
    EXPECT_FALSE(shown("knights were slain"));   // the plains are safe
    seed_where([] { return random_below(10) >= 3; });
    script_console_start(" ");
    terrain_encounter(false);
    EXPECT_EQ(current_player.moves_used, 20);
}

// The day's limit is 20 moves, or 30 for a monarch. The second move of a swamp is cut at that
// limit: 19 + 2 stops at 20 for a common caller but reaches 21 for a monarch, whose 29 stops at
// 30.
TEST_F(terrain_encounters, a_swamp_costs_two_moves_but_never_past_the_day) {
    struct { uint16_t before; uint16_t flags; uint16_t after; } cases[] = {
        {5, 0, 7}, {18, 0, 20}, {19, 0, 20}, {19, FLAG_MONARCH, 21}, {29, FLAG_MONARCH, 30},
    };
    terrain("E5", 2);
    for (auto& c : cases) {
        current_player.moves_used = c.before;
        // The assignment replaces the whole flag word, so a monarch row does not leak into a later
        // one and FLAG_MALE has to be put back each time.
        current_player.flags = uint16_t(FLAG_MALE | c.flags);
        script_console_start(" ");
        terrain_encounter(false);
        EXPECT_EQ(current_player.moves_used, c.after) << c.before;
    }
}

TEST_F(terrain_encounters, swamp_and_mountains_cost_knights_at_factor_one) {
    for (int16_t t : {2, 5}) {
        terrain("E5", t);
        current_player.knights = 60;
        seed_where([&] {
            // The predicate has to draw in the same order as the encounter. Mountains draw for
            // potions first, and 1 to 10 would find some, so that draw must land on 11 to 30. The
            // short circuit keeps the swamp from using up a draw it does not make.
            if (t == 5 && random_below(30) + 1 <= 10) return false;
            return random_below(5) == 4;   // a throw of 10
        });
        script_console_start(" ");
        terrain_encounter(false);
        // 60 x 1 / 10 = 6 slain, which leaves 54.
        EXPECT_EQ(current_player.knights, 54) << t;
        EXPECT_TRUE(shown("Thou hast but 54 of thy retinue left.")) << t;
    }
}

TEST_F(terrain_encounters, no_loss_line_without_knights_and_happily_none_lost) {
    terrain("E5", 1);
    current_player.knights = 0;
    script_console_start(" ");
    terrain_encounter(false);
    EXPECT_FALSE(shown("knights were"));
    current_player.knights = 3;   // 3 x 2 / 6..10 is 0 or 1
    // A throw of 10 gives 0 whether the factor is 2 or has grown to 3 on this second desert call:
    // 6 / 10 and 9 / 10 both round down to nothing.
    seed_where([] { return random_below(5) == 4; });
    script_console_start(" ");
    terrain_encounter(false);
    EXPECT_TRUE(shown("Happily, no knights were lost this move."));
}

TEST_F(terrain_encounters, robin_hood_and_the_state_of_the_purse) {
    // The rows sit on the edges. At 50 deeds a purse of 250 is emptied and the deeds stay; from 51
    // the meeting costs 30 deeds (51 to 21, 80 to 50). Of those two, the purse of 500 gains 300
    // while the one of 501 is left as it was.
    struct { int16_t deeds; int32_t gold; int32_t gold_after; int16_t deeds_after; const char* says; } cases[] = {
        {0, 0, 100, 0, "that they have filled it with 100 gold pieces!"},
        {50, 250, 0, 50, "that your gold is gone, as are the merry men."},
        {51, 500, 800, 21, "hath added 300 gold pieces to it!"},
        {80, 501, 501, 50, "that not a coin is missing!"},
    };
    for (auto& c : cases) {
        // Ten is the largest retinue that still meets him; the eleven further down are one too
        // many under the same draw.
        current_player.knights = 10;
        current_player.good_deeds = c.deeds;
        current_player.gold = c.gold;
        seed_where([] { return random_below(10) < 2; });
        script_console_start(" ");
        terrain_encounter(false);
        EXPECT_TRUE(shown("Out of the greenwood leaps Robin Hood")) << c.deeds;
        EXPECT_TRUE(shown(c.says)) << c.deeds;
        EXPECT_EQ(current_player.gold, c.gold_after) << c.deeds;
        EXPECT_EQ(current_player.good_deeds, c.deeds_after) << c.deeds;
        EXPECT_EQ(current_player.knights, 10);   // the forest is safe
    }
    // Eleven knights are too many for the merry men.
    current_player.knights = 11;
    seed_where([] { return random_below(10) < 2; });
    script_console_start(" ");
    terrain_encounter(false);
    EXPECT_FALSE(shown("Robin Hood"));
}

TEST_F(terrain_encounters, mountain_potions_one_time_in_three) {
    // One draw decides both whether potions are found and how many: 1 to 10 is the number found,
    // 11 to 30 finds none. So 7 turns 2 into 9, and 11, the first value past the edge, leaves the
    // 9 alone.
    terrain("E5", 5);
    current_player.potions = 2;
    current_player.knights = 0;
    seed_where([] { return random_below(30) + 1 == 7; });
    script_console_start(" ");
    terrain_encounter(false);
    EXPECT_TRUE(shown("hoping that some survived the fall...\r\nLucky you!  7 of them are unbroken!"));
    EXPECT_TRUE(shown("Your potion inventory is now 9"));
    EXPECT_EQ(current_player.potions, 9);
    seed_where([] { return random_below(30) + 1 == 11; });
    script_console_start(" ");
    terrain_encounter(false);
    EXPECT_EQ(current_player.potions, 9);
}

// The patrol is a special value in the square's guards field, the same field that counts knights
// for hire, so it must survive the visit unchanged. No draw is fixed here: the mountain's potions
// and losses must stay away whatever comes up, and 100 knights are too many for Robin Hood.
TEST_F(terrain_encounters, a_royal_patrol_keeps_the_bandits_away) {
    for (int16_t t : {3, 5}) {
        terrain("E5", t, ROYAL_PATROL);
        current_player.knights = 100;
        current_player.gold = 0;
        script_console_start(" ");
        terrain_encounter(false);
        EXPECT_TRUE(shown("King Arthur has placed a patrol upon these roads, and")) << t;
        EXPECT_TRUE(shown("they are safe from bandits for the duration of this reign.")) << t;
        EXPECT_FALSE(shown("Lucky you!")) << t;
        EXPECT_EQ(current_player.knights, 100) << t;
        EXPECT_EQ(square("E5").guards, ROYAL_PATROL);
    }
}

// The lair is also a special guards value. The square is a desert with a rival on it, so an
// untouched retinue and a single key used show that the charge cuts off what would follow. The
// move is still counted and the square still becomes known.
TEST_F(terrain_encounters, the_dragon_charges_and_nothing_else_happens) {
    terrain("E5", 1, DRAGON_LAIR);
    rival("Mordred", "E5");
    script_console_start(" ");
    terrain_encounter(false);
    EXPECT_TRUE(shown("comes racing toward you from the desert.  Your agile steed carries you"));
    EXPECT_TRUE(shown("out of reach of its jaws"));
    EXPECT_EQ(current_player.knights, 100);
    EXPECT_EQ(current_player.moves_used, 1);
    EXPECT_TRUE(is_known(current_player, "E5"));
    EXPECT_EQ(script_console_keys_left(), 0u);   // one key, for the charge alone
}

TEST_F(terrain_encounters, abandoned_knights_for_hire) {
    terrain("E5", 3, 30);
    // 40 is more than the 30 on offer and -2 is below none, so each brings the question again; the
    // third answer is accepted as zero. The last space is for the key that ends the encounter.
    script_console_start("40\r-2\rabc\r ");
    terrain_encounter(false);
    // "abc" reads as none: the band stays.
    EXPECT_EQ(count_of("How many wilt thou employ?"), 3u);
    EXPECT_TRUE(shown("There are 30 knights who hath been"));
    EXPECT_EQ(square("E5").guards, 30);
    script_console_start("25\r ");
    terrain_encounter(false);
    // The hired knights move from the square to the caller: 100 + 25 = 125 with him, 30 - 25 = 5
    // still on the road.
    EXPECT_EQ(current_player.knights, 125);
    EXPECT_EQ(square("E5").guards, 5);
}

// A city is the city's own business: its garrison is not for hire and the
// terrain's events, losses and rivals do not happen there.
TEST_F(terrain_encounters, a_city_brings_its_visit_and_camelot_nothing) {
    city("E5", "Lord Mordred", 30);
    rival("Mordred", "E5");
    script_console_start("      ");
    // The visit may ask for more keys than the six given, and running out of keys ends the call;
    // ends lets the test go on to look at the screen either way.
    ends([] { terrain_encounter(false); });
    EXPECT_TRUE(shown("Thou art at E5 which is Burgh E5."));
    EXPECT_FALSE(shown("How many wilt thou employ?"));
    EXPECT_FALSE(shown("of thy knights were slain"));
    EXPECT_FALSE(shown("no knights were lost"));
    EXPECT_FALSE(shown("You have encountered one of your rivals!"));
    EXPECT_EQ(square("E5").guards, 30);
    EXPECT_TRUE(is_known(current_player, "E5"));
    // Camelot brings nothing at all, not even a key to press.
    std::strcpy(current_player.location, "M5");
    // With no keys typed, a wait for one would end the call, and no ends stands around this
    // encounter to catch it.
    script_console_start("");
    terrain_encounter(false);
    EXPECT_FALSE(shown("Thou art at M5"));
    // One move for the city and one for Camelot: entering Camelot shows nothing but is still
    // charged.
    EXPECT_EQ(current_player.moves_used, 2);
}

// Mordred is added first but stands on F1, so the search must go by square and then stop at the
// first match, which is Agravaine and not Kay.
TEST_F(terrain_encounters, the_first_rival_on_the_square_meets_him) {
    terrain("E5", 4);
    rival("Mordred", "F1");
    rival("Agravaine", "E5");
    rival("Kay", "E5");
    // The banner on the plain takes the one key: none is asked after it.
    script_console_start(" ");
    terrain_encounter(false);
    EXPECT_TRUE(shown("Lord Agravaine"));
    EXPECT_FALSE(shown("Lord Kay"));
    EXPECT_FALSE(shown("Lord Mordred"));
    EXPECT_TRUE(war_session.rival_seen);
    // Nobody else here: the encounter ends with a key of its own.
    std::strcpy(current_player.location, "E4");
    script_console_start("");
    // An empty keyboard turns the wait for a key into the end of the call, so a true result proves
    // that the key was asked for.
    EXPECT_TRUE(ends([] { terrain_encounter(false); }));
}

// The flag is set beforehand as if left over from an earlier square. It has to be cleared even
// when the caller stays, or a rival met before would seem to be here still.
TEST_F(terrain_encounters, rival_seen_is_cleared_on_every_square) {
    war_session.rival_seen = true;
    script_console_start(" ");
    terrain_encounter(true);
    EXPECT_FALSE(war_session.rival_seen);
}

TEST_F(terrain_encounters, the_old_man_on_the_first_move_only) {
    // The count is tested after this encounter's own charge and must then be 1: 0 with a move and
    // 1 with a stay both meet him, 1 with a move makes 2 and 0 with a stay remains 0. He also
    // needs one of the two hired flags and at least 4 good deeds, as the rows with 4 and 3 show.
    struct { uint16_t moves_before; bool stayed; uint16_t flags; int16_t deeds; bool meets; } cases[] = {
        {0, false, FLAG_HIGHWAYMEN_HIRED, 4, true},
        {0, false, FLAG_CUTPURSE_HIRED, 10, true},
        {1, true, FLAG_CUTPURSE_HIRED, 10, true},    // remaining right after the first move
        {0, false, FLAG_HIGHWAYMEN_HIRED, 3, false},
        {0, false, 0, 10, false},
        {1, false, FLAG_HIGHWAYMEN_HIRED, 10, false},
        {0, true, FLAG_HIGHWAYMEN_HIRED, 10, false},
    };
    for (auto& c : cases) {
        // Cleared for each row, since one meeting would silence him in the rows after it.
        roads_session.old_man_met = false;
        current_player.moves_used = c.moves_before;
        current_player.flags = uint16_t(FLAG_MALE | c.flags);
        current_player.good_deeds = c.deeds;
        script_console_start("  ");
        terrain_encounter(c.stayed);
        EXPECT_EQ(shown("familiar-looking old man"), c.meets) << c.moves_before << c.deeds;
        EXPECT_EQ(roads_session.old_man_met, c.meets);
        if (c.meets) EXPECT_TRUE(shown("too late already, but if thou shouldst travel to Q7 and type"));
    }
    // Once a session.
    current_player.moves_used = 0;
    current_player.flags = FLAG_MALE | FLAG_HIGHWAYMEN_HIRED;
    current_player.good_deeds = 9;
    // Moves, flag and deeds would all bring him here, so the session's mark alone keeps him away.
    roads_session.old_man_met = true;
    script_console_start("  ");
    terrain_encounter(false);
    EXPECT_FALSE(shown("old man"));
}
