// line_codes.h: a terminal's settings read as the UART's codes: the speed
// divisor and the line-control value. Used by the real line backend's probe
// and by its tests.
#pragma once

#include <termios.h>

// The divisor (115200 / baud) and line-control value of a terminal's
// settings; -1 when its speed is 0 (a hang-up).
int line_settings_from_termios(const termios& t, unsigned& divisor, unsigned& line_control);
