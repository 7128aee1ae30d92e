// bench_pigeons.cpp: what a crowded loft costs a call. The real door reads a
// pigeons file of 1,000, 10,000 and 100,000 records (all for others, but one
// for the caller, which he strikes, so the file is rewritten) and the call is
// ended at his status screen; its peak resident set and its CPU to that point,
// each against the same call with the caller's pigeon alone, in the same run.
// Goal: memory flat (at most 6 MiB), start-up CPU near flat.
#include "door_in_pty.h"
#include "kit/kingdom_files.h"
#include "messages/messages.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char* const CALLER_FIRST = "JOHN";
const char* const CALLER_LAST = "DOE";

// `others` pigeons for nobles who are not calling, with the caller's in the middle.
void fill_loft(const std::string& dir, long others) {
    std::FILE* f = std::fopen((dir + "/tv2/messages.tvl").c_str(), "wb");
    message_record m{};
    set_date(m, "12/20/26");
    set_sender(m, "Lady Gwen");
    set_line(m, 0, "The harvest is in and the goats are fat.");
    for (long i = 0; i <= others; ++i) {
        set_recipient(m, i == others / 2 ? "LORD JOHN DOE" : (i % 2 ? "LORD KAY" : "KING ARTHUR"));
        write_message(f, m);
    }
    std::fclose(f);
}

struct reading {
    double cpu_ms, peak_mib;
};

// One call: through the welcome, the caller's pigeon struck, ended at his status.
reading one_call(const std::string& dir, long others) {
    fill_loft(dir, others);
    pty_run call = start_call(dir);
    for (const char* text : {"Twenty moves a day", "A word from thy Sysop", "Welcome to Torvasken!"}) {
        if (!call.expect(text) || !call.expect("Press a Key")) return {-1, -1};
        call.type(" ");
    }
    if (!call.expect("(S)ave or (D)elete?", 60000)) return {-1, -1};
    call.type("d");
    if (!call.expect("Our Ruler is the Magnificent", 60000)) return {-1, -1};
    double cpu = cpu_ms(call.pid);
    return {cpu, call.end()};
}

}  // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    char tmpl[] = "/tmp/tv2benchpigeons.XXXXXX";
    std::string dir = ::mkdtemp(tmpl);
    if (!bench_kingdom(dir, CALLER_FIRST, "COM0", CALLER_LAST)) {
        std::printf("(no tv2edit: no kingdom to play in)\n");
        return 1;
    }
    player_record king = read_users_file(dir + "/tv2/users.tvl").at(0);
    std::strcpy(king.last_date, "12/22/26");
    player_record john = make_noble("JOHN DOE", "John Doe", FLAG_MALE);
    std::strcpy(john.last_date, "12/22/26");
    write_users_file(dir + "/tv2/users.tvl", {king, john});
    std::printf("a call with a loft of pigeons (one his, struck), %d runs of %s\n", runs, door_binary());
    for (long others : {1000L, 10000L, 100000L}) {
        paired cpu, mem;
        for (int r = 0; r < runs; ++r) {
            reading alone{}, crowded{};
            in_turn(r, [&] { alone = one_call(dir, 0); }, [&] { crowded = one_call(dir, others); });
            cpu.add(crowded.cpu_ms, alone.cpu_ms);
            mem.add(crowded.peak_mib, alone.peak_mib);
        }
        std::printf("  %6ld records: peak %.2f MiB vs %.2f MiB alone (%.2fx, goal 6 MiB); "
                    "CPU to status %.2f ms vs %.2f ms (%.2fx, %.2f us a record)\n",
                    others + 1, median(mem.subject), median(mem.reference), median(mem.ratio), median(cpu.subject),
                    median(cpu.reference), median(cpu.ratio),
                    (median(cpu.subject) - median(cpu.reference)) * 1000 / double(others));
    }
    std::filesystem::remove_all(dir);
    return 0;
}
