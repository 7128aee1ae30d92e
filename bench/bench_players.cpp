// bench_players.cpp: what a full users file costs. The pecking order of 55
// nobles with 30-character names, timed in-process (goal: under 1 ms), and its
// names tests against the plain count; then the real door's CPU per key in
// Camelot with 2, 10, 30 and 55 players, each against 2 in the same run (goal:
// flat, 1.1x), medians of runs taken in turn: once for the pecking order and
// the rulers alone, once for a round of everyday keys.
#include "call/call.h"
#include "door_in_pty.h"
#include "kit/kingdom_files.h"
#include "platform/console_script.h"
#include "term/kit.h"
#include "unit/plain_similarity.h"
#include "world/players.h"
#include "world/rankings.h"
#include "world/world_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A name of exactly 30 characters, each number its own: the stem cut or
// padded with letters to 27, then the number.
std::string name30(const char* stem, int number) {
    std::string out(stem);
    while (out.size() < 27) out += "abcdefghij"[out.size() % 10];
    char n[8];
    std::snprintf(n, sizeof n, " %02d", number % 100);
    return out.substr(0, 27) + n;
}

std::string upper(std::string s) {
    for (char& c : s) c = c >= 'a' && c <= 'z' ? char(c - 32) : c;
    return s;
}

// The caller whose drop file every run gives: a 30-character BBS name.
const char* const CALLER_FIRST = "BARTHOLOMEW";
const char* const CALLER_LAST = "FITZWILLIAMSONOFKE";

// The king, n - 2 nobles (half of them under another name on the BBS) and the
// caller last, all of 30-character names, all seen today.
std::vector<player_record> court_of(int n, const player_record& shipped_king) {
    std::vector<player_record> court;
    player_record king = shipped_king;
    std::strcpy(king.bbs_name, upper(name30("ARTHUR OF THE ROUND TABLE", 0)).c_str());
    std::strcpy(king.game_name, name30("Arthur of the Round Table", 0).c_str());
    std::strcpy(king.last_date, "12/22/26");
    court.push_back(king);
    for (int i = 1; i + 1 < n; ++i) {
        std::string game = name30("Percival of the Northern Hills", i);
        std::string bbs = i % 2 ? upper(game) : upper(name30("John Smith from down the road", i));
        player_record p = make_noble(bbs.c_str(), game.c_str(), i % 3 ? FLAG_MALE : 0);
        std::strcpy(p.last_date, "12/22/26");
        p.gold = 1000 * i;
        court.push_back(p);
    }
    std::string caller_bbs = std::string(CALLER_FIRST) + " " + CALLER_LAST;
    player_record caller = make_noble(caller_bbs.c_str(), "Bartholomew Fitzwilliamsonofke", FLAG_MALE | FLAG_EXPERT);
    std::strcpy(caller.last_date, "12/22/26");
    court.push_back(caller);
    return court;
}

// In-process: rankings(false) over 55 such nobles, on the scripted console.
void pecking_order_in_process(const std::vector<player_record>& court) {
    reset_door_state();
    reset_world();
    for (size_t i = 0; i + 1 < court.size(); ++i) players[i] = court[i];
    current_player = court.back();
    player_count = int(court.size());
    monarch = 0;
    std::vector<double> took;
    for (int r = 0; r < 300; ++r) {
        script_console_start("          ");
        double t = now_ms();
        rankings(false);
        took.push_back(now_ms() - t);
    }
    script_console_stop();
    std::printf("pecking order of %d nobles of 30-character names, in-process: median %.3f ms (goal under 1 ms)\n",
                player_count, median(took));

    // The names test of every line of it, against the count written out plainly.
    std::vector<std::string> game, bbs;
    for (const player_record& p : court) game.push_back(p.game_name), bbs.push_back(p.bbs_name);
    paired test;
    int alike = 0;
    for (int r = 0; r < 31; ++r) {
        double kit = 0, plain = 0;
        in_turn(
            r,
            [&] {
                double t = now_ms();
                for (size_t i = 0; i < game.size(); ++i) alike += names_match(game[i].c_str(), bbs[i].c_str());
                kit = now_ms() - t;
            },
            [&] {
                double t = now_ms();
                for (size_t i = 0; i < game.size(); ++i) alike -= plain_names_match(game[i], bbs[i]);
                plain = now_ms() - t;
            });
        test.add(kit, plain);
    }
    std::printf("  its %zu names tests: %.1f us against %.1f us counted plainly (%.3fx)%s\n", game.size(),
                median(test.subject) * 1000, median(test.reference) * 1000, median(test.ratio),
                alike ? " (and they disagree!)" : "");
}

// Passes screens until the Camelot menu asks (a beggar met on the way is sent
// off, the sages' list of topics left); the keys typed, or -1 when the menu
// never came.
int to_menu(pty_run& call) {
    int keys = 0;
    for (;;) {
        switch (call.expect_one(
            {"Enter your selection : ", "Press a Key", "Do you give him a piece of gold?  ", "Enter choice : "})) {
        case 0: return keys;
        case 1: call.type(" "); break;
        case 2: call.type("n"); break;
        case 3: call.type("q"); break;
        default: return -1;
        }
        ++keys;
    }
}

// One whole call in Camelot: the door's CPU per key over `rounds` of the
// commands, measured from the menu's first prompt.
double cpu_per_key(const std::string& dir, int rounds, const std::vector<const char*>& commands) {
    pty_run call = start_call(dir);
    for (const char* text : {"Twenty moves a day", "A word from thy Sysop", "Welcome to Torvasken!"}) {
        if (!call.expect(text) || !call.expect("Press a Key")) return -1;
        call.type(" ");
    }
    if (!call.expect("Our Ruler is the Magnificent")) return -1;
    call.type(" ");
    if (to_menu(call) < 0) return -1;
    double before = cpu_ms(call.pid);
    long keys = 0;
    for (int r = 0; r < rounds; ++r)
        for (const char* command : commands) {
            call.type(command);
            int more = to_menu(call);
            if (more < 0) {
                std::printf("  (the menu never came back after %s: %s)\n", command,
                            call.out.substr(call.out.size() > 300 ? call.out.size() - 300 : 0).c_str());
                return -1;
            }
            keys += 1 + more;
        }
    double cpu = cpu_ms(call.pid) - before;
    call.end();
    return cpu / double(keys);
}

// The users files a load set aside as damaged, beside the kingdom.
std::vector<std::string> damaged_files_in(const std::string& dir) {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(dir + "/tv2"))
        if (e.path().filename().string().rfind("users.damaged", 0) == 0) found.push_back(e.path().string());
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = argc > 1 ? std::atoi(argv[1]) : 25;   // the ratio of one run is noisy: many are cheap
    char tmpl[] = "/tmp/tv2benchplayers.XXXXXX";
    std::string base = ::mkdtemp(tmpl);
    const int sizes[] = {2, 10, 30, 55};
    std::vector<std::string> dirs;
    player_record shipped_king{};
    for (int n : sizes) {
        std::string dir = base + "/" + std::to_string(n);
        std::filesystem::create_directories(dir);
        if (!bench_kingdom(dir, CALLER_FIRST, "COM0", CALLER_LAST)) {
            std::printf("(no tv2edit: no kingdom to play in)\n");
            return 1;
        }
        shipped_king = read_users_file(dir + "/tv2/users.tvl").at(0);
        write_users_file(dir + "/tv2/users.tvl", court_of(n, shipped_king));
        dirs.push_back(dir);
    }
    pecking_order_in_process(court_of(55, shipped_king));
    auto nobles_in = [&](const std::string& dir) {
        std::vector<std::string> names;
        for (const player_record& p : read_users_file(dir + "/tv2/users.tvl")) names.push_back(p.bbs_name);
        std::sort(names.begin(), names.end());
        return int(std::unique(names.begin(), names.end()) - names.begin());
    };

    // Each run plays every size once, in an order that turns with the run:
    // the pecking order and the rulers alone, then a round of everyday keys
    // (status, map, ordering page, sages' help, rulers, pecking order).
    const size_t count = sizeof sizes / sizeof sizes[0];
    struct session_kind {
        const char* what;
        std::vector<const char*> commands;
    } kinds[] = {{"pecking order and rulers", {"r", "l"}},
                 {"a round of everyday keys", {"s", "m", "o", "a", "l", "r"}}};
    for (const session_kind& kind : kinds) {
        std::vector<std::vector<double>> per_key(count), ratio(count);
        for (int run = 0; run < runs; ++run) {
            std::vector<double> got(count);
            for (size_t k = 0; k < count; ++k) {
                size_t i = (k + size_t(run)) % count;
                got[i] = cpu_per_key(dirs[i], 10, kind.commands);
            }
            for (size_t i = 0; i < count; ++i) {
                per_key[i].push_back(got[i] * 1000);
                ratio[i].push_back(got[i] / got[0]);
            }
        }
        // What was measured is a court of that many nobles, each his own, that
        // the door kept whole.
        for (size_t i = 0; i < count; ++i)
            if (nobles_in(dirs[i]) != sizes[i] || !damaged_files_in(dirs[i]).empty()) {
                std::printf("the kingdom of %d players holds %d distinct nobles after the runs%s: no figure\n",
                            sizes[i], nobles_in(dirs[i]), damaged_files_in(dirs[i]).empty() ? "" : " and set some aside");
                return 1;
            }
        std::printf("door CPU per key in Camelot, %s, %d runs of %s\n", kind.what, runs, door_binary());
        for (size_t i = 0; i < count; ++i)
            std::printf("  %2d players: %7.1f us per key, %.2fx of 2 players (goal 1.1x)\n", sizes[i],
                        median(per_key[i]), median(ratio[i]));
    }
    std::filesystem::remove_all(base);
    return 0;
}
