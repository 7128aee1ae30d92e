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

[[noreturn]] void counties_unreadable(std::FILE* f) {
    if (f) std::fclose(f);
    log_open_failure("COUNTIES.TVL");
    if (!f)
        platform_hint("torvasken: no kingdom here: cannot open tv2/counties.tvl "
                      "(tv2edit new DIR lays one out; see torvasken --help)");
    stop_program();
}

// What the map must be beyond its terrains (a square naming itself, one lair,
// Camelot a city, taxes of at least 1) is judged as tv2edit check judges it; a
// kingdom that fails is not played, so nothing of it is written either.
void refuse_a_broken_map() {
    std::string path = std::string(DATA_DIR) + "counties.tvl", bytes;
    std::string fault = platform_read_file(path, bytes) ? counties_fault(bytes) : "cannot be read";
    if (fault.empty()) return;
    std::string line = path + " " + fault + "; the kingdom is not loaded (see tv2edit check)";
    sysop_log(line.c_str());
    stop_program();
}

}  // namespace

void load_world() {
    set_color(9);
    center("Prithee be patient as thy arrival is announced.");
    print_text("\n");
    set_color(15);

    // A save cut off by a crash is finished or undone before anything is read.
    pair_file pair[2];
    world_pair_files(pair, false);
    if (!settle_pair(pair, world_commit_path())) stop_program();

    std::FILE* f = std::fopen((std::string(DATA_DIR) + "counties.tvl").c_str(), "rb");
    if (!f) counties_unreadable(nullptr);
    for (int index = 0; index < COUNTY_COUNT; ++index) {
        county_record& c = counties[index];
        c.city = nullptr;
        // A file that ends inside the map is too short, whatever the last bytes said.
        if (!read_county(f, c)) counties_unreadable(f);
        if (terrain_letter(c) == 0) {
            std::fclose(f);
            map_error(index);
        }
        if (c.terrain == 0) {
            cities[index] = new_city("", 0, 0, 0);
            if (!read_city(f, cities[index])) counties_unreadable(f);
            c.city = &cities[index];
        }
    }
    // The hoard is the trailer; a file written before it had one leaves it at 0.
    int32_t hoard = 0;
    unsigned char b[4];
    if (std::fread(b, 1, 4, f) == 4)
        hoard = int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    dragon_hoard = hoard;
    std::fclose(f);
    refuse_a_broken_map();

    do {
        warlock_location[0] = char('A' + random_below(26));
        warlock_location[1] = char('0' + random_below(10));
        warlock_location[2] = '\0';
    } while (std::strcmp(warlock_location, "M5") == 0);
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
