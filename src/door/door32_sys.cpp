// door32_sys.cpp: the DOOR32.SYS drop file of today's BBSes: the caller's
// alias, level, time and terminal, and the line itself (a socket or handle the
// BBS lends the door, or the door's own standard input and output).
#include "door/door.h"
#include "door/drop_lines.h"

#include "platform/console.h"
#include "serial/serial.h"
#include "term/kit.h"

#include <cstring>
#include <string>

namespace {

constexpr long COMM_LOCAL = 0;    // the door's own stdio, or a local logon
constexpr long COMM_SERIAL = 1;   // an open serial handle
constexpr long COMM_TELNET = 2;   // an open socket

// The line of the call, always COM1 to the rest of the door. A sysop's
// TV2_COM1 names the line above anything the drop file says.
void take_line(long comm, const std::string& handle) {
    if (comm == COMM_LOCAL) {
        if (serial_port_named(1)) return take_port(1, "COM1");
        // Started by hand from the sysop's own terminal: a local game. A BBS
        // that runs a stdio door gives it a pipe or socket for standard input.
        if (platform_stdin_is_terminal()) return take_port(0, "local");
        std::strcpy(door.line_address, "stdio");
    } else if (comm == COMM_SERIAL || comm == COMM_TELNET) {
        std::snprintf(door.line_address, sizeof door.line_address, "fd:%s", handle.c_str());
    } else {
        return take_port(-1, "comm type " + std::to_string(comm));
    }
    serial_use_address(1, door.line_address);
    take_port(1, "COM1");
}

}  // namespace

void read_door32_sys(std::FILE* f) {
    long comm = drop_number(trim_both(drop_line(f)));
    std::string handle = trim_both(drop_line(f));
    skip_lines(f, 1);   // the rate: no telnet BBS passes a real one
    std::string software = drop_line(f);
    skip_lines(f, 1);   // the BBS's user record number
    std::string real_name = trim_both(drop_line(f));
    std::string alias = trim_both(drop_line(f));
    long level = drop_number(trim_both(drop_line(f)));
    long left = drop_number(trim_both(drop_line(f)));
    long emulation = drop_number(trim_both(drop_line(f)));

    // The alias is the name the caller is known by on the BBS: the same
    // caller finds the same noble whatever his real name is written as.
    set_user_name(alias.empty() ? real_name : alias);
    door.is_sysop = level >= SYSOP_LEVEL;
    door.ansi = emulation >= 1;   // ANSI, or a richer graphics mode that includes it
    // WWIV writes seconds where the minutes belong; no BBS grants a day.
    bool seconds = find_nocase(software.c_str(), "WWIV") >= 0 || left > 24 * 60;
    door.seconds_allowed = int32_t(seconds ? left : left * 60);
    std::strcpy(door.log_path, "sysmsgs.tv2");
    take_line(comm, handle);
}
