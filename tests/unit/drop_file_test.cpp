// drop_file_test.cpp: who the caller is, from both drop-file styles: the sysop
// rules, local play, time left, short and over-long files.
#include "call/call.h"
#include "door/door.h"
#include "kingdom/kingdom.h"
#include "kit/in_kingdom.h"
#include "platform/clock_script.h"
#include "term/term.h"

#include <cstring>
#include <filesystem>

using drop_file = in_kingdom;

namespace {

// Writes small drop files, has read_drop_file fill the shared door state from them, and checks who
// the caller is, whether he is sysop or remote, and how long he may stay. The two helpers build
// the text of the two styles, and door.bbs_type, set to WWIV before the read, picks the second
// one. As door outlives a read, a loop over callers resets the session first. The later tests set
// door by hand to check the log, the port settings and the time limit.
std::string dorinfo(const std::string& com, const std::string& first, const std::string& last,
                    const std::string& minutes = "45") {
    return "BBS\nJOHN\nSMITH  \n" + com + "\n38400 BAUD,N,8,1\n0\n" + first + "\n" + last +
           "\nTOWN\n1\n10\n" + minutes + "\n";
}

std::string chain(const std::string& sysop, const std::string& ansi, const std::string& remote,
                  const std::string& port) {
    // The place of a value is its meaning, so none may be added or dropped. Counted from 0, the
    // sysop flag is 12, ANSI 13, remote 14, the seconds left 15, the log's directory 16, its file
    // name 18 and the port 20.
    std::string lines[21] = {"1", "Bors", "Bors X", "", "30", "M", "", "", "", "", "", "",
                             sysop, ansi, remote, "    3540.00", "/bbs/logs/", "", "node.log",
                             "KB", port};
    std::string out;
    for (auto& l : lines) out += l + "\r\n";
    return out;
}

}  // namespace

// The name SYSOP as first or last name, or the sysop's own names, makes the caller sysop, and he
// then plays under the names in the file's second and third lines. Spaces around a value are
// dropped, as with "SMITH  ". The 45 minutes become 2700 seconds.
TEST_F(drop_file, rbbs_caller_sysop_rules_and_time) {
    struct { std::string first, last, com; bool sysop; const char* name; bool remote; } cases[] = {
        {"JANE", "DOE", "COM0", false, "JANE DOE", false},
        {"SYSOP", "", "COM0", true, "JOHN SMITH", false},        // the sysop plays as himself
        {"JOHN", "SMITH", " COM0 ", true, "JOHN SMITH", false},  // his own names
        {"JANE", "SYSOP", "COM0", true, "JOHN SMITH", false},
    };
    for (auto& c : cases) {
        // Clears what the last caller left in door, so that a sysop in one case cannot make the
        // next one pass.
        reset_session();
        write("dorinfo1.def", dorinfo(c.com, c.first, c.last));
        read_drop_file("dorinfo1.def");
        EXPECT_EQ(door.is_sysop, c.sysop) << c.first;
        EXPECT_STREQ(door.user_name, c.name);
        EXPECT_EQ(door.remote, c.remote);
        EXPECT_EQ(door.seconds_allowed, 2700);
        EXPECT_STREQ(door.log_path, "sysmsgs.tv2");
        EXPECT_EQ(door.line_width, 80);
    }
}

TEST_F(drop_file, rbbs_file_is_found_whatever_its_case) {
    write("DORINFO1.DEF", dorinfo("COM0", "JANE", "DOE"));
    read_drop_file("dorinfo1.def");
    EXPECT_STREQ(door.user_name, "JANE DOE");
}

TEST_F(drop_file, wwiv_sysop_ansi_remote_and_log) {
    std::strcpy(door.bbs_type, "WWIV");
    write("chain.txt", chain("1", "0", "1", "0"));
    read_drop_file("chain.txt");
    EXPECT_STREQ(door.user_name, "Bors");
    EXPECT_TRUE(door.is_sysop);
    EXPECT_FALSE(door.ansi);
    EXPECT_FALSE(door.remote);   // remote 1 with port 0 plays locally
    // This style gives seconds, not minutes, padded with spaces and with decimals: "    3540.00"
    // reads as 3540.
    EXPECT_EQ(door.seconds_allowed, 3540);
    EXPECT_STREQ(door.log_path, "/bbs/logs/node.log");
}

TEST_F(drop_file, short_file_reads_as_far_as_it_goes) {
    std::strcpy(door.bbs_type, "WWIV");
    write("chain.txt", "1\nBors\n");
    read_drop_file("chain.txt");
    EXPECT_STREQ(door.user_name, "Bors");
    EXPECT_FALSE(door.remote);
    EXPECT_EQ(door.seconds_allowed, 0);
}

TEST_F(drop_file, a_file_that_names_nobody_lets_nobody_in) {
    struct { const char* name; std::string bytes; } cases[] = {
        {"empty", ""},
        {"blanks", "BBS\nJOHN\nSMITH\nCOM0\n38400 BAUD,N,8,1\n0\n   \n  \n"},
        {"controls only", "BBS\nJOHN\nSMITH\nCOM0\n38400 BAUD,N,8,1\n0\n\033\a\n\x9B\n"},
        {"cut short", "BBS\nJOHN\nSMITH\nCOM0\n"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset_session();
        platform_remove("sysmsgs.tv2");
        write("dorinfo1.def", c.bytes);
        int status = -1;
        EXPECT_TRUE(ends([&] { read_drop_file("dorinfo1.def"); }, &status));
        EXPECT_EQ(status, 1);
        EXPECT_EQ(read("sysmsgs.tv2"), "The drop file dorinfo1.def names no caller\n");
        EXPECT_FALSE(platform_file_exists("tv2/users.tvl"));
    }
}

TEST_F(drop_file, control_bytes_never_reach_the_name_or_the_log) {
    write("dorinfo1.def", dorinfo("COM0", "JA\033]0;pwned\aNE", "D\x9B" "2JOE"));
    read_drop_file("dorinfo1.def");
    // The key keeps the byte past ASCII (to a CP437 BBS a cent sign); nothing
    // shown of the name carries it.
    EXPECT_STREQ(door.user_name, "JA]0;pwnedNE D\x9B" "2JOE");
    EXPECT_STREQ(door.log_name, "JA]0;pwnedNE D2JOE");
    sysop_log("hello");
    std::string log = read("sysmsgs.tv2");
    for (unsigned char c : log) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << int(c);
}

TEST_F(drop_file, numbers_are_read_within_bounds) {
    struct { std::string com, minutes; int port; int32_t seconds; } cases[] = {
        {"COM12", "45", 12, 2700},                       // never COM2
        {"COM2", "35791395", 2, 24 * 60 * 60},           // capped, never wrapped negative
        {"COM0", "-5", 0, 0},
        {"COM99999999999999999999", "99999999999999999999", 9999, 24 * 60 * 60},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.com);
        reset_session();
        write("dorinfo1.def", dorinfo(c.com, "JANE", "DOE", c.minutes));
        read_drop_file("dorinfo1.def");
        EXPECT_EQ(door.port, c.port);
        EXPECT_EQ(door.seconds_allowed, c.seconds);
    }
    std::strcpy(door.bbs_type, "WWIV");
    write("chain.txt", chain("0", "99999999999999999999", "1", "65537"));
    read_drop_file("chain.txt");
    EXPECT_EQ(door.port, 9999);   // not COM1
    EXPECT_TRUE(door.ansi);
    // A port past COM4 is refused as one that cannot be opened.
    std::strcpy(door.log_path, "sysmsgs.tv2");
    int status = -1;
    EXPECT_TRUE(ends([] { open_port(); }, &status));
    EXPECT_EQ(status, 1);
    EXPECT_NE(read("sysmsgs.tv2").find("Error opening port 9999"), std::string::npos);
}

// The joined name would be 99 characters and is cut to its first 30, all from the first name. The
// 10 minutes still read as 600 seconds, which shows that the rest of an over-long line is not
// taken for the next line.
TEST_F(drop_file, long_names_are_cut_the_same_way_and_never_shift_lines) {
    std::string first(38, 'A'), last(60, 'B');
    write("dorinfo1.def", dorinfo("COM0", first, last, "10"));
    read_drop_file("dorinfo1.def");
    EXPECT_EQ(std::string(door.user_name), std::string(30, 'A'));
    EXPECT_EQ(door.seconds_allowed, 600);
}

// The BBS named a drop file the door cannot read: the game directory's log
// names it with the system's reason, and the door ends with status 1.
TEST_F(drop_file, a_file_that_cannot_be_read_is_logged_with_the_reason) {
    std::filesystem::create_directory("folder.def");
    struct { const char* path; const char* why; } cases[] = {
        {"nowhere.def", "No such file or directory"},
        {"folder.def", "Is a directory"},
        {"no-such-folder/door32.sys", "No such file or directory"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.path);
        reset_session();
        platform_remove("sysmsgs.tv2");
        script_console_take_screen();
        int status = -1;
        EXPECT_TRUE(ends([&] { read_drop_file(c.path); }, &status));
        EXPECT_EQ(status, 1);
        EXPECT_NE(script_console_take_screen().find("Sorry, the program is not operational at this time."),
                  std::string::npos);
        EXPECT_EQ(read("sysmsgs.tv2"), std::string("The drop file ") + c.path + " cannot be read: " + c.why + "\n");
    }
}

TEST_F(drop_file, log_entries_in_both_styles) {
    std::strcpy(door.log_path, "log.txt");
    std::strcpy(door.user_name, "JANE DOE");
    sysop_log("Failed to open X");
    std::strcpy(door.bbs_type, "WWIV");
    sysop_log("Error opening port 2\n");
    // The first style puts the caller's name before the message and ends the line. The WWIV style
    // writes no name but still adds its line end, so a message that brings its own leaves an empty
    // line.
    EXPECT_EQ(read("log.txt"), "JANE DOE Failed to open X\nError opening port 2\n\n");
}

// Whatever bytes a damaged file put into a line (a name with an escape
// sequence that would retitle and clear the sysop's terminal, a bell, a byte
// past ASCII that some terminals take as a control), the log holds them
// written out, never as they are; the line's own ending stays.
TEST_F(drop_file, the_log_never_holds_a_control_byte) {
    struct {
        std::string text, logged;
    } cases[] = {
        {"Lord \033]0;owned\007\033[2JMordred kept", "Lord \\x1B]0;owned\\x07\\x1B[2JMordred kept\n"},
        {"two\nlines\r", "two\\x0Alines\\x0D\n"},
        {std::string("high \x9b\xff\x82 bytes"), "high \\x9B\\xFF\\x82 bytes\n"},
        {"Error opening port 2\n", "Error opening port 2\n\n"},
    };
    std::strcpy(door.log_path, "log.txt");
    std::strcpy(door.bbs_type, "WWIV");
    for (auto& c : cases) {
        platform_remove("log.txt");
        sysop_log(c.text.c_str());
        EXPECT_EQ(read("log.txt"), c.logged);
    }
    std::strcpy(door.bbs_type, "RBBS");
    std::strcpy(door.user_name, "JANE\033[2J DOE");
    platform_remove("log.txt");
    sysop_log("in");
    EXPECT_EQ(read("log.txt"), "JANE\\x1B[2J DOE in\n");
}

TEST_F(drop_file, uart_register_arithmetic) {
    door_state d{};
    d.data_bits = 3;
    // The speed is 115200 / 12 = 9600. Of 0x1A the low two bits give 2, the bits of 0x18 are both
    // set, and the bit of 4 is clear. The 3 put in data_bits beforehand must be replaced, not
    // merged.
    uart_settings_from_registers(12, 0x1A, d);
    EXPECT_EQ(d.baud, 9600);
    EXPECT_EQ(d.data_bits, 2);
    EXPECT_EQ(d.parity, 0x18);
    EXPECT_EQ(d.stop_bits, 0);
    uart_settings_from_registers(1, 0x0F, d);
    // 115200 does not fit in 16 bits and is kept as 115200 - 65536 = 49664, so the expected value
    // is cut the same way.
    EXPECT_EQ(d.baud, uint16_t(115200));   // kept in 16 bits
    EXPECT_EQ(d.parity, 0x08);
    EXPECT_EQ(d.stop_bits, 4);
}

// The time left is counted in whole seconds of the clock, fractions dropped:
// 299.5 seconds left is 4 minutes and 59, half a second is none at all.
TEST_F(drop_file, time_left_warns_under_five_minutes_and_ends_at_none) {
    const std::string pad(20, ' ');
    const std::string warn_459 =
        pad + "You have 4 minutes and 59 seconds left." + std::string(19, ' ') + "\r\n";
    const std::string warn_001 = pad + " You have 0 minutes and 1 seconds left." + std::string(19, ' ') + "\r\n";
    struct { double clock; int32_t allowed; std::string shown; bool ends; } cases[] = {
        {0, 299, warn_459, false},   {0, 300, "", false},          {0.5, 300, warn_459, false},
        {100.4, 400, warn_459, false}, {0, 1, warn_001, false},    {0.5, 1, "Times Up!", true},
        {0, 0, "Times Up!", true},     {3700, 3600, "Times Up!", true},
    };
    std::strcpy(door.log_path, "log.txt");
    for (auto& c : cases) {
        script_clock_start(c.clock);
        door.seconds_allowed = c.allowed;
        script_console_take_screen();
        EXPECT_EQ(ends([] { check_time_left(); }), c.ends) << c.clock << " " << c.allowed;
        std::string shown = script_console_take_screen();
        if (c.ends) shown = shown.substr(0, c.shown.size());   // the goodbye follows
        EXPECT_EQ(shown, c.shown) << c.clock << " " << c.allowed;
    }
    script_clock_stop();
    // The sysop's log says why the call ended, once for the call.
    EXPECT_EQ(read("log.txt"), "The caller's time on the BBS ran out; the call ended.\n");
}

TEST_F(drop_file, local_play_has_no_carrier_to_lose_and_no_idle_bells) {
    EXPECT_FALSE(carrier_lost());
    EXPECT_EQ(idle_check(int32_t(now_fraction()), 0), 0);
}
