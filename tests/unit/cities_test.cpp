// cities_test.cpp: the city visit for owner, stranger and monarch, the royal
// tribute, the garrison and its orders, the leaders' fate, the royal patrol.
#include "kit/kingdoms.h"
#include "war/war.h"
#include "world/counties.h"
#include "world/players.h"

using cities_war = war_kingdom;

namespace {
// The owner in most of the crowned visits. The test player is Percival, so a city under this name
// is never the visitor's own.
const char* const OWNER = "Lord Gawain";
}

// The rows with 46 and 45 guards are neighbours at the point where the levy changes from a tenth
// to a quarter. The quarter is rounded by adding 2 before dividing: 45 guards give 47 / 4 = 11 and
// keep 34, and 10 gold give 12 / 4 = 3 and leave 7.
TEST_F(cities_war, royal_visit_takes_a_quarter_of_the_coffers_or_of_the_garrison) {
    struct {
        int16_t treasury, guards;
        int32_t gold_gained;
        int knights_gained;
        int16_t treasury_left, guards_left;
        const char* block_line;
    } cases[] = {
        {10, 20, 3, 0, 7, 20, "The mayor presents you the key"},   // gold first, guards untouched
        {0, 50, 0, 5, 0, 44, "A tenth of his knights"},            // nine tenths rounded down: 44
        {0, 46, 0, 5, 0, 40, "A tenth of his knights"},
        {0, 45, 0, 11, 0, 34, "a quarter of the garrison"},
        {0, 4, 0, 1, 0, 3, "a quarter of the garrison"},
        {0, 6, 0, 2, 0, 4, "a quarter of the garrison"},           // a quarter rounded: (6 + 2) / 4
    };
    for (auto& c : cases) {
        // Empties the captured screen, so that a line printed in an earlier row cannot satisfy
        // this row's checks.
        script_console_take_screen();
        crown(current_player);
        stand_at("D4");
        current_player.gold = 100;
        current_player.knights = 10;
        // The city is made anew for each row because the visit sets CITY_TAXED_TODAY. With that
        // flag left standing, the next row would yield no tribute.
        city_record& city = make_city("D4", OWNER, 8, c.treasury, c.guards);
        ASSERT_TRUE(play("x", city_visit));
        EXPECT_EQ(current_player.gold, 100 + c.gold_gained) << c.treasury << "/" << c.guards;
        EXPECT_EQ(current_player.knights, 10 + c.knights_gained) << c.guards;
        EXPECT_EQ(city.treasury, c.treasury_left);
        // The guards are read from the county and not from the city record, which holds the
        // treasury and the flags.
        EXPECT_EQ(county_at("D4").guards, c.guards_left) << c.guards;
        EXPECT_TRUE(city.city_flags & CITY_TAXED_TODAY);
        EXPECT_TRUE(shown(c.block_line)) << c.block_line;
        EXPECT_FALSE(shown("Nobody cometh forth"));
    }
}

TEST_F(cities_war, royal_tribute_is_taken_once_a_day_and_never_from_a_defiant_or_by_a_lone_monarch) {
    // Each row has a single reason for refusal: tribute already taken, a defiant city, or a
    // monarch without knights. The last row has no flag set, so only the missing knights can hold
    // the tribute back.
    struct { uint16_t flags; uint16_t knights; } cases[] = {
        {CITY_TAXED_TODAY, 10}, {CITY_DEFIANT, 10}, {0, 0},
    };
    for (auto& c : cases) {
        crown(current_player);
        stand_at("D4");
        current_player.gold = 100;
        current_player.knights = c.knights;
        city_record& city = make_city("D4", OWNER, 8, 10, 20, c.flags);
        ASSERT_TRUE(play("xx", city_visit));
        EXPECT_EQ(current_player.gold, 100);
        EXPECT_EQ(current_player.knights, c.knights);
        // With 10 gold in the coffers a tribute would have moved 3 of them, so both the purse and
        // the treasury would show it.
        EXPECT_EQ(city.treasury, 10);
        EXPECT_EQ(county_at("D4").guards, 20);
    }
}

TEST_F(cities_war, a_city_without_leaders_costs_the_monarch_a_quarter_of_his_purse_once_a_day) {
    crown(current_player);
    stand_at("D4");
    // 102 tells rounding from plain division: 102 / 4 would cost 25, while the rounded quarter
    // costs 26.
    current_player.gold = 102;
    city_record& city = make_city("D4", "", 8, 0, 0);
    ASSERT_TRUE(play("x", city_visit));
    EXPECT_TRUE(shown("Nobody cometh forth to greet thee."));
    EXPECT_EQ(current_player.gold, 102 - 26);   // (102 + 2) / 4, rounded
    EXPECT_TRUE(city.city_flags & CITY_TAXED_TODAY);
    script_console_take_screen();
    ASSERT_TRUE(play("x", city_visit));
    // The flag set by the first visit stops a second charge, which would have taken (76 + 2) / 4 =
    // 19 more.
    EXPECT_EQ(current_player.gold, 76);
    EXPECT_FALSE(shown("Nobody cometh forth"));
}

TEST_F(cities_war, the_defiant_captain_rides_up_and_the_coffers_are_told_the_sysop_alone) {
    crown(current_player);
    stand_at("D4");
    current_player.gold = 100;
    current_player.knights = 10;
    make_city("D4", OWNER, 8, 12, 30, CITY_DEFIANT);
    ASSERT_TRUE(play("xx", city_visit));
    EXPECT_TRUE(shown("Lord Gawain, refuses to pay even a single sou in"));
    EXPECT_TRUE(shown("The city coffers contain 12 gold pieces, and there are 30 guards present."));
    // A quarter of the 12 gold would be (12 + 2) / 4 = 3, so an unchanged purse shows that nothing
    // was paid.
    EXPECT_EQ(current_player.gold, 100);
}

TEST_F(cities_war, the_owner_empties_his_coffers_and_hears_of_the_royal_visit) {
    // No monarch calls in this test. The flag alone makes the sheriff report a royal visit.
    make_city("D4", "Lord Percival", 8, 37, 5, CITY_TAXED_TODAY);
    stand_at("D4");
    // The title decides the pronoun in the sheriff's report, which is why "her tribute" is
    // expected below.
    std::strcpy(monarch_title, "Queen");
    current_player.gold = 10;
    ASSERT_TRUE(play("xx", city_visit));
    // The owner takes the whole 37 and no quarter: 10 + 37 = 47. The 5 guards stay at their post.
    EXPECT_EQ(current_player.gold, 47);
    EXPECT_EQ(county_at("D4").city->treasury, 0);
    EXPECT_TRUE(shown("Thy sheriff reports that the coffers containeth 37 gold coins."));
    EXPECT_TRUE(shown("already this day, and hast collected her tribute."));
    EXPECT_TRUE(shown("Thy purse now containest 47 gold coins."));
    EXPECT_TRUE(shown("It is defended by 5 bold knights!"));
    EXPECT_FALSE(shown("Gilded Goose"));
}

TEST_F(cities_war, a_stranger_sees_the_inn_unless_he_plays_expert) {
    make_city("D4", "", 8, 0, 0);
    stand_at("D4");
    ASSERT_TRUE(play("x", city_visit));
    EXPECT_TRUE(shown("nobody"));
    EXPECT_TRUE(shown("Gilded Goose"));
    script_console_take_screen();
    // Added with |= so that the player's other flags survive and the expert setting is the only
    // difference between the two visits.
    current_player.flags |= FLAG_EXPERT;
    ASSERT_TRUE(play("x", city_visit));
    EXPECT_FALSE(shown("Gilded Goose"));
}

TEST_F(cities_war, posting_guards_asks_again_for_a_jest_or_too_many_and_moves_knights_both_ways) {
    city_record& city = make_city("D4", "Lord Percival", 8, 0, 5);
    stand_at("D4");
    current_player.knights = 10;
    // The figure typed is the new size of the garrison, not an addition to it, and it is measured
    // against knights and guards together: 10 + 5 = 15. So -3 is the jest, 16 is one too many, and
    // 12 leaves 15 - 12 = 3 with the player. The 1 then answers the captain, and the x keys pass
    // the pauses.
    ASSERT_TRUE(play("-3\rx16\rx12\rx1\rx", post_city_guard));
    EXPECT_TRUE(shown("thy dry wit warmeth the soul like a desert sandstorm."));
    EXPECT_TRUE(shown("\r\nThou hast not enough military to meet thy needs, my Lord."));
    EXPECT_EQ(county_at("D4").guards, 12);
    EXPECT_EQ(current_player.knights, 3);
    EXPECT_TRUE(shown("Thou hast 3\r\nknights to attend thee upon thy journey."));
    EXPECT_EQ(city.city_flags & CITY_DEFIANT, 0);
    EXPECT_TRUE(shown("He turns his back on you and walks away."));
}

TEST_F(cities_war, the_captain_asks_until_one_or_two_and_two_makes_the_city_defiant) {
    city_record& city = make_city("D4", "Lord Percival", 8, 0, 0, CITY_SPARED);
    stand_at("D4");
    current_player.knights = 10;
    // The 4 posts the guards. The captain then gets 3, which he does not accept, and asks again at
    // once, with no pause to pass before the 2.
    ASSERT_TRUE(play("4\rx3\r2\rx", post_city_guard));
    // Compared whole, so that the order to resist is seen to add its own bit and leave CITY_SPARED
    // alone.
    EXPECT_EQ(city.city_flags, CITY_SPARED | CITY_DEFIANT);
    EXPECT_TRUE(shown("We will defend thy coffers to the death!"));
}

TEST_F(cities_war, posting_no_guard_clears_the_refusal_and_asks_the_captain_nothing) {
    city_record& city = make_city("D4", "Lord Percival", 8, 0, 6, CITY_DEFIANT | CITY_TAXED_TODAY);
    stand_at("D4");
    current_player.knights = 1;
    // There is no digit for the captain among the keys, since with no guard posted his question is
    // not asked.
    ASSERT_TRUE(play("0\rx", post_city_guard));
    // Only the defiance goes. The day's tax mark must stay, or the city could be taxed a second
    // time that day.
    EXPECT_EQ(city.city_flags, CITY_TAXED_TODAY);
    // All 6 guards come home to the one knight: 1 + 6 = 7.
    EXPECT_EQ(current_player.knights, 7);
    EXPECT_TRUE(shown("Thou hast 7\r\nknights to attend"));
    EXPECT_FALSE(shown("asks thy captain"));
}

TEST_F(cities_war, the_monarch_posts_the_palace_guard_at_camelot_only) {
    crown(current_player);
    current_player.knights = 30;
    stand_at("D4");
    ASSERT_TRUE(play("", post_city_guard));   // returns at once, asks nothing
    stand_at("M5");
    // A negative garrison counts as none. The prompt shows 0 knights, and posting 25 of 30 leaves
    // 5, where counting the -1 would leave 4.
    camelot.guards = -1;
    ASSERT_TRUE(play("31\rx25\r", post_city_guard));
    EXPECT_TRUE(shown("Your Highness, thou hast 0 knights defending\r\nthe palace, and 30 in thy retinue."));
    EXPECT_TRUE(shown("Camelot? 31\r\nThou hast not enough military"));   // no blank line for the monarch
    EXPECT_EQ(camelot.guards, 25);
    EXPECT_EQ(current_player.knights, 5);
}

TEST_F(cities_war, the_leaders_are_killed_for_half_the_taxes_or_spared_for_all_of_them) {
    // Starts at a value that neither answer gives, so that the 0 for killing is seen to be written
    // by the call.
    int spared = -1;
    // The z is neither choice and is passed over until k decides. Half of 15 is cut to 7.
    ASSERT_TRUE(play("zk", [&] { leaders_fate(15, spared); }));
    EXPECT_EQ(spared, 0);
    EXPECT_TRUE(shown("merciful Lord!"));
    EXPECT_TRUE(shown("Thou mayest collect 7 GP's in taxes each day thou visit,"));
    script_console_take_screen();
    ASSERT_TRUE(play("s", [&] { leaders_fate(15, spared); }));
    EXPECT_EQ(spared, 1);
    EXPECT_TRUE(shown("promise thee a full\r\n15 GP's in taxes each day you visit, for"));
}

TEST_F(cities_war, a_patrol_costs_a_hundred_knights) {
    crown(current_player);
    stand_at("C3");
    county_at("C3").terrain = 3;
    // One knight short of the price, so the decree is refused even after the y and no patrol is
    // posted.
    current_player.knights = 99;
    ASSERT_TRUE(play("yx", post_patrol));
    EXPECT_TRUE(shown("Thou hast insufficient knights for thy decree!"));
    EXPECT_EQ(county_at("C3").guards, 0);
    current_player.knights = 150;
    // Declining costs nothing although 150 knights would be enough. The next call, with the same
    // purse of knights, goes through and leaves 150 - 100 = 50.
    ASSERT_TRUE(play("n", post_patrol));
    EXPECT_EQ(current_player.knights, 150);
    ASSERT_TRUE(play("yx", post_patrol));
    EXPECT_EQ(current_player.knights, 50);
    // The patrol is held in the county's guards field as the ROYAL_PATROL value.
    EXPECT_EQ(county_at("C3").guards, ROYAL_PATROL);
    EXPECT_TRUE(shown("Thou hast 50 knights remaining with thee."));
}

TEST_F(cities_war, the_owner_hears_of_the_tribute_from_his_sheriff) {
    crown(current_player);
    stand_at("D4");
    // The knights are needed for the tribute itself, since a monarch who comes alone collects
    // nothing and there would be no note to read.
    current_player.knights = 10;
    make_city("D4", OWNER, 8, 10, 20);
    ASSERT_TRUE(play("x", city_visit));
    // Replacing the city clears the tax mark of the first visit. With empty coffers and 50 guards,
    // the second tribute is taken in knights, which gives the other wording of the note.
    make_city("D4", OWNER, 8, 0, 50);
    ASSERT_TRUE(play("x", city_visit));
    auto notes = messages();
    // An ASSERT, because the lines below index both notes and must not run past the end of a
    // shorter list.
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_STREQ(notes[0].recipient, OWNER);
    EXPECT_STREQ(notes[0].sender, "The Sheriff");
    EXPECT_STREQ(notes[0].date, "7/4/91");
    EXPECT_STREQ(notes[0].lines[0], "King Percival");
    EXPECT_STREQ(notes[0].lines[1], "visited Shire D4 at D4");
    EXPECT_STREQ(notes[0].lines[2], "and took 3 gold pieces in tribute.");
    // The note uses three of its lines, and the fourth must be left empty.
    EXPECT_STREQ(notes[0].lines[3], "");
    EXPECT_STREQ(notes[1].lines[2], "and took 5 knights in tribute.");
}
