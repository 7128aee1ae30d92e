// term.h: everything shown to and read from the caller: output to the local
// screen and the line, keys and lines, the stock replies, the keyed narration
// blocks, whole text files, the help viewer and the fatal exits for missing data.
// Game code talks to the caller through these alone.
#pragma once

#include <cstdarg>
#include <cstdint>

// ---- who the caller is -------------------------------------------------------

// What the terminal must know of the caller's record, which lives above it: his
// BBS name for the sysop's name line under every cleared screen, and whether he
// wears the crown (the jest's form of address). The world installs these when it
// is reset; unset, the caller is nameless and no monarch.
struct caller_facts {
    const char* (*bbs_name)();
    bool (*is_monarch)();
};
extern caller_facts term_caller;

// The terminal's flags for one call; reset_term_session starts them.
// Keys read ahead of the waits they answer, oldest first.
struct owed_keys {
    int keys[8];
    int count;
};
struct term_state {
    bool last_was_cr;   // the last key read was a CR: a LF or NUL after it is the same Enter
    owed_keys bytes;    // read while looking for the rest of a UTF-8 character that was none
    owed_keys letters;  // the rest of a character's plain letters (the second s of the sharp s)
    int colour_wanted = -1;   // the attribute last chosen for the caller, -1 none yet
    int colour_sent = -1;     // the one his terminal shows now, -1 not known
};
extern term_state term_session;
void reset_term_session();

// ---- output -----------------------------------------------------------------

// Writes text to the local screen and, when remote, to the caller: "\n" goes out
// as CR LF, 7 bits only without ANSI; each call ends by draining the line.
void print_text(const char* text);
// Formats with a printf format (into 82 characters at most, cut beyond) and
// prints the result.
void print_fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Prints the text centred on a line of door.line_width columns, then CR LF.
void center(const char* text);
// Formats like print_fmt, then centres the result.
void center_fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Selects a PC text attribute (low bits colour, 8 bright, 128 blink); nothing
// at all without ANSI.
void set_color(int attribute);
// Writes text for the sysop's eyes only: to the local screen, never the line;
// "\n" goes out as CR LF.
void print_local(const char* text);
// Clears the local screen and the caller's.
void clear_screen();
// Sends one character to the caller only, with the stalled-line watchdogs.
void send_char(int c);

// The escape sequence that selects an attribute on an ANSI caller's terminal.
void color_sequence(int attribute, char* out, int size);
// The built line of center(): padded to door.line_width including CR LF.
// Exposed for tests.
void centred_line(const char* text, int width, char* out, int size);

// ---- keys and lines ---------------------------------------------------------

// Waits for one key from the caller or the local keyboard; no echo.
int get_key();
// get_key, then echoes the key (CR as CR LF).
int get_key_echo();
// A key from the allowed lower-case set (Enter gives the default unless it is
// 0), echoed, then a line end. Returns the lower-case form.
int get_choice(const char* allowed, int default_choice);
// Reads at most max characters into buffer (max + 1 bytes) with echo and
// backspace, until Enter.
void input_line(char* buffer, int max);
// The centred "Press a Key" prompt, erased again after any key.
void press_a_key();
// Reads a line of at most `max` characters (never more than NUMBER_DIGITS) as
// a decimal number, 0 when none; with line_end, a line end follows the answer.
constexpr int NUMBER_DIGITS = 15;
long read_number(int max, bool line_end = false);
// The reply to a silly or negative answer.
void jest_reply();
// The rebuke for an offer the caller cannot pay.
void rogue_rebuke();

// ---- the watches of a key wait ------------------------------------------------

// True when a remote caller's carrier has dropped (confirmed after 2 seconds),
// or the BBS has signalled the hang-up.
bool carrier_lost();
// The idle watchdog of one key wait: bells after 2 minutes, the end of the call
// (end_call) after 3.
int32_t idle_check(int32_t start, int32_t last_beep);
// How long a key wait begun at `start` may sleep before idle_check has
// something to do, in milliseconds (at least 1).
int idle_wait_ms(int32_t start, int32_t last_beep);

// ---- text messages and text files -------------------------------------------

// Shows the block under `key` of tv2/textmsg.tvl (0) or tv2/textmsg1.tvl (1);
// a missing file or key stops the program.
void show_text_message(int file_number, const char* key, bool centred);
// Shows a text file; a key from a remote caller stops it.
void show_text_file(const char* path);
// The topic viewer of a help file (a menu page, then topics "* 1 Title").
void show_help_file(const char* path);
// Logs "Failed to open " and the name.
void log_open_failure(const char* name);
// Ends the program for missing or damaged data: a notice, nothing written;
// the exit status is 1 where the BBS gave the door nothing it could use.
[[noreturn]] void stop_program(int status = 0);

// The data directory, "tv2/"; every data file's path starts with it.
extern const char* const DATA_DIR;

// Reads one line of a text file the way DOS text mode did: at most `limit`
// characters, the LF kept when it was reached (also right after a full line),
// a CR before it dropped.
// Answers false at the end of the file.
bool read_text_line(void* file, char* buffer, int limit);
