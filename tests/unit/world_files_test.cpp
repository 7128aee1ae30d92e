// world_files_test.cpp: the map read at start (and its faults), the saving exit
// with its backups and its crash safety, and the pruning of the contracts file.
#include "call/call.h"
#include "faults/file_faults.h"
#include "intrigue/intrigue.h"
#include "kingdom/kingdom.h"
#include "kit/in_kingdom.h"
#include "platform/files.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/players.h"
#include "world/rankings.h"
#include "world/thugs.h"
#include "world/world_files.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

// A small kingdom in memory: plains everywhere, Camelot and two cities.
void lay_out_world() {
    // Indexes run ten to a column: 125 is column 12, row 5, which is M5. Each record is cleared
    // whole first, so a second call in the same test drops the guards, cities and spoiled fields
    // the first one left.
    for (int i = 0; i < COUNTY_COUNT; ++i) {
        county_record& c = counties[i];
        c = county_record{};
        county_location(i, c.location);
        std::snprintf(c.county_name, sizeof c.county_name, "Square %d", i);
        c.terrain = 4;
    }
    // Makes square i a city. Terrain 0 and the city pointer must be set together: terrain 0 is
    // what tells a reader of the file that 43 city bytes follow the county's 28.
    auto city = [](int i, const char* owner, int16_t tax, int16_t guards) {
        counties[i].terrain = 0;
        counties[i].guards = guards;
        cities[i] = new_city(owner, tax, 0, 0);
        counties[i].city = &cities[i];
    };
    city(CAMELOT_INDEX, "King Arthur the Impotent", 10, 50);
    city(23, "Lord Bors", 12, 5);
    city(200, "", 7, 3);
    // Any nonzero hoard will do: it lets a test tell a hoard read from the file from the 0 of a
    // file that has none.
    dragon_hoard = 4321;
}

// The sex goes in through init_new_player, and the flags are added after it, since the call sets
// up the record and would not know of a flag such as FLAG_MONARCH.
player_record noble(const char* bbs, const char* name, uint16_t flags) {
    player_record p;
    init_new_player(p, bbs, name, false, false, (flags & FLAG_MALE) != 0);
    p.flags |= flags;
    return p;
}

// The kind follows from the band: 3 gives 't', while 0 gives 'c'. The record starts zeroed, so the
// bytes behind the short strings are the same each time and whole files can be compared.
thug_record contract(const char* victim, const char* hired_on, int16_t band) {
    thug_record t{};
    std::strcpy(t.victim, victim);
    t.kind = band > 0 ? 't' : 'c';
    std::strcpy(t.hired_on, hired_on);
    t.band_size = band;
    t.strike_moves[0] = 3;
    t.strike_moves[1] = 9;
    std::strcpy(t.hirer, "Lady Gwen");
    return t;
}

// Serves both as the file given to the pruning and as the file expected of it, so the order of the
// list is the order of the records.
std::string contracts_bytes(std::initializer_list<thug_record> list) {
    std::string out;
    for (const thug_record& t : list) put_thug_record(out, t);
    return out;
}

}  // namespace

class world_files : public in_kingdom {
protected:
    // The log path and user name must be set before a test provokes a fault: the tests read
    // sysmsgs.tv2 back, and its lines begin with JOHN DOE. The date is the day from which the
    // contracts' ages are counted.
    void SetUp() override {
        in_kingdom::SetUp();
        std::strcpy(door.log_path, "sysmsgs.tv2");
        std::strcpy(door.user_name, "JOHN DOE");
        std::strcpy(today, "12/22/26");
        seed_random(1);
    }
    // A saved kingdom of three players, the caller second in the file.
    void two_nobles_and_the_king() {
        lay_out_world();
        // The caller lives in current_player and not in players, yet player_count includes him:
        // two in the array and one caller make 3. The saving code writes him after the others.
        players[0] = noble("SYSOP", "Arthur the Impotent", FLAG_MALE | FLAG_MONARCH);
        players[1] = noble("JANE ROE", "Gwen", 0);
        current_player = noble("JOHN DOE", "Bors", FLAG_MALE);
        player_count = 3;
        // An index into players, so it must name the noble given FLAG_MONARCH above.
        monarch = 0;
        // Left true, this would make leave_door end without writing, and the tests of the saving
        // exit would find no files.
        world_session.saving_blocked = false;
    }
};

TEST_F(world_files, load_reads_the_map_the_cities_and_the_hoard) {
    lay_out_world();
    write("tv2/counties.tvl", counties_file_bytes());
    // 260 counties of 28 bytes, 43 more for each of the three cities and 4 for the hoard: 7280 +
    // 129 + 4 = 7413.
    EXPECT_EQ(read("tv2/counties.tvl").size(), 260u * 28 + 3 * 43 + 4);
    // Clears the kingdom in memory, so that what is checked below can have come from the file
    // alone.
    reset_world();
    load_world();
    EXPECT_STREQ(camelot.county_name, "Square 125");
    ASSERT_NE(camelot.city, nullptr);
    EXPECT_STREQ(camelot.city->owner, "King Arthur the Impotent");
    EXPECT_EQ(camelot.guards, 50);
    ASSERT_NE(counties[23].city, nullptr);
    EXPECT_EQ(counties[23].city->tax_rate, 12);
    // The square right after a city is plains: the load must take the 43 city bytes for square 23
    // and then fall back in step.
    EXPECT_EQ(counties[24].city, nullptr);
    EXPECT_STREQ(counties[259].location, "Z9");
    EXPECT_EQ(dragon_hoard, 4321);
    EXPECT_EQ(std::strlen(warlock_location), 2u);
    EXPECT_STRNE(warlock_location, "M5");
    EXPECT_NE(script_console_screen().find("Prithee be patient as thy arrival is announced."),
              std::string::npos);
    // The saved bytes are the loaded bytes.
    EXPECT_EQ(counties_file_bytes(), read("tv2/counties.tvl"));
}

TEST_F(world_files, the_warlock_draws_his_column_then_his_row_and_never_stands_at_camelot) {
    lay_out_world();
    write("tv2/counties.tvl", counties_file_bytes());
    // Seed 519 draws M5 first (column 12 of 26, row 5 of 10), then W6.
    seed_random(519);
    load_world();
    EXPECT_STREQ(warlock_location, "W6");
    // The draw is scaled to the range, not taken as a remainder: 346 modulo 26 would be 8, column
    // I, where the small draw gives column A.
    seed_random(1);   // 346 and 130: A0
    load_world();
    EXPECT_STREQ(warlock_location, "A0");
    // The third number of seed 1. One more or one fewer draw in load_world would leave the
    // generator at another place in its sequence.
    EXPECT_EQ(random_draw(), 10982);   // two draws taken, no more
}

TEST_F(world_files, a_file_without_its_hoard_loads_with_none) {
    lay_out_world();
    std::string bytes = counties_file_bytes();
    // The hoard is the last 4 bytes, so this cut leaves all 260 counties whole.
    write("tv2/counties.tvl", bytes.substr(0, bytes.size() - 4));
    reset_world();
    load_world();
    EXPECT_EQ(dragon_hoard, 0);
}

TEST_F(world_files, missing_or_short_counties_file_logs_and_stops) {
    lay_out_world();
    std::string bytes = counties_file_bytes();
    // Size 0 stands for no file at all. The others end inside a record: 2800 looks like a hundred
    // counties, but the city at 23 adds 43 bytes, so it stops 13 bytes into record 98. The last
    // size, 7109, lies beyond all three cities and stops in record 249.
    for (size_t size : {size_t(0), size_t(1), size_t(100 * 28), size_t(3000), bytes.size() - 4 - 300}) {
        SCOPED_TRACE(size);
        // The log is compared whole below, so a line from the round before would fail the next
        // one.
        platform_remove("sysmsgs.tv2");
        if (size == 0)
            platform_remove("tv2/counties.tvl");
        else
            write("tv2/counties.tvl", bytes.substr(0, size));
        EXPECT_TRUE(ends([] { load_world(); }));
        EXPECT_EQ(read("sysmsgs.tv2"), "JOHN DOE Failed to open COUNTIES.TVL\n");
        EXPECT_NE(script_console_take_screen().find("Sorry, the program is not operational"),
                  std::string::npos);
    }
}

TEST_F(world_files, witchcraft_at_d7) {
    lay_out_world();
    // Terrains run from 0 to 5, so 9 is too high. Index 37 is column 3, row 7: the D7 of the
    // messages.
    counties[37].terrain = 9;
    write("tv2/counties.tvl", counties_file_bytes());
    reset_world();
    EXPECT_TRUE(ends([] { load_world(); }));
    EXPECT_NE(script_console_screen().find("Witchcraft at location D7!\r\n"), std::string::npos);
    EXPECT_EQ(read("sysmsgs.tv2"),
              "JOHN DOE !!!!!!!!!!!!!!!!\n"
              "JOHN DOE Error in map at location D7!\n\n"
              "JOHN DOE Use editor to check master file tv2\\counties.tvl\n"
              "JOHN DOE If corrupted, check backup tv2\\counties.bak\n"
              "JOHN DOE !!!!!!!!!!!!!!!!\n");
    // The log sends the sysop to the backup, so a load that fails must not write one from the bad
    // map.
    EXPECT_FALSE(platform_file_exists("tv2/counties.bak"));
}

TEST_F(world_files, the_ranking_meets_a_bad_terrain_as_the_load_does) {
    two_nobles_and_the_king();
    // A terrain below the range, where the load's test has one above it. Here the fault arises in
    // memory, with no file read.
    counties[37].terrain = -2;
    player_record* order[4];
    rank_stats stats[4];
    EXPECT_TRUE(ends([&] { rank_players(order, stats); }));
    EXPECT_NE(script_console_screen().find("Witchcraft at location D7!"), std::string::npos);
}

TEST_F(world_files, saving_exit_keeps_the_old_files_as_backups_and_the_caller_last) {
    two_nobles_and_the_king();
    // Both copies are taken before the changes below, which make the old and new files differ;
    // otherwise a backup could not be told from the new file.
    std::string old_users = users_file_bytes();
    std::string old_counties = counties_file_bytes();
    write("tv2/users.tvl", old_users);
    write("tv2/counties.tvl", old_counties);
    current_player.gold = 999;
    cities[23].treasury = 77;
    EXPECT_TRUE(ends([] { leave_door(); }));
    EXPECT_EQ(read("tv2/users.bak"), old_users);
    EXPECT_EQ(read("tv2/counties.bak"), old_counties);
    std::string users = read("tv2/users.tvl");
    ASSERT_EQ(users.size(), 3u * 136);
    // The third record starts at 2 * 136 and the name lies 31 bytes into it. Bors is the caller,
    // so he was written after both nobles.
    EXPECT_EQ(std::string(users.data() + 2 * 136 + 31, 4), "Bors");
    EXPECT_EQ(users, users_file_bytes());
    EXPECT_EQ(read("tv2/counties.tvl"), counties_file_bytes());
    // The .new files are the copies a save writes first; once they have taken the live names none
    // may be left behind.
    EXPECT_FALSE(platform_file_exists("tv2/users.new"));
    EXPECT_FALSE(platform_file_exists("tv2/counties.new"));
    EXPECT_TRUE(platform_file_exists("tv2stats.txt"));
    EXPECT_NE(script_console_screen().find("\r\n\r\n\r\nReturning you to your BBS...\r\n\r\n"),
              std::string::npos);
}

TEST_F(world_files, nothing_is_written_before_the_caller_is_admitted) {
    two_nobles_and_the_king();
    write("tv2/users.tvl", "old");
    world_session.saving_blocked = true;
    EXPECT_TRUE(ends([] { leave_door(); }));
    EXPECT_EQ(read("tv2/users.tvl"), "old");
    EXPECT_FALSE(platform_file_exists("tv2/counties.tvl"));
    EXPECT_FALSE(platform_file_exists("tv2stats.ans"));
    world_session.saving_blocked = false;
    // The second bar to saving, tried with the first one lifted: a kingdom with no players is not
    // written either.
    player_count = 0;
    // The first leave_door set this. Without clearing it the second call would quit at once, and
    // the check below would pass without trying the empty kingdom.
    door.leaving = false;
    EXPECT_TRUE(ends([] { leave_door(); }));
    EXPECT_FALSE(platform_file_exists("tv2/counties.tvl"));
}

// A save that fails is told to the caller in one line, left on his screen, and
// the call still ends as a normal one does.
TEST_F(world_files, a_failed_save_is_told_to_the_caller) {
    two_nobles_and_the_king();
    std::strcpy(door.log_path, "sysmsgs.tv2");
    fail_next_writes(3);   // the bulletins, then the counties copy
    // Starts at a value a normal end does not give, so the 0 below must come from the call itself.
    int status = -1;
    EXPECT_TRUE(ends([] { leave_door(); }, &status));
    EXPECT_EQ(status, 0);
    std::string screen = script_console_screen();
    EXPECT_NE(screen.find("Alas! The royal scribes could not record this visit in the chronicles of Torvasken."),
              std::string::npos) << screen;
    EXPECT_FALSE(platform_file_exists("tv2/counties.tvl"));
    faults_off();
}

TEST_F(world_files, a_second_entry_only_quits) {
    two_nobles_and_the_king();
    door.leaving = true;   // leave_door has begun once already
    EXPECT_TRUE(ends([] { leave_door(); }));
    EXPECT_EQ(script_console_screen(), "");
    EXPECT_FALSE(platform_file_exists("tv2/users.tvl"));
}

TEST_F(world_files, a_failed_write_leaves_the_live_files_and_logs_one_line) {
    two_nobles_and_the_king();
    std::string old_users = users_file_bytes();
    std::string old_counties = counties_file_bytes();
    // Makes the users in memory differ from old_users, so the failed saves and the one that
    // succeeds leave different files.
    current_player.gold = 12345;
    // The first write (counties) or the second (users) fails as a full disk would.
    for (int skip : {0, 1}) {
        SCOPED_TRACE(skip);
        // All four files are laid afresh each round, so the second failure is judged apart from
        // what the first left.
        write("tv2/users.tvl", old_users);
        write("tv2/counties.tvl", old_counties);
        write("tv2/users.bak", "older users");
        write("tv2/counties.bak", "older counties");
        platform_remove("sysmsgs.tv2");
        // The counties copy is written first, so one failing write hits it. To reach the users
        // copy that write must succeed, hence a directory in the way of the users copy instead.
        if (skip == 0)
            fail_next_writes(1);
        else
            std::filesystem::create_directory("tv2/users.new");   // the users copy cannot be made
        EXPECT_FALSE(save_world());
        EXPECT_EQ(read("tv2/users.tvl"), old_users);
        EXPECT_EQ(read("tv2/counties.tvl"), old_counties);
        // The old backups must outlast a failed save: no live file may move to .bak until both new
        // copies are complete.
        EXPECT_EQ(read("tv2/users.bak"), "older users");
        EXPECT_EQ(read("tv2/counties.bak"), "older counties");
        // When the users copy fails, the counties copy has already been written whole, and the
        // save must remove it.
        EXPECT_FALSE(platform_file_exists("tv2/counties.new"));
        std::string log = read("sysmsgs.tv2");
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find(skip == 0 ? "tv2/counties.tvl" : "tv2/users.tvl"), std::string::npos) << log;
        // Clears the directory, which would make the save after the loop fail as well.
        std::filesystem::remove_all("tv2/users.new");
    }
    // The next save goes through whole.
    EXPECT_TRUE(save_world());
    EXPECT_EQ(read("tv2/users.tvl"), users_file_bytes());
    // The backup is now the file the save replaced, and "older users" is gone: one generation is
    // kept.
    EXPECT_EQ(read("tv2/users.bak"), old_users);
}

TEST_F(world_files, a_stale_new_file_is_replaced_never_loaded) {
    two_nobles_and_the_king();
    write("tv2/counties.tvl", counties_file_bytes());
    write("tv2/counties.new", "half a kingdom");
    write("tv2/users.new", "half a user");
    // The load must take the counties from the live file with the half-written copy lying beside
    // it.
    reset_world();
    load_world();
    EXPECT_EQ(dragon_hoard, 4321);
    // The reset emptied the kingdom and load_world brings back the map, so the players are laid
    // out again before the save.
    two_nobles_and_the_king();
    EXPECT_TRUE(save_world());
    EXPECT_EQ(read("tv2/counties.tvl"), counties_file_bytes());
    EXPECT_FALSE(platform_file_exists("tv2/counties.new"));
    EXPECT_FALSE(platform_file_exists("tv2/users.new"));
}

TEST_F(world_files, pruning_drops_the_struck_contract_and_the_stale_ones) {
    two_nobles_and_the_king();
    // Today is 12/22/26: 11/22/26 is 30 days ago, 11/21/26 is 31.
    write("tv2/thugs.tvl", contracts_bytes({contract("Gwen", "11/21/26", 3), contract("bors", "12/20/26", 5),
                                            contract("Gwen", "11/22/26", 0), contract("Bors", "12/21/26", 2)}));
    // The band in memory becomes -1 while the file still says 5, so the struck contract cannot be
    // found by its band. The last one, on Bors but hired a day later, must stay.
    intrigue_session.pending_contract = contract("bors", "12/20/26", 5);
    intrigue_session.pending_contract.band_size = -1;   // it struck this call
    intrigue_session.contract_state = 2;
    prune_thugs_file(intrigue_session.pending_contract, intrigue_session.contract_state);
    // The first goes for its 31 days and the second because it struck. The third, 30 days old,
    // stays: the limit is more than 30, and a band of 0 does not count against it.
    EXPECT_EQ(read("tv2/thugs.tvl"),
              contracts_bytes({contract("Gwen", "11/22/26", 0), contract("Bors", "12/21/26", 2)}));
    EXPECT_EQ(intrigue_session.contract_state, 0);
    EXPECT_FALSE(platform_file_exists("tv2/newthugs.tvl"));

    // A contract that did not strike stays for the next call.
    intrigue_session.pending_contract.band_size = 2;
    // The band is not -1 and the state is 1 this time, so the file must come out as it went in.
    intrigue_session.contract_state = 1;
    prune_thugs_file(intrigue_session.pending_contract, intrigue_session.contract_state);
    EXPECT_EQ(read("tv2/thugs.tvl"),
              contracts_bytes({contract("Gwen", "11/22/26", 0), contract("Bors", "12/21/26", 2)}));

    // A record cut off at the end goes, though no whole contract is dropped:
    // the next hire is appended in step.
    write("tv2/thugs.tvl", contracts_bytes({contract("Gwen", "12/21/26", 4)}) + std::string(60, 'x'));
    prune_thugs_file(intrigue_session.pending_contract, intrigue_session.contract_state);
    EXPECT_EQ(read("tv2/thugs.tvl"), contracts_bytes({contract("Gwen", "12/21/26", 4)}));
}

TEST_F(world_files, pruning_without_a_thugs_file_does_nothing) {
    two_nobles_and_the_king();
    prune_thugs_file(intrigue_session.pending_contract, intrigue_session.contract_state);
    // A missing file means no contracts, and pruning must not leave an empty one in its place.
    EXPECT_FALSE(platform_file_exists("tv2/thugs.tvl"));
    EXPECT_FALSE(platform_file_exists("tv2/newthugs.tvl"));
}

TEST_F(world_files, a_copy_that_cannot_be_written_keeps_the_contracts) {
    two_nobles_and_the_king();
    // Hired 355 days before today, so a pruning that worked would drop it. That it survives shows
    // the old file is kept when the copy fails.
    std::string bytes = contracts_bytes({contract("Gwen", "1/1/26", 3)});
    write("tv2/thugs.tvl", bytes);
    fail_next_writes(1);
    prune_thugs_file(intrigue_session.pending_contract, intrigue_session.contract_state);
    EXPECT_EQ(read("tv2/thugs.tvl"), bytes);
    EXPECT_FALSE(platform_file_exists("tv2/newthugs.tvl"));
}

// A map the door cannot play (judged as tv2edit check judges it) refuses the
// call with one line naming file, record and field, and nothing is written.
TEST_F(world_files, a_map_check_rejects_is_never_played) {
    std::strcpy(door.log_path, "sysmsgs.tv2");
    struct spoil {
        const char* name;
        // A plain function pointer is enough, as the lambdas capture nothing and change the global
        // counties.
        void (*apply)();
        const char* told;
    };
    // The faults are in values the terrain range lets through, so they need the wider check. With
    // two lairs the second is named, record 4, and not record 3.
    const spoil cases[] = {
        {"no city at M5", [] { counties[CAMELOT_INDEX].terrain = 4; counties[CAMELOT_INDEX].city = nullptr; },
         "record 125 (M5), terrain: Camelot must be a city"},
        {"a second lair", [] { counties[3].guards = DRAGON_LAIR; counties[4].guards = DRAGON_LAIR; },
         "record 4 (A4), guards: a second dragon's lair"},
        {"a square naming another", [] { std::strcpy(counties[7].location, "Q2"); },
         "record 7 (A7), location: holds \"Q2\""},
    };
    for (const spoil& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilt for each case, so that one spoiled square does not carry over and get named in
        // place of the next.
        two_nobles_and_the_king();
        c.apply();
        write("tv2/counties.tvl", counties_file_bytes());
        platform_remove("sysmsgs.tv2");
        // The fault now stands in the file alone, so the load must find it there.
        reset_world();
        EXPECT_TRUE(ends([] { load_world(); }));
        std::string log = read("sysmsgs.tv2");
        EXPECT_NE(log.find(std::string("tv2/counties.tvl ") + c.told), std::string::npos) << log;
        // One line, where a terrain out of range logs its own longer notice.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    }
}
