// bench_idle.cpp: the CPU the door spends while a caller sits at a key prompt:
// the door runs in a pseudo-terminal on a fresh kingdom and is left waiting
// (60 seconds, or the number given); its CPU time is read from its own CPU clock,
// fine enough to see a fraction of a millisecond.
#include "door_in_pty.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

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
    double before = cpu_ms(pid);
    auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(seconds)) drain(master, 500);
    double after = cpu_ms(pid);
    std::printf("idle key wait: %d s, door CPU %.3f ms (limit 20 ms)\n", seconds, after - before);
    ::kill(pid, SIGHUP);
    ::waitpid(pid, nullptr, 0);
    std::system(("rm -rf " + dir).c_str());
    return after - before <= 20 ? 0 : 1;
}
