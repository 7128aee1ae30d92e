// login_test.cpp: the users file read at arrival, the caller and the monarch
// found, the kingdom's day turned once a calendar day, and the dragon's step.
#include "arrival/arrival.h"
#include "call/call.h"
#include "kit/kingdoms.h"
#include "war/war.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/players.h"
#include "world/world_files.h"

#include <cstring>

// These tests run the real login and dragon code against files and a map that the arrival_kingdom
// fixture provides, then read the globals left behind. Login tests write tv2/users.tvl, call
// login, and check players, current_player, monarch and world_session; what login leaves pending
// is then settled by start_callers_day. Dragon tests place a lair in counties, pick a random seed
// whose first draws are known, and call move_dragon. The state is global, so a test that acts out
// a second visit or another move has to reset and lay out the map again first.
class login_test : public arrival_kingdom {
protected:
    void three_in_file() {
        player_record king = make_noble("SYSOP", "Arthur", FLAG_MALE | FLAG_MONARCH);
        // One day before the fixture's 12/22/26, so a login on this file turns the day. That date
        // sits on the monarch's record and stands for the whole kingdom.
        std::strcpy(king.last_date, "12/21/26");
        player_record bors = make_noble("JOHN DOE", "Bors", FLAG_MALE | FLAG_NARROW | FLAG_ANSI);
        bors.moves_used = 12;
        player_record gwen = make_noble("JANE ROE", "Gwen", 0);
        // Gwen starts with used moves, used jousts and the day mark, so that a renewal is visible
        // in all three.
        gwen.moves_used = 20;
        gwen.jousts_used = 5;
        gwen.flags |= FLAG_DAY_MARK;
        write_users_file("tv2/users.tvl", {king, bors, gwen});
    }
};

TEST_F(login_test, the_callers_record_is_taken_out_and_the_others_keep_their_order) {
    three_in_file();
    login("JOHN DOE");
    EXPECT_EQ(player_count, 3);
    EXPECT_STREQ(players[0].game_name, "Arthur");
    // Bors stood between the two, so Gwen closes the gap and moves from index 2 to 1. The count of
    // 3 still includes him, though only two records remain in players.
    EXPECT_STREQ(players[1].game_name, "Gwen");
    EXPECT_STREQ(current_player.game_name, "Bors");
    EXPECT_EQ(monarch, 0);
    EXPECT_STREQ(monarch_name, "King Arthur");
    EXPECT_STREQ(player_title_word, "Lord");
    EXPECT_TRUE(door.ansi);
    EXPECT_EQ(door.line_width, 40);
    // He turned the day: the others are renewed, his own reset waits for him.
    EXPECT_TRUE(world_session.new_day);
    EXPECT_EQ(players[1].moves_used, 0);
    EXPECT_EQ(players[1].jousts_used, 0);
    EXPECT_FALSE(players[1].flags & FLAG_DAY_MARK);
    EXPECT_EQ(current_player.moves_used, 12);
    EXPECT_STREQ(the_monarch().last_date, "12/22/26");
    EXPECT_EQ(camelot.city->treasury, 1);
}

TEST_F(login_test, a_king_whose_day_another_turned_is_renewed_by_the_rollover_alone) {
    three_in_file();
    std::vector<player_record> u = read_users_file("tv2/users.tvl");
    u[0].moves_used = 7;
    write_users_file("tv2/users.tvl", u);
    login("JOHN DOE");
    EXPECT_EQ(players[0].moves_used, 0);
    // The rollover's reset also cleared the mark: his own arrival resets nothing more.
    EXPECT_FALSE(players[0].flags & FLAG_DAY_MARK);
}

TEST_F(login_test, the_bbs_name_must_match_exactly) {
    three_in_file();
    std::strcpy(door.user_name, "john doe");
    // With no input scripted, the question asked of an unknown name ends the session, and saving
    // must be blocked by then.
    script_console_start("");   // the scribe's question meets a hang-up
    EXPECT_TRUE(ends([] { login("john doe"); }));
    EXPECT_TRUE(shown("Wilt thou swear"));
    EXPECT_TRUE(world_session.saving_blocked);
}

TEST_F(login_test, the_monarch_turning_the_day_keeps_his_own_reset_for_later) {
    three_in_file();
    std::strcpy(door.user_name, "SYSOP");
    login("SYSOP");
    // The caller's record is no longer in players, so no index can name him and a special value
    // stands in for it.
    EXPECT_EQ(monarch, MONARCH_CALLER);
    EXPECT_STREQ(player_title_word, "King");
    EXPECT_EQ(player_count, 3);
    // The mark is how the reset waits: the day is already dated on his record, but his moves are
    // not yet given back.
    EXPECT_TRUE(current_player.flags & FLAG_DAY_MARK);
    EXPECT_STREQ(current_player.last_date, "12/22/26");
}

// The mark a monarch bears from the warlock's test (or from his last noble's
// day before the crown) is not the day's turn: a second call the same day
// gives back no moves and no jousts. The day he turns himself still does.
TEST_F(login_test, the_warlocks_mark_on_a_monarch_renews_nothing_the_same_day) {
    three_in_file();
    std::vector<player_record> u = read_users_file("tv2/users.tvl");
    std::strcpy(u[0].last_date, "12/22/26");
    u[0].flags |= FLAG_DAY_MARK;
    u[0].moves_used = 25;
    u[0].jousts_used = 5;
    write_users_file("tv2/users.tvl", u);
    login("SYSOP");
    EXPECT_FALSE(world_session.new_day);
    start_callers_day();
    EXPECT_EQ(current_player.moves_used, 25);
    EXPECT_EQ(current_player.jousts_used, 5);

    // The vector still holds 25 moves and 5 jousts, so only the date differs from the first call.
    // Today's date is set again after reset_session, and the map laid out, before login needs
    // them.
    std::strcpy(u[0].last_date, "12/21/26");
    write_users_file("tv2/users.tvl", u);
    reset_session();
    std::strcpy(today, "12/22/26");
    lay_out_map();
    login("SYSOP");
    EXPECT_TRUE(world_session.new_day);
    start_callers_day();
    EXPECT_EQ(current_player.moves_used, 0);
    EXPECT_EQ(current_player.jousts_used, 0);
}

TEST_F(login_test, a_second_login_the_same_day_taxes_nobody_again) {
    three_in_file();
    add_city(23, "Lord Bors", 20, 3, 50, CITY_SPARED);
    login("JOHN DOE");
    EXPECT_EQ(cities[23].treasury, 36);   // 50 + 16 taxes - 30 wages
    std::string dragon = dragon_location;
    EXPECT_EQ(counties[county_index(dragon.c_str())].guards, DRAGON_LAIR);
    // The day is saved on the king's record; the next caller only finds the dragon.
    write_users_file("tv2/users.tvl", {players[0], players[1], current_player});
    reset_world();
    lay_out_map();
    add_city(23, "Lord Bors", 20, 3, 36, CITY_SPARED);
    // The lair's guards value is all that tells the next login where the dragon is, so it is put
    // back on the fresh map.
    counties[county_index(dragon.c_str())].guards = DRAGON_LAIR;
    std::strcpy(door.user_name, "JANE ROE");
    login("JANE ROE");
    EXPECT_FALSE(world_session.new_day);
    EXPECT_EQ(cities[23].treasury, 36);
    EXPECT_EQ(camelot.city->treasury, 0);
    EXPECT_EQ(dragon_location, dragon);
}

TEST_F(login_test, a_kingdom_without_a_monarch_or_users_file_stops_writing_nothing) {
    EXPECT_TRUE(ends([] { login("JOHN DOE"); }));
    EXPECT_EQ(read("sysmsgs.tv2"), "JOHN DOE Failed to open USERS.TVL\n");
    write_users_file("tv2/users.tvl", {make_noble("JOHN DOE", "Bors", FLAG_MALE)});
    std::string before = read("tv2/users.tvl");
    // The old message is removed so that the exact comparison sees the second failure alone.
    platform_remove("sysmsgs.tv2");
    EXPECT_TRUE(ends([] { login("JOHN DOE"); }));
    EXPECT_EQ(read("sysmsgs.tv2"), "JOHN DOE There is no designated king!\n");
    EXPECT_EQ(read("tv2/users.tvl"), before);
}

TEST_F(login_test, a_torn_users_file_loses_only_its_partial_record) {
    three_in_file();
    // The 100 extra bytes are too few for a record, so the count stays at three.
    write("tv2/users.tvl", read("tv2/users.tvl") + std::string(100, 'z'));
    login("JOHN DOE");
    EXPECT_EQ(player_count, 3);
}

// ---- the dragon's day ------------------------------------------------------------

class dragon_test : public arrival_kingdom {
protected:
    // Guards and location must agree, as the map marks a lair by a special guards value. The hoard
    // is above zero, as for a living dragon.
    void lair_at(const char* where) {
        counties[county_index(where)].guards = DRAGON_LAIR;
        std::strcpy(dragon_location, where);
        dragon_hoard = 5000;
    }
};

TEST_F(dragon_test, it_steps_by_its_draw_and_wraps_at_the_edges) {
    struct {
        const char* from;
        int draw;
        const char* to;
    } cases[] = {
        {"Z4", 5, "A4"}, {"C9", 7, "C0"}, {"A0", 1, "Z9"}, {"B3", 2, "B2"}, {"Z9", 8, "A0"}, {"D7", 0, "D7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        // A fresh map for each case, or the lair left by the one before would still be marked.
        reset_world();
        lay_out_map();
        lair_at(c.from);
        seed_where([&] { return random_below(9) == c.draw; });
        move_dragon(county_index(c.from));
        EXPECT_STREQ(dragon_location, c.to);
        EXPECT_EQ(counties[county_index(c.to)].guards, DRAGON_LAIR);
        // On a zero draw both names are the same county, which must keep its lair.
        if (c.draw != 0) EXPECT_EQ(counties[county_index(c.from)].guards, 0);
    }
}

TEST_F(dragon_test, it_never_settles_on_camelot) {
    lair_at("L4");
    // South-east from L4 is M5: it flies on, a zero draw being no step.
    seed_where([] { return random_below(9) == 8 && random_below(9) == 0 && random_below(9) == 2; });
    move_dragon(county_index("L4"));
    EXPECT_STREQ(dragon_location, "M4");
    EXPECT_EQ(camelot.guards, 50);
}

TEST_F(dragon_test, a_lair_city_pours_its_treasury_into_the_hoard_and_is_freed_on_leaving) {
    add_city(county_index("D7"), "Lord Bors", 10, 4, 120);
    lair_at("D7");
    seed_where([] { return random_below(9) == 0; });
    move_dragon(county_index("D7"));
    EXPECT_STREQ(cities[county_index("D7")].owner, "The Dragon");
    // Staying put still collects: 5000 + 120 = 5120.
    EXPECT_EQ(dragon_hoard, 5120);
    EXPECT_EQ(cities[county_index("D7")].treasury, 0);
    seed_where([] { return random_below(9) == 4; });
    move_dragon(county_index("D7"));
    EXPECT_STREQ(dragon_location, "C7");
    EXPECT_STREQ(cities[county_index("D7")].owner, "");
    EXPECT_EQ(counties[county_index("D7")].guards, 0);
}

TEST_F(dragon_test, a_slain_dragon_returns_somewhere_with_a_thousand) {
    dragon_hoard = 0;
    move_dragon(0);
    EXPECT_EQ(dragon_hoard, 1000);
    // Fatal on failure, because the lines below use the name to index counties.
    ASSERT_EQ(std::strlen(dragon_location), 2u);
    EXPECT_STRNE(dragon_location, "M5");
    EXPECT_EQ(counties[county_index(dragon_location)].guards, DRAGON_LAIR);

    // The column is drawn before the row; a draw of Camelot is drawn again.
    counties[county_index(dragon_location)].guards = 0;
    dragon_location[0] = '\0';
    seed_where([] { return random_below(26) == 7 && random_below(10) == 3; });
    move_dragon(0);
    EXPECT_STREQ(dragon_location, "H3");
    counties[county_index("H3")].guards = 0;
    dragon_location[0] = '\0';
    // Column 12 is M and row 5 completes M5, Camelot. The test throws that pair away, reads the
    // next one as the expected county, then seeds again so move_dragon meets the same draws from
    // the start.
    uint32_t seed = seed_where([] { return random_below(26) == 12 && random_below(10) == 5; });
    random_below(26);
    random_below(10);
    char next[3] = {char('A' + random_below(26)), 0, 0};
    // Drawn in a statement of its own, so the row surely comes after the column.
    next[1] = char('0' + random_below(10));
    seed_random(seed);
    move_dragon(0);
    EXPECT_STREQ(dragon_location, next);
}
