// pty_line.h: the caller's end of a line for tests: a pseudo-terminal whose
// other side the door's driver opens by its path, typed at and read as the
// caller's terminal would, and hung up by closing it.
#pragma once

#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

struct pty_line {
    int master = -1;
    int slave = -1;     // held so that the line outlives the door's own opening
    std::string path;   // what TV2_COMn names
    std::string seen;   // everything the door has sent so far
    size_t mark = 0;    // where the next expect starts looking

    pty_line() {
        if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty failed");
        ::fcntl(master, F_SETFD, FD_CLOEXEC);   // a door started by the test must not hold it
        ::fcntl(slave, F_SETFD, FD_CLOEXEC);
        path = ::ttyname(slave);
    }
    ~pty_line() { hang_up(); }
    pty_line(const pty_line&) = delete;
    pty_line& operator=(const pty_line&) = delete;

    void type(const std::string& bytes) const {
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::write(master, bytes.data() + done, bytes.size() - done);
            if (n <= 0) return;
            done += size_t(n);
        }
    }

    // What the door sent: reads until `want` bytes have come or `seconds` pass
    // (a read returns sooner once the line has been quiet for `quiet_ms`).
    std::string read(size_t want, double seconds = 5, int quiet_ms = -1) {
        std::string got;
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (got.size() < want && std::chrono::steady_clock::now() < end) {
            pollfd p{master, POLLIN, 0};
            int wait = quiet_ms >= 0 ? quiet_ms : 50;
            if (::poll(&p, 1, wait) <= 0) {
                if (quiet_ms >= 0) break;
                continue;
            }
            char buf[4096];
            ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0) break;   // EIO: every other side is closed
            got.append(buf, size_t(n));
        }
        seen += got;
        return got;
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
            if (std::chrono::steady_clock::now() >= end) return false;
            if (read(SIZE_MAX, 0.05, 50).empty() && master < 0) return false;
        }
    }

    // The caller hangs up: the door's side sees POLLHUP and EIO.
    void hang_up() {
        if (master >= 0) ::close(master);
        if (slave >= 0) ::close(slave);
        master = slave = -1;
    }
};
