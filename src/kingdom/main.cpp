// main.cpp: the door's entry. Every end of the program is a door_exit thrown
// from deep inside the game; here the line is closed, the terminal put back and
// the status returned.
#include "call/call.h"
#include "chronicle/chronicle.h"
#include "door/command_line.h"
#include "kingdom/kingdom.h"
#include "platform/console.h"
#include "serial/serial.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

// A fault of the program's own is told to the sysop, never to the caller: on a
// stdio line the door's standard error may well be the caller's terminal.
void report_failure(const char* what) {
    std::string line = std::string("torvasken: ") + what;
    if (platform_console_silenced())
        sysop_log(line.c_str());
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

// A BBS may hang up in the first instant of a call: the handlers go in before
// any other code of the door runs, so a hang-up is never the default death.
__attribute__((constructor(101))) void catch_signals_before_anything() { platform_catch_signals(); }

}  // namespace

int main(int argc, char** argv) {
    command_line asked = read_command_line(argc, argv);
    if (asked.action == command_line::HELP) return std::fputs(door_help_text(), stdout) < 0;
    if (asked.action == command_line::VERSION) return std::fputs(door_version_text().c_str(), stdout) < 0;
    if (asked.action == command_line::REFUSED) {
        std::fprintf(stderr, "%s\n", asked.complaint.c_str());
        return 2;
    }
    platform_console_start();
    int status = 0;
    try {
        run_door(argc, argv);
    } catch (const door_exit& e) {
        status = e.status;
    } catch (const std::exception& e) {
        report_failure(e.what());
        status = 2;
    } catch (...) {
        report_failure("unexpected failure");
        status = 2;
    }
    log_call_ended();
    serial_close_all();
    platform_console_restore();
    // The caller is back with his BBS: the season's record and the web page
    // are written on the program's own time.
    chronicle_after_call();
    return status;
}
