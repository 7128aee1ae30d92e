// input.cpp: the caller's keys, from the line and the sysop's keyboard at
// once, with the carrier and idle watch in every wait; single-key choices, line
// input, and the stock replies that many screens share.
#include "term/term.h"

#include "call/call.h"
#include "platform/console.h"
#include "serial/serial.h"
#include "term/letters.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// A key wait sleeps until the next thing due: a key, a hang-up and a line that
// goes wake it, the idle watch says when it has a bell to ring. Only a carrier
// known by asking is looked at each second; the keyboard alone at least each
// minute.
constexpr int CARRIER_LOOK_MS = 1000;
constexpr int LOCAL_WAIT_MS = 60000;

// The keyboard has ended or the BBS has hung up: the call ends as a lost
// carrier would. During the goodbye itself an Enter stands in for the key.
int keyboard_gone() {
    if (platform_hangup_seen())
        log_call_end(HANG_UP_SIGNALLED);
    else
        log_call_end("The local keyboard ended (end of input); the call ended.");
    if (!door.leaving) end_call();
    return '\r';
}

int local_key() {
    for (;;) {
        // Once the BBS has taken the line back, keys still queued no longer count.
        if (platform_hangup_seen()) return keyboard_gone();
        int k = platform_console_read_key();
        if (k >= 0) return k;
        if (k == KEY_EOF) return keyboard_gone();
        platform_console_wait_key(LOCAL_WAIT_MS);
    }
}

int remote_key() {
    int32_t start = now_seconds();
    int32_t last_beep = 0;
    for (;;) {
        serial_wait(door.port, 0);
        // Only a 7-bit line carries a parity bit on top of the character.
        if (serial_peek(door.port) >= 0) return serial_read(door.port) & (door.data_bits == 2 ? 0x7F : 0xFF);
        last_beep = idle_check(start, last_beep);
        if (carrier_lost()) {
            if (!door.leaving) end_call();
            return '\r';   // the goodbye's key waits end with the line
        }
        int k = platform_console_read_key();
        if (k >= 0) return k;
        int sleep = idle_wait_ms(start, last_beep);
        if (serial_carrier_asked(door.port) && sleep > CARRIER_LOOK_MS) sleep = CARRIER_LOOK_MS;
        serial_wait(door.port, sleep);
    }
}

void echo_local(int c) {
    char ch = char(c);
    platform_console_write(&ch, 1);
}

void echo(int c) {
    if (door.remote) send_char(c);
    echo_local(c);
}

void owe(owed_keys& o, int k) {
    if (o.count < 8) o.keys[o.count++] = k;
}
int take_owed(owed_keys& o) {
    int k = o.keys[0];
    std::memmove(o.keys, o.keys + 1, sizeof(int) * size_t(--o.count));
    return k;
}

int next_byte() {
    owed_keys& owed = term_session.bytes;
    if (owed.count > 0) return take_owed(owed);
    return door.remote ? remote_key() : local_key();
}

// A byte beyond ASCII is the lead of a UTF-8 character when the bytes after it
// complete one; else it is a CP437 character of its own, and the bytes read
// after it are keys of their own again. Either way the caller's character
// gives its plain letters, or nothing.
void take_character(int lead) {
    unsigned char bytes[4] = {(unsigned char)lead};
    int length = utf8_length(bytes[0]);
    int n = 1;
    uint32_t character = 0;
    while (n < length) {
        int b = next_byte();
        if (b < 0x80 || b > 0xBF) {
            owe(term_session.bytes, b);
            break;
        }
        bytes[n++] = (unsigned char)b;
    }
    if (length > 0 && n == length) character = utf8_character(bytes, length);
    if (character == 0) {
        // Put back in front what was read after the lead, in order.
        owed_keys again{};
        for (int i = 1; i < n; ++i) owe(again, bytes[i]);
        while (term_session.bytes.count > 0) owe(again, take_owed(term_session.bytes));
        term_session.bytes = again;
        character = cp437_character(bytes[0]);
    }
    for (const char* p = plain_letters(character); *p; ++p) owe(term_session.letters, (unsigned char)*p);
}

}  // namespace

term_state term_session;

void reset_term_session() { term_session = term_state{}; }

int get_key() {
    for (;;) {
        if (term_session.letters.count > 0) {
            term_session.last_was_cr = false;
            return take_owed(term_session.letters);
        }
        int raw = next_byte();
        if (raw >= 0x80 && raw <= 0xFF) {
            take_character(raw);
            continue;
        }
        // Terminals end a line with CR, CR LF, CR NUL or a lone LF: all are one
        // Enter. DEL is the backspace of most of them.
        bool after_cr = term_session.last_was_cr;
        term_session.last_was_cr = raw == '\r';
        if (after_cr && (raw == '\n' || raw == 0)) continue;
        if (raw == '\n') return '\r';
        if (raw == 0x7F) return 8;
        return raw;
    }
}

int get_key_echo() {
    int key = get_key();
    if (door.remote) {
        send_char(key);
        if (key == '\r') send_char('\n');
    }
    echo_local(key);
    if (key == '\r') echo_local('\n');
    return key;
}

int get_choice(const char* allowed, int default_choice) {
    int answer;
    for (;;) {
        int key = get_key();
        if (key == '\r' && default_choice != 0) {
            answer = default_choice;
            break;
        }
        int lower = std::tolower(key);
        if (key > 0 && std::strchr(allowed, lower)) {
            answer = key;
            break;
        }
    }
    echo(answer);
    print_text("\n");
    return std::tolower(answer);
}

void input_line(char* buffer, int max) {
    int count = 0;
    for (;;) {
        int key = get_key();
        if (key < 8 || key > 126) continue;
        if (key == 8 && count == 0) continue;
        if (key == '\r') {
            buffer[count] = '\0';
            print_text("\n");
            return;
        }
        echo(key);
        if (key == 8) {
            echo(' ');
            echo(8);
            --count;
        } else if (count < max) {
            buffer[count++] = char(key);
        } else {
            // The line is full: the key just echoed is wiped again and dropped.
            echo(8);
            echo(' ');
            echo(8);
        }
    }
}

void press_a_key() {
    const char* prompt = "<<*>> Press a Key <<*>>";
    int pos = (door.line_width - 23) / 2;
    if (pos < 0) pos = 0;
    char line[128];
    std::memset(line, ' ', size_t(pos));
    std::strcpy(line + pos, prompt);
    set_color(11);
    print_text(line);
    get_key();
    std::memset(line + pos, ' ', 24);
    line[pos + 24] = '\0';
    print_text("\r");
    print_text(line);
    print_text("\r");
}

void jest_reply() {
    set_color(6);
    if (term_caller.is_monarch && term_caller.is_monarch())
        print_text("Your Majesty, this low humour doth not become thee!\n");
    else
        print_text("Thy wit draws thee ever closer to the headsman's axe!\n");
    press_a_key();
}

void rogue_rebuke() {
    print_text("\n");
    set_color(14);
    print_text("Thou art a Rogue and a Scoundrel!\n");
    print_text("Away with thee!  Guards!  Guards!\n");
    set_color(15);
    show_text_message(0, "FOURLETTER", false);
    print_text("\n");
}

long read_number(int max, bool line_end) {
    char line[NUMBER_DIGITS + 1] = {};
    input_line(line, max < NUMBER_DIGITS ? max : NUMBER_DIGITS);
    if (line_end) print_text("\n");
    return std::strtol(line, nullptr, 10);
}
