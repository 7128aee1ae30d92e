// world_load.cpp: the map read at the start of every call, its check, the
// warlock's square for the session, and the reset that tests run between cases.
#include "world/world_files.h"

#include "call/call.h"
#include "platform/console.h"
#include "platform/files.h"
#include "term/term.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/kingdom_check.h"
#include "world/players.h"
#include "world/users_file.h"
#include "world/world.h"
#include "world/world_pair.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string counties_path() { return std::string(DATA_DIR) + "counties.tvl"; }

[[noreturn]] void counties_unreadable(bool missing) {
    log_open_failure("COUNTIES.TVL");
    if (missing)
        platform_hint("torvasken: no kingdom here: cannot open tv2/counties.tvl "
                      "(tv2edit new DIR lays one out; see torvasken --help)");
    stop_program();
}

// How far the counties file could be read into the map.
constexpr int COUNTIES_READ = -1;     // every county, its city, the hoard
constexpr int COUNTIES_MISSING = -2;  // no file to open
constexpr int COUNTIES_SHORT = -3;    // the file ends inside the map

// Reads the counties file into counties, cities and the hoard; COUNTIES_READ,
// one of the faults above, or the index of the first county whose terrain is none.
int read_counties() {
    std::FILE* f = std::fopen(counties_path().c_str(), "rb");
    if (!f) return COUNTIES_MISSING;
    int result = COUNTIES_READ;
    for (int index = 0; index < COUNTY_COUNT && result == COUNTIES_READ; ++index) {
        county_record& c = counties[index];
        c.city = nullptr;
        // A file that ends inside the map is too short, whatever the last bytes said.
        if (!read_county(f, c)) {
            result = COUNTIES_SHORT;
        } else if (terrain_letter(c) == 0) {
            result = index;
        } else if (c.terrain == 0) {
            cities[index] = new_city("", 0, 0, 0);
            if (!read_city(f, cities[index])) result = COUNTIES_SHORT;
            c.city = &cities[index];
        }
    }
    // The hoard is the trailer; a file written before it had one leaves it at 0.
    int32_t hoard = 0;
    unsigned char b[4];
    if (result == COUNTIES_READ && std::fread(b, 1, 4, f) == 4)
        hoard = int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    dragon_hoard = hoard;
    std::fclose(f);
    return result;
}

// What the map must be beyond its terrains (a square naming itself, one lair,
// Camelot a city, taxes of at least 1) is judged as tv2edit check judges it; a
// kingdom that fails is not played, so nothing of it is written either.
std::string broken_map() {
    std::string bytes;
    std::string fault = platform_read_file(counties_path(), bytes) ? counties_fault(bytes) : "cannot be read";
    if (fault.empty()) return "";
    return counties_path() + " " + fault + "; the kingdom is not loaded (see tv2edit check)";
}

// A save cut off by a crash is finished or undone before anything is read.
bool settle_world() {
    pair_file pair[2];
    world_pair_files(pair, false);
    return settle_pair(pair, world_commit_path());
}

}  // namespace

void load_world() {
    set_color(9);
    center("Prithee be patient as thy arrival is announced.");
    print_text("\n");
    set_color(15);

    if (!settle_world()) stop_program();
    int read = read_counties();
    if (read == COUNTIES_MISSING || read == COUNTIES_SHORT) counties_unreadable(read == COUNTIES_MISSING);
    if (read >= 0) map_error(read);
    std::string broken = broken_map();
    if (!broken.empty()) {
        sysop_log(broken.c_str());
        stop_program();
    }

    do {
        warlock_location[0] = char('A' + random_below(26));
        warlock_location[1] = char('0' + random_below(10));
        warlock_location[2] = '\0';
    } while (std::strcmp(warlock_location, "M5") == 0);
}

namespace {

// The first reason the door would not play the kingdom, "" when it would.
std::string kingdom_fault(std::vector<player_record>& nobles) {
    if (!settle_world()) return "the last save of the kingdom could not be finished or undone";
    if (read_counties() != COUNTIES_READ) {
        std::string broken = broken_map();
        return broken.empty() ? counties_path() + " cannot be read" : broken;
    }
    std::string broken = broken_map();
    if (!broken.empty()) return broken;
    if (!read_users_file(nobles)) return std::string(DATA_DIR) + "users.tvl cannot be read";
    for (const player_record& p : nobles)
        if (is_monarch(p)) return "";
    return std::string(DATA_DIR) + "users.tvl: no noble wears the crown (there is no designated king)";
}

}  // namespace

bool read_kingdom(std::vector<player_record>& nobles, std::string& why) {
    nobles.clear();
    why = kingdom_fault(nobles);
    if (why.empty()) return true;
    nobles.clear();
    for (int i = 0; i < COUNTY_COUNT; ++i) {
        counties[i] = county_record{};
        cities[i] = city_record{};
    }
    dragon_hoard = 0;
    forget_damaged_users();
    return false;
}

void seat_nobles(const std::vector<player_record>& nobles) {
    player_count = 0;
    monarch = MONARCH_NONE;
    size_t n = nobles.size() < size_t(MAX_PLAYERS) ? nobles.size() : size_t(MAX_PLAYERS);
    for (size_t i = 0; i < n; ++i) {
        bool last = i + 1 == n;
        if (last)
            current_player = nobles[i];
        else
            players[i] = nobles[i];
        if (is_monarch(nobles[i])) monarch = last ? MONARCH_CALLER : int(i);
    }
    player_count = int(n);
}

void map_error(int index) {
    char location[3];
    county_location(index, location);
    char line[80];
    sysop_log("!!!!!!!!!!!!!!!!");
    std::snprintf(line, sizeof line, "Error in map at location %s!\n", location);
    sysop_log(line);
    print_fmt("Witchcraft at location %s!\n", location);
    sysop_log("Use editor to check master file tv2\\counties.tvl");
    sysop_log("If corrupted, check backup tv2\\counties.bak");
    sysop_log("!!!!!!!!!!!!!!!!");
    stop_program();
}

namespace {

const char* caller_bbs_name() { return current_player.bbs_name; }
bool caller_is_monarch() { return (current_player.flags & FLAG_MONARCH) != 0; }

}  // namespace

void reset_world() {
    // The day is taken once for the whole run: a tool that loads the kingdom
    // again keeps it.
    char day[sizeof today];
    std::memcpy(day, today, sizeof day);
    world = world_record{};
    std::memcpy(today, day, sizeof day);
    world_session.saving_blocked = true;   // nothing is written until the caller is admitted
    term_caller = caller_facts{caller_bbs_name, caller_is_monarch};
    forget_damaged_users();
}
