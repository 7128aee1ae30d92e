// line_script.h: a scripted line for tests: the caller's end of one port, typed
// at and read byte by byte. It takes what the door sends up to the room given
// (all of it, unless a test says otherwise), reports carrier, DSR and CTS until
// the caller hangs up, and waits on the scripted clock (clock_script.h), so a
// wait for bytes that never come takes no time. An open of the address
// "missing" fails, as a device that is not there.
#pragma once

#include "platform/line.h"


#include <cstddef>
#include <string>

// Installs the scripted line: a caller with his carrier up, nothing typed.
void script_line_start();
// Puts the real line backend back.
void script_line_stop();

// The caller types bytes; the door reads them at its next pump.
void script_line_type(const std::string& bytes);
// What the door has sent since the start, and the same taken away.
std::string script_line_sent();
std::string script_line_take_sent();
// The line takes at most n more bytes until given more room (SIZE_MAX: no limit).
void script_line_room(size_t n);
// Each write takes at most n bytes though the line has room for more, as a
// line written a small piece at a time does (SIZE_MAX at the start).
void script_line_piece(size_t n);
// The caller hangs up: reads and writes fail, waits report the line gone.
void script_line_hang_up();
// Whether the driver gathers output for the line, as it does for a real one
// (off at the start: every byte is written as it is sent). Set before the open.
void script_line_gathers(bool on);
// The modem lines the device reports (LINE_UP at the start).
void script_line_set_modem_lines(int lines);
// Whether its carrier is known only by asking, as a serial device's (true at
// the start), or its drop wakes the door's waits, as a pseudo-terminal's does.
void script_line_carrier_asked(bool asked);
// How many waits on the line were given time to pass.
long script_line_sleeps();

// What the door did with the line: the port it is open on (0 when closed),
// whether DTR is up, the settings last made, and how many writes it has made.
int script_line_port();
bool script_line_dtr();
unsigned script_line_baud();
long script_line_writes();
