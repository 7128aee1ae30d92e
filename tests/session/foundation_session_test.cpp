// foundation_session_test.cpp: the real door in a pseudo-terminal: how it
// starts, and how it refuses when it cannot run.
#include "session/session.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

TEST(door_start, missing_drop_file_stops_with_status_1_and_the_log_says_which) {
    kingdom k;
    session s(k.dir);
    EXPECT_TRUE(s.expect("Sorry, the program is not operational at this time.  Please try later"));
    EXPECT_EQ(s.wait_exit(), 1);
    EXPECT_EQ(k.read_file("sysmsgs.tv2"), "The drop file dorinfo1.def cannot be read: No such file or directory\n");
    EXPECT_TRUE(std::filesystem::is_empty(k.path("tv2")));
}

TEST(door_start, a_port_that_cannot_be_opened_is_logged_with_status_1) {
    kingdom k;
    k.write_dorinfo("JANE", "DOE", 30, "COM1");
    session s(k.dir, {}, {{"TV2_COM1", k.dir + "/no-such-device"}});
    EXPECT_EQ(s.wait_exit(), 1);
    // The door's own line, then which line it was and the system's reason.
    EXPECT_EQ(k.read_file("sysmsgs.tv2"), "JANE DOE Error opening port 1\n\nJANE DOE Port 1 is " +
                                              k.dir + "/no-such-device: No such file or directory\n");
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

TEST(door_start, a_second_caller_is_kept_out_while_the_kingdom_is_in_use) {
    kingdom k;
    ASSERT_TRUE(k.lay_out());
    k.write_dorinfo("JANE", "DOE");
    session first(k.dir);
    ASSERT_TRUE(first.expect("Press a Key"));   // the first caller holds the kingdom
    std::string users_before = k.read_file("tv2/users.tvl");
    session second(k.dir, {}, {{"TV2_CLOCK_SCALE", "20"}});   // its 10 s wait passes quickly
    EXPECT_TRUE(second.expect("Another noble is abroad in the kingdom of Torvasken just now."));
    EXPECT_EQ(second.wait_exit(), 0);
    EXPECT_NE(k.read_file("sysmsgs.tv2").find("in use on another node"), std::string::npos);
    EXPECT_EQ(k.read_file("tv2/users.tvl"), users_before);
    first.signal(SIGHUP);
    EXPECT_EQ(first.wait_exit(), 0);
}

namespace {

// True once the process catches SIGHUP (its handlers are installed).
bool catches_sighup(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("SigCgt:", 0) == 0) return std::stoull(line.substr(7), nullptr, 16) & 1;
    return false;
}

}  // namespace

TEST(door_start, a_caller_who_hangs_up_while_the_kingdom_is_in_use_goes_at_once) {
    kingdom k;
    ASSERT_TRUE(k.lay_out());
    k.write_dorinfo("JANE", "DOE");
    session first(k.dir);
    ASSERT_TRUE(first.expect("Press a Key"));
    session second(k.dir);   // waits up to 10 seconds for the kingdom
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!catches_sighup(second.pid()) && std::chrono::steady_clock::now() < until) second.seen("");
    auto at = std::chrono::steady_clock::now();
    second.signal(SIGHUP);
    EXPECT_EQ(second.wait_exit(), 0);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - at).count(), 2);
    EXPECT_EQ(k.read_file("sysmsgs.tv2").find("in use on another node"), std::string::npos);
    first.signal(SIGHUP);
    EXPECT_EQ(first.wait_exit(), 0);
}
