// scouting_test.cpp: the scout's report on a neighbouring square, the heralds
// of rivals, the city that flays him, and the edge of the world.
#include "kit/kingdoms.h"
#include "roads/roads.h"
#include "world/players.h"

using scouting = roads_kingdom;

// The diagonal crosses two edges at once, north past 0 and west past A, and each costs a knight
// and a move: 100 knights become 98.
TEST_F(scouting, north_west_from_a0_loses_two_scouts_and_two_moves) {
    std::strcpy(current_player.location, "A0");
    script_console_start("nw\r  ");
    scout();
    EXPECT_EQ(count_of("Your scout dropped off the edge of the"), 2u);
    EXPECT_EQ(current_player.knights, 98);
    EXPECT_EQ(current_player.moves_used, 2);
    EXPECT_FALSE(shown("Your scout comes riding back hard"));
}

// Letters run west to east and digits north to south, so each start here leaves the map on one
// axis only. From C9, SE would reach D, which exists, but also goes past 9; from A5, NW stays
// within the digits but passes A.
TEST_F(scouting, one_edge_loses_one_scout_and_reports_nothing) {
    struct { const char* from; const char* answer; } cases[] = {
        {"C0", "N"}, {"C9", "SE"}, {"A4", "W"}, {"Z4", "NE"}, {"A5", "NW"},
    };
    for (auto& c : cases) {
        // Everything scout() changes is set again for each case, so the expected 9 knights and 1
        // move don't depend on the cases before.
        std::strcpy(current_player.location, c.from);
        current_player.knights = 10;
        current_player.moves_used = 0;
        script_console_start(std::string(c.answer) + "\r ");
        scout();
        EXPECT_EQ(current_player.knights, 9) << c.from << c.answer;
        EXPECT_EQ(current_player.moves_used, 1) << c.from << c.answer;
    }
}

// SE from Z9 crosses two edges, as at A0, but there is only one knight to lose. The count has to
// stop at 0 rather than go to -1.
TEST_F(scouting, a_lone_knight_off_a_corner_cannot_be_lost_twice) {
    std::strcpy(current_player.location, "Z9");
    current_player.knights = 1;
    script_console_start("SE\r  ");
    scout();
    EXPECT_EQ(current_player.knights, 0);
}

// The caller stands on E5, so NE is F4. Two rivals share that square and both must be named, while
// Kay, one square south on F5, must not be.
TEST_F(scouting, the_scout_reports_the_square_and_the_heralds_there) {
    rival("Mordred", "F4");
    rival("Agravaine", "F4");
    rival("Kay", "F5");
    // "x" is no direction: the question is asked a second time, and the bad answer costs neither a
    // move nor a knight.
    script_console_start("x\rne\r ");
    scout();
    EXPECT_EQ(count_of("Direction? (+ to quit)  "), 2u);
    EXPECT_TRUE(shown("dismounts, salutes, and says \"My Lord,\r\nI went to F4 and found Wood F4!"));
    EXPECT_TRUE(shown("I saw also the herald of Lord Mordred"));
    EXPECT_TRUE(shown("I saw also the herald of Lord Agravaine"));
    EXPECT_FALSE(shown("Lord Kay"));
    EXPECT_TRUE(is_known(current_player, "F4"));
    EXPECT_EQ(current_player.moves_used, 1);
    EXPECT_EQ(current_player.knights, 100);
}

// Both counters sit one short of their limit. Two moves on top of 19 would make 21, but the count
// stops at 20, and the flayed scout was the last knight.
TEST_F(scouting, a_city_costs_two_moves_and_the_flayed_scout) {
    rival("Mordred", "E4");
    city("E4", "Lord Mordred", 1, 12, 345);
    current_player.moves_used = 19;
    current_player.knights = 1;
    script_console_start("N\r ");
    scout();
    EXPECT_TRUE(shown("Breathless, he reports upon the city of\r\nBurgh E4 located at E4.\r\n"
                      "which is owned by Lord Mordred\r\nand defended by 1 warrior.\r\n"
                      "They have collected 345 coins for their owner\r\n"
                      "who is in the city at this time.\r\n"
                      "Their daily tax rate is 12 gold pieces.\r\n"));
    EXPECT_TRUE(shown("They flayed him alive"));
    EXPECT_EQ(current_player.moves_used, 20);   // never past the day
    EXPECT_EQ(current_player.knights, 0);
    EXPECT_TRUE(is_known(current_player, "E4"));
}

// Mordred owns E6 but stands on A1, so the report says he is away. The free city at D5 must leave
// out the owner line altogether and go straight from its location to the tax rate.
TEST_F(scouting, city_owner_away_free_cities_and_garrisons) {
    rival("Mordred", "A1");
    city("E6", "Lord Mordred", 40);
    script_console_start("s\r ");
    scout();
    EXPECT_TRUE(shown("and defended by 40 warriors.\r\n"));
    EXPECT_TRUE(shown("Who is not there at present.\r\n"));
    city("D5", "");
    script_console_start("w\r ");
    scout();
    // Starting the script again has cleared the first report, which did name an owner, so the
    // search for that line covers the D5 report alone.
    std::string s = script_console_screen();
    EXPECT_EQ(s.find("which is owned by"), std::string::npos);
    EXPECT_NE(s.find("Burgh D5 located at D5.\r\nTheir daily tax rate is 10 gold pieces."), std::string::npos);
    // Totals over both trips: each city took one scout and two moves.
    EXPECT_EQ(current_player.knights, 98);
    EXPECT_EQ(current_player.moves_used, 4);
}

// Quitting at the prompt is free. With no knights the refusal comes without a direction being
// typed; the script supplies just a space.
TEST_F(scouting, plus_quits_and_no_knights_no_scout) {
    script_console_start("+\r");
    scout();
    EXPECT_EQ(current_player.moves_used, 0);
    current_player.knights = 0;
    script_console_start(" ");
    scout();
    EXPECT_TRUE(shown("Thou hast no knights to send scouting!"));
}
