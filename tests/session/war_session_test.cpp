// war_session_test.cpp: the real door on the shipped kingdom: a lady who stands
// in a free city takes it from its townsfolk, posts a garrison, and finds it
// hers in the counties file after she leaves.
#include "session/session.h"
#include "kingdom_files.h"

#include <cstring>

namespace {

// Types a key at every "Press a Key" until `text` shows.
bool press_on_until(session& s, const std::string& text) {
    for (int i = 0; i < 40; ++i) {
        if (s.seen(text)) return true;
        if (s.expect("Press a Key", 1)) s.type(" ");
    }
    return s.seen(text);
}

}  // namespace

TEST(war_session, a_free_city_taken_from_its_townsfolk_is_the_takers_at_the_save) {
    kingdom k;
    ASSERT_TRUE(k.lay_out());
    std::vector<player_record> users = read_users_file(k.path("tv2/users.tvl"));
    ASSERT_EQ(users.size(), 1u);
    std::strcpy(users[0].last_date, "12/22/26");   // the day has turned already
    player_record jane = make_noble("JANE DOE", "Jane", FLAG_EXPERT);
    std::strcpy(jane.last_date, "12/21/26");
    std::strcpy(jane.location, "F4");               // Ashford, a free city
    jane.knights = 12;
    users.push_back(jane);
    write_users_file(k.path("tv2/users.tvl"), users);
    k.write_dorinfo("JANE", "DOE");

    session s(k.dir);
    ASSERT_TRUE(press_on_until(s, "Thou art at F4 on a quest for adventure and riches!"));
    ASSERT_TRUE(s.expect("Enter Choice : "));
    s.type("c");
    ASSERT_TRUE(s.expect("What wilt thou do?"));
    s.type("s");
    ASSERT_TRUE(s.expect("It would be wise to post a guard, Sire"));
    ASSERT_TRUE(s.expect("Press a Key"));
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
