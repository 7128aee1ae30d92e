// platform.h: the stand-ins for the PC: local console, the caller's line,
// clock and pauses, the system date, signals and the few file services the
// save needs. Only the files of this folder include POSIX headers; everything
// above calls these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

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

// True when standard input is a terminal: the sysop started the door by hand
// (a BBS running a stdio door hands it a pipe or a socket).
bool platform_stdin_is_terminal();
// One line of help for a sysop who started the door by hand, on standard
// error; nothing when the console is the caller's line (or a port's line is
// named "stdio", so that it will be) or stderr is no terminal.
void platform_hint(const char* line);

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
// The caller's line: what the UART and its interrupt did on the PC, for each of
// the ports 1-4 the serial driver opens.
// ---------------------------------------------------------------------------

// What a wait watches and what it found ready.
constexpr int LINE_READABLE = 0x01;   // the caller's bytes wait to be read
constexpr int LINE_WRITABLE = 0x02;   // the line takes bytes now
constexpr int LINE_GONE     = 0x04;   // found only: a hang-up or a failed line
constexpr int CONSOLE_KEY   = 0x08;   // a key waits on the sysop's keyboard

// The line states reported while a line without modem lines is up: CTS, DSR
// and carrier.
constexpr int LINE_UP = 0xB0;

// What a line backend does; the real one is a serial device, a
// pseudo-terminal, a socket, the door's own standard input and output, or a
// descriptor the BBS lends; tests install a scripted one. Every call names
// the port the line was opened for. Waits count milliseconds of the clock.
struct line_backend {
    // Opens the line at the address; false with nothing left open.
    bool (*open)(int port, const std::string& address);
    // Raw mode and the line settings (UART codes, already checked) on a terminal
    // line; a speed of 0 leaves the speed as the BBS set it. False on failure.
    bool (*set)(int port, unsigned baud, int parity, int data_bits, int stop_bits);
    void (*set_dtr_rts)(int port, bool raised);   // where the device has them
    // The modem lines now (CTS 0x10, DSR 0x20, ring 0x40, carrier 0x80): the
    // device's own, or LINE_UP for a line that has none.
    int  (*modem_lines)(int port);
    // Waits up to ms for one of the watched conditions; answers those found
    // (LINE_GONE whenever the line was watched and has failed).
    int  (*wait)(int port, int watch, int ms);
    // Bytes read into `bytes`; 0 when none wait; -1 when the line has gone.
    long (*read)(int port, unsigned char* bytes, size_t n);
    // Bytes the line took (0 when it takes none now); -1 when it has gone.
    long (*write)(int port, const unsigned char* bytes, size_t n);
    // Gives borrowed descriptors back as they were and closes an owned line;
    // DTR stays raised unless drop_dtr.
    void (*close)(int port, bool drop_dtr);
    // The speed divisor (115200 / baud) and UART line-control value of the
    // terminal at the address, without opening it for use; -1 when it has none.
    int  (*probe)(const std::string& address, unsigned& divisor, unsigned& line_control);
    // True when the open line is a socket: where the raw telnet stream arrives.
    bool (*is_socket)(int port);
    // True when each write to the line costs a system call: the driver then
    // gathers what the door sends and hands it over when the door waits.
    bool (*gathers)(int port);
};

// Installs a line backend; nullptr restores the real one. Called by tests,
// never with a line open.
void platform_line_use(const line_backend* backend);

// What COM1-COM4 mean on this machine: TV2_COM1..TV2_COM4 when set (a device
// path, "stdio", or "fd:N"), else /dev/ttyS0../dev/ttyS3.
std::string platform_line_address(int port);
// True when the sysop names the port's line himself (TV2_COMn is set).
bool platform_line_named(int port);

// Called by the serial driver (serial/) only; each calls the installed backend.
bool platform_line_open(int port, const std::string& address);
bool platform_line_set(int port, unsigned baud, int parity, int data_bits, int stop_bits);
void platform_line_set_dtr_rts(int port, bool raised);
int  platform_line_modem_lines(int port);
int  platform_line_wait(int port, int watch, int ms);
long platform_line_read(int port, unsigned char* bytes, size_t n);
long platform_line_write(int port, const unsigned char* bytes, size_t n);
void platform_line_close(int port, bool drop_dtr);
int  platform_line_probe(const std::string& address, unsigned& divisor, unsigned& line_control);
bool platform_line_is_socket(int port);
bool platform_line_gathers(int port);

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

// ---------------------------------------------------------------------------
// Clock, pauses, date, seed.
// ---------------------------------------------------------------------------

// What a clock backend does; the real one is the monotonic clock counted from
// program start, tests install a scripted one that moves only when the door waits.
struct clock_backend {
    double (*seconds)();       // seconds since program start, with fractions
    void   (*pause_ms)(int ms);   // lets ms milliseconds of this clock pass
};

// Installs a clock backend; nullptr restores the real clock. Called by tests.
void platform_clock_use(const clock_backend* backend);

// Seconds since program start on a monotonic clock, with fractions. Runs
// TV2_CLOCK_SCALE times faster when that test setting is given.
double platform_seconds();
// Sleeps ms milliseconds of the clock (scaled like it), once the hook set by
// platform_before_pause has run.
void platform_pause_ms(int ms);
// What runs before every pause: the serial driver hands its gathered output to
// the line there, so that what a caller was shown is seen during the pause.
void platform_before_pause(void (*hook)());
// The real milliseconds that ms of the clock take, rounded up: what the
// platform's own waits hand to the system. Called by the line backend only.
int platform_real_ms(int ms);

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

// The steps that every write of the kingdom's files is made of, each of which
// a test's fault layer may fail.
enum class file_step { create, write, fsync, close, rename, link, remove, sync_dir };
// Asked before each step: 0 lets it run, an errno value fails it with that
// error, FILE_FAULT_SHORT lets a write put out only part of its bytes. The
// door's own answer is always 0; the test build links a fault layer over it.
constexpr int FILE_FAULT_SHORT = -1;
int platform_file_fault(file_step step);

// Writes `data` whole to `path` (created or truncated) and flushes it to disk.
// On any failure removes the file and returns false with the reason in `why`.
// Called only by the record-file service (world/record_file.cpp) and tv2edit.
bool platform_write_durable(const std::string& path, const std::string& data, std::string* why);
// Adds `data` at the end of `path` (created when absent) and flushes it. On a
// failure the file is cut back to its old length, so no partial record stays.
bool platform_append_durable(const std::string& path, const std::string& data, std::string* why);
// A second name for a file; false with the reason where the file system has no links.
bool platform_link(const std::string& from, const std::string& to, std::string* why);
// Flushes a directory's entries, so that renames in it survive a power cut.
bool platform_sync_dir(const std::string& dir, std::string* why);
// A file for reading over bytes held in memory (which must outlive it), so
// that the kingdom's record readers can judge bytes already read; null for
// no bytes at all. Closed with fclose.
std::FILE* platform_open_bytes(const std::string& bytes);
// The whole contents of a file; false when it cannot be opened or read.
bool platform_read_file(const std::string& path, std::string& out);
// The directory part of a path ("." for a bare name).
std::string platform_dir_of(const std::string& path);
// The same, for a file too large to build in memory: `fill` puts up to `room`
// bytes of it at `buf` and returns how many, 0 at its end, or -1 when its
// source failed. The pieces go through one fixed buffer.
bool platform_write_durable_from(const std::string& path, const std::function<long(char* buf, size_t room)>& fill,
                                 std::string* why);
// Takes the exclusive lock on `path` (a file or a directory; nothing is
// created) for the rest of the program, waiting up to wait_ms for another holder to let go. False when
// another process still holds it. Called once by the start-up.
bool platform_lock_for_life(const std::string& path, int wait_ms);

// ---------------------------------------------------------------------------
// Folders and the league's file services (the league and tv2edit call these).
// ---------------------------------------------------------------------------

// The names in a folder (no "." or ".."), in name order; empty when it cannot be read.
std::vector<std::string> platform_list_dir(const std::string& dir);
// True for a plain file; a link, a folder or a device is not one.
bool platform_is_plain_file(const std::string& path);
bool platform_is_dir(const std::string& path);
// Makes a folder (and its parents) readable by its owner alone, or with `mode`
// (a web server's folder is read by others); true when it exists after.
bool platform_make_dir(const std::string& path, int mode = 0700);
// The permission bits of a file, or -1 when it cannot be seen.
int platform_file_mode(const std::string& path);
// The path made absolute against the current directory.
std::string platform_absolute_path(const std::string& path);
// Changes the current directory; false when it cannot.
bool platform_change_dir(const std::string& dir);
// Creates `path` only if it does not exist, readable and writable by its owner
// alone, writes `data` whole and flushes it to disk. False (nothing left behind
// unless the file was there before) on any failure.
bool platform_write_private(const std::string& path, const std::string& data, std::string* why);
// Cuts a file back to `size` bytes and flushes it.
bool platform_truncate(const std::string& path, long size);
// Flushes the folder that holds `path`, so that a rename in it survives a power cut.
void platform_sync_dir_of(const std::string& path);
// Creates an empty file only if none is there (a mailer's busy flag); true when created.
bool platform_create_exclusive(const std::string& path);
// Moves a file into a folder on the same or another disk: a rename, or a copy
// and delete where the rename cannot cross.
bool platform_move_file(const std::string& from, const std::string& to, std::string* why);
// Test hook: when TV2_CRASH_AT names `point`, the program kills itself there
// at once, as a power cut or kill -9 would.
void platform_crash_point(const char* point);
