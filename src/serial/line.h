// line.h: the backends that do what the UART and its interrupt did: they move
// bytes between a port's queues and a file descriptor (a serial device, a
// pseudo-terminal, a socket, or the door's own standard input and output), and
// tell the carrier from the modem lines or from a hang-up. Used by the driver
// (serial.cpp) only.
#pragma once

#include "serial/queues.h"

#include <cstdint>
#include <string>
#include <termios.h>
#include <vector>

struct line_backend {
    int  in_fd = -1;             // where the caller's bytes come from
    int  out_fd = -1;            // where ours go
    bool owned = false;          // opened here from a device path, closed at the end
    bool stdio = false;          // the door's own stdin/stdout
    bool modem_lines = false;    // the device reports its modem lines (TIOCMGET)
    bool socket = false;         // written with send(), so a closed peer raises no SIGPIPE
    bool hung_up = false;        // read 0, EIO, POLLHUP or a failed write: no carrier
    bool saved_in = false, saved_out = false;   // termios kept for the end
    termios saved_in_termios{}, saved_out_termios{};
    std::vector<uint8_t> in_flight;   // taken from the queue, not yet written
    size_t in_flight_at = 0;
};

// What COM1-COM4 mean on this machine: TV2_COM1..TV2_COM4 when set (a device
// path, "stdio", or "fd:N"), else /dev/ttyS0../dev/ttyS3.
std::string line_address(int port);

// Opens the line at the address; false with nothing left open when it cannot
// be had. Standard input and output and an inherited descriptor are borrowed:
// never shut down or closed.
bool line_open(line_backend& line, const std::string& address);
// Raw mode and the line settings (UART codes) on a terminal line; a speed of 0
// leaves the speed as the BBS set it. False when the codes are not valid.
bool line_set(line_backend& line, unsigned baud, int parity, int data_bits, int stop_bits);
// Raises or drops DTR and RTS where the device has them.
void line_set_dtr_rts(line_backend& line, bool raised);
// The modem lines now: the device's own, or carrier, DSR and CTS until a hang-up.
int line_modem_lines(line_backend& line);

// Waits up to real_ms for the line (or console_fd, when not -1) to be ready,
// then moves what it can: received bytes into the queue, queued bytes out.
// Answers true when the console has a key waiting.
bool line_pump(line_backend& line, port_state& port, int console_fd, int real_ms);

// Sends what is still queued (for at most a second), gives borrowed
// descriptors back as they were, and closes an owned device; DTR stays raised
// unless drop_dtr.
void line_close(line_backend& line, port_state& port, bool drop_dtr);

// The speed divisor (115200 / baud) and the UART line-control value of the
// terminal at the address, without opening it for use; -1 when it has none.
int line_probe(const std::string& address, unsigned& divisor, unsigned& line_control);
// The same from a terminal's settings; -1 when its speed is 0 (a hang-up).
int line_settings_from_termios(const termios& t, unsigned& divisor, unsigned& line_control);
