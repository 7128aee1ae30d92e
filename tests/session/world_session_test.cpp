// world_session_test.cpp: the real door on the shipped kingdom: the map read at
// start, its faults as the sysop and the caller see them, and no trace left by
// a caller who hangs up before he is admitted.
#include "session/session.h"

#include <csignal>

namespace {

// The counties file with county `index`'s terrain set to `terrain`.
std::string with_terrain(std::string bytes, int index, int terrain) {
    size_t at = 0;
    for (int i = 0; i < index; ++i) at += 28 + (bytes[at + 24] == 0 && bytes[at + 25] == 0 ? 43 : 0);
    bytes[at + 24] = char(terrain);
    bytes[at + 25] = 0;
    return bytes;
}

}  // namespace

TEST(world_session, witchcraft_in_the_map_stops_the_door_and_tells_the_sysop) {
    kingdom k;
    ASSERT_TRUE(k.lay_out());
    std::string spoiled = with_terrain(k.read_file("tv2/counties.tvl"), 37, 9);
    k.write_file("tv2/counties.tvl", spoiled);
    std::string users = k.read_file("tv2/users.tvl");
    k.write_dorinfo("JANE", "DOE");
    session s(k.dir);
    EXPECT_TRUE(s.expect("Witchcraft at location D7!"));
    EXPECT_TRUE(s.expect("Sorry, the program is not operational at this time.  Please try later"));
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_EQ(k.read_file("sysmsgs.tv2"),
              "JANE DOE !!!!!!!!!!!!!!!!\n"
              "JANE DOE Error in map at location D7!\n\n"
              "JANE DOE Use editor to check master file tv2\\counties.tvl\n"
              "JANE DOE If corrupted, check backup tv2\\counties.bak\n"
              "JANE DOE !!!!!!!!!!!!!!!!\n");
    EXPECT_EQ(k.read_file("tv2/counties.tvl"), spoiled);
    EXPECT_EQ(k.read_file("tv2/users.tvl"), users);
    EXPECT_FALSE(k.exists("tv2/counties.bak"));
    EXPECT_FALSE(k.exists("tv2stats.txt"));
}

TEST(world_session, a_missing_or_short_map_is_an_open_failure) {
    for (bool missing : {true, false}) {
        SCOPED_TRACE(missing);
        kingdom k;
        ASSERT_TRUE(k.lay_out());
        if (missing)
            std::remove(k.path("tv2/counties.tvl").c_str());
        else
            k.write_file("tv2/counties.tvl", k.read_file("tv2/counties.tvl").substr(0, 28 * 50));
        k.write_dorinfo("JANE", "DOE");
        session s(k.dir);
        EXPECT_TRUE(s.expect("Sorry, the program is not operational at this time."));
        EXPECT_EQ(s.wait_exit(), 0);
        EXPECT_EQ(k.read_file("sysmsgs.tv2"), "JANE DOE Failed to open COUNTIES.TVL\n");
        EXPECT_FALSE(k.exists("tv2/users.bak"));
    }
}

TEST(world_session, a_caller_who_hangs_up_before_admission_leaves_no_trace) {
    kingdom k;
    ASSERT_TRUE(k.lay_out());
    std::string users = k.read_file("tv2/users.tvl");
    std::string counties = k.read_file("tv2/counties.tvl");
    k.write_dorinfo("JANE", "DOE");
    session s(k.dir);
    EXPECT_TRUE(s.expect("Prithee be patient as thy arrival is announced."));
    s.signal(SIGHUP);
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_EQ(k.read_file("tv2/users.tvl"), users);
    EXPECT_EQ(k.read_file("tv2/counties.tvl"), counties);
    EXPECT_FALSE(k.exists("tv2/users.bak"));
    EXPECT_FALSE(k.exists("tv2stats.ans"));
}
