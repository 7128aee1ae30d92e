// save_faults_test.cpp: the two world files saved as one pair under every
// injected fault and a kill at every step of the save, each followed by the
// next call's load; and every rewrite the game makes swept the same way.
#include "call/call.h"
#include "faults/file_faults.h"
#include "kit/in_kingdom.h"
#include "world/rankings.h"
#include "world/record_file.h"
#include "world/world_files.h"
#include "world/world_pair.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string OLD_C = std::string(7300, 'c'), NEW_C = std::string(7343, 'C');
const std::string OLD_U = std::string(272, 'u'), NEW_U = std::string(408, 'U');

class save_faults : public in_kingdom {
protected:
    void SetUp() override {
        in_kingdom::SetUp();
        std::strcpy(door.log_path, "sysmsgs.tv2");
        faults_off();
    }
    void TearDown() override {
        faults_off();
        in_kingdom::TearDown();
    }
    // The kingdom as the last call left it, with backups from the call before.
    void lay_old_pair() {
        // Removed first, never written over: a backup may be a second name of a live file.
        for (const char* name : {"tv2/counties.new", "tv2/users.new", "tv2/world.cmt", "tv2/world.cmt.new",
                                 "tv2/counties.bak.new", "tv2/users.bak.new", "sysmsgs.tv2", "tv2/counties.tvl",
                                 "tv2/users.tvl", "tv2/counties.bak", "tv2/users.bak"})
            platform_remove(name);
        write("tv2/counties.tvl", OLD_C);
        write("tv2/users.tvl", OLD_U);
        write("tv2/counties.bak", "older c");
        write("tv2/users.bak", "older u");
    }
    void new_pair(pair_file (&files)[2]) {
        world_pair_files(files, false);
        files[0].bytes = NEW_C;
        files[1].bytes = NEW_U;
    }
    // The next call's load: the pair settled, then old or new, never one of each.
    // Answers true when the new pair is live.
    bool next_load_sees_a_whole_pair() {
        faults_off();
        pair_file files[2];
        world_pair_files(files, false);
        EXPECT_TRUE(settle_pair(files, world_commit_path()));
        std::string c = read("tv2/counties.tvl"), u = read("tv2/users.tvl");
        bool is_new = c == NEW_C && u == NEW_U;
        EXPECT_TRUE(is_new || (c == OLD_C && u == OLD_U)) << c.size() << " " << u.size();
        // The backups are whole: the older version, or the old one.
        std::string cb = read("tv2/counties.bak"), ub = read("tv2/users.bak");
        EXPECT_TRUE(cb == "older c" || cb == OLD_C) << cb.size();
        EXPECT_TRUE(ub == "older u" || ub == OLD_U) << ub.size();
        EXPECT_FALSE(platform_file_exists(world_commit_path()));
        return is_new;
    }
    bool commit_cut_off(const std::string& c_new, const std::string& u_new, int installed);
    long steps_of_a_clean_save(bool links) {
        lay_old_pair();
        pair_file files[2];
        new_pair(files);
        faults_off();
        if (!links) fail_every_link();
        EXPECT_EQ(save_pair(files, world_commit_path()), pair_saved::finished);
        long n = steps_counted();
        EXPECT_TRUE(next_load_sees_a_whole_pair());
        return n;
    }
};

// Every step failed in turn, once or (as a disk gone bad) from that step on,
// with a full disk, an I/O error, a short write and a write that lies about
// what it stored: the next load sees the new pair exactly when the save said so.
TEST_F(save_faults, every_step_of_the_save_failed_leaves_a_whole_pair) {
    for (bool links : {true, false}) {
        long steps = steps_of_a_clean_save(links);
        ASSERT_GT(steps, 10);
        int faults = 0;
        for (bool lasting : {false, true})
            for (int error : {ENOSPC, EIO, FILE_FAULT_SHORT, FILE_FAULT_LYING})
                for (long n = 1; n <= steps && (!lasting || error == EIO || error == FILE_FAULT_LYING); ++n) {
                    SCOPED_TRACE(testing::Message() << "links " << links << " step " << n << " error " << error
                                                    << (lasting ? " from then on" : ""));
                    lay_old_pair();
                    pair_file files[2];
                    new_pair(files);
                    if (lasting)
                        fail_from_step(n, error);
                    else
                        fail_step(n, error);
                    if (!links) fail_every_link();
                    pair_saved saved = save_pair(files, world_commit_path());
                    ++faults;
                    std::string log = read("sysmsgs.tv2");
                    if (saved != pair_saved::finished) EXPECT_NE(log.find("tv2/"), std::string::npos) << log;
                    if (saved == pair_saved::not_at_all)
                        EXPECT_NE(log.find("kept"), std::string::npos) << log;
                    bool is_new = next_load_sees_a_whole_pair();
                    EXPECT_EQ(is_new, saved != pair_saved::not_at_all);
                }
        std::printf("[ faults ] %d injected faults over %ld steps of the save (links %s)\n", faults, steps,
                    links ? "on" : "off");
    }
}

TEST_F(save_faults, a_kill_at_every_step_of_the_save_leaves_a_whole_pair) {
    for (bool links : {true, false}) {
        long steps = steps_of_a_clean_save(links);
        int kills = 0, news = 0;
        for (long n = 1; n <= steps + 1; ++n) {
            SCOPED_TRACE(testing::Message() << "links " << links << " killed at step " << n);
            lay_old_pair();
            pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                pair_file files[2];
                new_pair(files);
                kill_at_step(n);
                if (!links) fail_every_link();
                save_pair(files, world_commit_path());
                ::_exit(0);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            if (WIFSIGNALED(status)) ++kills;
            news += next_load_sees_a_whole_pair();
        }
        EXPECT_EQ(kills, steps);
        std::printf("[ kills  ] %d kills over %ld steps of the save (links %s): %d loads saw the new pair\n", kills,
                    steps, links ? "on" : "off", news);
    }
}

// A commit record whose new files are not whole (the disk spoiled one after the
// commit) is undone: what was already renamed goes back, the kingdom is the old pair.
TEST_F(save_faults, a_commit_whose_files_are_not_whole_is_rolled_back) {
    long steps = steps_of_a_clean_save(true);
    bool found = false;
    // The step whose failure leaves the counties renamed and the users copy waiting.
    for (long n = 1; n <= steps && !found; ++n) {
        lay_old_pair();
        pair_file files[2];
        new_pair(files);
        fail_step(n, EIO);
        found = save_pair(files, world_commit_path()) == pair_saved::committed &&
                read("tv2/counties.tvl") == NEW_C && platform_file_exists("tv2/users.new");
    }
    ASSERT_TRUE(found);
    write("tv2/users.new", "spoiled");   // the disk lost it after the commit
    EXPECT_FALSE(next_load_sees_a_whole_pair());
    EXPECT_EQ(read("tv2/counties.tvl"), OLD_C);
    EXPECT_FALSE(platform_file_exists("tv2/users.new"));
    EXPECT_NE(read("sysmsgs.tv2").find("the kingdom is as it was before it"), std::string::npos);
}

// A save committed and then cut off by a refused rename, with the first
// `installed` of its files (counties, then users) in place; its new versions
// are `c_new` and `u_new`. False when no step of the save leaves it so.
bool save_faults::commit_cut_off(const std::string& c_new, const std::string& u_new, int installed) {
    long steps = steps_of_a_clean_save(true);
    for (long n = 1; n <= steps; ++n) {
        lay_old_pair();
        pair_file files[2];
        world_pair_files(files, false);
        files[0].bytes = c_new;
        files[1].bytes = u_new;
        fail_step(n, EIO);
        if (save_pair(files, world_commit_path()) == pair_saved::committed &&
            platform_file_exists("tv2/counties.new") == (installed < 1) &&
            platform_file_exists("tv2/users.new") == (installed < 2)) {
            faults_off();
            platform_remove("sysmsgs.tv2");
            return true;
        }
    }
    return false;
}

// The disk spoils or loses a new file after the commit: the roll back undoes
// exactly the files that save installed, so the kingdom is the old pair with
// its backups as they were, also where a file's new bytes are its old ones
// (the counties on a second call the same day, the users when nothing changed).
TEST_F(save_faults, a_roll_back_undoes_only_what_its_save_installed) {
    auto spoil = [this](const char* name) { write(name, "spoiled"); };
    auto lose = [](const char* name) { platform_remove(name); };
    struct {
        const char* what;
        std::string c_new, u_new;
        int installed;
        std::function<void()> damage;
    } cases[] = {
        {"users unchanged, nothing installed, the counties' new file spoiled", NEW_C, OLD_U, 0,
         [&] { spoil("tv2/counties.new"); }},
        {"counties unchanged, nothing installed, the counties' new file lost and the users' spoiled", OLD_C,
         NEW_U, 0, [&] { lose("tv2/counties.new"); spoil("tv2/users.new"); }},
        {"both changed, the counties installed, the users' new file spoiled", NEW_C, NEW_U, 1,
         [&] { spoil("tv2/users.new"); }},
        {"counties unchanged and installed, the users' new file lost", OLD_C, NEW_U, 1,
         [&] { lose("tv2/users.new"); }},
        {"both unchanged, nothing installed, both new files spoiled", OLD_C, OLD_U, 0,
         [&] { spoil("tv2/counties.new"); spoil("tv2/users.new"); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(commit_cut_off(c.c_new, c.u_new, c.installed));
        c.damage();
        pair_file files[2];
        world_pair_files(files, false);
        EXPECT_TRUE(settle_pair(files, world_commit_path()));
        EXPECT_EQ(read("tv2/counties.tvl"), OLD_C);
        EXPECT_EQ(read("tv2/users.tvl"), OLD_U);
        // A backup stays the older file, or is the old one this save made it.
        EXPECT_EQ(read("tv2/counties.bak"), c.installed >= 1 ? OLD_C : "older c");
        EXPECT_EQ(read("tv2/users.bak"), "older u");
        EXPECT_FALSE(platform_file_exists(world_commit_path()));
        EXPECT_NE(read("sysmsgs.tv2").find("the kingdom is as it was before it"), std::string::npos);
    }
    std::printf("[ roll back ] %zu saves damaged after their commit, each rolled back to the pair before it\n",
                std::size(cases));
}

// A commit record an older door wrote names only the new files: it is still
// finished, and rolled back by what it installed (its .new gone).
TEST_F(save_faults, an_older_doors_commit_record_is_still_settled) {
    auto older_record = [this](const std::string& c_new, const std::string& u_new) {
        char text[200];
        std::snprintf(text, sizeof text, "torvasken pair 1\ntv2/counties.new %zu %08lx\ntv2/users.new %zu %08lx\nend\n",
                      c_new.size(), pair_checksum(c_new), u_new.size(), pair_checksum(u_new));
        write("tv2/world.cmt", text);
    };
    pair_file files[2];
    world_pair_files(files, false);
    // Both new files whole: the save is finished.
    lay_old_pair();
    write("tv2/counties.new", NEW_C);
    write("tv2/users.new", NEW_U);
    older_record(NEW_C, NEW_U);
    EXPECT_TRUE(settle_pair(files, world_commit_path()));
    EXPECT_TRUE(next_load_sees_a_whole_pair());
    // The counties installed, the users' new file spoiled: the counties go back.
    lay_old_pair();
    write("tv2/counties.bak", OLD_C);
    write("tv2/counties.tvl", NEW_C);
    write("tv2/users.new", "spoiled");
    older_record(NEW_C, NEW_U);
    EXPECT_TRUE(settle_pair(files, world_commit_path()));
    EXPECT_FALSE(next_load_sees_a_whole_pair());
    // The users unchanged and not yet installed (its .new still there): left as it is.
    lay_old_pair();
    write("tv2/counties.new", "spoiled");
    write("tv2/users.new", OLD_U);
    older_record(NEW_C, OLD_U);
    EXPECT_TRUE(settle_pair(files, world_commit_path()));
    EXPECT_FALSE(next_load_sees_a_whole_pair());
    EXPECT_EQ(read("tv2/users.bak"), "older u");
}

TEST_F(save_faults, a_missing_live_file_comes_back_from_its_backup) {
    write("tv2/counties.tvl", OLD_C);
    write("tv2/users.bak", OLD_U);
    pair_file files[2];
    world_pair_files(files, false);
    ASSERT_TRUE(settle_pair(files, world_commit_path()));
    EXPECT_EQ(read("tv2/users.tvl"), OLD_U);
    EXPECT_NE(read("sysmsgs.tv2").find("tv2/users.tvl was missing"), std::string::npos);
}

// One rewrite the game makes, swept over every step with every kind of fault:
// the live file is the old or the new version, no copy is left, and a failure
// leaves a line in the log.
template <class Write>
void sweep_rewrite(save_faults& t, const char* live, const std::string& old_bytes, Write write_it,
                   const std::string& new_bytes, const char* copy) {
    auto reset = [&] {
        faults_off();
        platform_remove("sysmsgs.tv2");
        platform_remove(copy);
        std::ofstream(live, std::ios::binary) << old_bytes;
    };
    reset();
    write_it();
    long steps = steps_counted();
    ASSERT_GT(steps, 0);
    int faults = 0;
    for (int error : {ENOSPC, EIO, FILE_FAULT_SHORT, FILE_FAULT_LYING})
        for (long n = 1; n <= steps; ++n) {
            SCOPED_TRACE(testing::Message() << live << " step " << n << " error " << error);
            reset();
            fail_step(n, error);
            write_it();
            faults_off();
            ++faults;
            std::ifstream in(live, std::ios::binary);
            std::string now((std::istreambuf_iterator<char>(in)), {});
            EXPECT_TRUE(now == old_bytes || now == new_bytes) << now.size();
            EXPECT_FALSE(platform_file_exists(copy));
            std::ifstream log_in("sysmsgs.tv2");
            std::string log((std::istreambuf_iterator<char>(log_in)), {});
            if (now != new_bytes) EXPECT_NE(log.find(live), std::string::npos) << log;
        }
    std::printf("[ faults ] %d injected faults over %ld steps of the rewrite of %s\n", faults, steps, live);
    (void)t;
}

TEST_F(save_faults, every_rewrite_and_append_under_every_fault_keeps_its_file_whole) {
    std::string four(40, 'a'), three(30, 'b');
    for (const char* name : {"tv2/messages.tvl", "tv2/penaltys.tvl", "tv2/docket.tvl", "tv2/judgment.tvl",
                             "tv2/thugs.tvl"}) {
        std::string live = name, copy = live.substr(0, live.size() - 4) + ".new";
        sweep_rewrite(*this, name, four, [&] { replace_by_copy(live, copy, three); }, three, copy.c_str());
    }
    // The streaming rewrite of a file too large to hold: the first record goes.
    sweep_rewrite(*this, "tv2/messages.tvl", four,
                  [] { rewrite_records("tv2/messages.tvl", "tv2/messages.new", 10, [](char*, long i) { return i > 0; }); },
                  std::string(30, 'a'), "tv2/messages.new");
    // An append, and an append that must first cut a torn tail.
    sweep_rewrite(*this, "tv2/monarchs.tvl", four, [] { append_record("tv2/monarchs.tvl", 10, "0123456789"); },
                  four + "0123456789", "tv2/monarchs.tvl.new");
    sweep_rewrite(*this, "tv2/monarchs.tvl", four + "xyz", [] { append_record("tv2/monarchs.tvl", 10, "0123456789"); },
                  four + "0123456789", "tv2/monarchs.tvl.new");
    sweep_rewrite(*this, "tv2stats.ans", "old roll", [] { replace_file("tv2stats.ans", "new roll"); }, "new roll",
                  "tv2stats.ans.new");
}

}  // namespace

// The saving exit flushes to disk only what keeps the pair whole: the two new
// files, the commit record, the directory after it and after the installs,
// and after the record goes (at most six flushes); the bulletins, rewritten
// at every call, none at all, though they are still replaced whole.
TEST_F(save_faults, the_saving_exit_flushes_only_what_keeps_the_pair_whole) {
    players[0] = make_noble("SYSOP", "Arthur", FLAG_MALE | FLAG_MONARCH);
    current_player = make_noble("JOHN DOE", "Bors", FLAG_MALE);
    player_count = 2;
    monarch = 0;
    for (int round = 0; round < 2; ++round) {   // the first save, then one over it
        SCOPED_TRACE(round);
        faults_off();
        EXPECT_TRUE(ranking_bulletins());
        EXPECT_EQ(steps_counted(file_step::fsync) + steps_counted(file_step::sync_dir), 0);
        EXPECT_NE(read("tv2stats.txt").find("King Arthur"), std::string::npos);
        EXPECT_NE(read("tv2stats.ans").find("Lord Bors"), std::string::npos);
        EXPECT_FALSE(platform_file_exists("tv2stats.txt.new"));
        faults_off();
        ASSERT_TRUE(save_world());
        EXPECT_LE(steps_counted(file_step::fsync) + steps_counted(file_step::sync_dir), 6);
        EXPECT_EQ(read("tv2/users.tvl").size(), 2u * PLAYER_RECORD_SIZE);
        EXPECT_FALSE(platform_file_exists(world_commit_path()));
    }
}
