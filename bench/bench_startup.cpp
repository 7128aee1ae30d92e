// bench_startup.cpp: exec to the first prompt, the door against a bare C program
// (bare_reader, built from bench/) that reads the same files and writes the
// same screen. Paired runs, taken in turn so that the machine's load falls on
// both alike; the medians of the wall-clock and CPU ratios (goal: 1.3x).
#include "door_in_pty.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char* const PROMPT = "<<*>> Press a Key <<*>>";

struct start_up {
    double wall_ms, cpu_ms;
};

// One run to its first prompt: the time from fork to the prompt's last byte on
// the caller's screen, and the CPU the program had spent by then.
start_up run_to_prompt(const std::string& dir, const char* program, std::string* screen = nullptr) {
    double t0 = now_ms();
    pty_run r;
    r.pid = start_in(dir, r.master, program);
    bool ok = r.expect(PROMPT, 10000);
    start_up s{now_ms() - t0, cpu_ms(r.pid)};
    if (!ok) std::printf("  %s never showed its prompt\n", program);
    if (screen) *screen = r.out.substr(0, r.mark);
    r.end();
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 41;
    char tmpl[] = "/tmp/tv2benchstart.XXXXXX";
    std::string dir = ::mkdtemp(tmpl);
    if (!bench_kingdom(dir, "START")) {
        std::printf("(no tv2edit: nothing to start)\n");
        return 1;
    }
    // The door's own first screen, for the bare program to write.
    std::string screen;
    run_to_prompt(dir, door_binary(), &screen);
    std::FILE* f = std::fopen((dir + "/screen.cap").c_str(), "wb");
    std::fwrite(screen.data(), 1, screen.size(), f);
    std::fclose(f);

    std::vector<double> wall_ratio, cpu_ratio, door_wall, bare_wall, door_cpu, bare_cpu;
    for (int i = 0; i < rounds; ++i) {
        start_up door, bare;
        if (i % 2) {
            bare = run_to_prompt(dir, TV2_BARE_READER);
            door = run_to_prompt(dir, door_binary());
        } else {
            door = run_to_prompt(dir, door_binary());
            bare = run_to_prompt(dir, TV2_BARE_READER);
        }
        wall_ratio.push_back(door.wall_ms / bare.wall_ms);
        cpu_ratio.push_back(door.cpu_ms / bare.cpu_ms);
        door_wall.push_back(door.wall_ms);
        bare_wall.push_back(bare.wall_ms);
        door_cpu.push_back(door.cpu_ms);
        bare_cpu.push_back(bare.cpu_ms);
    }
    std::printf("start-up to the first prompt (%zu bytes on screen), %d paired runs of %s\n", screen.size(), rounds,
                door_binary());
    std::printf("  wall: door %.3f ms, bare C %.3f ms, ratio %.2fx (goal 1.3x)\n", median(door_wall),
                median(bare_wall), median(wall_ratio));
    std::printf("  CPU:  door %.3f ms, bare C %.3f ms, ratio %.2fx\n", median(door_cpu), median(bare_cpu),
                median(cpu_ratio));
    std::filesystem::remove_all(dir);
    return 0;
}
