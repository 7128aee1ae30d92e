// call.h: the facts of the current call (door_state), the BBS log, the session
// clock's readings and the ways a call ends. The lowest header of the game:
// the terminal reads the facts, everything above may end the call.
#pragma once

#include <string>

#include <cstdint>

// The facts of the current call; one instance, `door`, for the whole run.
struct door_state {
    char     bbs_type[5];        // "RBBS" (default), "WWIV", "DR32" (DOOR32.SYS), "DSYS" (DOOR.SYS)
    char     user_name[41];      // the caller as the BBS names him, controls aside; key of his record
    char     log_name[41];       // the same in plain letters, as the log shows it ("" = user_name)
    char     older_key[41];      // the key as older versions kept it, every byte past ASCII removed
    bool     is_sysop;
    bool     remote;             // a COM port is in use; clear = local play
    uint16_t port;               // COM port 1-4; 0 = local
    char     line_address[24];   // where the drop file puts the line ("fd:N", "stdio"), or ""
    bool     port_unnamed;       // the port line names no port: refused by open_port
    char     port_text[24];      // that line as the BBS wrote it, for the log
    uint16_t baud;               // line speed found on the port
    uint16_t data_bits;          // line-control codes: 3 = 8 bits, 2 = 7 bits
    uint16_t parity;             // 0 none, 0x08 odd, 0x18 even
    uint16_t stop_bits;          // 0 one, 4 two
    int32_t  seconds_allowed;    // the caller's time left on the BBS at start
    char     log_path[81];       // the BBS log; "NULL" = no logging
    bool     ansi;               // ANSI colour and 8-bit characters to the caller
    uint16_t line_width;         // 80, or 40 for FLAG_NARROW players
    bool     carrier_gone;       // output no longer goes to the caller
    bool     carrier_dropped;    // carrier_lost has confirmed the loss once
    bool     leaving;            // leave_door has begun
    bool     end_logged;         // why the call ended early is in the log
    bool     began_logged;       // the caller was let in: the log has when, and will have when he left
    const char* version;         // shown on the intro screen
};

extern door_state door;

// The game's version, on the intro screen and in both programs' --version.
constexpr const char* DOOR_VERSION = "3.5.4b";

// Sets every field of `door` to its start value (start-up step 1).
void reset_door_state();

// Thrown by quit_door to unwind to main, which closes the line, restores the
// terminal and returns the status. Nothing but main may catch it.
struct door_exit {
    int status;
};

// Thrown by end_call: the call is over (the caller left, his line or his time
// is gone, he fell idle). Only the top of the program catches it, and runs the
// saving exit, leave_door.
struct call_ended {};

// Ends the call through the saving exit. Once that exit has begun, a second end
// only quits (quit_door): the goodbye never runs twice. Does not return.
[[noreturn]] void end_call();

// The bare exit: closes the port keeping DTR raised and ends the program with
// the status (0 for every normal end). Nothing is saved. Does not return.
[[noreturn]] void quit_door(int status = 0);

// Ends the program with the given status at once (the port-open failure).
[[noreturn]] void exit_door(int status);

// Appends one entry to the BBS log ("NULL" logs nothing; failures are silent).
void sysop_log(const char* text);
// Bytes from a data file as the log, tv2edit check and tv2edit dump show them:
// every control byte and every byte past ASCII written as \xNN, so that none
// can move, retitle or clear the sysop's terminal.
std::string shown_safe(const std::string& bytes);
// For a tool run outside any call (tv2edit): from now on every log entry goes
// to stderr as "tool: text", where the sysop at the console reads it.
void log_to_stderr_as(const char* tool);
// Logs why a call ended before the caller chose to leave (his line, his time,
// an idle caller), once a call: the first reason is the one that counts.
void log_call_end(const char* why);
// When each call let in began and ended, date and time, in a line of its own
// before and after the game's lines: "Call began 2026-12-22 21:05:12". The
// end is logged once, and only for a call whose beginning was.
void log_call_began();
void log_call_ended();
// The reason logged when the BBS's hang-up signal ends the call.
constexpr const char* HANG_UP_SIGNALLED = "The BBS took the line back (hang-up signal); the call ended.";

// Seconds since the program started, whole (the tick clock / 18.2, truncated).
int32_t now_seconds();
// The same with fractions.
double now_fraction();
