// serial.h: the port driver the door talks to its caller through: up to four
// ports (1-4), each with a receive and a transmit queue, XON/XOFF flow control
// and the modem status whose carrier-detect bit says the caller is still there.
// Every operation answers -1 for a port that is not open or a number outside 1-4.
// Called by the door session (door/) and the terminal layer (term/) only.
#pragma once

#include <cstdint>
#include <string>

constexpr int MODEM_CARRIER = 0x80;   // modem status: carrier detect

// Opens a port with the line settings (UART line-control codes) and queue sizes
// (at least 128 received and 64 to send); raises DTR and RTS when asked.
// Answers the port number, or -1 with nothing left behind.
int serial_open(int port, unsigned baud, int parity, int data_bits, int stop_bits,
                unsigned rx_size, unsigned tx_size, bool raise_dtr_rts);
int serial_set_line(int port, unsigned baud, int parity, int data_bits, int stop_bits);
int serial_set_flow(int port, bool xon_xoff);
// Closes a port; drop_dtr false keeps the caller connected for the BBS.
int serial_close(int port, bool drop_dtr);
// Closes every open port with DTR dropped (run at program exit).
void serial_close_all();
// Hands every port's gathered output to its line now (run before each pause;
// the waits do it themselves).
void serial_hand_over_all();

int serial_send(int port, int byte);        // 0, or -1 when the transmit queue is full
// Queues a run of bytes and starts the transmitter once for the whole run (and
// whenever the queue fills on the way). Answers how many were queued: fewer than
// n only when the line would not take enough to make room.
int serial_send_run(int port, const unsigned char* bytes, int n);
int serial_tx_count(int port);              // bytes waiting to be sent
// The same as the driver last saw it, without moving any bytes: never fewer
// than serial_tx_count would answer, since moving bytes only empties the queue.
int serial_tx_queued(int port);
int serial_rx_count(int port);              // bytes waiting to be read
int serial_read(int port);                  // next received byte 0-255, or -1
int serial_peek(int port);                  // the same byte, left queued, or -1
int serial_flush_rx(int port);
int serial_flush_tx(int port);
int serial_modem_status(int port);          // line states in the upper four bits
int serial_wait_for(int port, int byte);
int serial_discard(int port, int n);
int serial_take_paused(int port);
int serial_take_xoff_sent(int port);
int serial_set_port(int port, unsigned base, unsigned mask_bit, unsigned vector);

// Where the drop file says port's line is ("fd:N" for a handle the BBS lends,
// "stdio"); a sysop's TV2_COMn still names the line above it.
void serial_use_address(int port, const char* address);
// The address of the port's line as it will be opened: the sysop's TV2_COMn,
// else what the drop file said, else the port's device.
std::string serial_line_address(int port);
// True when the sysop names the port's line himself (TV2_COMn is set).
bool serial_port_named(int port);
// Why the last serial_open of the port failed: the line's address and the
// system's reason, for the sysop's log; "" when it did not fail.
std::string serial_open_failure(int port);

// Reads the speed divisor (115200 / baud) and line-control value that the BBS
// left on the port's device, before it is opened. Answers 0, or -1 when the
// device cannot be read (the defaults then stand).
int serial_probe(int port, unsigned& divisor, unsigned& line_control);

// Waits up to ms milliseconds for a received byte on the port or a key on the
// local keyboard, moving bytes between the queues and the line meanwhile.
// ms 0 only moves the bytes. Called by the key wait and the output drains of
// the terminal layer.
void serial_wait(int port, int ms);
// Waits up to ms milliseconds for the transmit queue to come down to `count`
// bytes, moving bytes meanwhile and watching the line, so that the caller's
// XON or room on the line is acted on at once; a line gone ends the wait.
// Answers the bytes still queued. Called by the terminal layer's output holds.
int serial_wait_sent(int port, int count, int ms);
// True when the port's carrier drop wakes no wait (a serial device's modem
// lines are asked), so that a key wait must look now and then.
bool serial_carrier_asked(int port);
