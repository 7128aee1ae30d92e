// line_script.cpp: the scripted line: the caller's bytes in a queue, the door's
// bytes in a record, waits that pass on the scripted clock.
#include "platform/line_script.h"

#include "platform/clock_script.h"

#include <algorithm>
#include <cstdint>
#include <deque>

namespace {

// Plays the caller's end of a line in memory, so that the driver can be run with no device. One
// shared record holds it all: the script_line_ functions set the caller's side and read back the
// results, while the s_ functions, reached through the backend table, consume typed bytes and
// record what the door does. script_line_start must come first, since it both resets the record
// and installs the table.
struct caller_end {
    std::deque<unsigned char> typed;   // not yet read by the door
    std::string sent;                  // everything the door wrote
    size_t room = SIZE_MAX;            // what the line takes before it is full
    size_t piece = SIZE_MAX;           // the most one write takes
    bool hung_up = false;
    int modem_lines = LINE_UP;
    int port = 0;                      // open on this port, or 0
    bool dtr = false;
    unsigned baud = 0;
    long writes = 0;
    bool gathers = false;
    bool carrier_asked = true;
    long sleeps = 0;                   // waits that were given time to pass
};

caller_end caller;

bool s_open(int port, const std::string& address) {
    if (caller.port != 0 || address == "missing") return false;
    caller.port = port;
    return true;
}

bool s_set(int, unsigned baud, int, int, int) {
    // A speed of 0 means "leave it", so the last real speed stays on record.
    if (baud != 0) caller.baud = baud;
    return true;
}

void s_set_dtr_rts(int, bool raised) { caller.dtr = raised; }

int s_modem_lines(int) { return caller.hung_up ? 0 : caller.modem_lines; }

// A hang-up hides readable and writable, but only when the line itself is watched; CONSOLE_KEY
// alone always yields 0 here.
int ready(int watch) {
    int found = 0;
    bool line = watch & (LINE_READABLE | LINE_WRITABLE);
    if (line && caller.hung_up) return LINE_GONE;
    if ((watch & LINE_READABLE) && !caller.typed.empty()) found |= LINE_READABLE;
    if ((watch & LINE_WRITABLE) && caller.room > 0) found |= LINE_WRITABLE;
    return found;
}

int s_wait(int, int watch, int ms) {
    if (ms > 0) ++caller.sleeps;
    script_clock_wait(ms, [watch] { return ready(watch) != 0; });
    return ready(watch);
}

long s_read(int, unsigned char* bytes, size_t n) {
    // Checked before the queue, so bytes typed but unread at the hang-up are never delivered.
    if (caller.hung_up) return -1;
    size_t got = std::min(n, caller.typed.size());
    for (size_t i = 0; i < got; ++i) {
        bytes[i] = caller.typed.front();
        caller.typed.pop_front();
    }
    return long(got);
}

long s_write(int, const unsigned char* bytes, size_t n) {
    if (caller.hung_up) return -1;
    // Counts writes that take 0 bytes too, but not those refused after a hang-up.
    ++caller.writes;
    // With room 6 and piece 4, a write of 10 takes 4, the next of 6 takes 2, and the third returns
    // 0: full, not gone.
    size_t took = std::min({n, caller.room, caller.piece});
    caller.sent.append(reinterpret_cast<const char*>(bytes), took);
    // SIZE_MAX stands for no limit; subtracting from it would turn it into a finite count.
    if (caller.room != SIZE_MAX) caller.room -= took;
    return long(took);
}

void s_close(int, bool drop_dtr) {
    if (drop_dtr) caller.dtr = false;
    caller.port = 0;
}

int s_probe(const std::string&, unsigned&, unsigned&) { return -1; }

bool s_is_socket(int) { return false; }   // a terminal's line: no telnet on it

bool s_gathers(int) { return caller.gathers; }

bool s_carrier_asked(int) { return caller.carrier_asked; }

// Filled by position, so the order must match the fields of line_backend in line.h.
const line_backend script_backend = {s_open,  s_set,   s_set_dtr_rts, s_modem_lines, s_carrier_asked,
                                     s_wait,  s_read,  s_write,       s_close,
                                     s_probe, s_is_socket, s_gathers};

}  // namespace

void script_line_start() {
    caller = caller_end{};
    platform_line_use(&script_backend);
}

// The record is left as it was, so results can still be read until the next start.
void script_line_stop() { platform_line_use(nullptr); }

void script_line_type(const std::string& bytes) {
    caller.typed.insert(caller.typed.end(), bytes.begin(), bytes.end());
}

std::string script_line_sent() { return caller.sent; }

void script_line_gathers(bool on) { caller.gathers = on; }

std::string script_line_take_sent() {
    std::string s;
    s.swap(caller.sent);
    return s;
}

// Replaces the room left rather than adding to it.
void script_line_room(size_t n) { caller.room = n; }
void script_line_piece(size_t n) { caller.piece = n; }
void script_line_hang_up() { caller.hung_up = true; }
void script_line_set_modem_lines(int lines) { caller.modem_lines = lines; }
void script_line_carrier_asked(bool asked) { caller.carrier_asked = asked; }
long script_line_sleeps() { return caller.sleeps; }
int script_line_port() { return caller.port; }
bool script_line_dtr() { return caller.dtr; }
unsigned script_line_baud() { return caller.baud; }
long script_line_writes() { return caller.writes; }
