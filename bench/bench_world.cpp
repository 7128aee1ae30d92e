// bench_world.cpp: the load and the save of a full kingdom (55 players, 260
// counties, 40 cities), the save's fsyncs included; the saving exit's writes
// (the bulletins and the pair) against a floor program that writes the same
// files durably in the plainest way, in paired runs taken in turn (goal 1.5x),
// with the fsyncs each makes; and the peak resident memory of a whole session
// of the real door on the shipped kingdom.
#include "door_in_pty.h"
#include "call/call.h"
#include "platform/console_script.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/players.h"
#include "world/rankings.h"
#include "world/world_files.h"

#include <algorithm>
#include <chrono>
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
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using clock_type = std::chrono::steady_clock;

// Builds the kingdom in memory only; bench_load_and_save then writes it out with its first
// save_world. The nobles take players[0] to players[MAX_PLAYERS - 2] and the caller sits apart in
// current_player, which together make up the player_count of MAX_PLAYERS.
void full_kingdom() {
    reset_world();
    std::strcpy(today, "12/22/26");
    for (int i = 0; i < COUNTY_COUNT; ++i) {
        county_record& c = counties[i];
        county_location(i, c.location);
        std::snprintf(c.county_name, sizeof c.county_name, "County %d", i);
        // Terrain runs from 1 to 5 here, so 0 is left for the counties that get a city below.
        c.terrain = int16_t(1 + i % 5);
        c.guards = int16_t(i % 7);
    }
    for (int k = 0; k < 40; ++k) {
        // The step of 37 shares no factor with the 260 counties, so the cities land on different
        // indexes: k = 8 gives 296 % 260 = 36. A k that falls on Camelot, already taken by k = 0,
        // moves to county 1, which no other k below 40 reaches.
        int i = k == 0 ? CAMELOT_INDEX : (k * 37) % COUNTY_COUNT;
        if (i == CAMELOT_INDEX && k) i = 1;
        counties[i].terrain = 0;
        cities[i] = new_city(k % 3 ? "Lord Somebody" : "", int16_t(5 + k), int16_t(k * 3), 0);
        // The county points into the cities array at its own index, so both arrays must keep the
        // same order.
        counties[i].city = &cities[i];
    }
    for (int p = 0; p < MAX_PLAYERS - 1; ++p) {
        char name[31];
        std::snprintf(name, sizeof name, "Noble Number %d", p);
        init_new_player(players[p], name, name, true, false, p % 2 == 0);
    }
    players[0].flags |= FLAG_MONARCH;
    monarch = 0;
    init_new_player(current_player, "THE CALLER", "The Caller", true, false, true);
    player_count = MAX_PLAYERS;
}

// Sorts its own copy, so the caller's samples keep their order. The list must not be empty; with
// an even count the upper middle is taken, so 50 rounds give the 26th smallest.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double ms_since(clock_type::time_point t) {
    return std::chrono::duration<double, std::milli>(clock_type::now() - t).count();
}

// Every fsync of this process goes through here, to be counted.
long fsyncs = 0;

}  // namespace

extern "C" int fsync(int fd) {
    ++fsyncs;
    return int(::syscall(SYS_fsync, fd));
}

namespace {

// The floor: each file written beside its name, flushed and renamed over it,
// then each of the two directories flushed once.
void floor_write(const std::vector<std::pair<std::string, std::string>>& files) {
    for (const auto& [path, bytes] : files) {
        std::string fresh = path + ".new";
        int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()) || fsync(fd) != 0)
            std::printf("the floor's write of %s failed\n", path.c_str());
        ::close(fd);
        ::rename(fresh.c_str(), path.c_str());
    }
    for (const char* dir : {"tv2", "."}) {
        int fd = ::open(dir, O_RDONLY | O_DIRECTORY);
        fsync(fd);
        ::close(fd);
    }
}

// The saving exit's writes against the floor's of the same bytes.
void bench_saving_exit() {
    full_kingdom();
    script_console_start("");
    ranking_bulletins();
    save_world();
    std::vector<std::pair<std::string, std::string>> same;
    for (const char* path : {"tv2/counties.tvl", "tv2/users.tvl", "tv2stats.ans", "tv2stats.txt"}) {
        std::ifstream in(path, std::ios::binary);
        std::string name = path;
        size_t slash = name.rfind('/');
        name.insert(slash == std::string::npos ? 0 : slash + 1, "floor-");   // beside the door's own
        same.emplace_back(name, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    long door_fsyncs = 0, floor_fsyncs = 0;
    std::vector<double> door_ms, floor_ms, ratio;
    for (int r = 0; r < 41; ++r) {
        double d = 0, f = 0;
        auto door_side = [&] {
            long before = fsyncs;
            auto t = clock_type::now();
            if (!ranking_bulletins() || !save_world()) std::printf("the saving exit failed\n");
            d = ms_since(t);
            door_fsyncs = fsyncs - before;
        };
        auto floor_side = [&] {
            long before = fsyncs;
            auto t = clock_type::now();
            floor_write(same);
            f = ms_since(t);
            floor_fsyncs = fsyncs - before;
        };
        in_turn(r, door_side, floor_side);
        door_ms.push_back(d);
        floor_ms.push_back(f);
        ratio.push_back(d / f);
    }
    script_console_stop();
    std::printf("the saving exit's writes (bulletins, counties and users), 41 paired runs:\n"
                "  door %.3f ms with %ld fsyncs, floor %.3f ms with %ld fsyncs, ratio %.2fx (goal 1.5x, at most 6 fsyncs)\n",
                median(door_ms), door_fsyncs, median(floor_ms), floor_fsyncs, median(ratio));
}


void bench_load_and_save(const std::string& dir) {
    // The tv2/ paths below are relative, so this has to come first; main puts the old directory
    // back afterwards.
    std::filesystem::current_path(dir);
    full_kingdom();
    script_console_start("");   // the load's greeting goes nowhere
    const int rounds = 50;
    std::vector<double> saves, loads;
    for (int r = 0; r < rounds; ++r) {
        auto t = clock_type::now();
        if (!save_world()) std::printf("save failed\n");
        saves.push_back(ms_since(t));
    }
    for (int r = 0; r < rounds; ++r) {
        auto t = clock_type::now();
        load_world();
        // The users file as the login reads it.
        std::FILE* f = std::fopen("tv2/users.tvl", "rb");
        // The count is tested before the read, so a longer file cannot push the index to
        // MAX_PLAYERS.
        int n = 0;
        while (n < MAX_PLAYERS && read_player(f, players[n])) ++n;
        std::fclose(f);
        loads.push_back(ms_since(t));
    }
    script_console_stop();
    std::printf("kingdom of 55 players, 260 counties, 40 cities (%ld + %ld bytes)\n",
                long(std::filesystem::file_size("tv2/counties.tvl")),
                long(std::filesystem::file_size("tv2/users.tvl")));
    std::printf("  load (counties and users): median %.3f ms, worst %.3f ms over %d rounds\n", median(loads),
                *std::max_element(loads.begin(), loads.end()), rounds);
    std::printf("  save (both files, fsyncs, renames): median %.3f ms, worst %.3f ms over %d rounds\n",
                median(saves), *std::max_element(saves.begin(), saves.end()), rounds);
}

// Waits up to ms for the first output, then reads on until 200 ms pass in silence or the read
// fails.
void drain(int fd, int ms) {
    char buf[4096];
    pollfd p{fd, POLLIN, 0};
    while (::poll(&p, 1, ms) > 0 && ::read(fd, buf, sizeof buf) > 0) ms = 200;
}

// A whole session of the real door: started on the shipped kingdom, given a
// few keys, then the line is taken back; its peak resident set from wait4.
bool bench_session_memory(const std::string& dir) {
    if (!bench_kingdom(dir, "MEM")) {
        std::printf("(no tv2edit: no session measured)\n");
        // Without the tool there is nothing to judge, so the bench still passes.
        return true;
    }
    int master;
    pid_t pid = start_door_in(dir, master);
    drain(master, 1000);
    for (const char* keys : {"\r", "\r", "y", "\r", "x"}) {
        if (::write(master, keys, std::strlen(keys)) < 0) break;
        drain(master, 300);
    }
    ::kill(pid, SIGHUP);
    int status = 0;
    // wait4 fills this with the usage of that one child, so the bench's own memory stays out of
    // the figure.
    rusage use{};
    ::wait4(pid, &status, 0, &use);
    ::close(master);
    double mib = double(use.ru_maxrss) / 1024.0;   // ru_maxrss is in KiB on Linux
    std::printf("whole session: peak resident %.2f MiB (limit 8 MiB)\n", mib);
    return mib <= 8.0;
}

}  // namespace

int main() {
    char tmpl[] = "/tmp/tv2benchworld.XXXXXX";
    std::string dir = ::mkdtemp(tmpl);
    std::filesystem::create_directories(dir + "/tv2");
    auto old = std::filesystem::current_path();
    reset_door_state();
    bench_load_and_save(dir);
    bench_saving_exit();
    std::filesystem::current_path(old);
    bool ok = bench_session_memory(dir);
    std::filesystem::remove_all(dir);
    return ok ? 0 : 1;
}
