// door.h: the facts of the current call (door_state), the bare exit, the drop
// file, the BBS log, the session clock and the carrier watch.
#pragma once

#include <cstdint>

// The facts of the current call; one instance, `door`, for the whole run.
struct door_state {
    char     bbs_type[5];        // "RBBS" (default), "WWIV", "DR32" (DOOR32.SYS), "DSYS" (DOOR.SYS)
    char     user_name[41];      // the caller as the BBS names him; key of his record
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
    const char* version;         // shown on the intro screen
};

extern door_state door;

// Thrown by quit_door to unwind to main, which closes the line, restores the
// terminal and returns the status. Nothing but main may catch it.
struct door_exit {
    int status;
};

// Sets every field of `door` and every session flag to its start value
// (start-up step 1; tests call it between cases).
void reset_door_state();

// The bare exit: closes the port keeping DTR raised and ends the program with
// status 0. Nothing is saved. Does not return.
[[noreturn]] void quit_door();

// Ends the program with the given status at once (the port-open failure).
[[noreturn]] void exit_door(int status);

// ---- drop file and door settings -------------------------------------------

// Reads the drop file in the style of door.bbs_type; a file that cannot be
// opened ends the program through stop_program.
void read_drop_file(const char* path);
// Reads the speed and line settings that the BBS left on the port.
void probe_uart(int port);
// The register arithmetic of the probe: 115200 / divisor kept in 16 bits, and
// the data-bits, parity and stop codes of a line-control value.
void uart_settings_from_registers(unsigned divisor, unsigned line_control, door_state& d);
// Opens the caller's port; a port that cannot be opened is logged and ends the
// program with status 1.
void open_port();
// Appends one entry to the BBS log ("NULL" logs nothing; failures are silent).
void sysop_log(const char* text);

// The longest caller name the door keeps: the player record holds 30.
constexpr int MAX_CALLER_NAME = 30;

// ---- session clock and carrier watch ----------------------------------------

// Seconds since the program started, whole (the tick clock / 18.2, truncated).
int32_t now_seconds();
// The same with fractions.
double now_fraction();

// True when a remote caller's carrier has dropped (confirmed after 2 seconds),
// or the BBS has signalled the hang-up.
bool carrier_lost();
// The idle watchdog of one key wait: bells after 2 minutes, the end after 3.
int32_t idle_check(int32_t start, int32_t last_beep);
// Ends the session when the time is up; warns when under 5 minutes remain.
void check_time_left();

// ---- program start and session loop -----------------------------------------

// The whole program after main's set-up: start-up, arrival, the session loop.
// Never returns; every end is thrown as door_exit.
[[noreturn]] void run_door(int argc, char** argv);
