// foundation_session_test.cpp: the real door in a pseudo-terminal: how it
// starts, and how it refuses when it cannot run.
#include "session/session.h"

TEST(door_start, missing_drop_file_stops_cleanly_writing_nothing) {
    kingdom k;
    session s(k.dir);
    EXPECT_TRUE(s.expect("Sorry, the program is not operational at this time.  Please try later"));
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_FALSE(k.exists("sysmsgs.tv2"));
}

TEST(door_start, a_port_that_cannot_be_opened_is_logged_with_status_1) {
    kingdom k;
    k.write_dorinfo("JANE", "DOE", 30, "COM1");
    session s(k.dir, {}, {{"TV2_COM1", k.dir + "/no-such-device"}});
    EXPECT_EQ(s.wait_exit(), 1);
    EXPECT_EQ(k.read_file("sysmsgs.tv2"), "JANE DOE Error opening port 1\n\n");
    EXPECT_EQ(strip_ansi(s.screen()), "");   // nothing else is shown
}

TEST(door_start, a_wwiv_drop_file_is_chosen_by_its_name_in_any_case) {
    kingdom k;
    k.write_file("CHAIN.TXT", "1\nBors\n\n\n\n\n\n\n\n\n\n\n0\n0\n1\n600\n\n\nlog\n\n0\n");
    session s(k.dir, {"CHAIN.TXT"});
    // Remote 1 with port 0 plays locally: the door starts on the console.
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_FALSE(k.exists("sysmsgs.tv2"));
}
