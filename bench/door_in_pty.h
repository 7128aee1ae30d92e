// door_in_pty.h: what the benchmarks share to run the real door: a shipped
// kingdom with a local caller's drop file, the door started on a pty there, the
// caller's side of the screen, and the clocks that measure a run.
// TV2_BENCH_DOOR and TV2_BENCH_EDIT name other builds to measure (an older door).
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

inline const char* door_binary() {
    const char* other = std::getenv("TV2_BENCH_DOOR");
    return other && *other ? other : TV2_BINARY;
}

inline const char* edit_binary() {
    const char* other = std::getenv("TV2_BENCH_EDIT");
    return other && *other ? other : TV2EDIT_BINARY;
}

// Lays out the shipped kingdom in dir and writes a DORINFO1.DEF for the caller
// `first` `last`, local unless `com` names a port; false when tv2edit could not
// lay it out.
inline bool bench_kingdom(const std::string& dir, const char* first, const char* com = "COM0",
                          const char* last = "BENCH") {
    std::string make = std::string(edit_binary()) + " new " + dir + " --force >/dev/null 2>&1";
    bool laid_out = std::system(make.c_str()) == 0;
    std::FILE* d = std::fopen((dir + "/dorinfo1.def").c_str(), "w");
    if (!d) return false;
    std::fprintf(d, "BBS\nTHE\nSYSOP\n%s\n0 BAUD,N,8,1\n0\n%s\n%s\nX\n1\n10\n120\n", com, first, last);
    std::fclose(d);
    return laid_out;
}

// Starts a program in dir on a new pseudo-terminal, with the date and the seed
// fixed; its pid, the master side in `master`.
inline pid_t start_in(const std::string& dir, int& master, const char* program,
                      const std::vector<std::string>& args = {}) {
    pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        ::setenv("TV2_DATE", "12/22/2026", 1);
        ::setenv("TV2_SEED", "1", 1);
        std::vector<char*> argv{const_cast<char*>(program)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program, argv.data());
        ::_exit(127);
    }
    return pid;
}

// Starts the door in dir on a new pseudo-terminal; its pid, the master side in `master`.
inline pid_t start_door_in(const std::string& dir, int& master) { return start_in(dir, master, door_binary()); }

// CPU time (user and system) of a running process, in milliseconds, read from
// its own CPU clock: nanoseconds, not the scheduler's 10 ms tick.
inline double cpu_ms(pid_t pid) {
    clockid_t clock;
    timespec t{};
    if (::clock_getcpuclockid(pid, &clock) != 0 || ::clock_gettime(clock, &t) != 0) return -1;
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

inline double now_ms() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// A figure measured in paired runs: the subject's, the reference's, and the
// ratio of each pair, so that a load that falls on one pair cancels out.
struct paired {
    std::vector<double> subject, reference, ratio;
    void add(double s, double r) {
        subject.push_back(s);
        reference.push_back(r);
        ratio.push_back(s / r);
    }
};

// Runs the two halves of a pair, in the order that turns with the round.
template <class A, class B>
void in_turn(int round, A a, B b) {
    if (round % 2) {
        b();
        a();
    } else {
        a();
        b();
    }
}

// One run of a program on a pty, read as the caller's terminal reads it.
struct pty_run {
    pid_t pid = -1;
    int master = -1;
    std::string out;
    size_t mark = 0;
    rusage use{};   // the whole run's, once end() has reaped it

    // Waits up to ms for output and takes what came; false when none did.
    bool read_some(int ms) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return false;
        char buf[8192];
        ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0) return false;
        out.append(buf, size_t(n));
        return true;
    }
    // Reads until one of `texts` appears after the last match; its index, or -1.
    int expect_one(const std::vector<const char*>& texts, int timeout_ms = 20000) {
        double until = now_ms() + timeout_ms;
        for (;;) {
            size_t best = std::string::npos;
            int which = -1;
            for (size_t i = 0; i < texts.size(); ++i) {
                size_t at = out.find(texts[i], mark);
                if (at < best) best = at, which = int(i);
            }
            if (which >= 0) {
                mark = best + std::strlen(texts[size_t(which)]);
                return which;
            }
            int left = int(until - now_ms());
            if (left <= 0 || !read_some(left)) return -1;
        }
    }
    bool expect(const char* text, int timeout_ms = 20000) { return expect_one({text}, timeout_ms) == 0; }
    void type(const char* keys) {
        if (::write(master, keys, std::strlen(keys)) < 0) std::perror("type");
    }
    // The BBS takes the line back; the run's peak resident set in MiB.
    double end() {
        ::kill(pid, SIGHUP);
        int status = 0;
        // Whatever it still writes is read, so that it never blocks on a full pty.
        for (;;) {
            pid_t done = ::wait4(pid, &status, WNOHANG, &use);
            if (done == pid) break;
            pollfd p{master, POLLIN, 0};
            char buf[8192];
            if (::poll(&p, 1, 20) > 0 && ::read(master, buf, sizeof buf) <= 0) {
                ::wait4(pid, &status, 0, &use);
                break;
            }
        }
        ::close(master);
        return double(use.ru_maxrss) / 1024.0;   // ru_maxrss is in KiB on Linux
    }
    // The CPU (user and system) the whole run took, once end() has reaped it.
    double total_cpu_ms() const {
        return (use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1e3 + (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e3;
    }
};

inline pty_run start_call(const std::string& dir) {
    pty_run r;
    r.pid = start_door_in(dir, r.master);
    return r;
}
