// login.cpp: the users file read at arrival, the caller and the monarch found,
// and the kingdom's day turned by the first login of a calendar day.
#include "arrival/arrival.h"

#include "call/call.h"
#include "term/term.h"
#include "war/war.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/players.h"
#include "world/record_io.h"
#include "world/users_file.h"
#include "world/world_files.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

void name_the_monarch() {
    std::strcpy(monarch_title, (the_monarch().flags & FLAG_MALE) ? "King" : "Queen");
    std::snprintf(monarch_name, sizeof monarch_name, "%s %s", monarch_title, the_monarch().game_name);
}

// The dragon's lair is the county marked -100; the last one if the map holds
// several. Answers its index, 0 when there is none.
int find_dragon() {
    int lair = 0;
    dragon_location[0] = '\0';
    for (int i = 0; i < COUNTY_COUNT; ++i)
        if (counties[i].guards == DRAGON_LAIR) {
            county_location(i, dragon_location);
            lair = i;
        }
    return lair;
}

// Which loaded record is the caller's: the one whose BBS name is his exactly;
// failing that, a record stored by an older version, which kept the name with
// every byte past ASCII removed, under that form of his name. Such a record
// takes his whole name from now on. -1 when he has none.
int callers_record(std::vector<player_record>& records, const char* user_name) {
    int exact = -1;   // the last of several, as the one read last
    for (size_t i = 0; i < records.size(); ++i)
        if (std::strcmp(records[i].bbs_name, user_name) == 0) exact = int(i);
    if (exact >= 0) return exact;
    const char* older = door.older_key;
    if (!older[0] || std::strcmp(older, user_name) == 0) return -1;
    for (size_t i = 0; i < records.size(); ++i) {
        player_record& r = records[i];
        if (std::strcmp(r.bbs_name, older) != 0) continue;
        set_field(r.bbs_name, sizeof r.bbs_name, user_name);
        return int(i);
    }
    return -1;
}

// Takes every loaded record: the caller's into current_player, the others
// into players. Answers how many others.
int read_users(const char* user_name, bool& found) {
    std::vector<player_record> records = load_users_file();
    int callers = callers_record(records, user_name);
    found = callers >= 0;
    int i = 0;
    for (size_t k = 0; k < records.size(); ++k) {
        const player_record& r = records[k];
        if (int(k) == callers) {
            current_player = r;
            if (is_monarch(r)) monarch = MONARCH_CALLER;
        } else if (std::strcmp(r.bbs_name, user_name) == 0) {
            // An earlier record under the caller's own name gives way to his last.
            if (is_monarch(r)) monarch = MONARCH_CALLER;
        } else {
            players[i] = r;   // the file read keeps no more than the kingdom holds
            if (is_monarch(r)) monarch = i;
            ++i;
        }
    }
    return i;
}

}  // namespace

void login(const char* user_name) {
    player_count = 0;
    monarch = MONARCH_NONE;
    bool found = false;
    int others = read_users(user_name, found);
    if (monarch == MONARCH_NONE) {
        sysop_log("There is no designated king!");
        stop_program();
    }
    player_count = found ? others + 1 : others;
    if (!found) {
        register_new_player();
        player_count = others + 1;
    }
    door.ansi = current_player.flags & FLAG_ANSI;
    bool male = current_player.flags & FLAG_MALE;
    if (is_monarch(current_player))
        std::strcpy(player_title_word, male ? "King" : "Queen");
    else
        std::strcpy(player_title_word, male ? "Lord" : "Lady");
    world_session.new_day = false;
    name_the_monarch();
    if (std::strcmp(the_monarch().last_date, today) != 0)
        turn_the_day();
    else
        find_dragon();
    if (current_player.flags & FLAG_NARROW) door.line_width = 40;
}

void turn_the_day() {
    world_session.new_day = true;
    the_monarch().flags |= FLAG_DAY_MARK;
    if (camelot.city) add_to(camelot.city->treasury, 1);
    // The caller's own reset waits for his arrival screens.
    for (int i = 0; i < player_count - 1; ++i) reset_day(players[i]);
    int lair = find_dragon();
    for (int i = 0; i < COUNTY_COUNT; ++i) {
        county_record& c = counties[i];
        if (c.city) city_new_day(*c.city, c.location, c.guards);
    }
    move_dragon(lair);
    std::strcpy(the_monarch().last_date, today);
}
