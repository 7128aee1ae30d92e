// call.cpp: the facts of the current call with their start values, the ends
// of a call, the BBS log and the session clock's readings.
#include "call/call.h"

#include "platform/clock.h"
#include "platform/console.h"
#include "serial/serial.h"

#include <cstdio>
#include <cstring>
#include <string>

door_state door;

void reset_door_state() {
    door = door_state{};
    std::strcpy(door.bbs_type, "RBBS");
    std::strcpy(door.log_path, "NULL");
    door.data_bits = 3;
    door.line_width = 80;
    door.version = DOOR_VERSION;
}

void end_call() {
    if (door.leaving) quit_door();   // the saving exit is never entered twice
    throw call_ended{};
}

namespace {

// The caller goes back to the BBS in his terminal's own colours, not in the
// last colour the game chose. Offered once to the driver, never waited for.
void reset_callers_colours() {
    if (!door.ansi || door.carrier_gone) return;
    for (const char* p = "\033[0m"; *p; ++p) serial_send(door.port, (unsigned char)*p);
}

}  // namespace

void quit_door(int status) {
    if (door.remote) {
        reset_callers_colours();
        serial_close(door.port, false);   // DTR stays up: the BBS keeps the call
    }
    throw door_exit{status};
}

void exit_door(int status) { throw door_exit{status}; }

namespace {

const char* log_tool = nullptr;   // set: the log is a tool's stderr

}  // namespace

void log_to_stderr_as(const char* tool) { log_tool = tool; }

std::string shown_safe(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char b : bytes) {
        if (b >= 0x20 && b < 0x7F) {
            out += char(b);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        }
    }
    return out;
}

void sysop_log(const char* raw) {
    // A line may carry names and words read from the kingdom's files; its own
    // closing line ends are kept.
    std::string body = raw;
    size_t kept = body.find_last_not_of('\n') + 1;
    std::string line = shown_safe(body.substr(0, kept)) + body.substr(kept);
    const char* text = line.c_str();
    if (log_tool) {
        platform_error_line((std::string(log_tool) + ": " + text).c_str());
        return;
    }
    if (std::strcmp(door.log_path, "NULL") == 0) return;
    std::FILE* f = std::fopen(door.log_path, "a");
    if (!f) return;
    // Before the drop file names anyone (or when it names no one), a line is
    // the door's alone.
    const char* who = door.log_name[0] ? door.log_name : door.user_name;
    bool nameless = who[std::strspn(who, " ")] == '\0';
    if (std::strcmp(door.bbs_type, "WWIV") == 0 || nameless)
        std::fprintf(f, "%s\n", text);
    else
        std::fprintf(f, "%s %s\n", shown_safe(who).c_str(), text);
    std::fclose(f);
}

void log_call_end(const char* why) {
    if (door.end_logged) return;
    door.end_logged = true;
    sysop_log(why);
}

void log_call_began() {
    sysop_log(("Call began " + platform_date_time()).c_str());
    door.began_logged = true;
}

void log_call_ended() {
    if (!door.began_logged) return;
    door.began_logged = false;
    sysop_log(("Call ended " + platform_date_time()).c_str());
}

int32_t now_seconds() { return int32_t(platform_seconds()); }
double now_fraction() { return platform_seconds(); }
