// line.cpp: the real line backends: a serial device (carrier from its modem
// lines), a pseudo-terminal or socket (a hang-up or a closed peer is a lost
// carrier), the door's own stdin and stdout as most BBSes on Linux hand a door
// its caller, and a descriptor the BBS lends.
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/line.h"
#include "platform/line_codes.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

struct tty_line {
    int  in_fd = -1;             // where the caller's bytes come from
    int  out_fd = -1;            // where ours go
    bool owned = false;          // opened here from a device path, closed at the end
    bool stdio = false;          // the door's own stdin/stdout
    bool on_console = false;     // the line is the terminal or socket of stdin or stdout
    bool modem_lines = false;    // the device reports its modem lines (TIOCMGET)
    bool socket = false;         // written with send(), so a closed peer raises no SIGPIPE
    bool saved_in = false, saved_out = false;   // termios kept for the end
    termios saved_in_termios{}, saved_out_termios{};
    // Our own handle on a lent terminal or pipe, opened without blocking: a
    // write to it takes what the line has room for and never holds the door.
    int  writer_fd = -1;
    bool writes_wait = false;    // no such handle: writes go in small pieces
    // A look at the line that found nothing to read, and when (monotonic ns):
    // a look asked again within QUIET_NS answers the same without a call.
    int64_t quiet_seen_at = -1;
    int  modem_seen = 0;
    int64_t modem_seen_at = -1;
};

// Within a millisecond the caller cannot have done anything the door would act
// on differently: a look asked again so soon, with nothing read in between,
// answers what the last one found.
constexpr int64_t QUIET_NS = 1000000;

int64_t monotonic_ns() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

bool still_fresh(int64_t seen_at) { return seen_at >= 0 && monotonic_ns() - seen_at < QUIET_NS; }

tty_line lines[4];

tty_line& line_of(int port) { return lines[(port - 1) & 3]; }

struct speed_entry {
    speed_t code;
    unsigned baud;
};

const speed_entry speeds[] = {
    {B50, 50},       {B75, 75},       {B110, 110},     {B134, 134},     {B150, 150},
    {B200, 200},     {B300, 300},     {B600, 600},     {B1200, 1200},   {B1800, 1800},
    {B2400, 2400},   {B4800, 4800},   {B9600, 9600},   {B19200, 19200}, {B38400, 38400},
    {B57600, 57600}, {B115200, 115200}, {B230400, 230400},
};

unsigned baud_of(speed_t code) {
    for (const speed_entry& s : speeds)
        if (s.code == code) return s.baud;
    return 0;
}

bool speed_for(unsigned baud, speed_t& code) {
    for (const speed_entry& s : speeds)
        if (s.baud == baud) {
            code = s.code;
            return true;
        }
    return false;
}

// "fd:N" with N a plain decimal number.
bool parse_fd(const std::string& address, int& fd) {
    if (address.rfind("fd:", 0) != 0 || address.size() == 3 || address.size() > 12) return false;
    long n = 0;
    for (size_t i = 3; i < address.size(); ++i) {
        if (address[i] < '0' || address[i] > '9') return false;
        n = n * 10 + (address[i] - '0');
    }
    fd = int(n);
    return true;
}

bool fd_is_open(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

// The same open file as the door's stdin or stdout: a lent descriptor that is
// (or was copied from) the door's own standard input or output.
bool is_standard_io(int fd) {
    struct stat line {}, standard {};
    if (::fstat(fd, &line) != 0) return false;
    for (int s : {STDIN_FILENO, STDOUT_FILENO})
        if (::fstat(s, &standard) == 0 && standard.st_dev == line.st_dev &&
            standard.st_ino == line.st_ino)
            return true;
    return false;
}

// Keys one at a time, nothing translated or echoed by the kernel: the driver
// does its own XON/XOFF, and the door writes its own CR LF.
void make_raw(termios& t) {
    t.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON |
                           IXOFF | IXANY | INPCK);
    t.c_oflag &= ~tcflag_t(OPOST);
    t.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
}

void set_codes(termios& t, int parity, int data_bits, int stop_bits) {
    static const tcflag_t sizes[4] = {CS5, CS6, CS7, CS8};
    t.c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
    t.c_cflag |= sizes[data_bits & 3];
    if (parity & 0x08) {
        t.c_cflag |= PARENB;
        // 0x08 odd, 0x18 even, 0x28 mark, 0x38 space, as the UART codes them.
        if (parity & 0x20) t.c_cflag |= CMSPAR;
        if (parity == 0x08 || parity == 0x28) t.c_cflag |= PARODD;
    }
    if (stop_bits == 4) t.c_cflag |= CSTOPB;
}

bool apply_settings(int fd, bool owned, unsigned baud, int parity, int data_bits, int stop_bits) {
    termios t{};
    if (::tcgetattr(fd, &t) != 0) return true;   // not a terminal: nothing to set
    make_raw(t);
    set_codes(t, parity, data_bits, stop_bits);
    // DTR must stay up when the door lets go of the line: the BBS keeps the call.
    t.c_cflag &= ~tcflag_t(HUPCL);
    t.c_cflag |= CREAD;
    if (owned) t.c_cflag |= CLOCAL;   // the carrier is read from the modem lines instead
    speed_t code;
    if (baud != 0 && speed_for(baud, code)) {
        ::cfsetispeed(&t, code);
        ::cfsetospeed(&t, code);
    }
    return ::tcsetattr(fd, TCSANOW, &t) == 0;
}

void keep_termios(int fd, bool& saved, termios& t) { saved = ::tcgetattr(fd, &t) == 0; }

void put_back_termios(int fd, bool saved, termios t, bool keep_dtr) {
    if (!saved) return;
    if (keep_dtr) t.c_cflag &= ~tcflag_t(HUPCL);
    ::tcsetattr(fd, TCSANOW, &t);
}

// A socket is written without blocking call by call, and a device opened here
// was opened so; a lent terminal or pipe gets a second handle of its own that
// does not block (the BBS's own handle keeps its settings). A lent file never
// blocks. Anything else is written a small piece at a time, once the line
// says it has room.
void open_writer(tty_line& line, mode_t mode) {
    if (line.socket || line.owned || S_ISREG(mode)) return;
    // A pseudo-terminal's master side cannot be opened again: its path would
    // make a new terminal, and the caller would see nothing.
    int number;
    bool master = S_ISCHR(mode) && ::ioctl(line.out_fd, TIOCGPTN, &number) == 0;
    if ((S_ISCHR(mode) && !master) || S_ISFIFO(mode)) {
        char path[40];
        std::snprintf(path, sizeof path, "/proc/self/fd/%d", line.out_fd);
        line.writer_fd = ::open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    }
    line.writes_wait = line.writer_fd < 0;
}

bool tty_open(int port, const std::string& address) {
    tty_line& line = line_of(port);
    line = tty_line{};
    int fd;
    if (address == "stdio") {
        line.in_fd = STDIN_FILENO;
        line.out_fd = STDOUT_FILENO;
        line.stdio = true;
    } else if (parse_fd(address, fd)) {
        if (!fd_is_open(fd)) return false;   // EBADF says why
        line.in_fd = line.out_fd = fd;
    } else {
        fd = ::open(address.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) {
            ::close(fd);   // a plain file is no line
            errno = ENOTTY;
            return false;
        }
        line.in_fd = line.out_fd = fd;
        line.owned = true;
        int bits;
        line.modem_lines = ::ioctl(fd, TIOCMGET, &bits) == 0;
    }
    struct stat out {};
    bool seen = ::fstat(line.out_fd, &out) == 0;
    line.socket = seen && S_ISSOCK(out.st_mode);
    open_writer(line, seen ? out.st_mode : 0);
    keep_termios(line.in_fd, line.saved_in, line.saved_in_termios);
    if (line.out_fd != line.in_fd)
        keep_termios(line.out_fd, line.saved_out, line.saved_out_termios);
    // Standard output is the caller's line: the sysop's screen must stay silent
    // and his keyboard unread, or the caller would see everything twice. A
    // lent socket that is also the door's stdin or stdout is the same line.
    line.on_console = line.stdio || is_standard_io(line.in_fd) || is_standard_io(line.out_fd);
    if (line.on_console) platform_console_silence(true);
    return true;
}

bool tty_set(int port, unsigned baud, int parity, int data_bits, int stop_bits) {
    tty_line& line = line_of(port);
    bool ok = apply_settings(line.in_fd, line.owned, baud, parity, data_bits, stop_bits);
    if (ok && line.out_fd != line.in_fd)
        ok = apply_settings(line.out_fd, line.owned, baud, parity, data_bits, stop_bits);
    return ok;
}

void tty_set_dtr_rts(int port, bool raised) {
    tty_line& line = line_of(port);
    if (!line.modem_lines) return;
    int bits = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(line.in_fd, raised ? TIOCMBIS : TIOCMBIC, &bits);
}

int tty_modem_lines(int port) {
    tty_line& line = line_of(port);
    if (!line.modem_lines) return LINE_UP;
    if (still_fresh(line.modem_seen_at)) return line.modem_seen;
    int bits = 0;
    if (::ioctl(line.in_fd, TIOCMGET, &bits) != 0) return 0;
    line.modem_seen = ((bits & TIOCM_CTS) ? 0x10 : 0) | ((bits & TIOCM_DSR) ? 0x20 : 0) |
                      ((bits & TIOCM_RNG) ? 0x40 : 0) | ((bits & TIOCM_CAR) ? 0x80 : 0);
    line.modem_seen_at = monotonic_ns();
    return line.modem_seen;
}

constexpr short FAILED = POLLHUP | POLLERR | POLLNVAL;

int tty_wait(int port, int watch, int ms) {
    tty_line& line = line_of(port);
    // A write that cannot block needs no look first: it takes what fits. Only
    // a wait that sleeps asks the line to wake it when it has room.
    bool wants_out = watch & LINE_WRITABLE;
    bool ask_out = wants_out && (line.writes_wait || ms > 0);
    int writable = wants_out && !ask_out ? LINE_WRITABLE : 0;
    bool look_in = watch & LINE_READABLE;
    if (ms == 0 && !(watch & CONSOLE_KEY) && !ask_out &&
        (!look_in || still_fresh(line.quiet_seen_at)))
        return writable;
    pollfd fds[4];
    int n = 0, in_at = -1, out_at = -1, console_at = -1;
    if (look_in) {
        fds[n] = {line.in_fd, POLLIN, 0};
        in_at = n++;
    }
    if (ask_out && in_at >= 0 && line.out_fd == line.in_fd) {
        fds[in_at].events |= POLLOUT;
        out_at = in_at;
    } else if (ask_out) {
        fds[n] = {line.out_fd, POLLOUT, 0};
        out_at = n++;
    }
    int console_fd = (watch & CONSOLE_KEY) ? platform_console_poll_fd() : -1;
    if (console_fd >= 0) {
        fds[n] = {console_fd, POLLIN, 0};
        console_at = n++;
    }
    // A wait that sleeps wakes for the hang-up, whenever its signal came.
    if (ms != 0 && platform_hangup_fd() >= 0) fds[n++] = {platform_hangup_fd(), POLLIN, 0};
    if (::poll(fds, nfds_t(n), platform_real_ms(ms)) < 0) return 0;
    int found = 0;
    if (in_at >= 0) {
        short r = fds[in_at].revents;
        if (r & POLLIN)
            found |= LINE_READABLE;
        else if (r & FAILED)
            found |= LINE_GONE;
    }
    if (out_at >= 0) {
        short r = fds[out_at].revents;
        if (r & POLLOUT)
            found |= LINE_WRITABLE;
        else if (r & FAILED)
            found |= LINE_GONE;
    }
    if (console_at >= 0 && (fds[console_at].revents & (POLLIN | POLLHUP))) found |= CONSOLE_KEY;
    bool quiet = in_at >= 0 && !(found & (LINE_READABLE | LINE_GONE));
    line.quiet_seen_at = quiet ? monotonic_ns() : -1;
    if (!(found & LINE_GONE)) found |= writable;
    return found;
}

long tty_read(int port, unsigned char* bytes, size_t n) {
    tty_line& line = line_of(port);
    ssize_t got = ::read(line.in_fd, bytes, n);
    // A read that took less than it could found the line empty behind it.
    if (got > 0 && size_t(got) < n) line.quiet_seen_at = monotonic_ns();
    if (got > 0) return long(got);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
    return -1;   // end of file, or EIO from a pseudo-terminal whose caller hung up
}

// A line that may block takes a piece this small once it says it has room.
constexpr size_t WAITING_PIECE = 256;

long tty_write(int port, const unsigned char* bytes, size_t n) {
    tty_line& line = line_of(port);
    if (line.writes_wait && n > WAITING_PIECE) n = WAITING_PIECE;
    int fd = line.writer_fd >= 0 ? line.writer_fd : line.out_fd;
    ssize_t put = line.socket ? ::send(fd, bytes, n, MSG_NOSIGNAL | MSG_DONTWAIT)
                              : ::write(fd, bytes, n);
    if (put >= 0) return long(put);
    if (errno == EINTR || errno == EAGAIN) return 0;
    line.quiet_seen_at = -1;   // the next look sees why
    return -1;
}

void tty_close(int port, bool drop_dtr) {
    tty_line& line = line_of(port);
    if (drop_dtr) tty_set_dtr_rts(port, false);
    put_back_termios(line.in_fd, line.saved_in, line.saved_in_termios, !drop_dtr);
    if (line.out_fd != line.in_fd)
        put_back_termios(line.out_fd, line.saved_out, line.saved_out_termios, !drop_dtr);
    // A borrowed descriptor belongs to the BBS: it is neither shut down nor closed.
    if (line.owned) ::close(line.in_fd);
    if (line.writer_fd >= 0) ::close(line.writer_fd);
    if (line.on_console) platform_console_silence(false);
    line = tty_line{};
}

int tty_probe(const std::string& address, unsigned& divisor, unsigned& line_control) {
    int fd = -1;
    bool opened = false;
    if (address == "stdio") {
        fd = STDIN_FILENO;
    } else if (!parse_fd(address, fd)) {
        fd = ::open(address.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        opened = fd >= 0;
    }
    termios t{};
    bool got = fd >= 0 && ::tcgetattr(fd, &t) == 0;
    if (opened) ::close(fd);
    if (!got) return -1;
    return line_settings_from_termios(t, divisor, line_control);
}

bool tty_is_socket(int port) { return line_of(port).socket; }

bool tty_gathers(int) { return true; }   // every write is a call to the system

// A device with modem lines; a pseudo-terminal, pipe or socket ends in a hang-up the poll sees.
bool tty_carrier_asked(int port) { return line_of(port).modem_lines; }

const line_backend tty_backend = {tty_open,  tty_set,       tty_set_dtr_rts, tty_modem_lines, tty_carrier_asked,
                                  tty_wait,  tty_read,      tty_write,       tty_close,
                                  tty_probe, tty_is_socket, tty_gathers};

const line_backend* active = &tty_backend;

}  // namespace

int line_settings_from_termios(const termios& t, unsigned& divisor, unsigned& line_control) {
    unsigned baud = baud_of(::cfgetospeed(&t));
    if (baud == 0) return -1;   // B0 is a hang-up, not a speed
    // Above 115200 the UART's smallest divisor is the nearest it can say.
    divisor = baud >= 115200 ? 1 : 115200 / baud;
    tcflag_t size = t.c_cflag & CSIZE;
    line_control = size == CS5 ? 0 : size == CS6 ? 1 : size == CS7 ? 2 : 3;
    if (t.c_cflag & PARENB) {
        bool odd = t.c_cflag & PARODD;
        if (t.c_cflag & CMSPAR)
            line_control |= odd ? 0x28 : 0x38;
        else
            line_control |= odd ? 0x08 : 0x18;
    }
    if (t.c_cflag & CSTOPB) line_control |= 0x04;
    return 0;
}

void platform_line_use(const line_backend* backend) { active = backend ? backend : &tty_backend; }

namespace {

const char* sysop_named(int port) {
    char name[24];
    std::snprintf(name, sizeof name, "TV2_COM%d", port);
    const char* set = std::getenv(name);
    return set && *set ? set : nullptr;
}

}  // namespace

std::string platform_line_address(int port) {
    if (const char* set = sysop_named(port)) return set;
    char name[24];
    std::snprintf(name, sizeof name, "/dev/ttyS%d", port - 1);
    return name;
}

bool platform_line_named(int port) { return sysop_named(port) != nullptr; }

bool platform_line_telnet(int port) {
    const char* set = std::getenv("TV2_TELNET");
    std::string value = set ? set : "auto";
    if (value == "on") return true;
    if (value == "off") return false;
    return platform_line_is_socket(port);
}

bool platform_line_open(int port, const std::string& address) { return active->open(port, address); }
bool platform_line_set(int port, unsigned baud, int parity, int data_bits, int stop_bits) {
    return active->set(port, baud, parity, data_bits, stop_bits);
}
void platform_line_set_dtr_rts(int port, bool raised) { active->set_dtr_rts(port, raised); }
int platform_line_modem_lines(int port) { return active->modem_lines(port); }
bool platform_line_carrier_asked(int port) { return active->carrier_asked(port); }
int platform_line_wait(int port, int watch, int ms) { return active->wait(port, watch, ms); }
long platform_line_read(int port, unsigned char* bytes, size_t n) { return active->read(port, bytes, n); }
long platform_line_write(int port, const unsigned char* bytes, size_t n) {
    return active->write(port, bytes, n);
}
void platform_line_close(int port, bool drop_dtr) { active->close(port, drop_dtr); }
int platform_line_probe(const std::string& address, unsigned& divisor, unsigned& line_control) {
    return active->probe(address, divisor, line_control);
}
bool platform_line_is_socket(int port) { return active->is_socket(port); }
bool platform_line_gathers(int port) { return active->gathers(port); }
