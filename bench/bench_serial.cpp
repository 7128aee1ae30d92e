// bench_serial.cpp: the line's speed and its cost at rest. Characters per
// second through the driver and a pseudo-terminal with XON/XOFF on, the same
// through print_text as the game writes, each with the caller's terminal
// holding us with XOFF for a millisecond every 64 KB against the same without
// holds, in paired runs taken in turn (goal: within 10%), and the CPU time of a remote key wait left idle for 60 seconds (or
// the number given with --seconds; the goal is at most 0.5 ms a minute).
#include "call/call.h"
#include "platform/console.h"
#include "serial/serial.h"
#include "term/term.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>
#include <unistd.h>

namespace {

using steady = std::chrono::steady_clock;

double seconds_since(steady::time_point t) {
    return std::chrono::duration<double>(steady::now() - t).count();
}

double thread_cpu_ms() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

// The caller's terminal: reads everything, and when it holds, every 64 KB
// holds the door with XOFF for a millisecond before letting it go with XON.
struct caller_terminal {
    bool holds = true;
    int master = -1, slave = -1;
    std::atomic<long> received{0};
    std::atomic<bool> stop{false};
    std::thread reader;

    caller_terminal() {
        if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) std::exit(2);
        ::setenv("TV2_COM1", ::ttyname(slave), 1);
    }
    ~caller_terminal() {
        stop = true;
        if (reader.joinable()) reader.join();
        ::close(master);
        ::close(slave);
    }
    // A held door's last bytes still come in and are read, as a terminal
    // takes what was already on the wire; the XON goes a millisecond on.
    void start_reading() {
        reader = std::thread([this] {
            char buf[8192];
            long next_hold = 65536;
            bool holding = false;
            steady::time_point held_at;
            while (!stop) {
                int wait = 20;
                if (holding) {
                    double left = 1.0 - seconds_since(held_at) * 1000.0;
                    if (left <= 0) {
                        ::write(master, "\x11", 1);
                        holding = false;
                    } else {
                        wait = 1;
                    }
                }
                pollfd p{master, POLLIN, 0};
                if (::poll(&p, 1, wait) <= 0) continue;
                ssize_t n = ::read(master, buf, sizeof buf);
                if (n <= 0) break;
                received += n;
                if (holds && !holding && received >= next_hold) {
                    next_hold += 65536;
                    ::write(master, "\x13", 1);
                    holding = true;
                    held_at = steady::now();
                }
            }
        });
    }
    // The door's next key wait hands over the rest, when the caller lets it.
    void wait_for(long total) {
        while (received < total) serial_wait(1, 1);
    }
};

bool open_line() {
    reset_door_state();
    door.remote = true;
    door.port = 1;
    if (serial_open(1, 38400, 0, 3, 0, 128, 2048, true) != 1) return false;
    serial_set_flow(1, true);
    return true;
}

// The seconds it took, or 0 when the line could not be opened.
double through_the_driver(long bytes, bool holds) {
    caller_terminal caller;
    caller.holds = holds;
    if (!open_line()) return 0;
    caller.start_reading();
    auto start = steady::now();
    for (long i = 0; i < bytes; ++i)
        while (serial_send(1, 'A' + int(i % 26)) != 0) serial_wait_sent(1, serial_tx_count(1) - 1, 10);
    caller.wait_for(bytes);
    double took = seconds_since(start);
    serial_close(1, false);
    return took;
}

double through_print_text(long bytes, bool holds) {
    caller_terminal caller;
    caller.holds = holds;
    if (!open_line()) return 0;
    caller.start_reading();
    std::string line(78, 'x');
    line += "\n";   // 80 characters on the line with its CR
    long lines = bytes / 80;
    auto start = steady::now();
    try {
        for (long i = 0; i < lines; ++i) print_text(line.c_str());
    } catch (const call_ended&) {
        std::printf("print_text: the line stalled and the call ended\n");
        return 0;
    }
    caller.wait_for(lines * 80);
    double took = seconds_since(start);
    serial_close(1, false);
    return took;
}

double median_of(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Held against unheld, in runs taken in turn; the medians and that of the
// ratios. The caller's own holds take their milliseconds whatever the door
// does (a fast line sends 64 KB in less): the figure the door answers for is
// the throughput with that time counted out, against none held.
template <class F>
void held_against_free(const char* what, long bytes, int rounds, F through) {
    std::vector<double> held, free_, ratio, door_ratio;
    double holds_s = double(bytes / 65536) / 1000.0;
    for (int i = 0; i < rounds; ++i) {
        double h, f;
        if (i % 2) {
            f = through(bytes, false);
            h = through(bytes, true);
        } else {
            h = through(bytes, true);
            f = through(bytes, false);
        }
        if (h <= 0 || f <= 0) return;
        held.push_back(bytes / h);
        free_.push_back(bytes / f);
        ratio.push_back(f / h);
        door_ratio.push_back(f / std::max(h - holds_s, 1e-9));
    }
    std::printf("%s %ld chars, %d paired runs: held 1 ms every 64 KB %.0f chars/s, never held %.0f chars/s (%.2fx);\n"
                "    with the holds' own %.0f ms counted out %.2fx of never held (goal at least 0.90x)\n",
                what, bytes, rounds, median_of(held), median_of(free_), median_of(ratio), holds_s * 1000,
                median_of(door_ratio));
}

bool idle_key_wait(int seconds) {
    caller_terminal caller;
    if (!open_line()) return false;
    // The key that ends the wait comes from another thread after the idle spell.
    std::thread typist([&] {
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        ::write(caller.master, "x", 1);
    });
    double before = thread_cpu_ms();
    int key = get_key();
    double cpu = thread_cpu_ms() - before;
    typist.join();
    double limit = 0.5 * seconds / 60.0;
    std::printf("idle remote key wait: %d s, CPU %.3f ms (goal at most %.3f ms), key %c\n", seconds, cpu,
                limit, key);
    serial_close(1, false);
    return cpu <= limit;
}

}  // namespace

int main(int argc, char** argv) {
    int seconds = 60;
    long bytes = 4L << 20;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--bytes") == 0) bytes = std::atol(argv[i + 1]);
    }
    // The sysop's screen and keyboard stay out of it.
    platform_console_silence(true);
    held_against_free("driver:    ", bytes, 7, through_the_driver);
    held_against_free("print_text:", bytes / 4, 7, through_print_text);
    return idle_key_wait(seconds) ? 0 : 1;
}
