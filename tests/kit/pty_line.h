// pty_line.h: the caller's end of a line for tests: a pseudo-terminal whose
// other side the door's driver opens by its path, or a socket pair whose other
// end the door inherits; typed at and read as the caller's terminal would,
// and hung up by closing it.
#pragma once

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <string>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// What the caller's terminal does with its end: type, read, wait for a text.
struct line_end {
    int fd = -1;
    std::string seen;   // everything the door has sent so far
    size_t mark = 0;    // where the next expect starts looking

    void type(const std::string& bytes) const {
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n < 0 && errno == ENOTSOCK) n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) return;
            done += size_t(n);
        }
    }

    // What the door sent: reads until `want` bytes have come or `seconds` pass
    // (a read returns sooner once the line has been quiet for `quiet_ms`).
    std::string read(size_t want, double seconds = 5, int quiet_ms = -1) {
        std::string got;
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (fd >= 0 && got.size() < want && std::chrono::steady_clock::now() < end) {
            pollfd p{fd, POLLIN, 0};
            int wait = quiet_ms >= 0 ? quiet_ms : 50;
            if (::poll(&p, 1, wait) <= 0) {
                if (quiet_ms >= 0) break;
                continue;
            }
            char buf[4096];
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0) break;   // EIO or end: every other side is closed
            got.append(buf, size_t(n));
        }
        seen += got;
        return got;
    }

    // What came after the last match, reading what is waiting first.
    std::string since_mark() {
        read(SIZE_MAX, 0.05, 20);
        return seen.substr(mark);
    }

    // Waits until `text` has come after the last match (a caller's script:
    // expect the prompt, then type the answer); the match moves past it.
    bool expect(const std::string& text, double seconds = 10) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            size_t at = seen.find(text, mark);
            if (at != std::string::npos) {
                mark = at + text.size();
                return true;
            }
            if (fd < 0 || std::chrono::steady_clock::now() >= end) return false;
            read(SIZE_MAX, 0.05, 50);
        }
    }
};

struct pty_line : line_end {
    int slave = -1;     // held so that the line outlives the door's own opening
    std::string path;   // what TV2_COMn names

    pty_line() {
        if (::openpty(&fd, &slave, nullptr, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty failed");
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);   // a door started by the test must not hold it
        ::fcntl(slave, F_SETFD, FD_CLOEXEC);
        path = ::ttyname(slave);
    }
    ~pty_line() { hang_up(); }
    pty_line(const pty_line&) = delete;
    pty_line& operator=(const pty_line&) = delete;

    // The caller hangs up: the door's side sees POLLHUP and EIO.
    void hang_up() {
        if (fd >= 0) ::close(fd);
        if (slave >= 0) ::close(slave);
        fd = slave = -1;
    }
};

// A socket the BBS lends the door as "fd:N", a TCP connection on the loopback
// as a telnet BBS has: the door's end is inherited by a door the test starts,
// the caller's end is not.
struct socket_line : line_end {
    int door_end = -1;

    socket_line() {
        int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (listener < 0 || ::bind(listener, (sockaddr*)&a, sizeof a) != 0 ||
            ::listen(listener, 1) != 0 || ::getsockname(listener, (sockaddr*)&a, &len) != 0)
            throw std::runtime_error("no loopback socket");
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(fd, (sockaddr*)&a, sizeof a) != 0) throw std::runtime_error("connect");
        door_end = ::accept(listener, nullptr, nullptr);
        ::close(listener);
        if (door_end < 0) throw std::runtime_error("accept");
    }
    ~socket_line() {
        hang_up();
        if (door_end >= 0) ::close(door_end);
    }
    socket_line(const socket_line&) = delete;
    socket_line& operator=(const socket_line&) = delete;

    std::string address() const { return "fd:" + std::to_string(door_end); }
    void hang_up() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};
