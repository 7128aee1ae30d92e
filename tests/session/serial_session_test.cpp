// serial_session_test.cpp: whole calls from a remote caller: on a
// pseudo-terminal named as COM1, on the door's own standard input and output
// as a BBS's stdio door, and on a socket the BBS lends it. The caller plays
// from the drop file to X; hangs up before he is admitted and after; sits idle
// until the watchdog lets him go; stalls the line. A port that cannot be
// opened, and a drop file whose port 0 keeps the call local.
#include "kit/kingdom_files.h"
#include "kit/pty_line.h"
#include "session/caller_steps.h"
#include "session/session.h"
#include "world/players.h"

#include <algorithm>
#include <csignal>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <termios.h>
#include <thread>

namespace {

const char* GOODBYE = "Returning you to your BBS...";
const char* MENU = "Enter your selection : ";
const char* PRESS = "<<*>> Press a Key <<*>>";

std::string chain_txt(const std::string& ansi, const std::string& remote, const std::string& port) {
    std::string lines[21] = {"1", "JANE DOE", "Jane Doe", "", "30", "F", "", "", "", "", "", "",
                             "0", ansi, remote, "3540", "", "", "node.log", "38400", port};
    std::string out;
    for (auto& l : lines) out += l + "\n";
    return out;
}

size_t count_of(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

bool seven_bit_plain(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 0x80 || c == 0x1B) return false;
    return true;
}

// Every file under tv2/ with its bytes, to compare before and after a call.
std::map<std::string, std::string> snapshot(const kingdom& k) {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(k.path("tv2")))
        out[e.path().filename().string()] = k.read_file("tv2/" + e.path().filename().string());
    return out;
}

std::string gwen_last_date(const kingdom& k) {
    std::optional<player_record> gwen = user_named(k.path("tv2/users.tvl"), "JANE DOE");
    return gwen ? gwen->last_date : "(no record of her)";
}

template <class Caller>
::testing::AssertionResult to_the_camelot_menu(Caller& caller, session& s, double seconds = 20) {
    return pressing_on_to(MENU, caller, s, seconds);
}

// Waits for the door to end while the sysop's screen is read.
int end_of_call(session& s, double seconds = 20) { return s.wait_exit(seconds); }

#define NEED_KINGDOM(k, ...) \
    if (!lay_out_gwen(k, ##__VA_ARGS__)) GTEST_FAIL() << "tv2edit could not lay out the kingdom"

// Lady Gwen's call on COM1, a pseudo-terminal that the test holds as her
// terminal.
class gwen_on_com1 : public ::testing::Test {
protected:
    void SetUp() override { NEED_KINGDOM(k); }
    // Starts the door with its clock `scale` times faster and brings her to
    // the Camelot menu.
    ::testing::AssertionResult call_to_the_menu(const char* scale = "1") {
        s = std::make_unique<session>(k.dir, std::vector<std::string>{},
                                      env_list{{"TV2_COM1", caller.path}, {"TV2_CLOCK_SCALE", scale}});
        return to_the_camelot_menu(caller, *s);
    }
    kingdom k;
    pty_line caller;
    std::unique_ptr<session> s;
};

}  // namespace

TEST_F(gwen_on_com1, she_plays_from_the_drop_file_to_x_and_the_sysop_watches) {
    ASSERT_TRUE(call_to_the_menu());
    EXPECT_NE(caller.seen.find("Welcome to Torvasken!"), std::string::npos);
    EXPECT_TRUE(s->expect(MENU));   // the sysop's screen mirrors the caller's
    caller.type("x");
    EXPECT_TRUE(caller.expect(std::string(GOODBYE) + "\r\n"));
    EXPECT_EQ(end_of_call(*s), 0);
    caller.read(SIZE_MAX, 1, 200);
    // No ANSI for a caller who never asked for it: 7-bit plain text, and every
    // clear screen as 24 line ends; only the sysop sees whose call it is.
    EXPECT_TRUE(seven_bit_plain(caller.seen));
    std::string cleared;
    for (int i = 0; i < 24; ++i) cleared += "\r\n";
    EXPECT_NE(caller.seen.find(cleared), std::string::npos);
    EXPECT_NE(s->screen().find("(JANE DOE)\r\n"), std::string::npos);
    EXPECT_EQ(caller.seen.find("(JANE DOE)"), std::string::npos);
    EXPECT_EQ(gwen_last_date(k), "12/22/26");   // saved by the way out
}

TEST(remote_call, an_ansi_caller_gets_colour_down_the_line) {
    kingdom k;
    NEED_KINGDOM(k, FLAG_ANSI);
    k.write_file("chain.txt", chain_txt("1", "1", "1"));
    pty_line caller;
    session s(k.dir, {"chain.txt"}, {{"TV2_COM1", caller.path}});
    ASSERT_TRUE(to_the_camelot_menu(caller, s));
    caller.type("x");
    EXPECT_TRUE(caller.expect(GOODBYE));
    EXPECT_EQ(end_of_call(s), 0);
    caller.read(SIZE_MAX, 1, 200);
    EXPECT_NE(caller.seen.find("\033[0;1;37;40m"), std::string::npos);   // bright white
    // The driver sends what it has accepted before it lets go of the line: the
    // last clear (with the home) and the caller's own colours back.
    EXPECT_EQ(caller.seen.substr(caller.seen.size() - 11), "\033[2J\033[H\033[0m");
}

TEST(remote_call, a_stdio_door_talks_on_its_own_terminal_and_the_local_mirror_is_silent) {
    kingdom k;
    NEED_KINGDOM(k);
    session s(k.dir, {}, {{"TV2_COM1", "stdio"}});
    ASSERT_TRUE(to_the_camelot_menu(s, s));
    s.type("x");
    EXPECT_TRUE(s.expect(GOODBYE));
    EXPECT_EQ(end_of_call(s), 0);
    // Each text once, as the caller's: neither the mirror nor the sysop's name
    // line reach his screen, and the kernel adds no CR of its own.
    EXPECT_EQ(count_of(s.screen(), "Welcome to Torvasken!"), 1u) << s.screen();
    EXPECT_EQ(count_of(s.screen(), GOODBYE), 1u);
    EXPECT_EQ(s.screen().find("(JANE DOE)"), std::string::npos);
    EXPECT_NE(s.screen().find(std::string(GOODBYE) + "\r\n"), std::string::npos);
    EXPECT_EQ(gwen_last_date(k), "12/22/26");
}

TEST(remote_call, a_lent_socket_carries_the_call_and_is_handed_back_open) {
    kingdom k;
    NEED_KINGDOM(k);
    socket_line line;
    session s(k.dir, {}, {{"TV2_COM1", line.address()}});
    ASSERT_TRUE(to_the_camelot_menu(line, s));
    line.type("x");
    EXPECT_TRUE(line.expect(std::string(GOODBYE) + "\r\n"));
    EXPECT_EQ(end_of_call(s), 0);
    // The BBS's own copy of the socket still works both ways: never shut down.
    line.type("k");
    char c = 0;
    EXPECT_EQ(::recv(line.door_end, &c, 1, 0), 1);
    EXPECT_EQ(::send(line.door_end, "k", 1, MSG_NOSIGNAL), 1);
}

// A launcher that hands the door the caller's socket as its standard input
// and output, and names the same socket in DOOR32.SYS: the caller sees each
// screen once, since the sysop's mirror would go down that socket too, and his
// keys are read by the line alone.
TEST(remote_call, a_lent_socket_that_is_also_stdin_and_stdout_is_the_line_alone) {
    kingdom k;
    NEED_KINGDOM(k);
    k.write_file("door32.sys", "2\n0\n38400\nTest BBS\n4\nJane Doe\nJANE DOE\n10\n60\n0\n1\n");
    socket_line caller;
    pid_t door = ::fork();
    if (door == 0) {
        ::dup2(caller.door_end, 0);
        ::dup2(caller.door_end, 1);
        if (::chdir(k.dir.c_str()) != 0) ::_exit(126);
        ::setenv("TV2_DATE", "12/22/2026", 1);
        ::setenv("TV2_SEED", "1", 1);
        ::execl(TV2_BINARY, TV2_BINARY, "door32.sys", (char*)nullptr);
        ::_exit(127);
    }
    // He presses a key at every pause until the menu asks him.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool at_menu;
    while (!(at_menu = caller.expect(MENU, 0.2)) && std::chrono::steady_clock::now() < end)
        if (caller.expect(PRESS, 0)) caller.type(" ");
    ASSERT_TRUE(at_menu) << strip_ansi(caller.seen);
    caller.type("x");
    EXPECT_TRUE(caller.expect(GOODBYE));
    int status = -1;
    ::waitpid(door, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(count_of(caller.seen, "Welcome to Torvasken!"), 1u) << strip_ansi(caller.seen);
    EXPECT_EQ(count_of(caller.seen, GOODBYE), 1u);
    EXPECT_EQ(gwen_last_date(k), "12/22/26");
}

TEST(remote_call, a_caller_who_hangs_up_before_he_is_admitted_leaves_everything_unwritten) {
    for (bool before_the_door_starts : {true, false}) {
        kingdom k;
        NEED_KINGDOM(k);
        auto before = snapshot(k);
        socket_line line;
        if (before_the_door_starts) line.hang_up();
        session s(k.dir, {}, {{"TV2_COM1", line.address()}, {"TV2_CLOCK_SCALE", "20"}});
        if (!before_the_door_starts) {
            ASSERT_TRUE(line.expect(PRESS));   // the intro's first pause
            line.hang_up();
        }
        EXPECT_TRUE(s.expect(GOODBYE)) << before_the_door_starts;   // the sysop's alone
        EXPECT_EQ(end_of_call(s), 0);
        EXPECT_EQ(snapshot(k), before);
    }
}

TEST_F(gwen_on_com1, when_she_hangs_up_at_the_menu_her_day_is_saved) {
    ASSERT_TRUE(call_to_the_menu("20"));
    caller.hang_up();
    EXPECT_TRUE(s->expect(GOODBYE));
    EXPECT_EQ(end_of_call(*s), 0);
    EXPECT_EQ(gwen_last_date(k), "12/22/26");
    EXPECT_TRUE(k.exists("tv2/users.bak"));
    // The sysop reads why the call ended, in one line.
    EXPECT_NE(k.read_file("sysmsgs.tv2").find("JANE DOE Carrier lost: the caller hung up; the call ended.\n"),
              std::string::npos);
}

// The door's clock runs 150 times faster, so her three idle minutes pass in
// little more than a second; the exact seconds of each bell are counted on a
// scripted clock in remote_terminal_test.
TEST_F(gwen_on_com1, idle_she_hears_bells_and_is_let_go_at_about_three_minutes) {
    ASSERT_TRUE(call_to_the_menu("150"));
    auto start = std::chrono::steady_clock::now();
    bool ended = false;
    while (!ended && std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
        s->seen("");   // the sysop's screen hears the bells too
        ended = caller.expect(GOODBYE, 0.2);
    }
    ASSERT_TRUE(ended);
    std::string waited = caller.seen.substr(0, caller.mark);
    waited = waited.substr(waited.rfind(MENU));
    // Two bells at 2 minutes, then every 11 seconds; the one due after 3 minutes
    // ends the call instead: 6 pairs.
    EXPECT_EQ(count_of(waited, "\a"), 12u);
    EXPECT_EQ(end_of_call(*s), 0);
    EXPECT_EQ(gwen_last_date(k), "12/22/26");
    EXPECT_NE(k.read_file("sysmsgs.tv2").find("The caller sat idle for three minutes; the call ended."),
              std::string::npos);
}

// A line held by XOFF ends the call as a hang-up does: saved, so that what
// the call already wrote and what it cost her stand together.
TEST_F(gwen_on_com1, when_she_stalls_the_line_the_call_ends_saved) {
    ASSERT_TRUE(call_to_the_menu("20"));
    caller.type("\x13" "r");   // XOFF, then the rulers' list, and never an XON
    EXPECT_EQ(end_of_call(*s), 0);
    EXPECT_EQ(gwen_last_date(k), "12/22/26");
    EXPECT_NE(k.read_file("sysmsgs.tv2").find("The caller's line stalled; the call ended."), std::string::npos);
}

namespace {

// Lady Gwen with 300 gold, who has played today, and John Doe to hire against.
bool lay_out_a_rivalry(kingdom& k, const char* com) {
    if (!lay_out_gwen(k)) return false;
    std::vector<player_record> u = read_users_file(k.path("tv2/users.tvl"));
    std::strcpy(u[0].last_date, "12/22/26");   // the day has turned already
    u[1].gold = 300;
    std::strcpy(u[1].last_date, "12/22/26");
    u.push_back(make_noble("JOHN DOE", "John Doe", FLAG_MALE));
    write_users_file(k.path("tv2/users.tvl"), u);
    k.write_dorinfo("JANE", "DOE", 60, com);
    return true;
}

// From the Camelot menu into the den, three highwaymen against John Doe, up
// to the question of their parting words.
template <class Caller>
::testing::AssertionResult hire_three_against_john(Caller& caller, session& s) {
    std::pair<const char*, const char*> steps[] = {
        {"h", "(L)eft, (R)ight, or (E)xit? : "},
        {"l", "How many highwaymen wouldst thou hire at 75 coins apiece?  "},
        {"3\r", "he snarls.   "},
        {"john doe\r", "Select the move for attempt #1?  "},
        {"3\r", "Select the move for attempt #2?  "},
        {"4\r", "We'll deliver them personal-like."},
    };
    for (auto& [keys, answer] : steps) {
        caller.type(keys);
        if (!pressing_on_to(answer, caller, s)) return ::testing::AssertionFailure() << "no \"" << answer << "\"";
    }
    return ::testing::AssertionSuccess();
}

// Whether the kingdom holds her contract, and the gold in her purse.
std::pair<bool, int32_t> contract_and_purse(const kingdom& k) {
    int32_t gold = -1;
    for (const player_record& p : read_users_file(k.path("tv2/users.tvl")))
        if (std::strcmp(p.bbs_name, "JANE DOE") == 0) gold = p.gold;
    return {!k.read_file("tv2/thugs.tvl").empty(), gold};
}

}  // namespace

// She hires three highwaymen against John Doe and holds XOFF, as she types
// their parting words or once the den has said "So be it!": the next call
// finds the contract on file with her purse lighter by the fee, or neither.
TEST(remote_call, a_hire_and_its_fee_stand_together_when_she_stalls_the_line) {
    struct {
        const char* when;
        bool after_so_be_it;
    } cases[] = {{"XOFF before the parting words", false}, {"XOFF after So be it!", true}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.when);
        kingdom k;
        ASSERT_TRUE(lay_out_a_rivalry(k, "COM1"));
        pty_line caller;
        session s(k.dir, {}, {{"TV2_COM1", caller.path}, {"TV2_CLOCK_SCALE", "20"}});
        ASSERT_TRUE(to_the_camelot_menu(caller, s));
        ASSERT_TRUE(hire_three_against_john(caller, s));
        if (c.after_so_be_it) {
            caller.type("Die, knave!\r");
            ASSERT_TRUE(caller.expect("So be it!"));
            caller.type("\x13");   // XOFF, and never an XON
        } else {
            caller.type("\x13" "Die, knave!\r");
        }
        EXPECT_EQ(end_of_call(s), 0);
        auto [hired, gold] = contract_and_purse(k);
        EXPECT_EQ(hired, c.after_so_be_it);
        EXPECT_EQ(gold, hired ? 300 - 3 * 75 : 300);
    }
}

// A BBS that kills the door a fifth of a second after its hang-up signal still
// finds the call saved, whatever the door was waiting on: the den's two-second
// pause at the sysop's keyboard or on the line, or a line held by XOFF.
TEST(remote_call, a_kill_a_fifth_of_a_second_after_the_hang_up_finds_the_call_saved) {
    struct {
        const char* when;
        bool remote, in_the_den;
    } cases[] = {{"the den's pause, at the keyboard", false, true},
                 {"the den's pause, on the line", true, true},
                 {"a line held by XOFF", true, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.when);
        kingdom k;
        ASSERT_TRUE(lay_out_a_rivalry(k, c.remote ? "COM1" : "COM0"));
        pty_line line;
        session s(k.dir, {}, {{"TV2_COM1", line.path}});
        if (c.remote) {
            ASSERT_TRUE(to_the_camelot_menu(line, s));
            ASSERT_TRUE(hire_three_against_john(line, s));
            line.type(c.in_the_den ? "Die, knave!\r" : "\x13" "Die, knave!\r");
            if (c.in_the_den) ASSERT_TRUE(line.expect("So be it!"));
            else line.read(SIZE_MAX, 0.5, 300);
        } else {
            ASSERT_TRUE(to_the_camelot_menu(s, s));
            ASSERT_TRUE(hire_three_against_john(s, s));
            s.type("Die, knave!\r");
            ASSERT_TRUE(s.expect("So be it!"));
        }
        s.signal(SIGHUP);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));   // the BBS's own patience
        s.signal(SIGKILL);
        EXPECT_EQ(s.wait_exit(5), 0);
        EXPECT_EQ(gwen_last_date(k), "12/22/26");
        // Her words were typed before the hang-up: the contract is made and paid for.
        EXPECT_EQ(contract_and_purse(k), std::make_pair(true, 300 - 3 * 75));
    }
}

TEST(remote_call, a_port_that_cannot_be_opened_is_logged_whatever_names_it) {
    struct { const char* com; const char* setting; const char* value; int port; const char* why; } cases[] = {
        {"COM2", "TV2_COM2", "missing-device", 2, "No such file or directory"},
        {"COM3", "TV2_COM3", "plain-file", 3, "not a serial line, terminal or socket"},
        {"COM1", "TV2_COM1", "fd:77", 1, "no such descriptor is open"},
        {"COM4", "TV2_COM4", "fd:", 4, "no descriptor was handed over"},
    };
    for (auto& c : cases) {
        kingdom k;
        k.write_dorinfo("JANE", "DOE", 30, c.com);
        k.write_file("plain-file", "not a line");
        std::string value = c.value;
        if (value.rfind("fd:", 0) != 0) value = k.path(value);
        session s(k.dir, {}, {{c.setting, value}});
        EXPECT_EQ(s.wait_exit(), 1) << c.com;
        std::string n = std::to_string(c.port);
        EXPECT_EQ(k.read_file("sysmsgs.tv2"), "JANE DOE Error opening port " + n +
                                                  "\n\nJANE DOE Port " + n + " is " + value + ": " +
                                                  c.why + "\n");
        EXPECT_EQ(strip_ansi(s.screen()), "");
    }
    // The WWIV style logs to the BBS's own log file.
    kingdom k;
    k.write_file("chain.txt", chain_txt("0", "1", "2"));
    session s(k.dir, {"chain.txt"}, {{"TV2_COM2", k.path("missing-device")}});
    EXPECT_EQ(s.wait_exit(), 1);
    EXPECT_EQ(k.read_file("node.log"), "Error opening port 2\n\nPort 2 is " +
                                           k.path("missing-device") +
                                           ": No such file or directory\n");
}

// DOOR32.SYS lends the door a handle; one that is none (-1, as a board that
// cannot pass sockets writes) or not open is a port that cannot be opened. A
// sysop's TV2_COM1 still names the line above it.
TEST(remote_call, a_door32_handle_that_is_none_or_closed_is_refused_unless_the_sysop_names_the_line) {
    auto door32 = [](const std::string& handle) {
        return "2\n" + handle + "\n38400\nTest BBS\n4\nJane Doe\nJANE DOE\n10\n60\n0\n1\n";
    };
    struct { const char* handle; const char* why; } cases[] = {
        {"-1", "fd:-1: no descriptor was handed over"},
        {"77", "fd:77: no such descriptor is open"},
    };
    for (auto& c : cases) {
        kingdom k;
        NEED_KINGDOM(k);
        k.write_file("door32.sys", door32(c.handle));
        auto before = snapshot(k);
        session s(k.dir, {"door32.sys"});
        EXPECT_EQ(s.wait_exit(), 1) << c.handle;
        EXPECT_EQ(k.read_file("sysmsgs.tv2"),
                  std::string("JANE DOE Error opening port 1\n\nJANE DOE Port 1 is ") + c.why + "\n");
        EXPECT_EQ(strip_ansi(s.screen()), "");
        EXPECT_EQ(snapshot(k), before);
    }
    kingdom k;
    NEED_KINGDOM(k);
    k.write_file("DOOR32.SYS", door32("-1"));
    pty_line caller;
    session s(k.dir, {k.path("door32.sys")}, {{"TV2_COM1", caller.path}});
    ASSERT_TRUE(to_the_camelot_menu(caller, s));
    caller.type("x");
    EXPECT_TRUE(caller.expect(GOODBYE));
    EXPECT_EQ(end_of_call(s), 0);
    EXPECT_EQ(gwen_last_date(k), "12/22/26");
}

TEST(remote_call, port_0_with_remote_1_plays_locally_and_leaves_the_line_alone) {
    kingdom k;
    NEED_KINGDOM(k);
    k.write_file("chain.txt", chain_txt("0", "1", "0"));
    pty_line caller;
    session s(k.dir, {"chain.txt"}, {{"TV2_COM1", caller.path}});
    ASSERT_TRUE(to_the_camelot_menu(s, s));   // the sysop plays at the console
    s.type("x");
    EXPECT_TRUE(s.expect(GOODBYE));
    EXPECT_EQ(end_of_call(s), 0);
    EXPECT_EQ(caller.read(SIZE_MAX, 0.3, 100), "");
    EXPECT_EQ(gwen_last_date(k), "12/22/26");
}

namespace {

// The pseudo-terminal's modes as the door left them (the master reads the
// slave's settings).
bool cooked(int master) {
    termios t{};
    return ::tcgetattr(master, &t) == 0 && (t.c_lflag & ICANON) && (t.c_lflag & ECHO);
}

double seconds_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

// The BBS ends a door whose caller has gone with SIGHUP, SIGTERM 5 seconds
// later and SIGKILL after that: either signal at a key wait is a lost carrier,
// the day is saved, the sysop's terminal is put back, all well within 5 seconds.
TEST(hang_up, either_signal_at_a_key_wait_saves_and_ends_at_once_locally_or_remotely) {
    for (bool remote : {false, true})
        for (int sig : {SIGHUP, SIGTERM}) {
            kingdom k;
            NEED_KINGDOM(k);
            if (!remote) k.write_dorinfo("JANE", "DOE", 60, "COM0");
            pty_line caller;
            session s(k.dir, {}, {{"TV2_COM1", caller.path}});
            if (remote)
                ASSERT_TRUE(to_the_camelot_menu(caller, s));
            else
                ASSERT_TRUE(to_the_camelot_menu(s, s));
            EXPECT_FALSE(cooked(s.fd()));   // raw keys while the door runs
            auto at = std::chrono::steady_clock::now();
            s.signal(sig);
            EXPECT_EQ(s.wait_exit(5), 0) << remote << " " << sig;
            EXPECT_LT(seconds_since(at), 3) << remote << " " << sig;
            EXPECT_EQ(gwen_last_date(k), "12/22/26") << remote << " " << sig;
            EXPECT_TRUE(cooked(s.fd())) << remote << " " << sig;
            EXPECT_EQ(count_of(k.read_file("sysmsgs.tv2"), "(hang-up signal); the call ended."), 1u)
                << remote << " " << sig;
        }
}

// A caller whose line is held by XOFF and whom the BBS then hangs up: the
// stalled output is lost with the line, and the call still ends saved.
TEST_F(gwen_on_com1, a_hang_up_on_a_stalled_line_ends_the_call_saved_at_once) {
    ASSERT_TRUE(call_to_the_menu());
    caller.type("\x13" "r");   // XOFF, then the rulers' list
    caller.read(SIZE_MAX, 0.5, 300);
    auto at = std::chrono::steady_clock::now();
    s->signal(SIGHUP);
    EXPECT_EQ(end_of_call(*s, 8), 0);
    EXPECT_LT(seconds_since(at), 4);
    EXPECT_EQ(gwen_last_date(k), "12/22/26");
}

// A caller who simply hangs up, with no signal from the BBS (a line the door
// opened itself): the loss is confirmed once, and everything after it (the
// goodbye, the save, the last clear screen) goes without waiting again (the
// two seconds of that one confirmation are counted exactly on a scripted clock
// in remote_terminal_test; here the door's clock runs 20 times faster). The
// taxman's pause is an odd moment to go: the tax is collected and saved all
// the same.
TEST_F(gwen_on_com1, when_she_hangs_up_at_the_taxman_the_door_ends_at_once_with_the_tax_saved) {
    ASSERT_TRUE(call_to_the_menu("20"));
    std::optional<player_record> before = user_named(k.path("tv2/users.tvl"), "JANE DOE");
    ASSERT_TRUE(before);
    caller.type("q");
    ASSERT_TRUE(caller.expect("Have a pleasant journey!"));
    ASSERT_TRUE(caller.expect(PRESS));
    caller.hang_up();
    EXPECT_EQ(end_of_call(*s, 10), 0);
    std::optional<player_record> after = user_named(k.path("tv2/users.tvl"), "JANE DOE");
    ASSERT_TRUE(after);
    EXPECT_LT(after->vault, before->vault);
    EXPECT_EQ(gwen_last_date(k), "12/22/26");
}

namespace {

// The sysop's screen less what only he sees: his own clears and the name of
// whoever is playing.
std::string mirror_of_the_caller(std::string local) {
    for (size_t at; (at = local.find("\033[2J\033[H")) != std::string::npos;) local.erase(at, 7);
    for (size_t at = 0; (at = local.find("(", at)) != std::string::npos;) {
        size_t end = local.find(")\r\n", at);
        bool name_line = (at == 0 || local[at - 1] == '\n') && end != std::string::npos &&
                         local.find('\n', at) == end + 2;
        if (name_line && end - at <= 31)
            local.erase(at, end + 3 - at);
        else
            ++at;
    }
    return local;
}

}  // namespace

// A newcomer without ANSI on a 40-column terminal plays a whole first call
// from a line of his own while the sysop watches: registration (Enter as
// CR LF, a DEL), the status screens, the map in halves, a topic of the
// sages, a pigeon, the taxman, two marches to a city, and X. Not one escape
// sequence or 8-bit byte reaches him, and the sysop saw exactly what he did.
TEST(remote_call, a_plain_narrow_newcomer_plays_a_whole_call_and_the_mirror_agrees) {
    kingdom k;
    NEED_KINGDOM(k);
    k.write_dorinfo("NEW", "COMER", 60, "COM1");
    pty_line caller;
    session s(k.dir, {}, {{"TV2_COM1", caller.path}});
    struct step { const char* wait_for; const char* keys; };
    const step walk[] = {
        {"citizen of this", "y"}, {"Lady?'", "lorx\x7f" "d\r\n"}, {"(y/N) ", "\r"},
        {"ANSI?  (Y/N) ", "n"}, {"per line?  (Y/N) ", "n"},
        {MENU, "s"}, {MENU, "m"}, {MENU, "a"}, {"Enter choice : ", "3"}, {"Enter choice : ", "\r"},
        {MENU, "d"}, {"QUIT", "King Arthur the Impotent\r"}, {"Enter line 1 : ", "Hail\r\r\r\r"},
        {"Is this alright", "y"}, {MENU, "q"}, {"What wouldst thou do now?", "t"},
        {"Direction?", "s\r"}, {"What wouldst thou do now?", "t"}, {"Direction?", "s\r"},
        {"Glastonwick", ""}, {"What wouldst thou do now?", "x"},
    };
    for (const step& st : walk) {
        ASSERT_TRUE(pressing_on_to(st.wait_for, caller, s)) << st.wait_for;
        caller.type(st.keys);
    }
    EXPECT_TRUE(caller.expect(GOODBYE));
    EXPECT_EQ(end_of_call(s), 0);
    caller.read(SIZE_MAX, 1, 200);
    EXPECT_TRUE(seven_bit_plain(caller.seen));
    EXPECT_NE(caller.seen.find("    N O P Q R S T U V W X Y Z"), std::string::npos);   // the map's half
    EXPECT_EQ(mirror_of_the_caller(s.screen()), caller.seen);
    EXPECT_NE(s.screen().find("(NEW COMER)\r\n"), std::string::npos);
    std::optional<player_record> newcomer = user_named(k.path("tv2/users.tvl"), "NEW COMER");
    ASSERT_TRUE(newcomer);
    EXPECT_STREQ(newcomer->location, "M7");
    EXPECT_EQ(newcomer->flags & (FLAG_NARROW | FLAG_ANSI), FLAG_NARROW);
}

namespace {

// What a caller received on his line in a whole call, byte for byte, against
// the record kept in tests/session/transcripts/. TV2_RECORD=1 writes the record
// anew, for a deliberate change of what the door says.
::testing::AssertionResult same_as_the_record(const std::string& name, const std::string& got) {
    std::string relative = "tests/session/transcripts/" + name;
    if (std::getenv("TV2_RECORD")) {
        std::ofstream(std::string(TV2_SOURCE_DIR) + "/" + relative, std::ios::binary) << got;
        return ::testing::AssertionSuccess();
    }
    std::string kept = source_file(relative);
    if (got == kept) return ::testing::AssertionSuccess();
    size_t at = 0;
    while (at < got.size() && at < kept.size() && got[at] == kept[at]) ++at;
    size_t from = at < 40 ? 0 : at - 40;
    return ::testing::AssertionFailure()
           << name << ": " << got.size() << " bytes against " << kept.size()
           << " kept; they differ from byte " << at
           << "\nkept: " << ::testing::PrintToString(kept.substr(from, 120))
           << "\ngot:  " << ::testing::PrintToString(got.substr(from, 120));
}

}  // namespace

// Lady Gwen's whole call on her own line, with ANSI and without: status, the
// map, the rulers, the taxman, a march, and X. Everything she receives, the
// colours and clear screens included, is what callers have always received.
TEST(remote_call, a_whole_call_sends_the_caller_what_it_always_has) {
    struct step { const char* wait_for; const char* keys; };
    const step walk[] = {
        {MENU, "s"}, {MENU, "m"}, {MENU, "r"}, {MENU, "q"}, {"What wouldst thou do now?", "t"},
        {"Direction?", "s\r"}, {"What wouldst thou do now?", "x"},
    };
    for (bool ansi : {true, false}) {
        kingdom k;
        NEED_KINGDOM(k, ansi ? FLAG_ANSI : 0);
        k.write_file("chain.txt", chain_txt(ansi ? "1" : "0", "1", "1"));
        pty_line caller;
        session s(k.dir, {"chain.txt"}, {{"TV2_COM1", caller.path}});
        for (const step& st : walk) {
            ASSERT_TRUE(pressing_on_to(st.wait_for, caller, s)) << st.wait_for;
            caller.type(st.keys);
        }
        EXPECT_TRUE(caller.expect(GOODBYE));
        EXPECT_EQ(end_of_call(s), 0);
        caller.read(SIZE_MAX, 1, 200);
        EXPECT_TRUE(same_as_the_record(ansi ? "gwen_ansi.bin" : "gwen_plain.bin", caller.seen));
    }
}
