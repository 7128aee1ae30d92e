// bench_idle.cpp: the CPU the door spends while a caller sits at a key prompt:
// the door runs in a pseudo-terminal on a fresh kingdom and is left waiting
// (60 seconds, or the number given); its user and system time are read from /proc.
#include "door_in_pty.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

double cpu_seconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string s((std::istreambuf_iterator<char>(in)), {});
    size_t close = s.rfind(')');
    if (close == std::string::npos) return -1;
    // After the command's ")" come the fields from the third on: state, ppid, ...
    // utime and stime are fields 14 and 15.
    const char* p = s.c_str() + close + 2;
    long field[16] = {};
    for (int f = 3; f <= 15 && *p; ++f) {
        field[f] = std::strtol(p, nullptr, 10);
        while (*p && *p != ' ') ++p;
        if (*p == ' ') ++p;
    }
    return double(field[14] + field[15]) / double(sysconf(_SC_CLK_TCK));
}

void drain(int fd, int ms) {
    char buf[4096];
    pollfd p{fd, POLLIN, 0};
    while (::poll(&p, 1, ms) > 0 && ::read(fd, buf, sizeof buf) > 0) ms = 0;
}

}  // namespace

int main(int argc, char** argv) {
    int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    char tmpl[] = "/tmp/tv2bench.XXXXXX";
    std::string dir = ::mkdtemp(tmpl);
    if (!bench_kingdom(dir, "IDLE")) std::printf("(no tv2edit: the door stops at once)\n");
    int master;
    pid_t pid = start_door_in(dir, master);
    drain(master, 2000);   // the door reaches its first key prompt
    double before = cpu_seconds(pid);
    auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(seconds)) drain(master, 500);
    double after = cpu_seconds(pid);
    std::printf("idle key wait: %d s, door CPU %.1f ms (limit 20 ms)\n", seconds, (after - before) * 1000);
    ::kill(pid, SIGHUP);
    ::waitpid(pid, nullptr, 0);
    std::system(("rm -rf " + dir).c_str());
    return (after - before) * 1000 <= 20 ? 0 : 1;
}
