// serial.cpp: the port driver's operations: the table of four ports, each a
// port's queues and flow control (queues.cpp) over a platform line, whose bytes
// are moved (pump.cpp) whenever the driver is called or a wait polls.
#include "serial/serial.h"

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/line.h"
#include "serial/pump.h"
#include "serial/queues.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

namespace {

struct open_line {
    port_state state;
    line_link line;
};

std::unique_ptr<open_line> table[4];
bool exit_hook_set = false;

// The built-in settings of the PC's four ports (base, interrupt mask bit,
// vector); those of COM3 and COM4 may be changed. Kept for the operation that
// sets them: no line here is reached through them.
struct port_setting {
    unsigned base, mask_bit, vector;
};
port_setting settings[4] = {{0x3F8, 0x10, 0x0C}, {0x2F8, 0x08, 0x0B},
                            {0x3E8, 0x10, 0x0C}, {0x2E8, 0x08, 0x0B}};

// What the drop file said of each port's line, and why each last failed to open.
std::string drop_file_address[4];
std::string open_failure[4];

std::string address_of(int port) {
    if (!serial_port_named(port) && !drop_file_address[port - 1].empty())
        return drop_file_address[port - 1];
    return platform_line_address(port);
}

// The system's reason in words a sysop can act on.
std::string reason_for(const std::string& address, int error) {
    if (address.rfind("fd:", 0) == 0 && error == ENOENT) return "no descriptor was handed over";
    if (error == EBADF) return "no such descriptor is open";
    if (error == ENOTTY) return "not a serial line, terminal or socket";
    return std::strerror(error);
}

void note_failure(int port, const std::string& address) {
    int error = errno;
    open_failure[port - 1] = address + ": " + reason_for(address, error);
}

open_line* find(int port) {
    if (port < 1 || port > 4) return nullptr;
    return table[port - 1].get();
}

// Finds an open port and moves whatever bytes are ready, as the UART's
// interrupt would have done meanwhile.
open_line* pumped(int port) {
    open_line* o = find(port);
    if (o) pump(o->line, o->state, false, 0);
    return o;
}

bool valid_codes(int parity, int data_bits, int stop_bits) {
    bool parity_ok = parity == 0 || parity == 0x08 || parity == 0x18 || parity == 0x28 ||
                     parity == 0x38;
    return parity_ok && data_bits >= 0 && data_bits <= 3 && (stop_bits == 0 || stop_bits == 4);
}

bool set_line(int port, unsigned baud, int parity, int data_bits, int stop_bits) {
    return valid_codes(parity, data_bits, stop_bits) &&
           platform_line_set(port, baud, parity, data_bits, stop_bits);
}

// Bytes the driver has accepted still reach the caller before the line is let go.
void close_line(int port, bool drop_dtr) {
    open_line* o = table[port - 1].get();
    drain_before_close(o->line, o->state);
    platform_line_close(port, drop_dtr);
    table[port - 1].reset();
}

}  // namespace

int serial_open(int port, unsigned baud, int parity, int data_bits, int stop_bits,
                unsigned rx_size, unsigned tx_size, bool raise_dtr_rts) {
    if (port < 1 || port > 4) return -1;
    if (find(port)) close_line(port, false);   // opened again: the old line is let go first
    auto o = std::make_unique<open_line>();
    std::string address = address_of(port);
    open_failure[port - 1].clear();
    if (!port_init(o->state, rx_size, tx_size, raise_dtr_rts)) {
        open_failure[port - 1] = address + ": queue sizes refused";
        return -1;
    }
    if (!platform_line_open(port, address)) {
        note_failure(port, address);
        return -1;
    }
    o->line.port = port;
    o->line.gathers = platform_line_gathers(port);
    if (!set_line(port, baud, parity, data_bits, stop_bits)) {
        note_failure(port, address);
        platform_line_close(port, false);
        return -1;
    }
    o->state.seven_bits = data_bits < 3;
    platform_line_set_dtr_rts(port, raise_dtr_rts);
    link_start_telnet(o->line, platform_line_telnet(port));
    // The lines as they are at open, with no changes marked.
    o->state.modem_status = uint16_t(link_modem_lines(o->line));
    hand_over(o->line, o->state);   // a telnet client hears the offer at once
    table[port - 1] = std::move(o);
    if (!exit_hook_set) {
        std::atexit(serial_close_all);
        // What the caller was shown before a pause reaches him during it.
        platform_before_pause(serial_hand_over_all);
        exit_hook_set = true;
    }
    return port;
}

int serial_set_line(int port, unsigned baud, int parity, int data_bits, int stop_bits) {
    open_line* o = find(port);
    if (!o) return -1;
    if (!set_line(port, baud, parity, data_bits, stop_bits)) return -1;
    o->state.seven_bits = data_bits < 3;
    return 0;
}

int serial_set_flow(int port, bool xon_xoff) {
    open_line* o = find(port);
    if (!o) return -1;
    port_set_flow(o->state, xon_xoff);
    pump(o->line, o->state, false, 0);
    return 0;
}

int serial_close(int port, bool drop_dtr) {
    if (!find(port)) return -1;
    close_line(port, drop_dtr);
    return 0;
}

void serial_hand_over_all() {
    for (int port = 1; port <= 4; ++port)
        if (open_line* o = find(port)) hand_over(o->line, o->state);
}

void serial_close_all() {
    for (int port = 1; port <= 4; ++port)
        if (find(port)) close_line(port, true);
}

int serial_send(int port, int byte) {
    open_line* o = find(port);
    if (!o) return -1;
    // A full queue may have room once the line has taken what it can.
    if (port_send(o->state, byte) != 0) {
        pump(o->line, o->state, false, 0);
        if (port_send(o->state, byte) != 0) return -1;
    }
    pump(o->line, o->state, false, 0);   // the transmitter starts when it is idle
    return 0;
}

int serial_send_run(int port, const unsigned char* bytes, int n) {
    open_line* o = find(port);
    if (!o) return -1;
    int queued = port_send_run(o->state, bytes, n);
    while (queued < n) {
        pump(o->line, o->state, false, 0);   // the line takes what it can to make room
        int more = port_send_run(o->state, bytes + queued, n - queued);
        if (more == 0) break;
        queued += more;
    }
    pump(o->line, o->state, false, 0);
    return queued;
}

int serial_tx_count(int port) {
    open_line* o = pumped(port);
    return o ? o->state.tx.count : -1;
}

int serial_tx_queued(int port) {
    open_line* o = find(port);
    return o ? o->state.tx.count : -1;
}

int serial_rx_count(int port) {
    open_line* o = pumped(port);
    return o ? o->state.rx.count : -1;
}

int serial_read(int port) {
    open_line* o = pumped(port);
    if (!o) return -1;
    int byte = port_read(o->state);
    if (o->state.urgent >= 0) pump(o->line, o->state, false, 0);   // the XON goes out now
    return byte;
}

int serial_peek(int port) {
    open_line* o = pumped(port);
    return o ? port_peek(o->state) : -1;
}

int serial_flush_rx(int port) {
    open_line* o = pumped(port);
    if (!o) return -1;
    port_flush_rx(o->state);
    return 0;
}

int serial_flush_tx(int port) {
    open_line* o = find(port);
    if (!o) return -1;
    port_flush_tx(o->state);
    return 0;
}

int serial_modem_status(int port) {
    open_line* o = pumped(port);
    return o ? port_modem_status(o->state) : -1;
}

int serial_wait_for(int port, int byte) {
    open_line* o = pumped(port);
    if (!o) return -1;
    for (;;) {
        int got;
        while ((got = port_read(o->state)) >= 0)
            if (got == byte) return byte;
        if (o->line.hung_up) return -1;   // it will never come now
        pump(o->line, o->state, false, 1000);
    }
}

int serial_discard(int port, int n) {
    open_line* o = pumped(port);
    return o ? port_discard(o->state, n) : -1;
}

int serial_take_paused(int port) {
    open_line* o = pumped(port);
    if (!o) return -1;
    int was = port_take_paused(o->state);
    pump(o->line, o->state, false, 0);
    return was;
}

int serial_take_xoff_sent(int port) {
    open_line* o = pumped(port);
    return o ? port_take_xoff_sent(o->state) : -1;
}

int serial_set_port(int port, unsigned base, unsigned mask_bit, unsigned vector) {
    if (port != 3 && port != 4) return -1;
    port_setting& s = settings[port - 1];
    if (base) s.base = base;
    if (mask_bit) s.mask_bit = mask_bit;
    if (vector) s.vector = vector;
    return 0;
}

int serial_probe(int port, unsigned& divisor, unsigned& line_control) {
    if (port < 1 || port > 4) return -1;
    return platform_line_probe(address_of(port), divisor, line_control);
}

std::string serial_line_address(int port) { return port >= 1 && port <= 4 ? address_of(port) : ""; }

void serial_use_address(int port, const char* address) {
    if (port >= 1 && port <= 4) drop_file_address[port - 1] = address ? address : "";
}

bool serial_port_named(int port) { return platform_line_named(port); }

std::string serial_open_failure(int port) {
    if (port < 1 || port > 4) return "no such port";
    return open_failure[port - 1];
}

int serial_wait_sent(int port, int count, int ms) {
    open_line* o = find(port);
    if (!o) return -1;
    // A held line is watched for the XON, a full one for room, each look no
    // longer than what is left of the wait.
    double end = platform_seconds() + ms / 1000.0;
    for (;;) {
        hand_over(o->line, o->state);
        if (o->state.tx.count <= count || o->line.hung_up) return o->state.tx.count;
        // Whole milliseconds, rounded: a wait on the clock ends at its time.
        int slice = int((end - platform_seconds()) * 1000.0 + 0.5);
        if (slice <= 0) return o->state.tx.count;
        pump(o->line, o->state, false, slice);
    }
}

bool serial_carrier_asked(int port) {
    open_line* o = find(port);
    return o && !o->line.hung_up && platform_line_carrier_asked(o->line.port);
}

void serial_wait(int port, int ms) {
    open_line* o = find(port);
    if (!o) {
        platform_console_wait_key(ms);
        return;
    }
    // The wait ends early for a received byte, a local key, or a signal. Each
    // slice asks a millisecond more than is left, so that it never ends before
    // its time on the clock.
    double end = platform_seconds() + ms / 1000.0;
    for (;;) {
        double left = end - platform_seconds();
        int slice = left > 0 && ms > 0 ? int(left * 1000.0) + 1 : 0;
        bool key = pump(o->line, o->state, true, slice);
        if (key || o->state.rx.count > 0 || slice == 0 || platform_hangup_seen()) return;
        if (platform_seconds() >= end) return;
    }
}
