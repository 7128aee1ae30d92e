// pump.h: what the UART's interrupt did, done whenever the driver is called or
// a wait polls: bytes moved between one port's queues and its line (a platform
// line backend), the carrier lost on a hang-up, and what was on its way
// dropped with the line. Used by the driver (serial.cpp) only.
#pragma once

#include "serial/queues.h"
#include "serial/telnet.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct line_link {
    int  port = 0;                    // the platform line it is open on
    bool hung_up = false;             // no carrier: the line reads and takes nothing now
    std::vector<uint8_t> in_flight;   // taken from the queue, not yet written
    size_t in_flight_at = 0;
    // The last write stopped short inside what is on its way: on a telnet line
    // it may have cut a command or a doubled 0xFF, so nothing goes before the rest.
    bool cut = false;
    bool telnet = false;              // the line carries the raw telnet stream
    telnet_state talk;                // where the client's telnet commands stand
    std::vector<uint8_t> replies;     // our telnet answers, ahead of the next chunk
    // Each write costs the system a call: what the door sends is gathered on
    // its way and handed to the line when the door waits or pauses, or when a
    // screenful has gathered.
    bool gathers = false;
};

// Takes the raw telnet stream on the line (TV2_TELNET on, or auto on a
// socket) and queues the door's opening offer. Called once the line is open.
void link_start_telnet(line_link& line, bool on);

// Waits up to ms (of the clock) for the line, or the console when `console`,
// then moves what it can: received bytes into the queue, queued bytes out.
// Answers true when the console has a key waiting.
bool pump(line_link& line, port_state& port, bool console, int ms);

// Hands everything gathered on its way to the line now, as a wait would.
void hand_over(line_link& line, port_state& port);

// True while bytes wait to go out and the caller has not paused us.
bool wants_to_send(const line_link& line, const port_state& port);

// The modem lines now: the line's own, or none at all once it has gone.
int link_modem_lines(const line_link& line);

// Sends what is still queued for at most a second of the clock (the goodbye
// and the last clear screen), unless the caller holds us with XOFF.
void drain_before_close(line_link& line, port_state& port);
