// pump.cpp: moving a port's bytes: the caller's into the receive queue, ours
// out of the transmit queue in chunks while the line takes them, flow control
// ahead of everything, and nothing kept for a line that has gone.
#include "serial/pump.h"

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/line.h"

namespace {

// The most bytes handed to one write: small enough that a line which says it
// can take more never blocks the door, large enough to keep up with any caller.
constexpr size_t WRITE_CHUNK = 256;

// The line is gone: from now on the transmitter sends into nothing, as a UART
// does on a dead line, so that the door's output never waits on it.
void lose_carrier(line_link& line) { line.hung_up = true; }

// On a telnet line only what the caller typed reaches the queue: the
// client's commands never meet a prompt, nor count as a key.
void receive(line_link& line, port_state& port) {
    unsigned char buf[512];
    long n = platform_line_read(line.port, buf, sizeof buf);
    if (n < 0) lose_carrier(line);
    if (n <= 0) return;
    if (!line.telnet) {
        for (long i = 0; i < n; ++i) port_byte_arrived(port, buf[i]);
        return;
    }
    std::vector<uint8_t> keys;
    telnet_receive(line.talk, buf, size_t(n), keys, line.replies);
    for (uint8_t b : keys) port_byte_arrived(port, b);
}

bool paused(const port_state& port) { return port.xon_xoff && port.tx_paused; }

// XOFF or XON goes out on its own, ahead of whatever is on its way.
bool send_urgent(line_link& line, port_state& port) {
    unsigned char byte = uint8_t(port.urgent);
    long n = platform_line_write(line.port, &byte, 1);
    if (n == 1) {
        port_take_for_transmitter(port);
        return true;
    }
    if (n < 0) lose_carrier(line);
    return false;
}

// A gathering line holds at most this much on its way: a screenful, handed
// over in one write.
constexpr size_t GATHER_CHUNK = 2048;

size_t chunk_of(const line_link& line) { return line.gathers ? GATHER_CHUNK : WRITE_CHUNK; }

size_t on_its_way(const line_link& line) { return line.in_flight.size() - line.in_flight_at; }

// A chunk begins with any telnet answers, between two whole chunks, so that
// they never cut a doubled 0xFF in two. A gathering line adds to its chunk
// until it is full; what was written of it is dropped first.
void fill_in_flight(line_link& line, port_state& port) {
    if (on_its_way(line) > 0 && !line.gathers) return;
    if (line.gathers && port.urgent >= 0) return;   // XON or XOFF goes first, on its own
    line.in_flight.erase(line.in_flight.begin(), line.in_flight.begin() + long(line.in_flight_at));
    line.in_flight_at = 0;
    line.in_flight.insert(line.in_flight.end(), line.replies.begin(), line.replies.end());
    line.replies.clear();
    size_t chunk = chunk_of(line);
    if (!line.telnet) {
        // Nothing to escape: the queue's bytes go across as they stand.
        size_t at = line.in_flight.size();
        if (at >= chunk) return;
        uint8_t run[GATHER_CHUNK];   // copied once, never cleared first
        size_t taken = port_take_run(port, run, chunk - at);
        line.in_flight.insert(line.in_flight.end(), run, run + taken);
        if (taken > 0 || port.urgent < 0) return;
    }
    int byte;
    while (line.in_flight.size() < chunk && (byte = port_take_for_transmitter(port)) >= 0) {
        if (line.telnet)
            telnet_escape(uint8_t(byte), line.in_flight);
        else
            line.in_flight.push_back(uint8_t(byte));
    }
}

// Writes chunk after chunk while the line says it can take more, so that one
// pass empties the whole queue onto a line that keeps up. A gathering line
// writes a chunk only once it is full, unless the door is about to wait.
void transmit(line_link& line, port_state& port, bool handing_over) {
    for (;;) {
        // On a telnet line a write may stop inside a command or a doubled 0xFF:
        // XON and XOFF wait for the rest rather than cut into it. What is only
        // gathered, not begun, is no obstacle.
        bool between_chunks = !line.telnet || !line.cut;
        if (port.urgent >= 0 && between_chunks && !send_urgent(line, port)) return;
        if (paused(port)) return;   // what is on its way waits with the queue
        fill_in_flight(line, port);
        size_t left = on_its_way(line);
        // The rest of a write that stopped short goes at once: an XON or XOFF may wait on it.
        if (left == 0 || (!handing_over && !line.cut && left < chunk_of(line))) return;
        long n = platform_line_write(line.port, line.in_flight.data() + line.in_flight_at, left);
        if (n < 0) {
            lose_carrier(line);
            return;
        }
        line.in_flight_at += size_t(n);
        if (n == 0) return;   // nothing taken: nothing cut, nor made whole
        line.cut = size_t(n) < left;
        // A short write need not mean a full line (one written a small piece
        // at a time takes no more at once): the line's look says.
        if (!wants_to_send(line, port)) return;
        if (!(platform_line_wait(line.port, LINE_WRITABLE, 0) & LINE_WRITABLE)) return;
    }
}

// Everything on its way is lost with the line, even what an XOFF held back.
void discard_output(line_link& line, port_state& port) {
    line.in_flight.clear();
    line.in_flight_at = 0;
    line.cut = false;
    port_flush_tx(port);
    port.urgent = -1;
    line.replies.clear();
}

}  // namespace

bool wants_to_send(const line_link& line, const port_state& port) {
    // Our XON or XOFF behind the rest of a cut telnet write, on a line the
    // caller holds, can go nowhere until he lets us go: no wait spins on it.
    if (port.urgent >= 0) return !(line.telnet && line.cut && paused(port));
    if (paused(port)) return false;
    return on_its_way(line) > 0 || port.tx.count > 0 || !line.replies.empty();
}

void link_start_telnet(line_link& line, bool on) {
    line.telnet = on;
    line.talk = telnet_state{};
    line.replies.clear();
    if (on) telnet_offer(line.talk, line.replies);
}

int link_modem_lines(const line_link& line) {
    return line.hung_up ? 0 : platform_line_modem_lines(line.port);
}

namespace {

// What the UART's interrupt did since the driver was last called. A gathering
// line that is not handed over only gathers the queue on its way, and asks the
// line to take bytes only when a chunk is full or an XON or XOFF must go.
bool move_bytes(line_link& line, port_state& port, bool console, int ms, bool handing_over) {
    // The BBS has taken the line back: whatever the descriptor still accepts,
    // no caller reads it now, and no wait may hold the door on it.
    if (platform_hangup_seen()) lose_carrier(line);
    bool writes = wants_to_send(line, port);
    if (!handing_over && !line.hung_up) {
        fill_in_flight(line, port);
        writes = port.urgent >= 0 || (!paused(port) && on_its_way(line) >= chunk_of(line));
    }
    int watch = console ? CONSOLE_KEY : 0;
    if (!line.hung_up) watch |= LINE_READABLE | (writes ? LINE_WRITABLE : 0);
    int found = platform_line_wait(line.port, watch, ms);
    if (found & LINE_READABLE) receive(line, port);
    if (found & LINE_GONE) lose_carrier(line);
    if ((found & LINE_WRITABLE) && !line.hung_up) transmit(line, port, handing_over);
    if (line.hung_up) discard_output(line, port);
    port_set_modem_lines(port, link_modem_lines(line));
    return found & CONSOLE_KEY;
}

}  // namespace

// A wait (of any length, or the console's) is where the door hands over what
// it has gathered: the caller sees everything before the door sits waiting.
bool pump(line_link& line, port_state& port, bool console, int ms) {
    return move_bytes(line, port, console, ms, !line.gathers || console || ms > 0);
}

void hand_over(line_link& line, port_state& port) { move_bytes(line, port, false, 0, true); }

void drain_before_close(line_link& line, port_state& port) {
    double until = platform_seconds() + 1;
    while (!line.hung_up && wants_to_send(line, port) && platform_seconds() < until)
        pump(line, port, false, 50);
}
