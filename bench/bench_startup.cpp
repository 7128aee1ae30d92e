// bench_startup.cpp: exec to the first prompt, the door against a bare C program
// (bare_reader, built from bench/) that reads the same files and writes the
// same screen. Paired runs, taken in turn so that the machine's load falls on
// both alike; the medians of the wall-clock and CPU ratios to the prompt, and
// of the CPU of the whole call when the BBS hangs up there, the door's end of
// call and all (goal: 1.3x).
#include "door_in_pty.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char* const PROMPT = "<<*>> Press a Key <<*>>";

struct start_up {
    double wall_ms, cpu_ms, whole_cpu_ms;
};

// One run to its first prompt: the time from fork to the prompt's last byte on
// the caller's screen, and the CPU the program had spent by then.
start_up run_to_prompt(const std::string& dir, const char* program, std::string* screen = nullptr) {
    double t0 = now_ms();
    pty_run r;
    r.pid = start_in(dir, r.master, program);
    bool ok = r.expect(PROMPT, 10000);
    start_up s{now_ms() - t0, cpu_ms(r.pid), 0};
    if (!ok) std::printf("  %s never showed its prompt\n", program);
    if (screen) *screen = r.out.substr(0, r.mark);
    r.end();
    s.whole_cpu_ms = r.total_cpu_ms();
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

    paired wall, cpu, whole;
    for (int i = 0; i < rounds; ++i) {
        start_up door{}, bare{};
        in_turn(i, [&] { door = run_to_prompt(dir, door_binary()); },
                [&] { bare = run_to_prompt(dir, TV2_BARE_READER); });
        wall.add(door.wall_ms, bare.wall_ms);
        cpu.add(door.cpu_ms, bare.cpu_ms);
        whole.add(door.whole_cpu_ms, bare.whole_cpu_ms);
    }
    std::printf("start-up to the first prompt (%zu bytes on screen), %d paired runs of %s\n", screen.size(), rounds,
                door_binary());
    std::printf("  wall: door %.3f ms, bare C %.3f ms, ratio %.2fx (goal 1.3x)\n", median(wall.subject),
                median(wall.reference), median(wall.ratio));
    std::printf("  CPU:  door %.3f ms, bare C %.3f ms, ratio %.2fx\n", median(cpu.subject), median(cpu.reference),
                median(cpu.ratio));
    std::printf("  the whole call, hung up at that prompt, CPU: door %.3f ms, bare C %.3f ms, ratio %.2fx (goal 1.3x)\n",
                median(whole.subject), median(whole.reference), median(whole.ratio));
    std::filesystem::remove_all(dir);
    return 0;
}
