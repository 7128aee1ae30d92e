// platform.h: the stand-ins for the PC: local console, clock and pauses, the
// system date, signals and the few file services the save needs. Only the files
// of this folder include POSIX headers; everything above calls these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// ---------------------------------------------------------------------------
// Local console: the sysop's screen and keyboard.
// ---------------------------------------------------------------------------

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
// Sets or clears the hang-up mark; tests and the line backends use it.
void platform_set_hangup(bool seen);

// ---------------------------------------------------------------------------
// Clock, pauses, date, seed.
// ---------------------------------------------------------------------------

// Seconds since program start on a monotonic clock, with fractions. Runs
// TV2_CLOCK_SCALE times faster when that test setting is given.
double platform_seconds();
// Sleeps ms milliseconds (scaled like the clock).
void platform_pause_ms(int ms);
// Resets the program-start mark (tests only).
void platform_clock_reset();

// The system date: month 1-12, day 1-31, full year. TV2_DATE (M/D/YYYY)
// overrides it for tests.
void platform_date(int& month, int& day, int& year);
// Seconds since 1 January 1970 for seeding the generator; TV2_SEED overrides.
uint32_t platform_time_seed();

// ---------------------------------------------------------------------------
// Files.
// ---------------------------------------------------------------------------

// The path as given when it exists, else a file in the same directory whose
// name matches without regard to case (BBSes write DORINFO1.DEF or dorinfo1.def);
// the path unchanged when none does.
std::string platform_find_nocase(const std::string& path);

bool platform_file_exists(const std::string& path);
// Size in bytes, or -1 when the file cannot be seen.
long platform_file_size(const std::string& path);
// Deletes a file; true when it is gone afterwards.
bool platform_remove(const std::string& path);
// Renames, replacing the target; false with the reason in `why` on failure.
bool platform_rename(const std::string& from, const std::string& to, std::string* why = nullptr);

// Writes `data` whole to `path` (created or truncated) and flushes it to disk.
// On any failure removes the file and returns false with the reason in `why`.
bool platform_write_durable(const std::string& path, const std::string& data, std::string* why);
// The same, for a file too large to build in memory: `fill` puts up to `room`
// bytes of it at `buf` and returns how many, 0 at its end, or -1 when its
// source failed. The pieces go through one fixed buffer.
bool platform_write_durable_from(const std::string& path, const std::function<long(char* buf, size_t room)>& fill,
                                 std::string* why);
// Makes `from` the new `to` and keeps the previous `to` as `bak`, in the order
// that never leaves `to` missing or partial; then syncs the directory.
bool platform_replace_keeping_backup(const std::string& from, const std::string& to,
                                     const std::string& bak, std::string* why);
// Takes the exclusive lock on `path` (a file or a directory; nothing is
// created) for the rest of the program, waiting up to wait_ms for another holder to let go. False when
// another process still holds it. Called once by the start-up.
bool platform_lock_for_life(const std::string& path, int wait_ms);

// Test hook: the next n durable writes fail as a full disk would.
void platform_fail_next_writes(int n);
