// door.h: the BBS's side of the call: the drop file, the line settings the BBS
// left on the port, the port's opening, and the caller's time limit.
#pragma once

#include "call/call.h"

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

// The longest caller name the door keeps: the player record holds 30.
constexpr int MAX_CALLER_NAME = 30;

// Ends the session when the time is up; warns when under 5 minutes remain.
void check_time_left();
