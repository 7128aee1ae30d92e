// remote_terminal_test.cpp: the terminal layer talking to a caller over a real
// line (a pseudo-terminal the test holds): what he receives with and without
// ANSI, his keys, and the watchdogs that give the line back when he goes idle,
// hangs up or stalls. The watchdogs run in a child on a fast clock.
#include "call/call.h"
#include "door/door.h"
#include "kingdom/kingdom.h"
#include "platform/console_script.h"
#include "serial/serial.h"
#include "term/term.h"
#include "unit/in_kingdom.h"
#include "unit/pty_line.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

class remote_terminal : public in_kingdom {
protected:
    void SetUp() override {
        in_kingdom::SetUp();
        ::setenv("TV2_COM1", caller.path.c_str(), 1);
        door.remote = true;
        door.port = 1;
        open_port();
    }
    void TearDown() override {
        serial_close_all();
        ::unsetenv("TV2_COM1");
        in_kingdom::TearDown();
    }
    // Everything sent so far (the output calls drain the line themselves).
    std::string line() { return caller.read(SIZE_MAX, 2, 100); }
    pty_line caller;
};

}  // namespace

TEST_F(remote_terminal, without_ansi_the_caller_gets_seven_bits_and_no_colour) {
    script_console_take_screen();
    print_text("a\nb\r\nc\xe9\n");
    set_color(14);
    EXPECT_EQ(line(), "a\r\nb\r\nci\r\n");
    EXPECT_EQ(script_console_take_screen(), "a\r\nb\r\nci\r\n");   // the sysop sees the same
    clear_screen();
    std::string crlf24;
    for (int i = 0; i < 24; ++i) crlf24 += "\r\n";
    EXPECT_EQ(line(), crlf24);
    // Only the sysop sees whose call it is.
    EXPECT_EQ(script_console_screen(), "<CLS>" + crlf24 + "()\r\n");
}

TEST_F(remote_terminal, with_ansi_colour_and_eight_bits_go_down_the_line) {
    door.ansi = true;
    set_color(14);
    print_text("\xe9");
    set_color(140);
    clear_screen();
    EXPECT_EQ(line(), "\033[0;1;33;40m\xe9\033[5;1;31;40m\033[2J");
    EXPECT_EQ(script_console_attribute(), 140);
}

TEST_F(remote_terminal, keys_come_from_the_line_or_the_sysop_and_in_seven_bits) {
    caller.type("\xf8");
    EXPECT_EQ(get_key(), 'x');
    caller.type("\r\n\x7f");
    EXPECT_EQ(get_key(), '\r');   // CR LF is one Enter
    EXPECT_EQ(get_key(), 8);      // DEL is a backspace
    script_console_type("\xcc");
    EXPECT_EQ(get_key(), 'L');    // a local key answers a remote wait, reduced to 7 bits
    caller.type("\r");
    EXPECT_EQ(get_choice("yn", 'n'), 'n');
    caller.type("Sir Kay\r");
    char name[9];
    input_line(name, 8);
    EXPECT_STREQ(name, "Sir Kay");
    EXPECT_EQ(line(), "n\r\nSir Kay\r\n");   // every answer is echoed to the caller
}

// On a stdio line the console is the caller's terminal: silenced, it neither
// shows the mirror nor takes the caller's bytes as the sysop's keys.
TEST_F(remote_terminal, a_silenced_console_shows_nothing_and_reads_no_keys) {
    script_console_take_screen();
    script_console_type("k");
    platform_console_silence(true);
    platform_console_write("mirror", 6);
    platform_console_bell();
    EXPECT_EQ(platform_console_read_key(), KEY_NONE);
    EXPECT_EQ(platform_console_poll_fd(), -1);
    platform_console_flush_keys();
    platform_console_silence(false);
    EXPECT_EQ(script_console_screen(), "");
    EXPECT_EQ(platform_console_read_key(), 'k');   // nothing was taken or flushed meanwhile
}

namespace {

// The watchdogs count minutes; they run in a child whose clock runs 25 times
// faster, so a 3-minute wait takes under 8 seconds. The child prints what it
// saw and exits 0 only when every check held.
constexpr const char* FAST_CLOCK = "25";

std::vector<double> bell_times;
double bell_origin = 0;
void timed_bell() { bell_times.push_back(now_fraction() - bell_origin); }
void quiet_write(const char*, size_t) {}
void quiet_attr(int) {}
void quiet_clear() {}
int no_key() { return KEY_NONE; }
void no_wait(int) {}
void no_flush() {}
int no_fd() { return -1; }
const console_backend bell_clock = {quiet_write, quiet_attr, quiet_clear, timed_bell,
                                    no_key,      no_wait,    no_flush,    no_fd};

// A remote caller on a fresh line, in a directory of its own.
void start_child_call(pty_line& caller) {
    char tmpl[] = "/tmp/tv2child.XXXXXX";
    if (!::mkdtemp(tmpl) || ::chdir(tmpl) != 0) std::_Exit(3);
    reset_session();
    platform_console_use(&bell_clock);
    ::setenv("TV2_COM1", caller.path.c_str(), 1);
    door.remote = true;
    door.port = 1;
    open_port();
}

// Runs f until the door ends; the time it took on the door's clock.
template <class F>
double until_the_door_ends(F f, int& status) {
    double start = now_fraction();
    status = -1;
    try {
        try {
            f();
        } catch (const call_ended&) {
            leave_door();   // as the top of the program does
        }
    } catch (const door_exit& e) {
        status = e.status;
    }
    return now_fraction() - start;
}

[[noreturn]] void verdict(bool ok, const std::string& report) {
    std::fprintf(stderr, "%s\n", report.c_str());
    std::fflush(stderr);
    std::_Exit(ok ? 0 : 1);
}

[[noreturn]] void idle_caller() {
    pty_line caller;
    start_child_call(caller);
    bell_origin = now_seconds();   // the key wait counts from the whole second
    int status;
    double took = until_the_door_ends([] { get_key(); }, status);
    std::string sent = caller.read(SIZE_MAX, 1, 100);
    std::string report = "bells";
    for (double t : bell_times) report += " " + std::to_string(int(t));
    report += "; ended after " + std::to_string(int(took)) + " s";
    size_t bells_on_line = 0;
    for (char c : sent) bells_on_line += c == '\a';
    // A busy machine may make a bell late by a second or two of the fast clock.
    bool ok = status == 0 && bell_times.size() == 12 && bell_times[0] >= 120 &&
              bell_times[0] < 124 && bell_times[2] >= 131 && bell_times[2] < 135 &&
              took >= 185 && took < 192 && bells_on_line == 12 &&
              sent.find("Returning you to your BBS...") != std::string::npos;
    verdict(ok, report + "; " + std::to_string(bells_on_line) + " bells sent");
}

[[noreturn]] void caller_hangs_up_at_a_prompt() {
    pty_line caller;
    start_child_call(caller);
    caller.hang_up();
    int status;
    double took = until_the_door_ends([] { get_key(); }, status);
    // Two seconds to be sure of the loss, then the goodbye stays local and
    // the last clear screen does not wait for the caller a second time.
    bool ok = status == 0 && door.carrier_gone && took >= 2 && took < 5;
    verdict(ok, "hung up: status " + std::to_string(status) + " after " +
                    std::to_string(int(took)) + " s");
}

[[noreturn]] void caller_stalls_the_line() {
    pty_line caller;
    start_child_call(caller);
    caller.type("\x13");   // XOFF, and never an XON
    int status;
    std::string text(90, 'z');
    double took = until_the_door_ends([&] { print_text(text.c_str()); }, status);
    // The drain gives up after 5 seconds: the call ends without the goodbye.
    std::string sent = caller.read(SIZE_MAX, 1, 100);
    bool ok = status == 0 && took >= 5 && took < 8 && sent.empty() && !door.leaving;
    verdict(ok, "stalled: status " + std::to_string(status) + " after " +
                    std::to_string(int(took)) + " s, " + std::to_string(sent.size()) + " sent");
}

// The stall watchdogs count whole seconds: a line held by XOFF that frees
// itself within the allowance, counted so, keeps the call. The held caller
// lets go at `release` seconds after a whole second of the clock; `what` then
// runs to its end and everything reaches him.
[[noreturn]] void caller_lets_go_after(double release, void (*what)(), size_t bytes) {
    pty_line caller;
    start_child_call(caller);
    caller.type("\x13");   // XOFF
    serial_wait(door.port, 100);
    double whole;
    while (std::modf(now_fraction(), &whole) > 0.05) platform_pause_ms(10);
    double start = now_fraction();
    std::thread xon([&] {
        while (now_fraction() - start < release) platform_pause_ms(10);
        caller.type("\x11");
    });
    int status;
    double took = until_the_door_ends(what, status);
    xon.join();
    std::string sent = caller.read(bytes, 3);
    bool ok = status == -1 && sent.size() == bytes;
    verdict(ok, "held until " + std::to_string(release) + ": status " + std::to_string(status) +
                    " after " + std::to_string(took) + " s, " + std::to_string(sent.size()) +
                    " sent");
}

// A caller who holds the line with XOFF while more than 100 characters wait:
// send_char gives up after 10 seconds, and the goodbye of leave_door is not
// offered to the same dead line, where it would stall and call leave_door
// again from within.
[[noreturn]] void caller_holds_a_full_queue() {
    pty_line caller;
    start_child_call(caller);
    script_console_start("");   // the sysop's screen, read afterwards
    ::alarm(30);                 // a door that never ends fails, it does not hang
    caller.type("\x13");
    serial_wait(door.port, 100);
    int status;
    double took = until_the_door_ends([] { for (int i = 0; i < 110; ++i) send_char('q'); }, status);
    std::string shown = script_console_screen();
    size_t goodbyes = 0;
    for (size_t at = 0; (at = shown.find("Returning you to your BBS...", at)) != std::string::npos; ++at)
        ++goodbyes;
    std::string sent = caller.read(SIZE_MAX, 0.5, 100);
    bool ok = status == 0 && goodbyes == 1 && took >= 9 && took < 14 && sent.empty();
    verdict(ok, "held: status " + std::to_string(status) + " after " + std::to_string(int(took)) +
                    " s, " + std::to_string(goodbyes) + " goodbyes, " + std::to_string(sent.size()) +
                    " sent");
}

}  // namespace

TEST(remote_watchdogs, an_idle_caller_hears_bells_from_120_s_and_is_let_go_at_about_186_s) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::setenv("TV2_CLOCK_SCALE", FAST_CLOCK, 1);
    EXPECT_EXIT(idle_caller(), ::testing::ExitedWithCode(0), "bells 12[0-3] 12[0-3] 13[1-4] 13[1-4] ");
    ::unsetenv("TV2_CLOCK_SCALE");
}

TEST(remote_watchdogs, a_caller_who_hangs_up_at_a_prompt_is_let_go) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::setenv("TV2_CLOCK_SCALE", FAST_CLOCK, 1);
    EXPECT_EXIT(caller_hangs_up_at_a_prompt(), ::testing::ExitedWithCode(0), "hung up");
    ::unsetenv("TV2_CLOCK_SCALE");
}

TEST(remote_watchdogs, a_caller_who_stalls_the_line_ends_the_call_unsaved) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::setenv("TV2_CLOCK_SCALE", FAST_CLOCK, 1);
    EXPECT_EXIT(caller_stalls_the_line(), ::testing::ExitedWithCode(0), "stalled");
    ::unsetenv("TV2_CLOCK_SCALE");
}

// print_text ends a call whose line will not drain in more than 5 whole
// seconds; one that drains at 5.5 seconds is in time.
TEST(remote_watchdogs, a_line_that_drains_within_the_whole_seconds_keeps_the_call) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(caller_lets_go_after(5.5, [] { print_text(std::string(90, 'z').c_str()); }, 90),
                ::testing::ExitedWithCode(0), "held until 5.5");
}

// send_char holds back above 100 queued characters; a queue that falls below
// 80 at 9.5 seconds (clock read before the pause) is still in time.
TEST(remote_watchdogs, a_queue_that_falls_in_the_tenth_second_keeps_the_call) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(caller_lets_go_after(9.5, [] { for (int i = 0; i < 110; ++i) send_char('q'); }, 110),
                ::testing::ExitedWithCode(0), "held until 9.5");
}

TEST(remote_watchdogs, a_held_line_ends_the_call_with_one_goodbye) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::setenv("TV2_CLOCK_SCALE", FAST_CLOCK, 1);
    EXPECT_EXIT(caller_holds_a_full_queue(), ::testing::ExitedWithCode(0), "held: status 0");
    ::unsetenv("TV2_CLOCK_SCALE");
}
