// output.cpp: every character the game shows goes through here, to the
// sysop's screen and, for a remote caller, down the line, with the watchdogs
// that end a call whose line has stalled or dropped.
#include "term/term.h"

#include "call/call.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "serial/serial.h"
#include "term/letters.h"

#include <cstdio>
#include <cstring>

caller_facts term_caller;

namespace {

// The built line of one print_text; longer text goes out in several.
constexpr int BUILT_LINE = 95;

// The watchdogs count whole seconds of the session clock, as the tick clock
// did: "more than 5 seconds" is a difference of two truncated readings.

// A line that a watchdog has given up on takes no more output: the goodbye
// of the saving exit goes to the local screen alone, so it cannot stall on the
// same line and end the call again from within.
[[noreturn]] void give_up_on_the_line() {
    log_call_end("The caller's line stalled; the call ended.");
    door.carrier_gone = true;
    end_call();
}

// The BBS has taken the line back (its hang-up signal): no wait for the
// caller's terminal goes on, and what is still to be shown is for the
// sysop's screen alone.
bool line_taken_back() {
    if (!platform_hangup_seen()) return false;
    if (!door.carrier_gone) carrier_lost();   // the hang-up goes in the log once
    door.carrier_gone = true;
    return true;
}

// The line's end of every print_text: the caller's screen stays in step with
// the game; a queue that will not drain to 10 characters in more than 5
// seconds is a dead line, and the call ends as a hang-up does, saved: what
// the call already wrote (a contract, a pigeon) and what it cost the caller
// stand together, and holding XOFF undoes nothing of a call.
void drain_line() {
    if (serial_tx_queued(door.port) <= 10) return;   // the run's own pump sent it
    int32_t start = now_seconds();
    // The wait watches the line: the caller's XON, or room on it, goes on at once.
    while (serial_tx_count(door.port) > 10) {
        serial_wait_sent(door.port, 10, 200);
        if (line_taken_back()) return;
        if (now_seconds() - start > 5) {
            if (!door.leaving) give_up_on_the_line();
            door.carrier_gone = true;   // the goodbye is lost with the line
            return;
        }
    }
}

// send_char's hold: above this many queued characters it waits for the
// caller's terminal to catch up.
constexpr int HOLD_ABOVE = 100;

// A run of characters for the caller, as send_char would send them one by one
// but queued together and the line pumped once per run. A character that
// send_char would send without holding (the queue at most HOLD_ABOVE before
// it) still goes so; from the first that it would hold on, each goes through
// send_char itself, with its watchdogs.
void send_run(const char* text, int n) {
    unsigned char mask = door.ansi ? 0xFF : 0x7F;
    unsigned char run[BUILT_LINE];
    int i = 0;
    while (i < n) {
        // What the queue held when last pumped is enough when the whole run
        // fits under the hold; else the line is pumped to see what it took.
        int queued = serial_tx_queued(door.port);
        if (HOLD_ABOVE + 1 - queued < n - i) queued = serial_tx_count(door.port);
        int room = HOLD_ABOVE + 1 - queued;
        if (room <= 0) {
            send_char((unsigned char)text[i++]);
            continue;
        }
        int k = n - i < room ? n - i : room;
        if (k > BUILT_LINE) k = BUILT_LINE;
        for (int j = 0; j < k; ++j) run[j] = (unsigned char)text[i + j] & mask;
        int taken = serial_send_run(door.port, run, k);
        if (taken <= 0) {
            send_char((unsigned char)text[i++]);   // a full queue: its watchdog decides
            continue;
        }
        i += taken;
    }
}

// The caller's terminal keeps the colour last sent to it: set_color only
// notes the colour wanted, and its sequence goes down the line just ahead of
// the next thing shown, and only when it differs from what he has. Screens
// that choose a colour and then show nothing in it cost no bytes.
void send_wanted_colour() {
    int want = term_session.colour_wanted;
    if (!door.ansi || want < 0 || want == term_session.colour_sent) return;
    term_session.colour_sent = want;
    char seq[24];
    color_sequence(want, seq, sizeof seq);
    send_run(seq, int(std::strlen(seq)));
}

void send_built(const char* line, int n) {
    platform_console_write(line, size_t(n));
    if (!door.remote || door.carrier_gone) return;
    if (carrier_lost()) {
        door.carrier_gone = true;   // from now on the session's output is local only
        return;
    }
    if (n > 0) send_wanted_colour();
    send_run(line, n);
    // A text that carries sequences of its own (a sysop's ANSI art) leaves the
    // terminal in a colour we do not know: the next choice is sent again.
    if (std::memchr(line, 0x1B, size_t(n))) term_session.colour_sent = -1;
    drain_line();
}

}  // namespace

void print_text(const char* text) {
    char line[BUILT_LINE + 1];
    int n = 0;
    char previous = 0;
    const unsigned char mask = door.ansi ? 0xFF : 0x7F;
    for (const char* p = text; *p; ++p) {
        // A run up to the next newline is copied whole, in the same pieces as
        // byte by byte; on a 7-bit line a byte that masks to a newline ends it.
        const char* end = strchrnul(p, '\n');
        while (p < end) {
            if (n == BUILT_LINE) {
                send_built(line, n);
                n = 0;
            }
            int k = end - p < BUILT_LINE - n ? int(end - p) : BUILT_LINE - n;
            for (int j = 0; j < k; ++j) line[n + j] = char((unsigned char)p[j] & mask);
            if (mask != 0xFF && k > 0)
                if (const void* nl = std::memchr(line + n, '\n', size_t(k))) {
                    k = int(static_cast<const char*>(nl) - (line + n));
                    end = p + k;
                }
            n += k;
            p += k;
            // Taken here: a full line sent just before a masked line feed
            // leaves nothing of the run in `line`.
            if (k > 0) previous = line[n - 1];
        }
        if (!*p) break;
        char c = char((unsigned char)*p & mask);
        if (c == '\n' && previous != '\r') {
            if (n + 2 > BUILT_LINE) {
                send_built(line, n);
                n = 0;
            }
            line[n++] = '\r';
        }
        if (n + 1 > BUILT_LINE) {
            send_built(line, n);
            n = 0;
        }
        line[n++] = c;
        previous = c;
    }
    if (n > 0 || *text == '\0') send_built(line, n);
}

void print_fmt(const char* format, ...) {
    char buffer[82];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    print_text(buffer);
}

void center_fmt(const char* format, ...) {
    char buffer[82];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    center(buffer);
}

void centred_line(const char* text, int width, char* out, int size) {
    int len = int(std::strlen(text));
    if (len + 2 >= width || width + 1 > size) {
        std::snprintf(out, size_t(size), "%s\r\n", text);
        return;
    }
    int pad = (width - len) / 2;
    int n = 0;
    for (int i = 0; i < pad; ++i) out[n++] = ' ';
    std::memcpy(out + n, text, size_t(len));
    n += len;
    while (n <= width - 3) out[n++] = ' ';
    out[n++] = '\r';
    out[n++] = '\n';
    out[n] = '\0';
}

void center(const char* text) {
    if (std::strlen(text) + 2 >= door.line_width) {
        print_fmt("%s\r\n", text);
        return;
    }
    char line[81 + 2];
    centred_line(text, door.line_width, line, sizeof line);
    print_text(line);
}

void color_sequence(int attribute, char* out, int size) {
    // The blink form leaves out the reset, as callers' terminals have always seen it.
    static const char* const colour[8] = {"30;", "34;", "32;", "36;", "31;", "35;", "33;", "37;"};
    std::snprintf(out, size_t(size), "\033[%s%s%s40m", (attribute & 0x80) ? "5;" : "0;",
                  (attribute & 0x08) ? "1;" : "", colour[attribute & 7]);
}

void set_color(int attribute) {
    if (!door.ansi) return;
    platform_console_set_attr(attribute);
    term_session.colour_wanted = attribute;
}

namespace {

// The sysop sees who is playing: the caller's name in parentheses.
void local_name_line() {
    char line[48];
    std::string name = term_caller.bbs_name ? readable_name(term_caller.bbs_name(), false) : "";
    int n = std::snprintf(line, sizeof line, "(%s)\r\n", name.c_str());
    platform_console_write(line, size_t(n));
}

}  // namespace

void print_local(const char* text) {
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') platform_console_write("\r", 1);
        platform_console_write(p, 1);
    }
}

void clear_screen() {
    platform_console_clear();
    if (!door.remote) return;
    if (carrier_lost() && !door.leaving) end_call();
    // A clear paints the screen in the chosen colour's background.
    if (!door.carrier_gone) send_wanted_colour();
    if (!door.ansi) {
        for (int i = 0; i < 24; ++i) print_text("\n");
        local_name_line();
        return;
    }
    local_name_line();
    // The home is sent with the clear: the ANSI terminals of old homed the
    // cursor on a clear, but xterm, PuTTY and tmux leave it where it was, and
    // every screen would begin in the lower half with its top scrolled away.
    // A queue well under the hold takes the characters as one run: none of
    // them would wait, nor be refused.
    const char* clear = "\033[2J\033[H";
    const int length = 7;
    int taken = 0;
    if (serial_tx_queued(door.port) + length <= HOLD_ABOVE)
        taken = serial_send_run(door.port, (const unsigned char*)clear, length);
    if (taken == length) return;
    int32_t start = now_seconds();
    int32_t now = start;
    for (const char* p = clear + (taken > 0 ? taken : 0); *p; ++p) {
        if (serial_tx_count(door.port) > 100)
            while (serial_tx_count(door.port) >= 80 && now - start < 6) {
                serial_wait_sent(door.port, 79, 10);
                if (line_taken_back()) return;
                now = now_seconds();
            }
        if (now - start > 5 && !door.leaving) give_up_on_the_line();
        for (;;) {
            int refused = serial_send(door.port, (unsigned char)*p);
            now = now_seconds();
            if (now - start > 6 && !door.leaving) give_up_on_the_line();
            if (refused == 0) break;
            if (now - start > 6) break;   // leaving: give up on the stalled line
            serial_wait_sent(door.port, serial_tx_count(door.port) - 1, 10);
            if (line_taken_back()) return;
        }
    }
}

void send_char(int c) {
    send_wanted_colour();
    int mask = door.ansi ? 0xFF : 0x7F;
    int32_t start = now_seconds();
    if (serial_tx_count(door.port) > 100) {
        // The clock is read before each pause: a queue that drains in the
        // tenth second still counts as drained in time.
        int32_t now;
        do {
            now = now_seconds();
            int left = serial_wait_sent(door.port, 79, 200);
            if (line_taken_back()) return;
            if (left < 80) break;
        } while (now - start < 10);
        if (now - start > 9) give_up_on_the_line();
    }
    while (serial_send(door.port, c & mask) != 0) {
        carrier_lost();   // its 2-second confirmation slows the retries on a dead line
        if (line_taken_back()) return;
        if (now_seconds() - start > 15) {
            if (!door.leaving) give_up_on_the_line();
            door.carrier_gone = true;   // the goodbye is lost with the line
            return;
        }
        int queued = serial_tx_count(door.port);
        serial_wait_sent(door.port, queued - 1, 50);   // until one byte has gone
    }
}
