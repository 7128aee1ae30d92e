// console.h: the sysop's screen and keyboard, and the signals that mean the
// BBS has taken the line back (console.cpp). The terminal layer (term/) alone
// writes and reads the console; main starts and restores it; the drop-file
// readers and the world's load give a sysop's hint; the serial driver, the
// key waits and the start-up read the hang-up mark; tests install a scripted
// console (console_script.h).
#pragma once

#include <cstddef>
#include <string>

// What a console backend does; the real one is the terminal on stdin/stdout,
// tests install a scripted one. Keys are bytes 0-255.
struct console_backend {
    void (*write)(const char* text, size_t n);   // raw bytes to the screen
    void (*set_attr)(int attribute);            // PC text attribute, blink included
    void (*clear)();                            // clear the screen, cursor home
    void (*bell)();                             // ring the bell once
    int  (*read_key)();                         // a waiting key, KEY_NONE or KEY_EOF
    void (*wait_key)(int ms);                   // block until a key waits or ms pass
    void (*flush_keys)();                       // drop every waiting key
    int  (*poll_fd)();                          // descriptor to poll for keys, or -1
};

constexpr int KEY_NONE = -1;   // no key is waiting
constexpr int KEY_EOF  = -2;   // the keyboard has ended (a pipe ran dry)

// Installs a console backend; nullptr restores the terminal backend.
// Called by main (never) and by tests.
void platform_console_use(const console_backend* backend);

// Puts the terminal into raw mode and installs the signal handlers; the terminal
// is put back by platform_console_restore, which main and every signal path run.
void platform_console_start();
void platform_console_restore();

// Silences the local screen: used when standard output is the caller's line.
void platform_console_silence(bool silent);
bool platform_console_silenced();

// True when standard input is a terminal: the sysop started the door by hand
// (a BBS running a stdio door hands it a pipe or a socket).
bool platform_stdin_is_terminal();
// One line of help for a sysop who started the door by hand, on standard
// error; nothing when the console is the caller's line (or a port's line is
// named "stdio", so that it will be) or stderr is no terminal.
void platform_hint(const char* line);
// One line for the sysop on standard error (a BBS keeps it in its own log),
// never where the caller would read it: not when the console is his line, nor
// when standard error is the same file as `caller_line` (the address of his
// line: "stdio", "fd:N" or a device; "" for a local game).
void platform_tell_sysop(const char* line, const std::string& caller_line);

// One line of the sysop's log on standard error, for a tool whose log is its
// error output (call/'s sysop_log once log_to_stderr_as has named the tool).
void platform_error_line(const char* line);

// Called by the terminal layer (term/) only.
void platform_console_write(const char* text, size_t n);
void platform_console_set_attr(int attribute);
void platform_console_clear();
void platform_console_bell();
int  platform_console_read_key();
void platform_console_wait_key(int ms);
void platform_console_flush_keys();
int  platform_console_poll_fd();
// Sends on what the screen holds back; the key waits and the way out do it
// themselves, the pauses call it.
void platform_console_flush();

// ---------------------------------------------------------------------------
// Signals: SIGHUP and SIGTERM (and SIGINT) mean the BBS has taken the line back.
// ---------------------------------------------------------------------------

// True once SIGHUP, SIGTERM or SIGINT has arrived. Read by the carrier watch and the
// key wait, which end the session through leave_door.
bool platform_hangup_seen();
// Installs the handlers that turn SIGHUP, SIGTERM and SIGINT into the hang-up
// mark (and unblocks them), and ignores SIGPIPE. Run by the door before any
// other code of its own, and again by platform_console_start.
void platform_catch_signals();
// Sets or clears the hang-up mark; tests and the line backends use it.
void platform_set_hangup(bool seen);
// A descriptor that is readable from the hang-up on, for a wait that sleeps to
// watch beside its own (a signal just before its poll would not cut it short):
// -1 when there is none. Asked by the line backends and the keyboard's wait.
int platform_hangup_fd();
