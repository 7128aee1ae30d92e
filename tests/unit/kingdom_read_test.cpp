// kingdom_read_test.cpp: the kingdom as a tool or the league reads it is the
// kingdom the door loads: a save cut off after its commit finished first, a
// doubled record set aside, never counted twice.
#include "arrival/arrival.h"
#include "kit/in_kingdom.h"
#include "kit/kingdom_files.h"
#include "kit/run_command.h"
#include "league/league.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/players.h"
#include "world/world_files.h"
#include "world/world_pair.h"

#include <cstring>
#include <functional>

namespace {

player_record noble(const char* bbs, const char* name, uint16_t flags, int32_t gold) {
    player_record p = make_noble(bbs, name, flags);
    p.gold = gold;
    std::strcpy(p.last_date, "12/22/26");   // no day turns at the door's login
    return p;
}

std::string users_bytes(const std::vector<player_record>& records) {
    std::string out;
    for (const player_record& r : records) put_player(out, r);
    return out;
}

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void put_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A save that wrote both new files and its commit record, then died before
// either rename: the door's next load finishes it.
void cut_off_after_commit(const std::vector<player_record>& saved) {
    std::string counties = file_bytes("tv2/counties.tvl"), users = users_bytes(saved);
    put_file("tv2/counties.new", counties);
    put_file("tv2/users.new", users);
    char line[160], commit[400];
    std::snprintf(line, sizeof line, "tv2/counties.new %zu %08lx\ntv2/users.new %zu %08lx\n", counties.size(),
                  pair_checksum(counties), users.size(), pair_checksum(users));
    std::snprintf(commit, sizeof commit, "torvasken pair 1\n%send\n", line);
    put_file("tv2/world.cmt", commit);
}

std::string standing_text(const kingdom_standing& s) {
    std::string out = s.monarch + "\n";
    for (const league_noble& n : s.nobles)
        out += n.title + " " + std::to_string(n.knights) + " " + std::to_string(n.cities) + " " +
               std::to_string(n.worth) + "\n";
    return out;
}

}  // namespace

class kingdom_read : public in_kingdom {
protected:
    void SetUp() override {
        in_kingdom::SetUp();
        start_scripted_clock();
        ASSERT_EQ(run_command(std::string(TV2EDIT_BINARY) + " new ."), 0);
        std::strcpy(today, "12/22/26");
        write_users_file("tv2/users.tvl", {king, noble("BORS", "Bors", FLAG_MALE, 300)});
    }
    // The door's own view: the map loaded and the king logged in, as a call does.
    kingdom_standing door_view() {
        reset_world();
        load_world();
        login("KING");
        kingdom_standing s = own_standing(cfg);
        reset_world();
        return s;
    }
    kingdom_standing league_view() {
        EXPECT_TRUE(load_kingdom_files());
        kingdom_standing s = own_standing(cfg);
        reset_world();
        return s;
    }
    player_record king = noble("KING", "Arthur", FLAG_MALE | FLAG_MONARCH, 100);
    league_config cfg;
};

TEST_F(kingdom_read, the_leagues_table_agrees_with_the_doors_load) {
    player_record gwen = noble("JANE ROE", "Gwen", 0, 9000);
    player_record rich_bors = noble("BORS", "Bors", FLAG_MALE, 5000);
    // The same BBS name twice: the load sets the second aside, rich as it is.
    player_record second_gwen = noble("JANE ROE", "Gwendolen", 0, 900000);
    struct kingdom_case {
        const char* what;
        std::function<void()> spoil;
        size_t nobles;
        const char* richest;
    } cases[] = {
        {"a save cut off after its commit", [&] { cut_off_after_commit({king, rich_bors, gwen}); }, 3, "Lady Gwen"},
        {"a doubled record", [&] { write_users_file("tv2/users.tvl", {king, rich_bors, gwen, second_gwen}); }, 3,
         "Lady Gwen"},
        {"both at once", [&] { cut_off_after_commit({king, gwen, rich_bors, second_gwen}); }, 3, "Lady Gwen"},
    };
    for (const kingdom_case& c : cases) {
        SCOPED_TRACE(c.what);
        write_users_file("tv2/users.tvl", {king, noble("BORS", "Bors", FLAG_MALE, 300)});
        c.spoil();
        kingdom_standing league = league_view();
        ASSERT_EQ(league.nobles.size(), c.nobles) << standing_text(league);
        EXPECT_EQ(league.nobles[0].title, c.richest);
        EXPECT_EQ(league.monarch, "King Arthur");
        EXPECT_EQ(standing_text(league), standing_text(door_view()));
    }
}

// A tool reads quietly: no screen for a caller, no end of the program, the
// fault named; and a kingdom read and seated saves back the same bytes.
TEST_F(kingdom_read, a_tool_reads_quietly_and_saves_back_what_it_read) {
    std::vector<player_record> nobles;
    std::string why;
    std::string users = file_bytes("tv2/users.tvl"), map = file_bytes("tv2/counties.tvl");
    ASSERT_TRUE(read_kingdom(nobles, why)) << why;
    EXPECT_EQ(nobles.size(), 2u);
    seat_nobles(nobles);
    EXPECT_EQ(monarch, 0);
    EXPECT_STREQ(current_player.game_name, "Bors");
    EXPECT_TRUE(save_world());
    EXPECT_EQ(file_bytes("tv2/users.tvl"), users);
    EXPECT_EQ(file_bytes("tv2/counties.tvl"), map);
    EXPECT_EQ(script_console_screen(), "");

    struct fault_case {
        const char* what;
        std::function<void()> spoil;
        const char* named;
    } faults[] = {
        {"no crown", [&] { write_users_file("tv2/users.tvl", {noble("BORS", "Bors", FLAG_MALE, 300)}); },
         "no noble wears the crown"},
        {"a map cut short", [&] { put_file("tv2/counties.tvl", map.substr(0, 100)); }, "tv2/counties.tvl"},
        {"no users file", [&] { std::remove("tv2/users.tvl"); }, "tv2/users.tvl cannot be read"},
    };
    for (const fault_case& f : faults) {
        SCOPED_TRACE(f.what);
        put_file("tv2/users.tvl", users);
        put_file("tv2/counties.tvl", map);
        std::remove("tv2/users.bak");
        f.spoil();
        reset_world();
        EXPECT_FALSE(read_kingdom(nobles, why));
        EXPECT_NE(why.find(f.named), std::string::npos) << why;
        EXPECT_TRUE(nobles.empty());
        EXPECT_EQ(counties[CAMELOT_INDEX].city, nullptr);
    }
    EXPECT_EQ(script_console_screen(), "");
}
