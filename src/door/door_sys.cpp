// door_sys.cpp: the DOOR.SYS drop file, in its 52-line form and the older one
// of 31 lines: the port, the caller's alias or name, level, time and graphics.
// Its line 14 is the caller's password: passed over, never kept or logged.
#include "door/door.h"
#include "door/drop_lines.h"

#include "term/kit.h"

#include <cstring>
#include <string>

namespace {

// Line 18 holds the seconds left and line 19 the minutes; some writers put
// the minutes in both. The seconds count where the two agree, else the minutes.
int32_t time_left(long seconds, long minutes) {
    if (minutes <= 0) return int32_t(seconds);
    if (seconds > (minutes - 1) * 60 && seconds <= (minutes + 1) * 60) return int32_t(seconds);
    return int32_t(minutes * 60);
}

}  // namespace

void read_door_sys(std::FILE* f) {
    std::string com = drop_line(f);
    skip_lines(f, 8);   // rate, data bits, node, locking, screen, printer, pager, alert
    std::string name = trim_both(drop_line(f));
    skip_lines(f, 3);   // city and two telephone numbers
    skip_lines(f, 1);   // the password
    long level = drop_number(trim_both(drop_line(f)));
    skip_lines(f, 2);   // total calls, last call
    long seconds = drop_number(trim_both(drop_line(f)));
    long minutes = drop_number(trim_both(drop_line(f)));
    std::string graphics = trim_both(drop_line(f));
    skip_lines(f, 15);   // lines 21 to 35: page length to the sysop's name
    std::string alias = trim_both(drop_line(f));

    // The older form ends before the alias: the caller's name is his key then.
    set_user_name(alias.empty() ? name : alias);
    door.is_sysop = level >= SYSOP_LEVEL;
    door.ansi = equal_nocase(graphics.c_str(), "GR");   // NG and 7E: plain text
    door.seconds_allowed = time_left(seconds, minutes);
    std::strcpy(door.log_path, "sysmsgs.tv2");
    take_port(port_of_line(com), com);
}
