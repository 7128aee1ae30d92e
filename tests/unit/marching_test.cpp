// marching_test.cpp: the compass march and its edges, the realm beyond the map,
// and the potion journey with its refusals, its price and the spoiled potion.
#include "kit/kingdoms.h"
#include "roads/roads.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/players.h"

using marching = roads_kingdom;

namespace {

// Turns zero-based column and row numbers into a map name: (4, 5) gives "E5". Nothing is checked,
// so callers must keep col within 0..25 and row within 0..9.
std::string square_of(int col, int row) { return {char('A' + col), char('0' + row)}; }

}  // namespace

TEST_F(marching, every_compass_direction_moves_one_square) {
    // Column letters grow eastward and row digits southward, so "ne" from E5 is F4. The mixed case
    // of the answers shows that capitals do not matter.
    struct { const char* answer; const char* to; } cases[] = {
        {"n", "E4"}, {"NW", "D4"}, {"ne", "F4"}, {"W", "D5"},
        {"e", "F5"}, {"SW", "D6"}, {"Se", "F6"}, {"s", "E6"},
    };
    for (auto& c : cases) {
        // Each case starts from E5 again; without this the expected squares would depend on where
        // the case before it ended.
        std::strcpy(current_player.location, "E5");
        current_player.moves_used = 0;
        // "\r" ends the typed answer and the trailing space answers the key prompt after it. A
        // script that runs out of keys ends the session, so each prompt needs its key.
        script_console_start(std::string(c.answer) + "\r ");
        march();
        EXPECT_STREQ(current_player.location, c.to) << c.answer;
        EXPECT_TRUE(is_known(current_player, c.to));
        EXPECT_TRUE(shown("Thou art at " + std::string(c.to) + " which is Wood " + c.to + "."));
    }
}

TEST_F(marching, invalid_answers_are_asked_again_and_plus_stays) {
    // Three bad answers and then the plus make four prompts in all.
    script_console_start("x\rNNW\rup\r+\r ");
    march();
    EXPECT_EQ(count_of("Direction? (+ to remain)  "), 4u);
    EXPECT_STREQ(current_player.location, "E5");
    EXPECT_EQ(current_player.moves_used, 0);   // remaining costs no move
}

TEST_F(marching, expert_sees_no_compass) {
    current_player.flags |= FLAG_EXPERT;
    script_console_start("+\r ");
    march();
    EXPECT_FALSE(shown("NW   |   NE"));
    // The complement is computed as an int, so it is cast back to the 16 bits of the flags. The
    // second march proves that the text sought really belongs to the compass, which the first
    // check alone could not.
    current_player.flags &= uint16_t(~FLAG_EXPERT);
    script_console_start("+\r ");
    march();
    EXPECT_TRUE(shown("NW   |   NE"));
}

// NW from A0: the row step wanders to a random square, and the column step then
// goes one square west of wherever he reappeared.
TEST_F(marching, north_west_from_a0_wanders_then_steps_west) {
    std::strcpy(current_player.location, "A0");
    int d = 0, col = 0, row = 0;
    // The lambda makes the draws march() will make, in the same order: loss divisor 1..9, column,
    // row. The captured values of the accepted try are then the expected outcome. A column above 0
    // leaves room for the step west, and a divisor above 1 leaves some knights alive.
    seed_where([&] {
        d = random_below(9) + 1;
        col = random_below(26);
        row = random_below(10);
        return col > 0 && d > 1;
    });
    script_console_start("NW\r  ");
    march();
    std::string landed = square_of(col, row);
    std::string west = square_of(col - 1, row);
    EXPECT_TRUE(shown("Thou hast wandered into the realm of wizards and dragons."));
    EXPECT_TRUE(shown("reappeared in the kingdom at " + landed + "."));
    EXPECT_EQ(current_player.location, west);
    // The loss is rounded down: a divisor of 7 takes 100 / 7 = 14 knights and leaves 86.
    EXPECT_EQ(current_player.knights, 100 - 100 / d);
    EXPECT_TRUE(shown("Sadly, " + std::to_string(100 / d) + " of thy knights were lost."));
    EXPECT_TRUE(is_known(current_player, landed.c_str()));
    // Both the square he reappeared on and the one he ended on become known, yet the whole march
    // costs a single move.
    EXPECT_TRUE(is_known(current_player, west.c_str()));
    EXPECT_EQ(current_player.moves_used, 1);
}

TEST_F(marching, north_west_from_a0_into_column_a_wanders_twice) {
    std::strcpy(current_player.location, "A0");
    int col2 = 0, row2 = 0;
    // Landing in column A makes the step west leave the map again, so the three draws are made
    // twice. The values not kept must still be drawn, or the second landing would be read from the
    // wrong place in the sequence.
    seed_where([&] {
        random_below(9);
        int col = random_below(26);
        random_below(10);
        random_below(9);
        col2 = random_below(26);
        row2 = random_below(10);
        return col == 0;
    });
    script_console_start("NW\r   ");
    march();
    EXPECT_EQ(count_of("Thou hast wandered into the realm"), 2u);
    EXPECT_EQ(current_player.location, square_of(col2, row2));
}

TEST_F(marching, north_from_row_0_without_knights_loses_nobody) {
    std::strcpy(current_player.location, "G0");
    current_player.knights = 0;
    int col = 0, row = 0;
    // The divisor is drawn even when there are no knights to lose. The landing on M5 is ruled out
    // ('A' + 12 is 'M').
    seed_where([&] {
        random_below(9);
        col = random_below(26);
        row = random_below(10);
        return !(col == 12 && row == 5);
    });
    script_console_start("N\r  ");
    march();
    EXPECT_TRUE(shown("By the grace of God, nobody has been lost."));
    EXPECT_EQ(current_player.location, square_of(col, row));
}

TEST_F(marching, a_throw_of_one_loses_the_whole_retinue) {
    std::strcpy(current_player.location, "Z3");
    // A draw of 0 is a divisor of 1, and 100 / 1 takes everyone. Z is the last column, so one step
    // east is enough to leave the map.
    seed_where([] { return random_below(9) == 0; });
    script_console_start("E\r  ");
    march();
    EXPECT_TRUE(shown("Sadly, 100 of thy knights were lost."));
    EXPECT_TRUE(shown("Thou hast but 0 of thy retinue left."));
    EXPECT_EQ(current_player.knights, 0);
}

TEST_F(marching, march_clears_the_gauntlet) {
    // The answer is a plus, so the flag must fall even when the caller stays where he is.
    roads_session.gauntlet_flung = true;
    script_console_start("+\r ");
    march();
    EXPECT_FALSE(roads_session.gauntlet_flung);
}

TEST_F(marching, the_beaten_attacker_with_no_moves_is_sent_home) {
    current_player.moves_used = 20;
    script_console_start(" ");
    // A script run dry would end the session too; the farewell text checked next tells the two
    // apart.
    EXPECT_TRUE(ends([] { march(); }));
    EXPECT_TRUE(shown("logged off for today...Fare thee well!"));
}

// ---- potions --------------------------------------------------------------------

TEST_F(marching, potion_alone_costs_one_potion_and_leaves_the_knights_behind) {
    seed_where([] { return true; });
    script_console_start("0\rh7\ry  ");
    potion_travel();
    EXPECT_STREQ(current_player.location, "H7");
    // He starts with 5 potions and drinks one himself. The knights he does not take become guards
    // of the square he leaves.
    EXPECT_EQ(current_player.potions, 4);
    EXPECT_EQ(current_player.knights, 0);
    EXPECT_EQ(square("E5").guards, 100);
    EXPECT_TRUE(shown("Thou art leaving behind 100 knights"));
    EXPECT_TRUE(shown("The trip will cost thee 1 potions."));
    EXPECT_EQ(current_player.moves_used, 1);
}

TEST_F(marching, potion_for_company_costs_one_each) {
    script_console_start("3\rE5\ry0\r  ");
    potion_travel();
    // Three companions and the caller himself drink 4 of the 5 potions.
    EXPECT_EQ(current_player.potions, 1);
    EXPECT_EQ(current_player.knights, 3);
    EXPECT_EQ(square("E5").guards, 97);   // the destination may be the same square
}

// With 3 knights and 3 potions: every way out of the journey spends nothing.
TEST_F(marching, potion_refusals_and_retreats_spend_nothing) {
    // A negative count exceeds the knights as well as the potions, so its message shows that the
    // potions are tested first. XX leaves the destination prompt instead of being asked again.
    struct { const char* keys; int potions; const char* says; } cases[] = {
        {"3\r ", 3, "Thou hast not enough potions."},   // 3 potions carry at most 2
        {"-1\r ", 10, "Thou hast not enough potions."},  // negative is huge, unsigned
        {"4\r ", 10, "There are not that many warriors with thee!"},
        {"2\rXX\r", 3, "Where dost thou wish to go?"},
        {"2\rb2\rn", 3, "Is this correct?"},
        {"2\rb2\rq", 3, "Is this correct?"},
        {"2\rb2\r\r", 3, "Is this correct?"},           // Enter is no
    };
    for (auto& c : cases) {
        current_player.knights = 3;
        current_player.potions = uint16_t(c.potions);
        script_console_start(c.keys);
        potion_travel();
        EXPECT_TRUE(shown(c.says)) << c.keys;
        EXPECT_STREQ(current_player.location, "E5") << c.keys;
        EXPECT_EQ(current_player.potions, c.potions) << c.keys;
        EXPECT_EQ(current_player.knights, 3) << c.keys;
        // No knights are posted as guards until the journey is confirmed.
        EXPECT_EQ(square("E5").guards, 0) << c.keys;
        EXPECT_EQ(current_player.moves_used, 0) << c.keys;
    }
}

TEST_F(marching, no_quaffing_in_cities_or_under_the_patrol) {
    city("E5", "");
    script_console_start(" ");
    potion_travel();
    EXPECT_TRUE(shown("Thou mayest not quaff potions within city limits!"));
    // The guards field also holds special markers such as the patrol's, so this replaces the city
    // with a patrolled square for the second refusal.
    terrain("E5", 3, ROYAL_PATROL);
    script_console_start(" ");
    potion_travel();
    EXPECT_TRUE(shown("Thou mayest not quaff potions in regions under the protection of"));
    EXPECT_TRUE(shown("King Arthur"));
    EXPECT_EQ(current_player.potions, 5);
    EXPECT_STREQ(current_player.location, "E5");
}

TEST_F(marching, bad_coordinates_are_asked_again) {
    // Three malformed squares and one good one make four prompts; Z9 is the far corner of the map.
    script_console_start("0\r5E\rZ\r??\rz9\ry  ");
    potion_travel();
    EXPECT_EQ(count_of("Where dost thou wish to go?"), 4u);
    EXPECT_STREQ(current_player.location, "Z9");
}

// The spoil test: gold / 100 against a draw of 5..30. At 500 gold never;
// at 600 gold only the lowest draw spoils it.
TEST_F(marching, the_potion_spoils_only_above_500_gold) {
    // The division drops the remainder: 599 / 100 is 5, which does not exceed the lowest draw of
    // 5, while 600 / 100 is 6 and does.
    struct { int32_t gold; bool spoils; } cases[] = {{500, false}, {600, true}, {599, false}};
    for (auto& c : cases) {
        std::strcpy(current_player.location, "E5");
        current_player.knights = 20;
        current_player.potions = 30;
        // A spoiled journey leaves knights on H7, so its guards are cleared for the next case.
        square("H7").guards = 0;
        current_player.gold = c.gold;
        int col = 0, row = 0, k = 0;
        // The first draw is forced to its lowest value for all three cases, so only the gold
        // decides. The rest are the landing square and the divisor 3..10; the landing must differ
        // from H7, where the strays are counted.
        seed_where([&] {
            if (random_below(26) != 0) return false;
            col = random_below(26);
            row = random_below(10);
            k = random_below(8) + 3;
            return county_index(square_of(col, row).c_str()) != county_index("H7");
        });
        // Twenty knights and the caller need 21 potions, within the 30 he holds.
        script_console_start("20\rH7\ry    ");
        potion_travel();
        EXPECT_EQ(shown("My Lord, the potion hath gone BAD!"), c.spoils) << c.gold;
        if (c.spoils) {
            EXPECT_EQ(current_player.location, square_of(col, row));
            // With k = 3, 20 / 3 = 6 knights go astray and 14 arrive with him.
            EXPECT_EQ(current_player.knights, 20 - 20 / k);
            EXPECT_EQ(square("H7").guards, 20 / k);   // they went where he meant to go
            EXPECT_TRUE(shown("and only " + std::to_string(20 - 20 / k) + " came with thee!"));
        } else {
            EXPECT_STREQ(current_player.location, "H7");
            EXPECT_EQ(current_player.knights, 20);
        }
    }
}

// Knights left on the dragon's lair or sent to a patrolled square are gone:
// the markers stay.
TEST_F(marching, lair_and_patrol_markers_survive_left_knights) {
    terrain("E5", 4, DRAGON_LAIR);
    script_console_start("0\rh7\ry  ");
    potion_travel();
    // Adding the 100 abandoned knights to the marker would turn the lair into an ordinary
    // garrison.
    EXPECT_EQ(square("E5").guards, DRAGON_LAIR);
    EXPECT_EQ(current_player.knights, 0);

    // 3100 / 100 is 31, above the highest draw of 30, so no seed has to be chosen.
    current_player.gold = 3100;   // every journey spoils
    current_player.knights = 30;
    std::strcpy(current_player.location, "E5");
    terrain("E5", 4);
    terrain("H7", 3, ROYAL_PATROL);
    terrain("H8", 5, DRAGON_LAIR);
    for (const char* to : {"H7", "H8"}) {
        script_console_start(std::string("30\r") + to + "\ry     ");
        current_player.potions = 40;
        // Each pass needs 31 potions for 30 knights, so knights, potions and square are all
        // restored first.
        current_player.knights = 30;
        std::strcpy(current_player.location, "E5");
        potion_travel();
        EXPECT_TRUE(shown("the potion hath gone BAD!"));
    }
    EXPECT_EQ(square("H7").guards, ROYAL_PATROL);
    EXPECT_EQ(square("H8").guards, DRAGON_LAIR);
}

// The line drops at the spoiled potion's key: the caller is saved where the
// potion set him down, not on the square he drank it.
TEST_F(marching, a_caller_gone_at_a_spoiled_potion_stands_where_it_left_him) {
    current_player.gold = 3100;   // every journey spoils
    // With no knights he is not asked how many to take, so the script opens with the destination.
    // It ends after the "y", and the next key prompt finds the line gone.
    current_player.knights = 0;
    current_player.potions = 5;
    std::strcpy(current_player.location, "E5");
    terrain("E5", 4);
    script_console_start("H7\ry");
    EXPECT_TRUE(ends(potion_travel));
    std::string screen = script_console_screen();
    size_t at = screen.find("Thou hast arrived at ");
    // The search must succeed before its result is used, since npos + 21 would wrap round to 20
    // and compare unrelated text.
    ASSERT_NE(at, std::string::npos) << screen;
    // The landing is random, so it is read from the screen: the phrase is 21 characters long and
    // the square's two follow it.
    EXPECT_EQ(std::string(current_player.location), screen.substr(at + 21, 2));
    EXPECT_EQ(current_player.potions, 4);
}
