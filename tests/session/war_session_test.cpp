// war_session_test.cpp: the real door on the shipped kingdom: a lady who stands
// in a free city takes it from its townsfolk, posts a garrison, and finds it
// hers in the counties file after she leaves; a lady who storms Camelot takes
// the placeholder king's crown, and the saved files show the new reign.
#include "kit/kingdom_files.h"
#include "session/road_steps.h"
#include "session/session.h"
#include "war/war.h"
#include "world/counties.h"
#include "world/players.h"

#include <csignal>
#include <cstring>

namespace {

// The shipped kingdom with Lady Jane and 12 knights standing in Ashford (F4),
// a free city; false when it cannot be laid out.
bool jane_at_ashford(kingdom& k) {
    if (!k.lay_out()) return false;
    std::vector<player_record> users = read_users_file(k.path("tv2/users.tvl"));
    if (users.size() != 1) return false;
    std::strcpy(users[0].last_date, "12/22/26");   // the day has turned already
    player_record jane = make_noble("JANE DOE", "Jane", FLAG_EXPERT);
    std::strcpy(jane.last_date, "12/21/26");
    std::strcpy(jane.location, "F4");
    jane.knights = 12;
    users.push_back(jane);
    write_users_file(k.path("tv2/users.tvl"), users);
    k.write_dorinfo("JANE", "DOE");
    return true;
}

// From the day's first screens to Ashford's surrender: Jane attacks the city
// (`how` picks the assault), beats its townsfolk and is told to post a guard.
::testing::AssertionResult beat_ashfords_townsfolk(session& s, const char* how) {
    ::testing::AssertionResult at = press_on_until(s, "Thou art at F4 on a quest for adventure and riches!");
    if (!at) return at;
    if (!s.expect("Enter Choice : ")) return ::testing::AssertionFailure() << "no questing menu";
    s.type("c");
    if (!s.expect("What wilt thou do?")) return ::testing::AssertionFailure() << "no city's gate";
    s.type(how);
    if (!s.expect("It would be wise to post a guard, Madam") || !s.expect("Press a Key"))
        return ::testing::AssertionFailure() << "the townsfolk were not beaten";
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(war_session, a_free_city_taken_from_its_townsfolk_is_the_takers_at_the_save) {
    kingdom k;
    ASSERT_TRUE(jane_at_ashford(k));

    session s(k.dir);
    ASSERT_TRUE(beat_ashfords_townsfolk(s, "s"));
    s.type(" ");
    ASSERT_TRUE(s.expect("How many guards wouldst thou have protecting thy city?"));
    s.type("5\r");
    ASSERT_TRUE(s.expect("Thou hast 5 guards attending thy city"));
    ASSERT_TRUE(s.expect("Press a Key"));
    s.type(" ");
    ASSERT_TRUE(s.expect("(Enter 1 or 2) "));
    s.type("2\r");
    ASSERT_TRUE(s.expect("We will defend thy coffers to the death!"));
    ASSERT_TRUE(s.expect("Press a Key"));
    s.type(" ");
    ASSERT_TRUE(s.expect("Enter Choice : "));
    s.type("x");
    EXPECT_EQ(s.wait_exit(), 0);

    counties_file saved = read_counties_file(k.path("tv2/counties.tvl"));
    int ashford = saved.index_of("F4");
    ASSERT_GE(ashford, 0);
    EXPECT_EQ(saved.counties[ashford].guards, 5);
    EXPECT_STREQ(saved.cities[ashford].owner, "Lady Jane");
    EXPECT_EQ(saved.cities[ashford].city_flags, CITY_SPARED | CITY_DEFIANT);
    std::vector<player_record> after = read_users_file(k.path("tv2/users.tvl"));
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[1].knights, 7);
    EXPECT_EQ(after[1].moves_used, 1);
}

// The line drops at the key after the townsfolk are beaten: the city she won
// is hers in the saved kingdom, the move paid, her knights all with her.
TEST(war_session, a_city_won_from_its_townsfolk_stays_won_when_the_line_drops_at_the_next_key) {
    kingdom k;
    ASSERT_TRUE(jane_at_ashford(k));

    session s(k.dir);
    ASSERT_TRUE(beat_ashfords_townsfolk(s, "k"));
    ASSERT_TRUE(s.settle());
    s.signal(SIGHUP);
    EXPECT_EQ(s.wait_exit(), 0);

    counties_file saved = read_counties_file(k.path("tv2/counties.tvl"));
    int ashford = saved.index_of("F4");
    ASSERT_GE(ashford, 0);
    EXPECT_STREQ(saved.cities[ashford].owner, "Lady Jane");
    EXPECT_EQ(saved.counties[ashford].guards, 0);
    std::vector<player_record> after = read_users_file(k.path("tv2/users.tvl"));
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[1].knights, 12);
    EXPECT_EQ(after[1].moves_used, 1);
}

namespace {

// The shipped kingdom with Lady Jane at Camelot, 40 knights strong, and the
// placeholder king's palace held by a single guard; a booking on file for
// the court to forget.
struct camelot_siege {
    kingdom k;
    bool ready = false;
    camelot_siege() {
        if (!k.lay_out()) return;
        std::vector<player_record> users = read_users_file(k.path("tv2/users.tvl"));
        if (users.size() != 1) return;
        std::strcpy(users[0].last_date, "12/22/26");   // the day has turned already
        player_record jane = make_noble("JANE DOE", "Jane", FLAG_EXPERT);
        std::strcpy(jane.last_date, "12/21/26");
        jane.knights = 40;
        users.push_back(jane);
        write_users_file(k.path("tv2/users.tvl"), users);
        counties_file map = read_counties_file(k.path("tv2/counties.tvl"));
        map.counties[CAMELOT_INDEX].guards = 1;
        write_counties_file(k.path("tv2/counties.tvl"), map);
        k.write_file("tv2/bookings.tvl", "x");
        k.write_dorinfo("JANE", "DOE");
        ready = true;
    }
};

}  // namespace

TEST(war_session, the_placeholder_king_falls_to_war_on_camelot_and_leaves_the_rolls) {
    camelot_siege c;
    ASSERT_TRUE(c.ready);
    // This seed fells the palace's one guard in the first round.
    session s(c.k.dir, {}, {{"TV2_SEED", "2"}});
    ASSERT_TRUE(press_on_until(s, "Enter your selection : "));
    s.type("w");
    ASSERT_TRUE(s.expect("How many of thy 40 knights wilt thou risk this battle? "));
    s.type("15\r");
    // The last round's report stays on screen until a key: the coronation clears it.
    ASSERT_TRUE(s.expect("STATUS of the BATTLE"));
    ASSERT_TRUE(s.expect("Press a Key"));
    EXPECT_FALSE(s.seen("THOU ART VICTORIOUS!"));
    s.type(" ");
    ASSERT_TRUE(s.expect("THOU ART VICTORIOUS!"));
    ASSERT_TRUE(s.expect("Press a Key"));
    s.type(" ");
    ASSERT_TRUE(s.expect("wouldst thou have defending Camelot? "));
    s.type("10\r");
    ASSERT_TRUE(s.expect("Press a Key"));
    s.type(" ");
    ASSERT_TRUE(s.expect("Ruled by the Magnificent Queen Jane!"));
    ASSERT_TRUE(s.expect("Do you give him a piece of gold?"));
    s.type("n");
    ASSERT_TRUE(s.expect("Press a Key"));
    s.type(" ");
    ASSERT_TRUE(s.expect("Enter your selection : "));
    s.type("x");
    EXPECT_EQ(s.wait_exit(), 0);
    std::string screen = strip_ansi(s.screen());
    EXPECT_NE(screen.find("King Arthur the Impotent is OVERTHROWN!"), std::string::npos);
    EXPECT_NE(screen.find("LONG LIVE Queen Jane!"), std::string::npos);

    // The placeholder is gone from the rolls: the queen is the only noble left.
    std::vector<player_record> after = read_users_file(c.k.path("tv2/users.tvl"));
    ASSERT_EQ(after.size(), 1u);
    EXPECT_STREQ(after[0].game_name, "Jane");
    EXPECT_TRUE(after[0].flags & FLAG_MONARCH);
    EXPECT_EQ(after[0].knights, 29);   // 40, one slain, ten on the palace guard
    EXPECT_EQ(after[0].vault, 5000);   // the old king's vault; her own went to the wages
    counties_file saved = read_counties_file(c.k.path("tv2/counties.tvl"));
    EXPECT_EQ(saved.counties[CAMELOT_INDEX].guards, 10);
    EXPECT_STREQ(saved.cities[CAMELOT_INDEX].owner, "Queen Jane");
    EXPECT_EQ(saved.cities[CAMELOT_INDEX].tax_rate, 10);
    EXPECT_FALSE(c.k.exists("tv2/bookings.tvl"));
    std::string roll = c.k.read_file("tv2/monarchs.tvl");
    ASSERT_EQ(roll.size(), 46u);   // the shipped kingdom has no roll yet
    const std::string& last = roll;
    EXPECT_EQ(last.substr(0, 11), std::string("Queen Jane\0", 11));
    EXPECT_EQ(last.substr(37, 9), std::string("12/22/26\0", 9));
}
