// bench_league.cpp: what a night of the league costs as it grows. Two boards
// made with the real tv2edit; board 1 queues N pigeons for board 2's king,
// exports, and board 2 imports the packets. For each side its peak resident
// set and its time a pigeon, each against the same night of 1,000 pigeons in
// the same run (the floor): memory should stay flat (goal: at most 16 MiB at
// a million) and the time a pigeon near 1x (linear).
#include "league/league.h"
#include "messages/messages.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct run_cost {
    double seconds = -1, peak_mib = -1;
};

// Runs tv2edit with `args` in the environment of a fixed date; its wall time and peak set.
run_cost tv2edit(const std::vector<std::string>& args) {
    auto start = std::chrono::steady_clock::now();
    std::fflush(stdout);   // what is printed so far is not printed again by the child
    pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("TV2_DATE", "12/22/2026", 1);
        std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
        std::FILE* quiet_err = std::freopen("/dev/null", "w", stderr);
        (void)quiet, (void)quiet_err;
        std::vector<char*> argv{const_cast<char*>(TV2EDIT_BINARY)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(TV2EDIT_BINARY, argv.data());
        ::_exit(127);
    }
    int status = 0;
    rusage use{};
    if (::wait4(pid, &status, 0, &use) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {s, double(use.ru_maxrss) / 1024.0};
}

std::string member_line(const std::string& dir) {
    std::ifstream in(dir + "/tv2/league.cfg");
    std::string line, found;
    while (std::getline(in, line))
        if (line.rfind("member ", 0) == 0) found = line;
    return found + "\n";
}

bool two_boards(const std::string& root) {
    const char* names[] = {"Board One", "Board Two"};
    for (int b = 1; b <= 2; ++b) {
        std::string dir = root + "/" + std::to_string(b);
        fs::create_directories(dir + "/in");
        fs::create_directories(dir + "/out");
        if (tv2edit({"new", dir}).seconds < 0) return false;
        if (tv2edit({"league", "init", dir, "--league", "7", "--board", std::to_string(b), "--name", names[b - 1],
                     "--address", "21:1/" + std::to_string(b * 100), "--inbound", dir + "/in", "--outbound",
                     dir + "/out", "--pigeons-per-noble", "10000000"})
                .seconds < 0)
            return false;
        if (tv2edit({"league", "keygen", dir}).seconds < 0) return false;
    }
    std::string one = member_line(root + "/1"), two = member_line(root + "/2");
    std::ofstream(root + "/1/tv2/league.cfg", std::ios::app) << two;
    std::ofstream(root + "/2/tv2/league.cfg", std::ios::app) << one;
    return true;
}

// One night of `pigeons`: the export's cost and the import's.
std::pair<run_cost, run_cost> night(const std::string& root, long pigeons) {
    for (const char* d : {"/1/tv2/league/out", "/2/in", "/1/out", "/2/tv2/league"}) fs::remove_all(root + d);
    fs::remove(root + "/2/tv2/messages.tvl");
    fs::create_directories(root + "/2/in");
    fs::create_directories(root + "/2/tv2/league");
    {
        message_record m{};
        set_recipient(m, "KING ARTHUR THE IMPOTENT");
        set_date(m, "12/22/26");
        for (int i = 0; i < 4; ++i) set_line(m, i, "Line of a flood letter, forty chars long");
        set_sender(m, "Lord Gawain");
        std::string record = outbox_bytes({2, m});
        std::ofstream out(root + "/1/tv2/league/pigeons.tvl", std::ios::binary);
        for (long i = 0; i < pigeons; ++i) out << record;
    }
    run_cost exported = tv2edit({"league", "export", root + "/1"});
    for (const auto& e : fs::directory_iterator(root + "/1/tv2/league/out"))
        fs::rename(e.path(), root + "/2/in/" + e.path().filename().string());
    run_cost imported = tv2edit({"league", "import", root + "/2"});
    return {exported, imported};
}

}  // namespace

int main(int argc, char** argv) {
    long most = argc > 1 ? std::atol(argv[1]) : 1000000;
    char tmpl[] = "/tmp/tv2benchleague.XXXXXX";
    std::string root = ::mkdtemp(tmpl);
    if (!two_boards(root)) {
        std::printf("(tv2edit could not lay out two boards)\n");
        return 1;
    }
    std::printf("a night of the league, export on board 1 and import on board 2, against a night of 1000 pigeons\n");
    auto floor = night(root, 1000);
    for (long pigeons = 10000; pigeons <= most; pigeons *= 10) {
        auto [out, in] = night(root, pigeons);
        auto line = [&](const char* what, const run_cost& c, const run_cost& f) {
            std::printf("  %-6s %8ld pigeons: peak %.2f MiB vs %.2f MiB (%.2fx, goal 16 MiB); "
                        "%.2f us a pigeon vs %.2f us (%.2fx)\n",
                        what, pigeons, c.peak_mib, f.peak_mib, c.peak_mib / f.peak_mib, c.seconds * 1e6 / double(pigeons),
                        f.seconds * 1e6 / 1000.0, (c.seconds / double(pigeons)) / (f.seconds / 1000.0));
        };
        line("export", out, floor.first);
        line("import", in, floor.second);
    }
    fs::remove_all(root);
    return 0;
}
