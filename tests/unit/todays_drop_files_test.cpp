// todays_drop_files_test.cpp: the drop files today's BBSes write, as each real
// writer lays them out (line ends, case, numbers with spaces and decimals,
// ports with a colon), read to the caller's key, sysop status, time, ANSI and
// line; DOOR.SYS's password kept out of memory and the log; the port line
// that names no port refused in every style.
#include "door/command_line.h"
#include "door/door.h"
#include "door/drop_lines.h"
#include "kit/in_kingdom.h"
#include "platform/console.h"
#include "serial/serial.h"

#include <cstring>
#include <vector>

using todays_drop_files = in_kingdom;

namespace {

// The line end follows the last line too, so every file built here ends with a complete line.
std::string lines_of(const std::vector<std::string>& lines, const char* end) {
    std::string out;
    for (const std::string& l : lines) out += l + end;
    return out;
}

// A DOOR.SYS of 52 lines, or the older 31; the fields the door reads given.
std::string door_sys(const std::string& port, const std::string& name, const std::string& level,
                     const std::string& seconds, const std::string& minutes,
                     const std::string& graphics, const std::string& alias, size_t count = 52,
                     const char* end = "\r\n") {
    std::vector<std::string> l(count, "");
    l[0] = port, l[1] = "38400", l[2] = "8", l[3] = "1", l[4] = "N", l[5] = "Y", l[6] = "Y",
    l[7] = "Y", l[8] = "Y", l[9] = name, l[10] = "CAMELOT", l[11] = "555-1212",
    l[12] = "555-1213", l[13] = "SECRET-WORD", l[14] = level, l[15] = "12", l[16] = "12/21/26",
    l[17] = seconds, l[18] = minutes, l[19] = graphics, l[20] = "24";
    // The 31-line form ends before these two fields, so writing them would run past the vector. An
    // alias passed along with that count is dropped.
    if (count > 35) l[34] = "THE SYSOP", l[35] = alias;
    return lines_of(l, end);
}

// One row of the table: the bytes a writer leaves, followed by what the door's fields must hold
// once they are read.
struct reading {
    const char* writer;
    const char* file;
    std::string bytes;
    // The name the door must use is the alias where the file gives one, and the caller's real name
    // where the alias is blank or has no line.
    const char* name;
    bool sysop;
    int32_t seconds;
    bool ansi;
    bool remote;
    const char* line;   // the drop file's own word on the line
};

}  // namespace

TEST_F(todays_drop_files, each_writer_is_read_to_the_right_caller_time_terminal_and_line) {
    // A stdio door started by a BBS has a pipe or socket for stdin; by hand, a
    // terminal is a local game.
    bool by_hand = platform_stdin_is_terminal();
    // The rows sit close to the limits. Level 89 is not a sysop and 90 is. In DOOR32.SYS a time of
    // 546 counts as minutes, giving 32760 seconds, while 600 and 3600 are taken as seconds
    // already. In DOOR.SYS a seconds field of 30 beside a minutes field of 30 must give 1800, and
    // "    3540.00" must give 3540 despite its spaces and decimals.
    reading cases[] = {
        {"Synchronet stdio door", "DOOR32.SYS",
         lines_of({"0", "-1", "38400", "Synchronet 3.19c", "7", "Bors Strong", "NIGHT OWL", "90",
                   "45", "1", "3"}, "\n"),
         "NIGHT OWL", true, 2700, true, !by_hand, by_hand ? "" : "stdio"},
        {"ENiGMA", "door32.sys",
         lines_of({"2", "-1", "115200", "ENiGMA 1/2 v0.0.14", "3", "Gwen", "gwen", "30", "546",
                   "1", "1"}, "\r\n"),
         "gwen", false, 546 * 60, true, true, "fd:-1"},
        {"Magicka, a raw socket", "door32.sys",
         lines_of({"2", "5", "38400", "Magicka BBS", "4", "Percival of Wales", "percy", "10", "30",
                   "0", "2"}, "\r\n"),
         "percy", false, 1800, false, true, "fd:5"},
        {"WWIV 5 writes seconds", "door32.sys",
         lines_of({"2", "7", "38400", "WWIV 5.7", "1", "Sysop", "SYSOP", "255", "600", "2", "1"},
                  "\n"),
         "SYSOP", true, 600, true, true, "fd:7"},
        {"a serial handle, no alias, hours given in seconds", "Door32.Sys",
         lines_of({"1", "4", "19200", "Mystic BBS", "2", "Lancelot", "", "89", "3600", "0", "1"},
                  "\n"),
         "Lancelot", false, 3600, false, true, "fd:4"},
        {"Synchronet DOOR.SYS", "DOOR.SYS",
         door_sys("COM1:", "BORS STRONG", "90", "2700", "45", "GR", "NIGHT OWL", 52, "\n"),
         "NIGHT OWL", true, 2700, true, true, ""},
        {"WWIV DOOR.SYS, a local logon", "door.sys",
         door_sys("COM0", "Gwen", "255", "    3540.00", "59", "NG", "Gwen"), "Gwen", true, 3540,
         false, false, ""},
        {"minutes where the seconds belong", "door.sys",
         door_sys("COM1", "Gwen", "20", "30", "30", "7E", "Gwennie"), "Gwennie", false, 1800,
         false, true, ""},
        {"the older 31 lines", "DOOR.SYS",
         door_sys("COM0:", "PERCIVAL", "10", "600", "10", "GR", "", 31), "PERCIVAL", false, 600,
         true, false, ""},
    };
    for (auto& c : cases) {
        // All rows share the one global door, so without this reset a field that a file leaves
        // unset could pass on the previous row's value.
        reset_door_state();
        serial_use_address(1, "");
        write(c.file, c.bytes);
        // The style has to be in place before the read, because read_drop_file picks its layout
        // from door.bbs_type. It must also come after the reset above.
        std::strcpy(door.bbs_type, drop_file_style(c.file));
        read_drop_file(c.file);
        EXPECT_STREQ(door.user_name, c.name) << c.writer;
        EXPECT_EQ(door.is_sysop, c.sysop) << c.writer;
        EXPECT_EQ(door.seconds_allowed, c.seconds) << c.writer;
        EXPECT_EQ(door.ansi, c.ansi) << c.writer;
        EXPECT_EQ(door.remote, c.remote) << c.writer;
        // A remote caller is on port 1 in each of these rows, even when the line is really a
        // descriptor or stdio; line_address is what tells them apart.
        EXPECT_EQ(door.port, c.remote ? 1 : 0) << c.writer;
        EXPECT_STREQ(door.line_address, c.line) << c.writer;
        EXPECT_FALSE(door.port_unnamed) << c.writer;
        EXPECT_STREQ(door.log_path, "sysmsgs.tv2") << c.writer;
        std::filesystem::remove(c.file);
    }
}

TEST_F(todays_drop_files, the_style_is_told_by_the_name_in_any_case) {
    // The directory plays no part in the match. For the .sys names the whole file name must fit,
    // so "mydoor.sys" and "door32.sys.old" fall back to RBBS, whereas "door.txtx" still counts as
    // WWIV with a letter after its .txt.
    struct { const char* path; const char* style; } cases[] = {
        {"dorinfo1.def", "RBBS"},         {"/bbs/node1/DOOR32.SYS", "DR32"},
        {"door.sys", "DSYS"},             {"/bbs/node2/Door.Sys", "DSYS"},
        {"/bbs/CHAIN.TXT", "WWIV"},       {"door.txtx", "WWIV"},
        {"/bbs/door32.sys.old", "RBBS"},  {"mydoor.sys", "RBBS"},
    };
    for (auto& c : cases) EXPECT_STREQ(drop_file_style(c.path), c.style) << c.path;
}

TEST_F(todays_drop_files, the_password_of_door_sys_is_never_kept_or_logged) {
    // "NOPORT" is chosen so that open_port fails further down and writes to the log, which gives
    // the last check something to search.
    write("door.sys", door_sys("NOPORT", "Gwen", "20", "600", "10", "GR", "Gwen"));
    std::strcpy(door.bbs_type, "DSYS");
    read_drop_file("door.sys");
    const char* secret = "SECRET-WORD";
    const char* state = reinterpret_cast<const char*>(&door);
    // The raw bytes of the whole struct are searched, so a copy of the password in any of its
    // fields would be found. std::search returns the end of the range when there is no match.
    EXPECT_EQ(std::search(state, state + sizeof door, secret, secret + std::strlen(secret)),
              state + sizeof door);
    int status = -1;
    EXPECT_TRUE(ends([] { open_port(); }, &status));   // the port line names no port
    EXPECT_EQ(status, 1);
    EXPECT_EQ(read("sysmsgs.tv2").find(secret), std::string::npos);
}

TEST_F(todays_drop_files, a_port_with_a_colon_is_that_port_and_a_line_naming_none_is_refused) {
    auto dorinfo = [](const std::string& com) {
        return "BBS\nJOHN\nSMITH\n" + com + "\n38400 BAUD,N,8,1\n0\nJANE\nDOE\nTOWN\n1\n10\n45\n";
    };
    auto chain = [](const std::string& com) {
        std::vector<std::string> l = {"1", "Bors", "", "", "30", "M", "", "", "", "", "", "", "0",
                                      "0", "1", "600", "", "", "node.log", "38400", com};
        return lines_of(l, "\n");
    };
    auto dsys = [](const std::string& com) {
        return door_sys(com, "Gwen", "20", "600", "10", "GR", "Gwen");
    };
    struct {
        const char* style;
        std::string bytes;
        // Zero is a valid answer here, meaning a local game, so a refusal needs a value of its
        // own.
        int port;         // -1: refused
        const char* log;  // where the refusal is written
    } cases[] = {
        {"RBBS", dorinfo("COM1:"), 1, ""},   {"WWIV", chain("COM1:"), 1, ""},
        {"DSYS", dsys("COM1:"), 1, ""},      {"DSYS", dsys("com3"), 3, ""},
        {"WWIV", chain("12"), 12, ""},       // WWIV's number is read whole, never its last digit
        {"RBBS", dorinfo("COM0:"), 0, ""},   {"DSYS", dsys("COM0:"), 0, ""},
        {"RBBS", dorinfo("LOCAL"), -1, "sysmsgs.tv2"},
        {"RBBS", dorinfo(""), -1, "sysmsgs.tv2"},
        {"WWIV", chain("TELNET"), -1, "node.log"},
        {"DSYS", dsys("COMX:"), -1, "sysmsgs.tv2"},
    };
    for (auto& c : cases) {
        reset_door_state();
        std::strcpy(door.bbs_type, c.style);
        write("drop", c.bytes);
        read_drop_file("drop");
        std::string what = std::string(c.style) + " " + c.bytes.substr(0, 12);
        // Rows with a usable port are finished after these checks; only the refused ones go on to
        // open_port.
        if (c.port >= 0) {
            EXPECT_FALSE(door.port_unnamed) << what;
            EXPECT_EQ(door.port, c.port) << what;
            EXPECT_EQ(door.remote, c.port > 0) << what;
            continue;
        }
        // A refused line leaves remote false, just as COM0: does, so this field alone cannot tell
        // a bad port line from a local game. The difference shows in open_port, which must end the
        // call with status 1 instead of playing on.
        EXPECT_FALSE(door.remote) << what;
        // Several refused rows write to the same log, so it is removed first; otherwise an earlier
        // row's message could satisfy the searches below.
        std::filesystem::remove(c.log);
        int status = -1;
        EXPECT_TRUE(ends([] { open_port(); }, &status)) << what;
        EXPECT_EQ(status, 1) << what;
        std::string log = read(c.log);
        EXPECT_NE(log.find("Error opening port 0\n"), std::string::npos) << what << log;
        EXPECT_NE(log.find("The drop file names no port"), std::string::npos) << what << log;
    }
}
