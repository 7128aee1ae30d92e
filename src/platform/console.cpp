// console.cpp: the sysop's screen and keyboard on the terminal the door runs in:
// ANSI colours for the PC text attributes, raw keys through termios, and the
// signal handlers that put the terminal back whatever way the door ends.
#include "platform/console.h"
#include "platform/line.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

termios saved_termios;
bool    raw_mode_on = false;
bool    silent = false;
volatile sig_atomic_t hangup_flag = 0;
bool    keyboard_ended = false;
const console_backend* active = nullptr;

// Writes everything, retrying short writes; a dead screen is simply dropped.
void write_all(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return;
        }
        p += w;
        n -= size_t(w);
    }
}

// The sysop's screen is written in runs: what the door shows between two key
// waits goes out in as few writes as fit this buffer, not a write a line. It
// is emptied before every wait for a key, every pause and the way out, so the
// screen never lags behind a caller's prompt.
char   screen_run[8192];
size_t screen_held = 0;

void flush_screen() {
    if (screen_held == 0) return;
    size_t n = screen_held;
    screen_held = 0;
    write_all(STDOUT_FILENO, screen_run, n);
}

void tty_write(const char* text, size_t n) {
    if (screen_held + n > sizeof screen_run) flush_screen();
    if (n > sizeof screen_run) {
        write_all(STDOUT_FILENO, text, n);
        return;
    }
    std::memcpy(screen_run + screen_held, text, n);
    screen_held += n;
}

// The PC colour order (blue before red) differs from ANSI's, hence the table.
const int ansi_colour[8] = {30, 34, 32, 36, 31, 35, 33, 37};

void tty_set_attr(int attribute) {
    char seq[32];
    int n = std::snprintf(seq, sizeof seq, "\033[0;%s%s%dm", (attribute & 0x80) ? "5;" : "",
                          (attribute & 0x08) ? "1;" : "", ansi_colour[attribute & 7]);
    tty_write(seq, size_t(n));
}

void tty_clear() { tty_write("\033[2J\033[H", 7); }
void tty_bell() { tty_write("\a", 1); }

int tty_read_key() {
    flush_screen();
    if (keyboard_ended) return KEY_EOF;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    int r = ::poll(&p, 1, 0);
    if (r <= 0) return KEY_NONE;
    unsigned char c;
    ssize_t got = ::read(STDIN_FILENO, &c, 1);
    if (got == 1) return c;
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return KEY_NONE;
    keyboard_ended = true;   // end of a pipe, or a terminal that hung up
    return KEY_EOF;
}

void tty_wait_key(int ms) {
    flush_screen();
    if (keyboard_ended) return;
    pollfd p[2] = {{STDIN_FILENO, POLLIN, 0}, {platform_hangup_fd(), POLLIN, 0}};
    ::poll(p, p[1].fd >= 0 ? 2 : 1, ms);   // a hang-up ends the wait early
}

void tty_flush_keys() {
    if (isatty(STDIN_FILENO)) tcflush(STDIN_FILENO, TCIFLUSH);
}

// Asked for just before the line's wait polls the keyboard too.
int tty_poll_fd() {
    flush_screen();
    return keyboard_ended ? -1 : STDIN_FILENO;
}

const console_backend terminal_backend = {tty_write, tty_set_attr, tty_clear, tty_bell,
                                          tty_read_key, tty_wait_key, tty_flush_keys,
                                          tty_poll_fd};

const console_backend& backend() { return active ? *active : terminal_backend; }

// The handler writes a byte here, so that a wait that sleeps wakes for the
// hang-up even when the signal came just before it began.
int hangup_pipe[2] = {-1, -1};

void on_hangup(int) {
    hangup_flag = 1;
    int saved = errno;
    if (hangup_pipe[1] >= 0) (void)!::write(hangup_pipe[1], "h", 1);
    errno = saved;
}

}  // namespace

void platform_catch_signals() {
    if (hangup_pipe[0] < 0 && ::pipe2(hangup_pipe, O_NONBLOCK | O_CLOEXEC) != 0) hangup_pipe[0] = hangup_pipe[1] = -1;
    struct sigaction sa {};
    sa.sa_handler = on_hangup;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGHUP, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);   // a kill from the sysop's shell leaves the same way
    std::signal(SIGPIPE, SIG_IGN);
    // A BBS that started the door with these blocked would never tell it of a
    // hang-up; one already waiting is taken now, by the handler.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGHUP);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    sigprocmask(SIG_UNBLOCK, &ending, nullptr);
}


void platform_console_use(const console_backend* b) { active = b; }

void platform_console_start() {
    platform_catch_signals();
    if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved_termios) == 0) {
        termios raw = saved_termios;
        // Keys one at a time, no echo, no signals from ^C, no flow control, no
        // CR translation; output untouched, since the door writes its own CR LF.
        raw.c_iflag &= ~tcflag_t(BRKINT | ICRNL | INPCK | ISTRIP | IXON | INLCR | IGNCR);
        raw.c_lflag &= ~tcflag_t(ECHO | ICANON | IEXTEN | ISIG);
        raw.c_oflag &= ~tcflag_t(OPOST);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) raw_mode_on = true;
    }
}

void platform_console_restore() {
    flush_screen();
    if (raw_mode_on) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_termios);
        raw_mode_on = false;
    }
}

void platform_console_flush() { flush_screen(); }

void platform_console_silence(bool s) { silent = s; }
bool platform_console_silenced() { return silent; }

bool platform_stdin_is_terminal() { return isatty(STDIN_FILENO) == 1; }

namespace {

// A sysop who names a port's line "stdio" runs the door for a BBS: its
// terminal is the caller's, even before that line is opened.
bool stdio_line_named() {
    for (int port = 1; port <= 4; ++port)
        if (platform_line_named(port) && platform_line_address(port) == "stdio") return true;
    return false;
}

}  // namespace

void platform_hint(const char* line) {
    if (silent || active || !isatty(STDERR_FILENO) || stdio_line_named()) return;
    write_all(STDERR_FILENO, line, std::strlen(line));
    write_all(STDERR_FILENO, "\r\n", 2);   // the terminal may be in raw mode
}

void platform_error_line(const char* line) { std::fprintf(stderr, "%s\n", line); }

namespace {

// True when standard error is the very file of the caller's line.
bool stderr_is(const std::string& address) {
    struct stat err, line;
    if (::fstat(STDERR_FILENO, &err) != 0) return false;
    if (address.rfind("fd:", 0) == 0) {
        char* end = nullptr;
        long fd = std::strtol(address.c_str() + 3, &end, 10);
        if (end == address.c_str() + 3 || *end || fd < 0 || fd > INT_MAX || ::fstat(int(fd), &line) != 0)
            return false;
    } else if (address.empty() || ::stat(address.c_str(), &line) != 0) {
        return false;
    }
    if (S_ISCHR(err.st_mode) && S_ISCHR(line.st_mode) && err.st_rdev == line.st_rdev) return true;
    return err.st_dev == line.st_dev && err.st_ino == line.st_ino;
}

}  // namespace

void platform_tell_sysop(const char* line, const std::string& caller_line) {
    if (silent || active || caller_line == "stdio" || stdio_line_named() || stderr_is(caller_line)) return;
    write_all(STDERR_FILENO, line, std::strlen(line));
    // A terminal may be in raw mode; a file the BBS keeps takes plain lines.
    if (isatty(STDERR_FILENO))
        write_all(STDERR_FILENO, "\r\n", 2);
    else
        write_all(STDERR_FILENO, "\n", 1);
}

void platform_console_write(const char* text, size_t n) {
    if (!silent) backend().write(text, n);
}
void platform_console_set_attr(int attribute) {
    if (!silent) backend().set_attr(attribute);
}
void platform_console_clear() {
    if (!silent) backend().clear();
}
void platform_console_bell() {
    if (!silent) backend().bell();
}
// A silenced console's keyboard is the caller's line (standard input): it is
// left to the line's driver, never read, flushed or polled as the sysop's keys.
int platform_console_read_key() { return silent ? KEY_NONE : backend().read_key(); }
void platform_console_wait_key(int ms) { backend().wait_key(ms); }
void platform_console_flush_keys() {
    if (!silent) backend().flush_keys();
}
int platform_console_poll_fd() { return silent ? -1 : backend().poll_fd(); }

bool platform_hangup_seen() { return hangup_flag != 0; }
void platform_set_hangup(bool seen) {
    hangup_flag = seen ? 1 : 0;
    char drained[16];
    if (!seen && hangup_pipe[0] >= 0)
        while (::read(hangup_pipe[0], drained, sizeof drained) > 0) {
        }
}

int platform_hangup_fd() { return hangup_pipe[0]; }
