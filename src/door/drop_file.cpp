// drop_file.cpp: who is calling, on which port, for how long: the RBBS
// (DORINFO1.DEF) and WWIV (CHAIN.TXT) drop files and the lines every style
// shares, the line settings the BBS left on the port, the port's opening, and
// the entries written to the BBS log.
#include "door/door.h"
#include "door/drop_lines.h"

#include "call/call.h"
#include "platform/access.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "serial/serial.h"
#include "term/kit.h"
#include "term/letters.h"
#include "term/term.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// One drop-file line, read whole so that an over-long line never shifts the
// lines after it; the line end (LF or CR LF) is dropped and the value cut to
// `limit` characters. A file that has ended gives empty lines.
std::string drop_line(std::FILE* f, size_t limit) {
    std::string line;
    int c;
    while ((c = std::fgetc(f)) != EOF && c != '\n') line += char(c);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > limit) line.resize(limit);
    return line;
}

void skip_lines(std::FILE* f, int n) {
    for (int c; n > 0 && (c = std::fgetc(f)) != EOF;)
        if (c == '\n') --n;
}

// The BBS's name for the caller is the key of his record: kept as the BBS sent
// it, every byte past ASCII included (Jörg and Jürg are two callers), with
// only the control bytes removed. Names longer than the player record can hold
// are cut to its 30 bytes (on a whole character, in UTF-8), the same way on
// every call, so the same caller always finds the same record. The log shows
// the name in plain letters. Older versions removed every byte past ASCII
// before keeping the name; that form is kept too, for the login to find a
// record stored so.
void set_user_name(const std::string& name) {
    std::string key;
    for (unsigned char c : name)
        if (c >= 0x20 && c != 0x7F) key += char(c);
    size_t cut = std::min(key.size(), size_t(MAX_CALLER_NAME));
    if (cut < key.size() && is_utf8_text(key.c_str()))
        while (cut > 0 && (key[cut] & 0xC0) == 0x80) --cut;
    key.resize(cut);
    std::snprintf(door.user_name, sizeof door.user_name, "%s", key.c_str());
    std::snprintf(door.log_name, sizeof door.log_name, "%s", readable_name(door.user_name, false).c_str());
    std::snprintf(door.older_key, MAX_CALLER_NAME + 1, "%s", strip_controls(name).c_str());
}

long drop_number(const std::string& text) {
    // Held within a day's seconds either way, so that no figure of the BBS's
    // (minutes times 60 included) can overflow what the door computes from it.
    long v = std::strtol(text.c_str(), nullptr, 10);
    return v < -MAX_DROP_NUMBER ? -MAX_DROP_NUMBER : v > MAX_DROP_NUMBER ? MAX_DROP_NUMBER : v;
}

int port_of_line(const std::string& text) {
    std::string t = trim_both(text);
    // DOOR.SYS writers put a colon after the port, as DOS named its devices.
    if (!t.empty() && t.back() == ':') t.pop_back();
    if (t.empty() || t.back() < '0' || t.back() > '9') return -1;
    size_t digits = t.find_first_of("0123456789");
    std::string head = t.substr(0, digits);
    if (!head.empty() && !equal_nocase(head.c_str(), "COM")) return -1;
    if (t.find_first_not_of("0123456789", digits) != std::string::npos) return -1;
    // The number is the port: COM12 is port 12, which no door can open, never COM2.
    return int(drop_number(t.substr(digits)) > 9999 ? 9999 : drop_number(t.substr(digits)));
}

void take_port(int port, const std::string& text) {
    door.port = uint16_t(port < 0 ? 0 : port);
    door.remote = port > 0;
    if (port < 0) {
        door.port_unnamed = true;
        std::snprintf(door.port_text, sizeof door.port_text, "%s", text.c_str());
    }
    if (port > 0) probe_uart(port);
}

namespace {

void copy_name(char* out, size_t size, const std::string& name) {
    std::snprintf(out, size, "%s", name.c_str());
}

void read_wwiv(std::FILE* f) {
    skip_lines(f, 1);
    set_user_name(drop_line(f, 39));
    skip_lines(f, 3);
    drop_line(f, 6);
    skip_lines(f, 6);
    door.is_sysop = drop_line(f).c_str()[0] == '1';
    door.ansi = drop_number(drop_line(f)) != 0;
    door.remote = drop_number(drop_line(f)) != 0;
    door.seconds_allowed = int32_t(drop_number(drop_line(f)));
    std::string log = drop_line(f);
    skip_lines(f, 1);
    log += drop_line(f);
    copy_name(door.log_path, sizeof door.log_path, strip_controls(log));
    drop_line(f);
    if (!door.remote) door.baud = 0;
    std::string com = drop_line(f);
    // WWIV writes the port as a number, read whole ("12" is port 12); a DOS
    // name such as COM1: is read as that port.
    std::string t = trim_both(com);
    int port = 0;
    // Held to 9999, so that 65537 is no COM1: such a port is refused at its opening.
    if (!t.empty()) port = std::isdigit((unsigned char)t[0]) ? int(std::min(drop_number(t), 9999L)) : port_of_line(t);
    if (port < 0 && door.remote) return take_port(port, com);
    door.port = uint16_t(port < 0 ? 0 : port);
    if (door.port != 0)
        probe_uart(door.port);
    else
        door.remote = false;
}

void read_rbbs(std::FILE* f) {
    skip_lines(f, 1);
    std::string sysop_first = trim_end(drop_line(f));
    std::string sysop_last = trim_end(drop_line(f));
    std::string sysop_name = sysop_first + " " + sysop_last;

    std::string com = drop_line(f);
    take_port(port_of_line(com), com);
    drop_line(f);   // the rate line: the speed comes from the port itself
    skip_lines(f, 1);

    std::string first = trim_end(drop_line(f, 38));
    door.is_sysop = first == "SYSOP";
    std::string last = trim_end(drop_line(f, 39));
    if (!door.is_sysop && last == "SYSOP") door.is_sysop = true;
    std::string name = first + " " + last;
    if (!door.is_sysop && name == sysop_name) door.is_sysop = true;
    if (door.is_sysop) name = sysop_name;   // the sysop always plays under his own name
    set_user_name(name);

    skip_lines(f, 3);
    door.seconds_allowed = int32_t(drop_number(drop_line(f)) * 60);
    std::strcpy(door.log_path, "sysmsgs.tv2");
}

}  // namespace

void read_drop_file(const char* path) {
    std::string real = platform_find_nocase(path);
    std::string why;
    std::FILE* f = platform_open_to_read(real, &why);
    if (!f) {
        // The BBS named a file the door cannot read: the game directory's log
        // says which and why, where the door is in its game directory.
        if (platform_is_dir(DATA_DIR)) std::strcpy(door.log_path, "sysmsgs.tv2");
        std::string line = std::string("The drop file ") + strip_controls(path) + " cannot be read: " + why;
        sysop_log(line.c_str());
        // A sysop trying the door by hand learns at once what it looked for.
        std::string hint = std::string("torvasken: no drop file: cannot open ") + path +
                           " (see torvasken --help)";
        platform_hint(hint.c_str());
        stop_program(1);
    }
    door.ansi = false;
    if (std::strcmp(door.bbs_type, "WWIV") == 0)
        read_wwiv(f);
    else if (std::strcmp(door.bbs_type, "DR32") == 0)
        read_door32_sys(f);
    else if (std::strcmp(door.bbs_type, "DSYS") == 0)
        read_door_sys(f);
    else
        read_rbbs(f);
    door.line_width = 80;
    std::fclose(f);
    // More than a day's play is more than any BBS gives.
    if (door.seconds_allowed > MAX_DROP_NUMBER) door.seconds_allowed = int32_t(MAX_DROP_NUMBER);
    if (door.seconds_allowed < 0) door.seconds_allowed = 0;
    // An empty file, a folder or a file of blanks or controls names nobody: no
    // one is let in. A name in another script is a name, though none of it
    // reads in plain letters (he is asked for an alias).
    if (trim_both(door.log_name).empty() && !is_utf8_text(door.user_name)) {
        std::string line = std::string("The drop file ") + strip_controls(path) + " names no caller";
        sysop_log(line.c_str());
        // No call to end and no one to tell: a caller's port is not open yet,
        // so only a local console sees the notice.
        if (door.remote) exit_door(1);
        stop_program(1);
    }
}

void uart_settings_from_registers(unsigned divisor, unsigned line_control, door_state& d) {
    if (divisor != 0) d.baud = uint16_t(115200UL / divisor);   // kept in 16 bits, as the door always has
    if ((line_control & 0x03) == 2) d.data_bits = 2;
    if ((line_control & 0x18) == 0x18)
        d.parity = 0x18;
    else if (line_control & 0x08)
        d.parity = 0x08;
    if (line_control & 0x04) d.stop_bits = 4;
}

void probe_uart(int port) {
    unsigned divisor = 0, line_control = 0;
    if (port < 1 || port > 4) return;
    if (serial_probe(port, divisor, line_control) == 0)
        uart_settings_from_registers(divisor, line_control, door);
}

namespace {

// The sysop's log says which line failed and why, after the door's own line.
[[noreturn]] void refuse_port(const std::string& why) {
    char line[40];
    std::snprintf(line, sizeof line, "Error opening port %d\n", int(door.port));
    sysop_log(line);
    sysop_log(why.c_str());
    exit_door(1);
}

}  // namespace

void open_port() {
    if (door.port_unnamed)
        refuse_port(std::string("The drop file names no port: \"") + door.port_text + "\"");
    if (!door.remote) return;
    if (door.port > 4) refuse_port("Port " + std::to_string(door.port) + " is past COM4");
    if (serial_open(door.port, door.baud, door.parity, door.data_bits, door.stop_bits, 128, 2048,
                    true) < 0)
        refuse_port("Port " + std::to_string(door.port) + " is " + serial_open_failure(door.port));
    // The driver accepts at once once the port is open; a bound keeps a broken
    // driver from hanging the door here.
    for (int tries = 0; tries < 100 && serial_set_flow(door.port, true) != 0; ++tries) {
    }
}
