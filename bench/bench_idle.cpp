// bench_idle.cpp: the CPU the door spends while a caller sits at a key prompt,
// against the floor of the bare C reader (bare_reader) waiting for its key in
// the same kingdom over the same spell: each runs in a pseudo-terminal and is
// left waiting (60 seconds, or the number given); the CPU time of each is read
// from its own CPU clock, fine enough to see a fraction of a millisecond
// (goal: at most 0.5 ms a minute for the door).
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

// Reads what the programs write, for up to ms.
void drain(const std::vector<int>& fds, int ms) {
    char buf[4096];
    std::vector<pollfd> p;
    for (int fd : fds) p.push_back({fd, POLLIN, 0});
    while (::poll(p.data(), nfds_t(p.size()), ms) > 0) {
        for (pollfd& q : p)
            if (q.revents & POLLIN) (void)!::read(q.fd, buf, sizeof buf);
        ms = 0;
    }
}

}  // namespace

int main(int argc, char** argv) {
    int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
    char tmpl[] = "/tmp/tv2bench.XXXXXX";
    std::string dir = ::mkdtemp(tmpl);
    if (!bench_kingdom(dir, "IDLE")) std::printf("(no tv2edit: the door stops at once)\n");
    std::FILE* screen = std::fopen((dir + "/screen.cap").c_str(), "wb");   // the bare reader's screen
    if (screen) std::fputs("<<*>> Press a Key <<*>>", screen), std::fclose(screen);
    int door_master, bare_master;
    pid_t door = start_door_in(dir, door_master);
    drain({door_master}, 2000);   // the door reaches its first key prompt (and holds the lock)
    pid_t bare = -1;
    {
        // The bare reader locks the kingdom as the door does: it waits in a copy of it.
        std::string copy = dir + "/bare";
        std::system(("mkdir -p '" + copy + "' && cp -r '" + dir + "/tv2' '" + dir + "/dorinfo1.def' '" + dir +
                     "/screen.cap' '" + copy + "/'")
                        .c_str());
        bare = start_in(copy, bare_master, TV2_BARE_READER);
    }
    drain({door_master, bare_master}, 500);
    double door_before = cpu_ms(door), bare_before = cpu_ms(bare);
    auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(seconds))
        drain({door_master, bare_master}, 500);
    double door_cpu = cpu_ms(door) - door_before, bare_cpu = cpu_ms(bare) - bare_before;
    double goal = 0.5 * seconds / 60.0;
    std::printf("idle key wait: %d s, door CPU %.3f ms (goal at most %.3f ms), bare C %.3f ms: "
                "%.3f ms a minute above the floor\n",
                seconds, door_cpu, goal, bare_cpu, (door_cpu - bare_cpu) * 60.0 / seconds);
    for (pid_t pid : {door, bare}) {
        ::kill(pid, SIGHUP);
        ::waitpid(pid, nullptr, 0);
    }
    std::system(("rm -rf " + dir).c_str());
    return door_cpu <= goal ? 0 : 1;
}
