// bench_remote.cpp: what a remote caller costs against a local one: the same
// scripted session of keys played twice on the real door, once at the sysop's
// console and once from a caller's line (a pseudo-terminal named as COM1, with
// the console mirroring it), and the door's CPU time per key of each, printed
// as a ratio (the goal is 1.5 at most).
#include "door_in_pty.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// A newcomer enrols and reads his screens, then walks Camelot's menu again
// and again (the map, the rulers, his status), and leaves. The beggar who
// stops him at the gate now and then is turned away (see play).
std::vector<std::string> session_keys() {
    std::vector<std::string> keys = {" ", " ", " ", "y", "Lord\r", "y", "Percival\r", "y", "y", "y",
                                     " ", " ", " ", " ", " ", " "};
    while (keys.size() < 495)
        for (const char* k : {"m", " ", "r", " ", " ", "s", " "}) keys.push_back(k);
    for (const char* k : {"x", " ", " "}) keys.push_back(k);
    return keys;
}

// A pseudo-terminal whose both ends the bench holds: the door opens or
// inherits the slave, the bench reads and types on the master.
struct pty_pair {
    int master = -1, slave = -1;
    pty_pair() {
        if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) std::exit(2);
        ::fcntl(master, F_SETFD, FD_CLOEXEC);
    }
    ~pty_pair() {
        ::close(master);
        ::close(slave);
    }
};

bool in_a_key_wait(pid_t pid) {
    std::ifstream wchan("/proc/" + std::to_string(pid) + "/wchan");
    std::string where;
    std::getline(wchan, where);
    return where.find("poll") != std::string::npos;
}

// The end of what the door last showed the caller, to see who stops him.
std::string shown;

void read_what_waits(const std::vector<int>& fds, int ms) {
    std::vector<pollfd> p;
    for (int fd : fds) p.push_back({fd, POLLIN, 0});
    if (::poll(p.data(), p.size(), ms) <= 0) return;
    char buf[8192];
    for (const pollfd& q : p) {
        if (!(q.revents & POLLIN)) continue;
        ssize_t n = ::read(q.fd, buf, sizeof buf);
        if (n > 0 && q.fd == fds.front()) shown.append(buf, size_t(n));
    }
    if (shown.size() > 4096) shown.erase(0, shown.size() - 256);
}

// Until the door sits in a key wait with every key read and everything shown.
bool settle(pid_t pid, const std::vector<int>& masters, const std::vector<int>& slaves) {
    for (int calm = 0, rounds = 0; rounds < 20000; ++rounds) {
        read_what_waits(masters, 1);
        int st;
        if (::waitpid(pid, &st, WNOHANG) == pid) return false;
        bool quiet = in_a_key_wait(pid);
        for (int fd : masters) {
            int n = 0;
            quiet = quiet && ::ioctl(fd, FIONREAD, &n) == 0 && n == 0;
        }
        for (int fd : slaves) {
            int n = 0;
            quiet = quiet && ::ioctl(fd, FIONREAD, &n) == 0 && n == 0;
        }
        calm = quiet ? calm + 1 : 0;
        if (calm >= 2) return true;
    }
    return false;
}

struct run_result {
    double cpu_ms = 0;
    int keys = 0;
    bool whole = false;   // every key was taken at a key wait
};

// One session of the door in a fresh kingdom; remote sends the keys down COM1.
run_result play(bool remote) {
    char tmpl[] = "/tmp/tv2benchremote.XXXXXX";
    std::string dir = ::mkdtemp(tmpl);
    run_result r;
    if (!bench_kingdom(dir, "REMOTE", remote ? "COM1" : "COM0")) {
        std::printf("(no tv2edit: nothing measured)\n");
        return r;
    }
    pty_pair console, line;
    ::setenv("TV2_COM1", ::ttyname(line.slave), 1);
    ::setenv("TV2_DATE", "12/22/2026", 1);
    ::setenv("TV2_SEED", "7", 1);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();
        ::ioctl(console.slave, TIOCSCTTY, 0);
        ::dup2(console.slave, 0);
        ::dup2(console.slave, 1);
        ::dup2(console.slave, 2);
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        ::execl(door_binary(), door_binary(), (char*)nullptr);
        ::_exit(127);
    }
    // What the caller sees is read first: the console, or the line he calls on.
    std::vector<int> masters = {console.master, line.master};
    if (remote) std::swap(masters[0], masters[1]);
    std::vector<int> slaves = {console.slave, line.slave};
    int typed_on = masters.front();
    r.whole = true;
    shown.clear();
    auto type = [&](const std::string& k) {
        if (!settle(pid, masters, slaves)) return false;
        shown.clear();
        if (::write(typed_on, k.data(), k.size()) < 0) return false;
        ++r.keys;
        return true;
    };
    for (const std::string& k : session_keys()) {
        // The same seed stops both callers at the same gates: both turn him away.
        if (!settle(pid, masters, slaves)) {
            r.whole = false;
            break;
        }
        if (shown.find("piece of gold?") != std::string::npos && !(type("n") && type(" "))) break;
        if (!type(k)) {
            r.whole = false;
            break;
        }
    }
    settle(pid, masters, slaves);
    ::kill(pid, SIGHUP);
    int status = 0;
    rusage use{};
    while (::wait4(pid, &status, WNOHANG, &use) == 0) read_what_waits(masters, 10);
    r.cpu_ms = (use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1000.0 +
               (use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1000.0;
    std::filesystem::remove_all(dir);
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    double local = 0, remote = 0;
    int keys = 0;
    for (int i = 0; i < rounds; ++i) {
        run_result l = play(false), m = play(true);
        if (!l.whole || !m.whole) std::printf("(round %d: the door left before the last key)\n", i);
        local += l.cpu_ms;
        remote += m.cpu_ms;
        keys = l.keys;
    }
    if (keys == 0 || local <= 0) return 1;
    double per_local = local / rounds / keys, per_remote = remote / rounds / keys;
    std::printf("CPU per key over %d keys, %d rounds of %s: local %.3f ms, remote %.3f ms\n", keys,
                rounds, door_binary(), per_local, per_remote);
    std::printf("remote/local: %.2fx (goal <= 1.5x)\n", per_remote / per_local);
    return 0;
}
