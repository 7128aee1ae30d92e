// remote_terminal_test.cpp: the terminal layer talking to a caller over a
// scripted line on a scripted clock: what he receives with and without ANSI,
// his keys, and the watchdogs that give the line back when he goes idle, hangs
// up or stalls, each at the exact second the clock says.
#include "call/call.h"
#include "door/door.h"
#include "kingdom/kingdom.h"
#include "kit/in_kingdom.h"
#include "kit/kingdom_files.h"
#include "platform/clock.h"
#include "platform/clock_script.h"
#include "platform/console_script.h"
#include "platform/files.h"
#include "platform/line_script.h"
#include "serial/serial.h"
#include "term/term.h"
#include "world/players.h"
#include "world/world_files.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

class remote_terminal : public in_kingdom {
protected:
    void SetUp() override {
        in_kingdom::SetUp();
        script_clock_start();
        script_line_start();
        door.remote = true;
        door.port = 1;
        open_port();
    }
    void TearDown() override {
        serial_close_all();
        script_line_stop();
        script_clock_stop();
        in_kingdom::TearDown();
    }
    // Everything sent so far (the output calls drain the line themselves).
    std::string line() { return script_line_take_sent(); }
    // Runs f until the door ends; the milliseconds it took on the clock, and
    // the exit status in `status` (-1 when the door carried on).
    template <class F>
    long ms_until_the_door_ends(F f, int& status) {
        double start = platform_seconds();
        status = -1;
        ends(f, &status);
        return std::lround((platform_seconds() - start) * 1000);
    }
};

size_t count_of(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

const char* GOODBYE = "Returning you to your BBS...";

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
    EXPECT_EQ(line(), "\033[0;1;33;40m\xe9\033[5;1;31;40m\033[2J\033[H");   // the clear homes too
    EXPECT_EQ(script_console_attribute(), 140);
}

TEST_F(remote_terminal, keys_come_from_the_line_or_the_sysop_each_character_whole) {
    script_line_type("\xc3\xa9");
    EXPECT_EQ(get_key(), 'e');    // a UTF-8 letter is one key, its plain letter
    script_line_type("\r\n\x7f");
    EXPECT_EQ(get_key(), '\r');   // CR LF is one Enter
    EXPECT_EQ(get_key(), 8);      // DEL is a backspace
    script_console_type("\xc3\x91");
    EXPECT_EQ(get_key(), 'N');    // a local key answers a remote wait, taken the same way
    script_line_type("\r");
    EXPECT_EQ(get_choice("yn", 'n'), 'n');
    script_line_type("Sir Kay\r");
    char name[9];
    input_line(name, 8);
    EXPECT_STREQ(name, "Sir Kay");
    EXPECT_EQ(line(), "n\r\nSir Kay\r\n");   // every answer is echoed to the caller
}

TEST_F(remote_terminal, on_a_seven_bit_line_the_top_bit_is_parity) {
    door.data_bits = 2;
    script_line_type("\xf8\xcb");
    EXPECT_EQ(get_key(), 'x');
    EXPECT_EQ(get_key(), 'K');
}

// What a caller types beyond ASCII, in UTF-8 or CP437, as the line he typed
// reads and as he sees it echoed.
TEST_F(remote_terminal, typed_letters_beyond_ascii_become_their_plain_letters_whole) {
    struct {
        const char* what;
        const char* typed;
        int max;
        const char* read;
        const char* echoed = nullptr;   // when not the line read and its end
    } cases[] = {
        {"UTF-8 accents, N-tilde's second byte being 0x91", "Jos\xc3\xa9 \xc3\x91" "and\xc3\xba\r", 30, "Jose Nandu"},
        {"CP437 letters from an old terminal", "J\x94rg \x81" "ber \xa5" "\r", 30, "Jorg uber N"},
        {"Latin Extended letters", "\xc5\x81\xc3\xb3" "d\xc5\xba\r", 30, "Lodz"},
        {"the sharp s gives two letters", "Stra\xc3\x9f" "e\r", 30, "Strasse"},
        {"a symbol has no letter and is dropped", "\xe2\x82\xac" "5\r", 30, "5"},
        {"another script is dropped whole, no byte left over", "\xe6\x97\xa5x\r", 30, "x"},
        {"four-byte characters are dropped whole", "\xf0\x9f\x98\x80ok\r", 30, "ok"},
        {"a lead byte with no follower is a CP437 character", "\xc3" "a\r", 30, "a"},
        {"CP437's sharp s before a plain key", "\xe1" "b\r", 30, "ssb"},
        {"an over-long form is no character", "\xc0\xaf" "a\r", 30, "a"},
        {"a lone CP437 box before Enter", "\xc3\r", 30, ""},
        {"a two-letter character at the edge of a full line", "abc\xc3\x9f\r", 4, "abcs",
         "abcss\b \b\r\n"},
    };
    for (auto& c : cases) {
        script_line_type(c.typed);
        char typed[31];
        input_line(typed, c.max);
        EXPECT_STREQ(typed, c.read) << c.what;
        EXPECT_EQ(line(), c.echoed ? c.echoed : std::string(c.read) + "\r\n") << c.what;   // only letters echoed
    }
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

// The whole seconds of the clock at which the sysop's console rang its bell.
std::vector<int> bell_seconds;
void timed_bell() { bell_seconds.push_back(int(platform_seconds())); }
void quiet_write(const char*, size_t) {}
void quiet_attr(int) {}
void quiet_clear() {}
int no_key() { return KEY_NONE; }
void no_wait(int) {}
void no_flush() {}
int no_fd() { return -1; }
const console_backend bell_clock = {quiet_write, quiet_attr, quiet_clear, timed_bell,
                                    no_key,      no_wait,    no_flush,    no_fd};

}  // namespace

// Each slice of a key wait is a second and a millisecond of the clock, so the
// bells fall a second later than a whole eleven only once the slices have
// drifted past it: 120, 131, ... 175, and the one due at 186 ends the call.
TEST_F(remote_terminal, an_idle_caller_hears_bells_from_120_s_and_is_let_go_at_186_s) {
    bell_seconds.clear();
    platform_console_use(&bell_clock);
    int status;
    long took = ms_until_the_door_ends([] { get_key(); }, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(bell_seconds, (std::vector<int>{120, 120, 131, 131, 142, 142, 153, 153, 164, 164,
                                              175, 175}));
    EXPECT_EQ(took / 1000, 186);
    std::string sent = line();
    EXPECT_EQ(count_of(sent, "\a"), 12u);
    EXPECT_NE(sent.find(GOODBYE), std::string::npos);
}

// The same idle caller, on a line whose carrier is known only by asking (a
// serial device: looked at each second) and on one whose hang-up wakes the
// door itself (a pseudo-terminal, a socket): the same bells at the same
// seconds, but the second sleeps from one bell to the next.
TEST_F(remote_terminal, an_idle_key_wait_sleeps_until_the_next_bell_unless_the_carrier_must_be_asked) {
    platform_console_use(&bell_clock);
    for (bool asked : {true, false}) {
        SCOPED_TRACE(asked);
        serial_close_all();
        reset_session();
        script_clock_start();
        script_line_start();
        script_line_carrier_asked(asked);
        door.remote = true;
        door.port = 1;
        open_port();
        bell_seconds.clear();
        int status;
        long took = ms_until_the_door_ends([] { get_key(); }, status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(bell_seconds, (std::vector<int>{120, 120, 131, 131, 142, 142, 153, 153, 164, 164, 175, 175}));
        EXPECT_EQ(took / 1000, 186);
        if (asked)
            EXPECT_GE(script_line_sleeps(), 180);
        else
            EXPECT_LE(script_line_sleeps(), 16);   // six bells and the goodbye, not a sleep a second
    }
}

// A carrier that drops is looked at again two seconds later: a dropout that
// has ended by then is line noise, one that has not is a lost caller.
TEST_F(remote_terminal, a_carrier_gone_for_under_two_seconds_is_not_a_loss) {
    struct { double back_at; bool lost; } cases[] = {{1.0, false}, {1.999, false}, {2.5, true}};
    for (auto& c : cases) {
        door.carrier_dropped = false;
        double start = platform_seconds();
        script_line_set_modem_lines(0x30);   // DSR and CTS, no carrier
        script_clock_at(start + c.back_at, [] { script_line_set_modem_lines(LINE_UP); });
        EXPECT_EQ(carrier_lost(), c.lost) << c.back_at;
        EXPECT_EQ(std::lround((platform_seconds() - start) * 1000), 2000) << c.back_at;
        script_clock_wait(1000, [] { return false; });   // the carrier is back for the next case
        EXPECT_TRUE(serial_modem_status(1) & MODEM_CARRIER);
    }
    // Once lost, lost for the rest of the call, without a wait.
    double before = platform_seconds();
    EXPECT_TRUE(carrier_lost());
    EXPECT_EQ(platform_seconds(), before);
}

// Two seconds to be sure of the loss, then the goodbye stays local and the
// last clear screen does not wait for the caller a second time.
TEST_F(remote_terminal, a_caller_who_hangs_up_at_a_prompt_is_let_go_after_two_seconds) {
    script_line_hang_up();
    int status;
    EXPECT_EQ(ms_until_the_door_ends([] { get_key(); }, status), 2000);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(door.carrier_gone);
    EXPECT_EQ(count_of(script_console_screen(), GOODBYE), 1u);
}

// The drain gives up once more than 5 whole seconds have passed: the call
// ends through the saving exit, as a hang-up does, its goodbye on the sysop's
// screen alone, and nothing more reached the held caller.
TEST_F(remote_terminal, a_caller_who_stalls_the_line_ends_the_call_saved) {
    script_line_type("\x13");   // XOFF, and never an XON
    int status;
    std::string text(90, 'z');
    EXPECT_EQ(ms_until_the_door_ends([&] { print_text(text.c_str()); }, status), 6000);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(line(), "");
    EXPECT_TRUE(door.leaving);
    EXPECT_TRUE(door.carrier_gone);
    EXPECT_EQ(count_of(script_console_screen(), GOODBYE), 1u);
}

// The stall watchdogs count whole seconds: a line held by XOFF that frees
// itself within the allowance, counted so, keeps the call. print_text ends a
// call whose line will not drain in more than 5 whole seconds; send_char holds
// back above 100 queued characters and gives up when the queue has not fallen
// below 80 by the tenth (the clock read before each pause).
TEST_F(remote_terminal, a_held_line_that_frees_itself_in_the_whole_seconds_keeps_the_call) {
    struct {
        bool print;       // print_text of 90 characters, else 110 of send_char
        double release;   // the caller's XON, on the clock
        bool kept;
    } cases[] = {{true, 5.5, true}, {true, 6.5, false}, {false, 9.5, true}, {false, 10.5, false}};
    for (auto& c : cases) {
        serial_close_all();
        reset_session();
        script_clock_start();
        script_line_start();
        door.remote = true;
        door.port = 1;
        open_port();
        script_line_type("\x13");   // XOFF
        script_clock_at(c.release, [] { script_line_type("\x11"); });
        int status;
        ms_until_the_door_ends(
            [&] {
                if (c.print)
                    print_text(std::string(90, 'z').c_str());
                else
                    for (int i = 0; i < 110; ++i) send_char('q');
            },
            status);
        EXPECT_EQ(status, c.kept ? -1 : 0) << c.release;
        if (c.kept) EXPECT_EQ(line(), std::string(c.print ? 90 : 110, c.print ? 'z' : 'q'));
    }
}

// While the caller holds the line the door watches it for his XON and goes
// on the moment it comes, in the middle of a screen as at its end: no pause
// of its own before or after.
TEST_F(remote_terminal, the_door_goes_on_the_moment_the_callers_xon_comes) {
    struct {
        bool print;       // print_text of 90 characters, else 110 of send_char
        double release;   // the caller's XON, on the clock
    } cases[] = {{true, 0.001}, {true, 0.05}, {true, 1.234}, {false, 0.001}, {false, 0.05}, {false, 3.21}};
    for (auto& c : cases) {
        serial_close_all();
        reset_session();
        script_clock_start();
        script_line_start();
        door.remote = true;
        door.port = 1;
        open_port();
        script_line_type("\x13");   // XOFF
        script_clock_at(c.release, [] { script_line_type("\x11"); });
        int status;
        long took = ms_until_the_door_ends(
            [&] {
                if (c.print)
                    print_text(std::string(90, 'z').c_str());
                else
                    for (int i = 0; i < 110; ++i) send_char('q');
            },
            status);
        EXPECT_EQ(status, -1) << c.release;
        EXPECT_EQ(took, std::lround(c.release * 1000)) << c.print << " " << c.release;
        EXPECT_EQ(line(), std::string(c.print ? 90 : 110, c.print ? 'z' : 'q'));
    }
}

// A caller who holds the line with XOFF while more than 100 characters wait:
// send_char gives up in the eleventh second, and the goodbye of leave_door is
// not offered to the same dead line, where it would stall and call leave_door
// again from within.
TEST_F(remote_terminal, a_held_line_ends_the_call_with_one_goodbye) {
    script_line_type("\x13");
    int status;
    long took = ms_until_the_door_ends([] { for (int i = 0; i < 110; ++i) send_char('q'); }, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(took, 10200);
    EXPECT_EQ(count_of(script_console_screen(), GOODBYE), 1u);
    EXPECT_EQ(line(), "");
}

// The line takes the goodbye and then nothing more: the stall at the saving
// exit's last clear screen only quits. The kingdom was saved once, the status
// is 0; and any end of the call from within the exit is a plain quit, never a
// second run of it (nor an end thrown past the top, which would be status 2).
TEST_F(remote_terminal, a_stall_at_the_saving_exits_last_clear_screen_quits_after_one_save) {
    init_new_player(current_player, "JOHN DOE", "Bors", false, false, true);
    player_count = 1;
    world_session.saving_blocked = false;
    script_line_room(std::string("\r\n\r\n\r\nReturning you to your BBS...\r\n\r\n").size());
    int status;
    ms_until_the_door_ends([] { end_call(); }, status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(door.leaving);
    EXPECT_EQ(count_of(script_console_screen(), GOODBYE), 1u);
    std::vector<player_record> saved = read_users_file("tv2/users.tvl");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_STREQ(saved[0].game_name, "Bors");
    EXPECT_EQ(line(), "\r\n\r\n\r\nReturning you to your BBS...\r\n\r\n");
    std::filesystem::remove("tv2/users.tvl");
    int quit_status = -1;
    try {
        end_call();
    } catch (const door_exit& e) {
        quit_status = e.status;
    } catch (const call_ended&) {
        ADD_FAILURE() << "an end within the saving exit would run the exit again";
    }
    EXPECT_EQ(quit_status, 0);
    EXPECT_FALSE(std::filesystem::exists("tv2/users.tvl"));
}

// Output goes down the line in runs: each built line of print_text, each
// colour and each clear screen is one write to a line that keeps up, and the
// bytes are those of one send_char after another.
TEST_F(remote_terminal, each_line_colour_and_clear_screen_is_one_write) {
    door.ansi = true;
    long before = script_line_writes();
    print_text("Hail, m'Lord!\n");
    set_color(14);
    clear_screen();
    print_text(std::string(150, 'w').c_str());   // two built lines
    EXPECT_EQ(script_line_writes() - before, 5);
    EXPECT_EQ(line(), "Hail, m'Lord!\r\n\033[0;1;33;40m\033[2J\033[H" + std::string(150, 'w'));
}

// A run keeps send_char's hold: a held line takes colours and characters up
// to 101 queued at once, and the next character waits as send_char would, ten
// seconds and a pause, before the call is given up; the goodbye's clear
// screen then waits on the held queue too, to its sixth whole second.
TEST_F(remote_terminal, a_run_on_a_held_line_holds_where_send_char_would) {
    door.ansi = true;
    script_line_type("\x13");   // XOFF
    int status;
    // Each colour goes out with the character shown in it: 12 bytes and 1.
    auto coloured = [](int colour) {
        set_color(colour);
        send_char('w');
    };
    EXPECT_EQ(ms_until_the_door_ends([&] { for (int i = 0; i < 7; ++i) coloured(i % 2 ? 14 : 15); }, status), 0);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(serial_tx_count(1), 91);
    EXPECT_EQ(ms_until_the_door_ends([&] { coloured(12); }, status), 10200 + 5800);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(count_of(script_console_screen(), GOODBYE), 1u);
    EXPECT_EQ(line(), "");
}
