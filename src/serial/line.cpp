// line.cpp: the line backends: a serial device, a pseudo-terminal or socket
// (a hang-up or a closed peer is a lost carrier), and the door's own stdin and
// stdout, as most BBSes on Linux hand a door its caller.
#include "serial/line.h"

#include "platform/platform.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The most bytes handed to one write: small enough that a line which says it
// can take more never blocks the door, large enough to keep up with any caller.
constexpr size_t WRITE_CHUNK = 256;

// Line states while a line without modem lines is up: CTS, DSR and carrier.
constexpr int LINE_UP = 0xB0;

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
    t.c_cflag |= sizes[data_bits];
    if (parity & 0x08) {
        t.c_cflag |= PARENB;
        // 0x08 odd, 0x18 even, 0x28 mark, 0x38 space, as the UART codes them.
        if (parity & 0x20) t.c_cflag |= CMSPAR;
        if (parity == 0x08 || parity == 0x28) t.c_cflag |= PARODD;
    }
    if (stop_bits == 4) t.c_cflag |= CSTOPB;
}

bool valid_codes(int parity, int data_bits, int stop_bits) {
    bool parity_ok = parity == 0 || parity == 0x08 || parity == 0x18 || parity == 0x28 ||
                     parity == 0x38;
    return parity_ok && data_bits >= 0 && data_bits <= 3 && (stop_bits == 0 || stop_bits == 4);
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

// The line is gone: from now on the transmitter sends into nothing, as a UART
// does on a dead line, so that the door's output never waits on it.
void lose_carrier(line_backend& line) { line.hung_up = true; }

void receive(line_backend& line, port_state& port) {
    uint8_t buf[512];
    ssize_t n = ::read(line.in_fd, buf, sizeof buf);
    if (n > 0) {
        for (ssize_t i = 0; i < n; ++i) port_byte_arrived(port, buf[i]);
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        lose_carrier(line);
    }
}

bool paused(const port_state& port) { return port.xon_xoff && port.tx_paused; }

bool wants_to_send(const line_backend& line, const port_state& port) {
    if (port.urgent >= 0) return true;
    if (paused(port)) return false;
    return line.in_flight_at < line.in_flight.size() || port.tx.count > 0;
}

ssize_t put(const line_backend& line, const void* bytes, size_t n) {
    if (line.socket) return ::send(line.out_fd, bytes, n, MSG_NOSIGNAL);
    return ::write(line.out_fd, bytes, n);
}

// XOFF or XON goes out on its own, ahead of whatever is on its way.
bool send_urgent(line_backend& line, port_state& port) {
    uint8_t byte = uint8_t(port.urgent);
    ssize_t n = put(line, &byte, 1);
    if (n == 1) {
        port_take_for_transmitter(port);
        return true;
    }
    if (n < 0 && errno != EINTR && errno != EAGAIN) lose_carrier(line);
    return false;
}

void fill_in_flight(line_backend& line, port_state& port) {
    if (line.in_flight_at < line.in_flight.size()) return;
    line.in_flight.clear();
    line.in_flight_at = 0;
    int byte;
    while (line.in_flight.size() < WRITE_CHUNK && (byte = port_take_for_transmitter(port)) >= 0)
        line.in_flight.push_back(uint8_t(byte));
}

// Writes chunk after chunk while the line says it can take more, so that one
// pass empties the whole queue onto a line that keeps up.
void transmit(line_backend& line, port_state& port) {
    for (;;) {
        if (port.urgent >= 0 && !send_urgent(line, port)) return;
        if (paused(port)) return;   // what is on its way waits with the queue
        fill_in_flight(line, port);
        size_t left = line.in_flight.size() - line.in_flight_at;
        if (left == 0) return;
        ssize_t n = put(line, line.in_flight.data() + line.in_flight_at, left);
        if (n < 0) {
            if (errno != EINTR && errno != EAGAIN) lose_carrier(line);
            return;
        }
        line.in_flight_at += size_t(n);
        if (size_t(n) < left || !wants_to_send(line, port)) return;
        pollfd p{line.out_fd, POLLOUT, 0};
        if (::poll(&p, 1, 0) != 1 || !(p.revents & POLLOUT)) return;
    }
}

// Everything on its way is lost with the line, even what an XOFF held back.
void discard_output(line_backend& line, port_state& port) {
    line.in_flight.clear();
    line.in_flight_at = 0;
    port_flush_tx(port);
    port.urgent = -1;
}

}  // namespace

std::string line_address(int port) {
    char name[24];
    std::snprintf(name, sizeof name, "TV2_COM%d", port);
    const char* set = std::getenv(name);
    if (set && *set) return set;
    std::snprintf(name, sizeof name, "/dev/ttyS%d", port - 1);
    return name;
}

bool line_open(line_backend& line, const std::string& address) {
    line = line_backend{};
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
        int lines;
        line.modem_lines = ::ioctl(fd, TIOCMGET, &lines) == 0;
    }
    struct stat out {};
    line.socket = ::fstat(line.out_fd, &out) == 0 && S_ISSOCK(out.st_mode);
    keep_termios(line.in_fd, line.saved_in, line.saved_in_termios);
    if (line.out_fd != line.in_fd)
        keep_termios(line.out_fd, line.saved_out, line.saved_out_termios);
    return true;
}

bool line_set(line_backend& line, unsigned baud, int parity, int data_bits, int stop_bits) {
    if (!valid_codes(parity, data_bits, stop_bits)) return false;
    bool ok = apply_settings(line.in_fd, line.owned, baud, parity, data_bits, stop_bits);
    if (ok && line.out_fd != line.in_fd)
        ok = apply_settings(line.out_fd, line.owned, baud, parity, data_bits, stop_bits);
    return ok;
}

void line_set_dtr_rts(line_backend& line, bool raised) {
    if (!line.modem_lines) return;
    int bits = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(line.in_fd, raised ? TIOCMBIS : TIOCMBIC, &bits);
}

int line_modem_lines(line_backend& line) {
    if (line.hung_up) return 0;
    if (!line.modem_lines) return LINE_UP;
    int bits = 0;
    if (::ioctl(line.in_fd, TIOCMGET, &bits) != 0) return 0;
    return ((bits & TIOCM_CTS) ? 0x10 : 0) | ((bits & TIOCM_DSR) ? 0x20 : 0) |
           ((bits & TIOCM_RNG) ? 0x40 : 0) | ((bits & TIOCM_CAR) ? 0x80 : 0);
}

bool line_pump(line_backend& line, port_state& port, int console_fd, int real_ms) {
    // The BBS has taken the line back: whatever the descriptor still accepts,
    // no caller reads it now, and no wait may hold the door on it.
    if (platform_hangup_seen()) lose_carrier(line);
    pollfd fds[3];
    int n = 0, in_at = -1, out_at = -1, console_at = -1;
    if (!line.hung_up) {
        bool send = wants_to_send(line, port);
        fds[n] = {line.in_fd, POLLIN, 0};
        in_at = n++;
        if (send && line.out_fd == line.in_fd) {
            fds[in_at].events |= POLLOUT;
            out_at = in_at;
        } else if (send) {
            fds[n] = {line.out_fd, POLLOUT, 0};
            out_at = n++;
        }
    }
    if (console_fd >= 0) {
        fds[n] = {console_fd, POLLIN, 0};
        console_at = n++;
    }
    int ready = ::poll(fds, nfds_t(n), real_ms);
    bool key = false;
    if (ready > 0) {
        if (in_at >= 0) {
            short r = fds[in_at].revents;
            if (r & POLLIN)
                receive(line, port);
            else if (r & (POLLHUP | POLLERR | POLLNVAL))
                lose_carrier(line);
        }
        if (out_at >= 0 && !line.hung_up) {
            short r = fds[out_at].revents;
            if (r & POLLOUT)
                transmit(line, port);
            else if (r & (POLLHUP | POLLERR | POLLNVAL))
                lose_carrier(line);
        }
        key = console_at >= 0 && (fds[console_at].revents & (POLLIN | POLLHUP));
    }
    if (line.hung_up) discard_output(line, port);
    port_set_modem_lines(port, line_modem_lines(line));
    return key;
}

void line_close(line_backend& line, port_state& port, bool drop_dtr) {
    // Bytes the driver has accepted still reach the caller (the goodbye and the
    // last clear screen), unless the caller holds us with XOFF.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!line.hung_up && wants_to_send(line, port) && std::chrono::steady_clock::now() < until)
        line_pump(line, port, -1, 50);
    if (drop_dtr) line_set_dtr_rts(line, false);
    put_back_termios(line.in_fd, line.saved_in, line.saved_in_termios, !drop_dtr);
    if (line.out_fd != line.in_fd)
        put_back_termios(line.out_fd, line.saved_out, line.saved_out_termios, !drop_dtr);
    // A borrowed descriptor belongs to the BBS: it is neither shut down nor closed.
    if (line.owned) ::close(line.in_fd);
    line = line_backend{};
}

int line_probe(const std::string& address, unsigned& divisor, unsigned& line_control) {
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
