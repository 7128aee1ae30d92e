// bench_serial.cpp: the line's speed and its cost at rest. Characters per
// second through the driver and a pseudo-terminal with XON/XOFF on (the caller's
// terminal holding us now and then), the same through print_text as the game
// writes, and the CPU time of a remote key wait left idle for 60 seconds (or
// the number given with --seconds; the limit is 20 ms a minute).
#include "call/call.h"
#include "platform/console.h"
#include "serial/serial.h"
#include "term/term.h"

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

// The caller's terminal: reads everything, and every 64 KB holds the door
// with XOFF for a millisecond before letting it go with XON.
struct caller_terminal {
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
    void start_reading() {
        reader = std::thread([this] {
            char buf[8192];
            long next_hold = 65536;
            while (!stop) {
                pollfd p{master, POLLIN, 0};
                if (::poll(&p, 1, 20) <= 0) continue;
                ssize_t n = ::read(master, buf, sizeof buf);
                if (n <= 0) break;
                received += n;
                if (received >= next_hold) {
                    next_hold += 65536;
                    ::write(master, "\x13", 1);
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    ::write(master, "\x11", 1);
                }
            }
        });
    }
    void wait_for(long total) {
        while (received < total) std::this_thread::sleep_for(std::chrono::milliseconds(1));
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

void through_the_driver(long bytes) {
    caller_terminal caller;
    if (!open_line()) return;
    caller.start_reading();
    auto start = steady::now();
    for (long i = 0; i < bytes; ++i)
        while (serial_send(1, 'A' + int(i % 26)) != 0) serial_wait(1, 10);
    do serial_wait(1, 10);   // a wait hands over what was gathered, as the door's do
    while (serial_tx_count(1) > 0);
    caller.wait_for(bytes);
    double took = seconds_since(start);
    std::printf("driver:     %ld chars in %.2f s = %.0f chars/s\n", bytes, took, bytes / took);
    serial_close(1, false);
}

void through_print_text(long bytes) {
    caller_terminal caller;
    if (!open_line()) return;
    caller.start_reading();
    std::string line(78, 'x');
    line += "\n";   // 80 characters on the line with its CR
    long lines = bytes / 80;
    auto start = steady::now();
    try {
        for (long i = 0; i < lines; ++i) print_text(line.c_str());
        serial_wait(1, 0);   // the door's next key wait hands over the rest
    } catch (const call_ended&) {
        std::printf("print_text: the line stalled and the call ended\n");
        return;
    }
    caller.wait_for(lines * 80);
    double took = seconds_since(start);
    std::printf("print_text: %ld chars in %.2f s = %.0f chars/s\n", lines * 80, took,
                lines * 80 / took);
    serial_close(1, false);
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
    double limit = 20.0 * seconds / 60.0;
    std::printf("idle remote key wait: %d s, CPU %.1f ms (limit %.1f ms), key %c\n", seconds, cpu,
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
    through_the_driver(bytes);
    through_print_text(bytes / 4);
    return idle_key_wait(seconds) ? 0 : 1;
}
