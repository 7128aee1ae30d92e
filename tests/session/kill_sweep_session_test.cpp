// kill_sweep_session_test.cpp: the real door killed (SIGKILL) at random
// moments of its end-of-call save, as a BBS that loses patience does, each
// kill followed by the next call's load: the kingdom is always the pair the
// call found or the pair it saved, never one of each, and tv2edit check
// passes it. TV2_KILL_RUNS sets how many kills (make check-faults takes more).
#include "kit/run_command.h"
#include "session/arrival_steps.h"
#include "session/road_steps.h"
#include "world/world_pair.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sys/wait.h>
#include <thread>

namespace {

namespace fs = std::filesystem;

struct world_pair_bytes {
    std::string counties, users;
    bool operator==(const world_pair_bytes&) const = default;
};

world_pair_bytes pair_of(const kingdom& k) {
    return {k.read_file("tv2/counties.tvl"), k.read_file("tv2/users.tvl")};
}

// The kingdom the sweep starts from each time: John Doe, last seen yesterday,
// calls on a day that turns at his arrival.
void lay_out_yesterday(kingdom& k) {
    ASSERT_TRUE(k.lay_out());
    player_record king = as_pendragon(users(k).at(0), "12/21/26");
    player_record john = noble_seen("JOHN DOE", "John Doe", FLAG_MALE, "12/21/26");
    john.gold = 300;
    write_users_file(k.path("tv2/users.tvl"), {king, john});
    k.write_dorinfo("JOHN", "DOE");
}

void copy_kingdom(const kingdom& from, kingdom& to) {
    fs::remove_all(to.dir);
    fs::copy(from.dir, to.dir, fs::copy_options::recursive);
}

// The next call's load settles what a kill left: the door's own settling,
// run here on the kingdom's directory.
bool next_load_settles(const kingdom& k) {
    fs::path back = fs::current_path();
    fs::current_path(k.dir);
    pair_file files[2];
    world_pair_files(files, false);
    bool settled = settle_pair(files, world_commit_path());
    fs::current_path(back);
    return settled;
}

// One call from the drop file to the Camelot menu, then the BBS's hang-up
// signal, and a SIGKILL `kill_after` later (none when negative). The pair as
// it stood at the menu, and how long the door took from the signal to its end.
struct hung_up_call {
    world_pair_bytes at_the_menu;
    double seconds = 0;
    int status = -1;
};

hung_up_call call_and_hang_up(kingdom& k, std::chrono::microseconds kill_after) {
    hung_up_call out;
    session s(k.dir);
    EXPECT_TRUE(press_on_until(s, "Enter your selection : "));
    EXPECT_TRUE(s.settle());
    out.at_the_menu = pair_of(k);
    auto at = std::chrono::steady_clock::now();
    s.signal(SIGHUP);
    if (kill_after.count() >= 0) {
        std::this_thread::sleep_for(kill_after);   // the moment the BBS runs out of patience
        s.signal(SIGKILL);
    } else {
        // The end is watched closely (and left for the session to collect),
        // so that the kills' moments span the door's way out and no more.
        for (;;) {
            siginfo_t info{};
            if (::waitid(P_PID, id_t(s.pid()), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0) break;
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - at).count();
    }
    out.status = s.wait_exit(10);
    return out;
}

}  // namespace

TEST(kill_sweep, the_real_door_killed_at_random_moments_of_its_save_leaves_a_whole_pair) {
    kingdom start;
    lay_out_yesterday(start);
    // The call unkilled, twice: the pair it saves is the same each time.
    world_pair_bytes saved[2];
    double longest = 0;
    for (world_pair_bytes& pair : saved) {
        kingdom k;
        copy_kingdom(start, k);
        hung_up_call done = call_and_hang_up(k, std::chrono::microseconds(-1));
        ASSERT_EQ(done.status, 0);
        pair = pair_of(k);
        ASSERT_FALSE(pair == done.at_the_menu) << "the call saved nothing new";
        longest = std::max(longest, done.seconds);
    }
    ASSERT_TRUE(saved[0] == saved[1]) << "the same call saved two different pairs: the sweep cannot judge";

    const char* asked = std::getenv("TV2_KILL_RUNS");
    int runs = asked ? std::atoi(asked) : 12;
    std::mt19937 draw(20261230);
    std::uniform_int_distribution<long> moment(0, long(longest * 1e6));
    int kills = 0, olds = 0, news = 0;
    for (int run = 0; run < runs; ++run) {
        long after = moment(draw);
        SCOPED_TRACE(testing::Message() << "killed " << after << " microseconds after the hang-up signal");
        kingdom k;
        copy_kingdom(start, k);
        hung_up_call cut = call_and_hang_up(k, std::chrono::microseconds(after));
        if (cut.status == 128 + SIGKILL) ++kills;
        ASSERT_TRUE(next_load_settles(k));
        world_pair_bytes now = pair_of(k);
        bool is_old = now == cut.at_the_menu, is_new = now == saved[0];
        EXPECT_TRUE(is_old || is_new) << "counties " << now.counties.size() << ", users " << now.users.size();
        olds += is_old;
        news += is_new;
        std::string out;
        EXPECT_EQ(run_command(std::string(TV2EDIT_BINARY) + " check '" + k.dir + "'", &out), 0) << out;
    }
    std::printf("[ kills  ] %d runs of the real door, %d killed on its way out: %d loads saw the old pair, %d the new\n",
                runs, kills, olds, news);
}
