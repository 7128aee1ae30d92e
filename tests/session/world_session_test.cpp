// world_session_test.cpp: the real door on the shipped kingdom: the map read at
// start, its faults as the sysop and the caller see them, and no trace left by
// a caller who hangs up before he is admitted.
#include "session/log_lines.h"
#include "session/session.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/players.h"
#include "world/world_files.h"

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

// The counties file with county `index`'s terrain set to `terrain`.
std::string with_terrain(std::string bytes, int index, int terrain) {
    size_t at = 0;
    for (int i = 0; i < index; ++i) at += 28 + (bytes[at + 24] == 0 && bytes[at + 25] == 0 ? 43 : 0);
    bytes[at + 24] = char(terrain);
    bytes[at + 25] = 0;
    return bytes;
}

}  // namespace

TEST(world_session, witchcraft_in_the_map_stops_the_door_and_tells_the_sysop) {
    kingdom k;
    ASSERT_TRUE(k.lay_out());
    std::string spoiled = with_terrain(k.read_file("tv2/counties.tvl"), 37, 9);
    k.write_file("tv2/counties.tvl", spoiled);
    std::string users = k.read_file("tv2/users.tvl");
    k.write_dorinfo("JANE", "DOE");
    session s(k.dir);
    EXPECT_TRUE(s.expect("Witchcraft at location D7!"));
    EXPECT_TRUE(s.expect("Sorry, the program is not operational at this time.  Please try later"));
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_EQ(game_lines(k.read_file("sysmsgs.tv2")),
              "JANE DOE !!!!!!!!!!!!!!!!\n"
              "JANE DOE Error in map at location D7!\n\n"
              "JANE DOE Use editor to check master file tv2\\counties.tvl\n"
              "JANE DOE If corrupted, check backup tv2\\counties.bak\n"
              "JANE DOE !!!!!!!!!!!!!!!!\n");
    EXPECT_EQ(k.read_file("tv2/counties.tvl"), spoiled);
    EXPECT_EQ(k.read_file("tv2/users.tvl"), users);
    EXPECT_FALSE(k.exists("tv2/counties.bak"));
    EXPECT_FALSE(k.exists("tv2stats.txt"));
}

TEST(world_session, a_missing_or_short_map_is_an_open_failure) {
    for (bool missing : {true, false}) {
        SCOPED_TRACE(missing);
        kingdom k;
        ASSERT_TRUE(k.lay_out());
        if (missing)
            std::remove(k.path("tv2/counties.tvl").c_str());
        else
            k.write_file("tv2/counties.tvl", k.read_file("tv2/counties.tvl").substr(0, 28 * 50));
        k.write_dorinfo("JANE", "DOE");
        session s(k.dir);
        EXPECT_TRUE(s.expect("Sorry, the program is not operational at this time."));
        EXPECT_EQ(s.wait_exit(), 0);
        EXPECT_EQ(game_lines(k.read_file("sysmsgs.tv2")), "JANE DOE Failed to open COUNTIES.TVL\n");
        EXPECT_FALSE(k.exists("tv2/users.bak"));
    }
}

TEST(world_session, a_caller_who_hangs_up_before_admission_leaves_no_trace) {
    kingdom k;
    ASSERT_TRUE(k.lay_out());
    std::string users = k.read_file("tv2/users.tvl");
    std::string counties = k.read_file("tv2/counties.tvl");
    k.write_dorinfo("JANE", "DOE");
    session s(k.dir);
    EXPECT_TRUE(s.expect("Prithee be patient as thy arrival is announced."));
    s.signal(SIGHUP);
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_EQ(k.read_file("tv2/users.tvl"), users);
    EXPECT_EQ(k.read_file("tv2/counties.tvl"), counties);
    EXPECT_FALSE(k.exists("tv2/users.bak"));
    EXPECT_FALSE(k.exists("tv2stats.ans"));
}

namespace {

// Every whole record of a users file, in file order.
std::vector<player_record> users_in(const std::string& path) {
    std::vector<player_record> out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    player_record r;
    while (f && read_player(f, r)) out.push_back(r);
    if (f) std::fclose(f);
    return out;
}

// The shipped kingdom with Lady Gwen (JANE DOE), who last played yesterday.
void add_gwen(kingdom& k) {
    ASSERT_TRUE(k.lay_out());
    ASSERT_EQ(users_in(k.path("tv2/users.tvl")).size(), 1u);
    std::strcpy(today, "12/21/26");
    player_record gwen;
    init_new_player(gwen, "JANE DOE", "Gwen", false, false, false);
    std::string bytes;
    put_player(bytes, gwen);
    k.write_file("tv2/users.tvl", k.read_file("tv2/users.tvl") + bytes);
    k.write_dorinfo("JANE", "DOE");
}

// Her call today: any key answers each pause of the arrival; at the first menu
// the line goes.
void play_one_call(kingdom& k) {
    session s(k.dir, {}, {{"TV2_DATE", "12/22/2026"}});
    EXPECT_TRUE(s.expect("Prithee be patient as thy arrival is announced."));
    for (int i = 0; i < 12 && !s.seen("Returning you to your BBS..."); ++i) {
        s.type("\r");
        s.settle();
    }
    s.signal(SIGHUP);
    EXPECT_EQ(s.wait_exit(), 0);
}

}  // namespace

// The day turned, both world files saved with the old ones kept as backups, the
// bulletins written with the placeholder king at their head.
TEST(world_session, the_saving_exit_on_the_shipped_kingdom) {
    kingdom k;
    add_gwen(k);
    std::string old_users = k.read_file("tv2/users.tvl");
    std::string old_counties = k.read_file("tv2/counties.tvl");
    play_one_call(k);

    EXPECT_EQ(k.read_file("tv2/users.bak"), old_users);
    EXPECT_EQ(k.read_file("tv2/counties.bak"), old_counties);
    std::vector<player_record> saved = users_in(k.path("tv2/users.tvl"));
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_STREQ(saved[0].game_name, "Arthur the Impotent");
    EXPECT_STREQ(saved[0].last_date, "12/22/26");   // the day turned
    EXPECT_STREQ(saved[1].game_name, "Gwen");        // the caller is last
    EXPECT_FALSE(k.exists("tv2/users.new"));
    EXPECT_FALSE(k.exists("tv2/counties.new"));
    std::string bulletin = k.read_file("tv2stats.txt");
    EXPECT_NE(bulletin.find("~~~~~\r\nKing Arthur the Impotent"), std::string::npos) << bulletin;
    EXPECT_NE(bulletin.find("Lady Gwen"), std::string::npos);
    EXPECT_TRUE(k.exists("tv2stats.ans"));
}

// The same call when the users copy cannot be written: both live files stay as
// they were, no backup is made, and one log line names the file and the reason.
TEST(world_session, a_save_that_fails_keeps_the_kingdom_as_it_was) {
    kingdom k;
    add_gwen(k);
    std::string old_users = k.read_file("tv2/users.tvl");
    std::string old_counties = k.read_file("tv2/counties.tvl");
    k.write_file("tv2/counties.new", "a stale half of a kingdom");
    std::filesystem::create_directory(k.path("tv2/users.new"));   // stands where the copy must go
    play_one_call(k);

    EXPECT_EQ(k.read_file("tv2/users.tvl"), old_users);
    EXPECT_EQ(k.read_file("tv2/counties.tvl"), old_counties);
    EXPECT_FALSE(k.exists("tv2/users.bak"));
    EXPECT_FALSE(k.exists("tv2/counties.bak"));
    EXPECT_FALSE(k.exists("tv2/counties.new"));   // the stale copy is gone, never loaded
    std::string log = k.read_file("sysmsgs.tv2");
    EXPECT_NE(log.find("JANE DOE Failed to save tv2/users.tvl (create: Is a directory); the previous file was kept\n"),
              std::string::npos)
        << log;
    size_t first = log.find("Failed to save");
    EXPECT_EQ(log.find("Failed to save", first + 1), std::string::npos);
}

// A hang-up that is already waiting when the door starts (the BBS signalled
// it in the very instant of the start) is a lost carrier: exit 0, nothing
// written, never the default death by the signal.
TEST(world_session, a_hangup_waiting_at_the_first_instant_is_a_lost_carrier) {
    kingdom k;
    ASSERT_TRUE(k.lay_out());
    k.write_dorinfo("JANE", "DOE");
    std::string users = k.read_file("tv2/users.tvl");
    for (int sig : {SIGHUP, SIGTERM}) {
        int keys[2];
        ASSERT_EQ(::pipe(keys), 0);   // a keyboard that stays open and silent
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            sigset_t held;
            sigemptyset(&held);
            sigaddset(&held, sig);
            sigprocmask(SIG_BLOCK, &held, nullptr);
            ::raise(sig);   // waits, blocked, through the exec
            if (::chdir(k.dir.c_str()) != 0) ::_exit(99);
            int null = ::open("/dev/null", O_RDWR);
            ::dup2(keys[0], 0);
            ::dup2(null, 1);
            ::close(keys[1]);
            ::execl(TV2_BINARY, TV2_BINARY, static_cast<char*>(nullptr));
            ::_exit(98);
        }
        ::close(keys[0]);
        int status = 0;
        // Without the hang-up the door would sit at its first prompt: give it ten seconds.
        bool ended = false;
        for (int i = 0; i < 1000 && !ended; ++i) {
            ended = ::waitpid(child, &status, WNOHANG) == child;
            if (!ended) ::usleep(10000);
        }
        if (!ended) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
        }
        ::close(keys[1]);
        EXPECT_TRUE(ended) << "the door never saw the hang-up";
        EXPECT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(k.read_file("tv2/users.tvl"), users);
    }
}
