// queues.cpp: the rules of a port's queues and flow control, as the UART's
// interrupt handler and the program's side of the driver kept them.
#include "serial/queues.h"

#include <cstring>

namespace {

bool ring_init(byte_ring& r, unsigned size) {
    if (size > 0x7FFF) return false;   // the count is a signed 16-bit number
    r.buffer.assign(size, 0);
    r.size = uint16_t(size);
    r.count = 0;
    r.head = r.tail = 0;
    return true;
}

void ring_empty(byte_ring& r) {
    r.count = 0;
    r.head = r.tail = 0;
}

bool ring_full(const byte_ring& r) { return r.count >= int(r.size); }

// A step past the end wraps to the start: a compare, not a division per byte.
uint16_t next(const byte_ring& r, uint16_t at) { return at + 1 >= r.size ? 0 : uint16_t(at + 1); }

void ring_put(byte_ring& r, uint8_t byte) {
    r.buffer[r.head] = byte;
    r.head = next(r, r.head);
    ++r.count;
}

int ring_take(byte_ring& r) {
    if (r.count <= 0) return -1;
    int byte = r.buffer[r.tail];
    r.tail = next(r, r.tail);
    --r.count;
    return byte;
}

// The longest stretch from `at` that does not wrap, at most n bytes.
size_t stretch(const byte_ring& r, uint16_t at, size_t n) {
    size_t to_end = size_t(r.size) - at;
    return n < to_end ? n : to_end;
}

uint16_t advanced(const byte_ring& r, uint16_t at, size_t n) {
    size_t to = at + n;
    return uint16_t(to >= r.size ? to - r.size : to);
}

}  // namespace

bool port_init(port_state& p, unsigned rx_size, unsigned tx_size, bool raise_dtr_rts) {
    if (rx_size < MIN_RX_SIZE || tx_size < MIN_TX_SIZE) return false;
    port_state fresh{};
    if (!ring_init(fresh.rx, rx_size) || !ring_init(fresh.tx, tx_size)) return false;
    fresh.rx_high_water = uint16_t(unsigned(fresh.rx.size) * 2 / 3);
    fresh.modem_control = raise_dtr_rts ? 0x0B : 0x08;
    fresh.urgent = -1;
    p = std::move(fresh);
    return true;
}

void port_byte_arrived(port_state& p, uint8_t byte) {
    p.last_received = byte;
    if (p.xon_xoff) {
        // On a 7-bit line the caller's terminal may set the parity bit on its
        // flow-control keys; on an 8-bit line 0x91 and 0x93 are characters
        // (CP437 letters, the second byte of a UTF-8 letter such as N-tilde).
        int low = p.seven_bits ? byte & 0x7F : byte;
        if (low == XOFF) {
            p.tx_paused = true;
            return;
        }
        if (low == XON) {
            p.tx_paused = false;
            return;
        }
        // Nearly full: ask the caller to hold, once, before storing the byte.
        if (p.rx.count >= int(p.rx_high_water) && !p.xoff_sent) {
            p.urgent = XOFF;
            p.xoff_sent = true;
        }
    }
    if (!ring_full(p.rx)) ring_put(p.rx, byte);
}

int port_take_for_transmitter(port_state& p) {
    if (p.urgent >= 0) {
        int byte = p.urgent;   // flow control goes straight out, paused or not
        p.urgent = -1;
        return byte;
    }
    if (p.xon_xoff && p.tx_paused) return -1;
    return ring_take(p.tx);
}

int port_send(port_state& p, int byte) {
    if (ring_full(p.tx)) return -1;
    ring_put(p.tx, uint8_t(byte));
    return 0;
}

int port_send_run(port_state& p, const uint8_t* bytes, int n) {
    size_t room = size_t(int(p.tx.size) - p.tx.count);
    size_t left = n > 0 ? (size_t(n) < room ? size_t(n) : room) : 0;
    size_t put = 0;
    while (put < left) {
        size_t k = stretch(p.tx, p.tx.head, left - put);
        std::memcpy(p.tx.buffer.data() + p.tx.head, bytes + put, k);
        p.tx.head = advanced(p.tx, p.tx.head, k);
        put += k;
    }
    p.tx.count = int16_t(p.tx.count + int(put));
    return int(put);
}

size_t port_take_run(port_state& p, uint8_t* out, size_t most) {
    if (p.urgent >= 0 || (p.xon_xoff && p.tx_paused)) return 0;
    size_t left = size_t(p.tx.count) < most ? size_t(p.tx.count) : most;
    size_t taken = 0;
    while (taken < left) {
        size_t k = stretch(p.tx, p.tx.tail, left - taken);
        std::memcpy(out + taken, p.tx.buffer.data() + p.tx.tail, k);
        p.tx.tail = advanced(p.tx, p.tx.tail, k);
        taken += k;
    }
    p.tx.count = int16_t(p.tx.count - int(taken));
    return taken;
}

int port_read(port_state& p) {
    int byte = ring_take(p.rx);
    // Once the door has read the queue down to a third, the caller held by our
    // XOFF is let go again; otherwise a terminal that obeys XOFF would stay
    // silent for the rest of the call.
    if (byte >= 0 && p.xoff_sent && p.rx.count <= int(p.rx.size / 3)) {
        p.urgent = XON;
        p.xoff_sent = false;
    }
    return byte;
}

int port_peek(const port_state& p) { return p.rx.count > 0 ? p.rx.buffer[p.rx.tail] : -1; }

void port_flush_rx(port_state& p) { ring_empty(p.rx); }
void port_flush_tx(port_state& p) { ring_empty(p.tx); }

int port_discard(port_state& p, int n) {
    int dropped = 0;
    while (dropped < n && port_read(p) >= 0) ++dropped;
    return dropped;
}

void port_set_flow(port_state& p, bool xon_xoff) {
    p.xon_xoff = xon_xoff;
    p.tx_paused = false;
    p.xoff_sent = false;
}

int port_take_paused(port_state& p) {
    int was = p.tx_paused ? 1 : 0;
    p.tx_paused = false;
    return was;
}

int port_take_xoff_sent(port_state& p) {
    int was = p.xoff_sent ? 1 : 0;
    p.xoff_sent = false;
    return was;
}

void port_set_modem_lines(port_state& p, int lines) {
    int before = p.modem_status & 0xF0;
    int now = lines & 0xF0;
    int changed = before ^ now;
    int delta = 0;
    if (changed & 0x10) delta |= 0x01;
    if (changed & 0x20) delta |= 0x02;
    if ((before & 0x40) && !(now & 0x40)) delta |= 0x04;   // the ring has ended
    if (changed & 0x80) delta |= 0x08;
    p.modem_status = uint16_t(now | (p.modem_status & 0x0F) | delta);
}

int port_modem_status(port_state& p) {
    int status = p.modem_status;
    p.modem_status &= 0xF0;
    return status;
}
