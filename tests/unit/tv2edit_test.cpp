// tv2edit_test.cpp: the sysop's tool: the shipped kingdom it lays out (read
// back with the game's own load), its refusal to overwrite, the faults its
// check names, and its listings.
#include "justice/justice.h"
#include "kit/in_kingdom.h"
#include "messages/messages.h"
#include "kit/run_command.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/monarchs.h"
#include "world/players.h"
#include "world/world_files.h"

#include <cstdio>
#include <cstring>
#include <set>

namespace {

// Runs tv2edit with the arguments; its output in `out`, its exit status returned.
int tv2edit(const std::string& args, std::string* out = nullptr) {
    // The words go in as one string, such as "dump users .", joined to the program's path by a
    // single space.
    return run_command(std::string(TV2EDIT_BINARY) + " " + args, out);
}

}  // namespace

// Each test starts from a newly laid out kingdom in the current directory, its files under tv2/,
// and is free to spoil them.
class tv2edit_tool : public in_kingdom {
protected:
    // The base must run first, because "new ." writes into the directory it has made ready. A
    // failed ASSERT here keeps the test body from running on a kingdom that is not there.
    void SetUp() override {
        in_kingdom::SetUp();
        ASSERT_EQ(tv2edit("new ."), 0);
    }
    // The first fault check names for one file, after `change` spoiled it.
    std::string check_line(const std::string& file) {
        std::string out;
        // Status 1 means that faults were found, so calling this on a sound kingdom fails the
        // test.
        EXPECT_EQ(tv2edit("check .", &out), 1) << out;
        size_t at = out.find("tv2/" + file + ": ");
        // The whole output is handed back in place of the line, so the caller's failed comparison
        // shows what check did say.
        if (at == std::string::npos) return "(no line for " + file + ") " + out;
        // With no line end after the match, the length is larger than what is left and substr
        // stops at the end of the text.
        return out.substr(at, out.find('\n', at) - at);
    }
};

TEST_F(tv2edit_tool, the_shipped_kingdom_loads_and_is_sound) {
    std::string out;
    EXPECT_EQ(tv2edit("check .", &out), 0) << out;
    // The date is set before the load and again serves below, where the king's last call must lie
    // before it.
    std::strcpy(today, "12/22/26");
    load_world();
    // A set keeps one copy of a repeated name, so its size falls below 260 as soon as two counties
    // share one.
    std::set<std::string> names;
    int cities_count = 0, terrains[6] = {};
    for (int i = 0; i < COUNTY_COUNT; ++i) {
        const county_record& c = counties[i];
        // A location is a letter and a digit with a closing zero. The index is ten times the
        // letter's place plus the digit: 37 is D7 and 125 is M5, which makes 26 * 10 = 260
        // squares.
        char loc[3];
        county_location(i, loc);
        EXPECT_STREQ(c.location, loc);
        EXPECT_GE(std::strlen(c.county_name), 3u) << loc;
        names.insert(c.county_name);
        // This has to be an ASSERT and come before the count: terrain is used next as an index
        // into an array of six.
        ASSERT_NE(terrain_letter(c), 0) << loc;
        ++terrains[c.terrain];
        EXPECT_NE(c.guards, DRAGON_LAIR) << loc;   // the dragon has no lair yet
        // Terrain 0 is a city, and the city part of the record is looked at only there.
        if (c.terrain == 0) {
            ++cities_count;
            ASSERT_NE(c.city, nullptr);
            EXPECT_GE(c.city->tax_rate, 1) << loc;
        }
    }
    EXPECT_EQ(names.size(), 260u);   // every square has a name of its own
    EXPECT_GE(cities_count, 30);
    EXPECT_LE(cities_count, 40);
    // Counting starts at 1 because the cities, terrain 0, have their own bounds above.
    for (int t = 1; t < 6; ++t) EXPECT_GT(terrains[t], 5) << t;
    EXPECT_STREQ(camelot.county_name, "Camelot");
    EXPECT_STREQ(camelot.city->owner, "King Arthur the Impotent");
    EXPECT_EQ(dragon_hoard, 0);

    std::string users = read("tv2/users.tvl");
    // One player record is 136 bytes, so the king is the only player in a new kingdom.
    ASSERT_EQ(users.size(), 136u);
    std::FILE* f = std::fopen("tv2/users.tvl", "rb");
    player_record king{};
    ASSERT_TRUE(read_player(f, king));
    std::fclose(f);
    EXPECT_STREQ(king.game_name, "Arthur the Impotent");
    // The title is not stored in game_name; player_title puts King in front of it.
    EXPECT_STREQ(player_title(king).text, "King Arthur the Impotent");
    EXPECT_STREQ(king.location, "M5");
    EXPECT_LT(day_number(king.last_date), day_number(today));   // the first caller turns the day

    // Questions are records of 46 bytes, so a remainder would mean a partial one.
    EXPECT_EQ(read("tv2/question.tvl").size() % 46, 0u);
    EXPECT_GE(read("tv2/question.tvl").size() / 46, 14u);
    for (const char* name : {"textmsg.tvl", "textmsg1.tvl", "intro.tvl", "tv2note.tvl", "jousters.tvl",
                             "joust.tvl"})
        EXPECT_TRUE(platform_file_exists(std::string("tv2/") + name)) << name;
    // A search backwards from position 0 can match only at the start, so this asks that the file
    // begin with that header.
    EXPECT_EQ(read("tv2/textmsg.tvl").rfind("@@ FOURLETTER\n", 0), 0u);
}

TEST_F(tv2edit_tool, new_refuses_an_existing_kingdom_unless_forced) {
    // A new kingdom has no messages file, so this one shows whether --force also clears away what
    // it does not write itself.
    write("tv2/messages.tvl", "old pigeons");
    write("tv2/users.tvl", "a kingdom in play");
    std::string out;
    EXPECT_EQ(tv2edit("new .", &out), 1);
    EXPECT_NE(out.find("already holds a kingdom"), std::string::npos) << out;
    // The refusal must come before anything is written: the users file still holds its old text.
    EXPECT_EQ(read("tv2/users.tvl"), "a kingdom in play");
    EXPECT_EQ(tv2edit("new . --force", &out), 0) << out;
    EXPECT_EQ(read("tv2/users.tvl").size(), 136u);
    EXPECT_FALSE(platform_file_exists("tv2/messages.tvl"));   // a new kingdom starts afresh
}

TEST_F(tv2edit_tool, check_names_the_first_fault_of_each_file) {
    std::string counties_bytes = read("tv2/counties.tvl");
    std::string users_bytes = read("tv2/users.tvl");
    auto spoil_county = [&](int index, int offset, int16_t value) {
        // Walk the file to the county's bytes: 28 each, 43 more after a city.
        size_t at = 0;
        for (int i = 0; i < index; ++i) {
            int16_t terrain = int16_t(uint8_t(counties_bytes[at + 24]) | uint8_t(counties_bytes[at + 25]) << 8);
            at += 28 + (terrain == 0 ? 43 : 0);
        }
        std::string b = counties_bytes;
        b[at + size_t(offset)] = char(value & 0xFF);
        b[at + size_t(offset) + 1] = char((value >> 8) & 0xFF);
        return b;
    };
    struct row {
        const char* file;
        std::string bytes;
        const char* expected;
    };
    player_record king{};
    std::FILE* f = std::fopen("tv2/users.tvl", "rb");
    read_player(f, king);
    std::fclose(f);
    std::string two_kings, no_king;
    put_player(two_kings, king);
    player_record pretender = king;   // a crowned noble of his own, no copy of the king
    std::strcpy(pretender.bbs_name, "MORDRED");
    std::strcpy(pretender.game_name, "Mordred");
    put_player(two_kings, pretender);
    king.flags &= uint16_t(~FLAG_MONARCH);
    put_player(no_king, king);
    docket_record filed{};
    std::strcpy(filed.accused, "Lord Bors");
    std::strcpy(filed.accuser, "Lady Gwen");
    std::string a_case = docket_bytes(filed);
    // Glastonwick (M7, index 127) is a city: its tax rate lies 28 + 37 bytes in.
    const row rows[] = {
        {"counties.tvl", spoil_county(37, 24, 9), "record 37 (D7), terrain: 9 is no terrain"},
        {"counties.tvl", counties_bytes.substr(0, 5000), "too short: the file ends in record"},
        {"counties.tvl", spoil_county(127, 28 + 37, 0), "record 127 (M7), tax rate: 0"},
        {"users.tvl", users_bytes + users_bytes.substr(0, 100), "length 236 is not a multiple of 136: record 1 is partial"},
        {"users.tvl", no_king, "no record bears the monarch's flag"},
        {"users.tvl", two_kings, "record 1 (Mordred), flags: a second monarch"},
        {"monarchs.tvl", std::string(46 + 20, 'x'), "length 66 is not a multiple of 46: record 1 is partial"},
        {"thugs.tvl", std::string(158, 'x'), "record 0, kind: 'x' is neither t nor c"},
        {"textmsg.tvl", "@@ ALPHA\nthe BETA word\n~\n@@ BETA\nx\n~\n", "the key BETA of the header at line 4 is shadowed by line 2"},
        {"textmsg1.tvl", "@@ ALPHA\nnever closed\n", "the block of line 1 is not closed"},
        {"questhlp.tvl", "MENU\n* 1 Of Marching\nNorth is up.\n", "the last topic is not closed"},
        {"intro.tvl", "ok\n" + std::string(80, '='), "line 2: longer than 79 characters"},
        {"league.cfg", "league 7\nboard 1\ninbound /in\noutbound /out\nmember 1 bogus - Vale\n",
         "tv2/league.cfg: line 5: not an address"},
        // Court files hold only what the court writes.
        {"docket.tvl", std::string(50 * 994, '\0'), "50 cases: the docket holds at most 3"},
        {"docket.tvl", a_case + std::string(994, '\0'), "record 1, accused: empty"},
        {"judgment.tvl", std::string(1204, '\0'), "record 0, accused: empty"},
        {"judgment.tvl", a_case + std::string(1204 - 994, '\0'), "record 0, verdict: empty"},
        {"penaltys.tvl", std::string(37, '\0') + "f" + std::string(12, '\0'), "record 0, name: empty"},
    };
    for (const row& r : rows) {
        std::string keep = read(std::string("tv2/") + r.file);
        write(std::string("tv2/") + r.file, r.bytes);
        std::string line = check_line(r.file);
        EXPECT_NE(line.find(r.expected), std::string::npos) << r.file << ": " << line;
        if (keep.empty())
            platform_remove(std::string("tv2/") + r.file);
        else
            write(std::string("tv2/") + r.file, keep);
    }
    platform_remove("tv2/counties.tvl");
    EXPECT_EQ(check_line("counties.tvl"), "tv2/counties.tvl: missing");
}

// Every file the door stops on ("not operational") when it is missing is
// named missing by check; the sysop's note and the joust file are not, as the
// door plays on without them.
TEST_F(tv2edit_tool, check_names_every_missing_file_the_door_needs) {
    for (const char* name : {"mainmenu.tvl", "widemenu.tvl", "ordering.tvl", "jousters.tvl", "instruct.tvl",
                             "questhlp.tvl", "question.tvl", "intro.tvl", "textmsg.tvl", "textmsg1.tvl",
                             "users.tvl"}) {
        std::string keep = read(std::string("tv2/") + name);
        platform_remove(std::string("tv2/") + name);
        EXPECT_EQ(check_line(name), std::string("tv2/") + name + ": missing");
        write(std::string("tv2/") + name, keep);
    }
    for (const char* name : {"tv2note.tvl", "joust.tvl"}) {
        std::string keep = read(std::string("tv2/") + name);
        platform_remove(std::string("tv2/") + name);
        std::string out;
        EXPECT_EQ(tv2edit("check .", &out), 0) << name << ": " << out;
        if (!keep.empty()) write(std::string("tv2/") + name, keep);
    }
}

// Bytes a damaged file holds reach the sysop's terminal written out, never as
// controls: a name in the users file that would retitle and clear it, a
// pigeon's line, a penalty's kind, in dump and in check alike.
TEST_F(tv2edit_tool, dump_and_check_show_no_control_byte_of_a_file) {
    const std::string hostile = "\033]0;owned\007\033[2J\x9b";
    std::vector<player_record> u;
    std::FILE* f = std::fopen("tv2/users.tvl", "rb");
    player_record p{};
    while (read_player(f, p)) u.push_back(p);
    std::fclose(f);
    std::snprintf(u[0].game_name, sizeof u[0].game_name, "%s", hostile.c_str());
    std::string users;
    for (const player_record& r : u) put_player(users, r);
    write("tv2/users.tvl", users);
    message_record m{};
    set_recipient(m, hostile.c_str());
    set_line(m, 0, hostile.c_str());
    write("tv2/messages.tvl", message_bytes(m));
    write("tv2/penaltys.tvl", "Lord Bors" + std::string(28, '\0') + "\033" + std::string(12, '\0'));
    auto no_control = [](const std::string& out) {
        for (unsigned char b : out)
            if ((b < 0x20 && b != '\n') || b >= 0x7F) return false;
        return true;
    };
    // The penalty's listing names an unknown kind "?"; the others write the bytes out.
    for (auto [args, written] : {std::pair{"dump users .", true}, {"dump messages .", true},
                                 {"dump penalties .", false}, {"check .", true}}) {
        std::string out;
        tv2edit(args, &out);
        EXPECT_TRUE(no_control(out)) << args << ": " << out;
        EXPECT_EQ(out.find("\\x1B") != std::string::npos, written) << args << ": " << out;
    }
}

TEST_F(tv2edit_tool, dump_lists_the_records) {
    std::string out;
    EXPECT_EQ(tv2edit("dump users .", &out), 0);
    EXPECT_NE(out.find("King Arthur the Impotent"), std::string::npos) << out;
    EXPECT_NE(out.find("flags male,monarch"), std::string::npos) << out;
    EXPECT_EQ(tv2edit("dump counties .", &out), 0);
    EXPECT_NE(out.find("125 M5 c Camelot"), std::string::npos) << out;
    EXPECT_NE(out.find("dragon's hoard 0"), std::string::npos) << out;

    monarch_record m{};
    std::strcpy(m.monarch_name_field, "Queen Gwen");
    std::strcpy(m.crowned_on, "7/4/91");
    std::string bytes;
    put_monarch_record(bytes, m);
    write("tv2/monarchs.tvl", bytes);
    EXPECT_EQ(tv2edit("dump monarchs .", &out), 0);
    EXPECT_EQ(out, "0: Queen Gwen crowned 7/4/91\n");
    EXPECT_EQ(tv2edit("dump thugs .", &out), 0);   // no contracts yet: none listed
    EXPECT_EQ(out, "");
    EXPECT_EQ(tv2edit("dump thugs nowhere", &out), 1);   // no kingdom at all
    EXPECT_EQ(tv2edit("dump dragons .", &out), 2);
}
