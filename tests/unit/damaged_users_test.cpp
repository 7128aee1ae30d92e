// damaged_users_test.cpp: users files that are torn, overfull or hold a copy
// of a record: played on, the original kept whole beside the kingdom with one
// log line, and every later save writing a file that check calls sound.
#include "arrival/arrival.h"
#include "kit/kingdoms.h"
#include "world/kingdom_check.h"
#include "world/world_files.h"

#include <cstring>

namespace {

class damaged_users : public arrival_kingdom {
protected:
    // One call of the caller: the users file read at arrival, then the save.
    void one_call() {
        reset_world();
        lay_out_map();
        login("JOHN DOE");
        ASSERT_TRUE(save_world());
    }
    std::vector<player_record> nobles(int n) {
        std::vector<player_record> out = {make_noble("SYSOP", "Arthur", FLAG_MALE | FLAG_MONARCH),
                                          make_noble("JOHN DOE", "Bors", FLAG_MALE)};
        for (int i = 2; i < n; ++i) {
            std::string bbs = "CALLER " + std::to_string(i), name = "Knight " + std::to_string(i);
            out.push_back(make_noble(bbs.c_str(), name.c_str(), 0));
        }
        return out;
    }
    static int count(const std::string& text, const std::string& what) {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
};

TEST_F(damaged_users, each_damaged_file_is_kept_whole_and_the_kingdom_plays_on) {
    struct damage {
        const char* name;
        int records;
        size_t cut;           // bytes cut from the end
        const char* told;     // in the one log line
        size_t saved;         // records in the file that the saves write
    };
    const damage cases[] = {
        {"one byte short", 3, 1, "is not a multiple of 136: record 2 is partial", 2},
        {"56 records", 56, 0, "record 55 (Knight 55), past the 55th", 55},
        {"1000 records", 1000, 0, "past the 55th", 55},
    };
    for (const damage& d : cases) {
        SCOPED_TRACE(d.name);
        std::filesystem::remove_all("tv2");
        std::filesystem::create_directory("tv2");
        platform_remove("sysmsgs.tv2");
        write_users_file("tv2/users.tvl", nobles(d.records));
        std::string original = read("tv2/users.tvl");
        original.resize(original.size() - d.cut);
        write("tv2/users.tvl", original);
        // A call that ends before admission writes nothing.
        reset_world();
        lay_out_map();
        login("JOHN DOE");
        EXPECT_FALSE(platform_file_exists("tv2/users.damaged.12-22-26"));
        for (int call = 0; call < 3; ++call) one_call();
        EXPECT_EQ(read("tv2/users.damaged.12-22-26"), original);
        std::string saved = read("tv2/users.tvl");
        EXPECT_EQ(saved.size(), d.saved * PLAYER_RECORD_SIZE);
        EXPECT_TRUE(users_findings(saved).empty());
        std::string log = read("sysmsgs.tv2");
        EXPECT_EQ(count(log, "\n"), 1) << log;
        EXPECT_NE(log.find(d.told), std::string::npos) << log;
        EXPECT_NE(log.find("kept whole as tv2/users.damaged.12-22-26"), std::string::npos) << log;
    }
}

TEST_F(damaged_users, a_record_present_twice_keeps_the_first_and_the_crown) {
    std::vector<player_record> u = nobles(3);
    u[1].gold = 999;   // the caller's own record, then a stale copy of it from a restore
    player_record copy = u[1];
    copy.gold = 5;
    u.push_back(copy);
    write_users_file("tv2/users.tvl", u);
    std::string original = read("tv2/users.tvl");
    std::strcpy(door.user_name, "SYSOP");
    reset_world();
    lay_out_map();
    login("SYSOP");
    EXPECT_EQ(monarch, MONARCH_CALLER);
    EXPECT_EQ(player_count, 3);
    ASSERT_TRUE(save_world());
    std::vector<player_record> saved = read_users_file("tv2/users.tvl");
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[0].gold, 999);
    EXPECT_TRUE(saved[2].flags & FLAG_MONARCH);
    EXPECT_EQ(read("tv2/users.damaged.12-22-26"), original);
    EXPECT_NE(read("sysmsgs.tv2").find("record 3 (Bors), BBS name: a copy of record 1"), std::string::npos);
}

TEST_F(damaged_users, a_square_that_is_none_and_a_second_crown_are_mended_with_a_line_each) {
    std::vector<player_record> u = nobles(4);
    std::strcpy(u[1].location, "zz");
    u[3].flags |= FLAG_MONARCH;
    write_users_file("tv2/users.tvl", u);
    one_call();
    EXPECT_STREQ(current_player.location, "M5");
    EXPECT_EQ(monarch, 0);
    std::string saved = read("tv2/users.tvl");
    EXPECT_TRUE(users_findings(saved).empty());
    EXPECT_FALSE(platform_file_exists("tv2/users.damaged.12-22-26"));   // mended, nothing set aside
    std::string log = read("sysmsgs.tv2");
    EXPECT_EQ(count(log, "\n"), 2) << log;
    EXPECT_NE(log.find("record 1 (Bors), location: \"zz\" is no square; the noble now stands at M5"),
              std::string::npos) << log;
    EXPECT_NE(log.find("record 3 (Knight 3), flags: a second monarch"), std::string::npos) << log;
}

}  // namespace
