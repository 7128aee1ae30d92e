// call.h: the facts of the current call (door_state), the BBS log, the session
// clock's readings and the ways a call ends. The lowest header of the game:
// the terminal reads the facts, everything above may end the call.
#pragma once

#include <cstdint>

// The facts of the current call; one instance, `door`, for the whole run.
struct door_state {
    char     bbs_type[5];        // "RBBS" (default) or "WWIV"
    char     user_name[41];      // the caller as the BBS names him; key of his record
    bool     is_sysop;
    bool     remote;             // a COM port is in use; clear = local play
    uint16_t port;               // COM port 1-4; 0 = local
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
    const char* version;         // shown on the intro screen
};

extern door_state door;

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
// status 0. Nothing is saved. Does not return.
[[noreturn]] void quit_door();

// Ends the program with the given status at once (the port-open failure).
[[noreturn]] void exit_door(int status);

// Appends one entry to the BBS log ("NULL" logs nothing; failures are silent).
void sysop_log(const char* text);

// Seconds since the program started, whole (the tick clock / 18.2, truncated).
int32_t now_seconds();
// The same with fractions.
double now_fraction();
