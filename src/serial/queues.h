// queues.h: one port's state as the UART's interrupt kept it: the receive and
// transmit rings, their counts, the high-water mark, XON/XOFF and the modem
// status. Plain rules with no I/O, so that tests can drive them byte by byte;
// the line backends call port_byte_arrived and port_take_for_transmitter where
// the UART's interrupt handler once ran. Used by the driver (serial/) only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr unsigned MIN_RX_SIZE = 128;
constexpr unsigned MIN_TX_SIZE = 64;
constexpr int XON = 0x11;
constexpr int XOFF = 0x13;

// A ring of bytes: the head is where bytes are stored, the tail where they are
// taken; both go back to the start at the end of the buffer.
struct byte_ring {
    std::vector<uint8_t> buffer;
    uint16_t size;         // bytes it holds at most
    int16_t  count;        // bytes waiting
    uint16_t head;
    uint16_t tail;
};

struct port_state {
    uint16_t modem_status;       // line states in bits 4-7, their changes in bits 0-3
    uint16_t modem_control;      // 0x0B with DTR and RTS raised, else 0x08 (OUT2 alone)
    byte_ring rx;
    uint16_t rx_high_water;      // size * 2 / 3: the queue is nearly full
    bool     xon_xoff;           // software flow control on
    bool     tx_paused;          // the caller sent XOFF
    bool     xoff_sent;          // the driver has asked the caller to hold
    bool     seven_bits;         // a 7-bit line: the top bit is parity, not the character's
    byte_ring tx;
    uint16_t last_received;
    int      urgent;             // XOFF or XON to go out before the queue, or -1
};

// Sets up an empty port with queues of the given sizes; false (and nothing
// kept) when the receive size is under 128, the transmit size under 64, or
// either will not fit the 16-bit counts.
bool port_init(port_state& p, unsigned rx_size, unsigned tx_size, bool raise_dtr_rts);

// A byte has come in from the caller: XON and XOFF steer the transmitter and
// are never queued; at the high-water mark one XOFF is sent; a byte that finds
// the queue full is lost.
void port_byte_arrived(port_state& p, uint8_t byte);

// The transmitter may take a byte: the pending XON/XOFF first, then the next
// queued byte unless the caller has paused us. Answers the byte, or -1.
int port_take_for_transmitter(port_state& p);

// The program's side of the queues (the operations of serial.h).
int port_send(port_state& p, int byte);        // 0, or -1 when the queue is full
// As many of n bytes as the queue has room for, in order; how many it took.
int port_send_run(port_state& p, const uint8_t* bytes, int n);
// Up to `most` queued bytes into out, as the transmitter takes them one by one,
// when no XON or XOFF waits to go first and the caller has not paused us; how many.
size_t port_take_run(port_state& p, uint8_t* out, size_t most);
int port_read(port_state& p);                  // next byte, or -1
int port_peek(const port_state& p);            // next byte left queued, or -1
void port_flush_rx(port_state& p);
void port_flush_tx(port_state& p);
int port_discard(port_state& p, int n);        // how many of up to n bytes were dropped
void port_set_flow(port_state& p, bool xon_xoff);
int port_take_paused(port_state& p);           // the flag, then cleared
int port_take_xoff_sent(port_state& p);        // the flag, then cleared

// The modem lines now (CTS 0x10, DSR 0x20, ring 0x40, carrier 0x80): bits that
// changed since the last reading are marked in the low four bits, as the UART
// marks them (ring only on its trailing edge).
void port_set_modem_lines(port_state& p, int lines);
// The modem status; its change bits are cleared by the reading.
int port_modem_status(port_state& p);
