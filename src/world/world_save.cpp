// world_save.cpp: the counties and users files written so that a crash or a
// full disk never costs the kingdom.
#include "world/world_files.h"

#include "call/call.h"
#include "term/term.h"
#include "world/counties.h"
#include "world/players.h"
#include "world/users_file.h"
#include "world/world_pair.h"
#include "world/record_io.h"

#include <string>

std::string counties_file_bytes() {
    std::string out;
    out.reserve(COUNTY_COUNT * 28 + COUNTY_COUNT * 43 + 4);
    for (const county_record& c : counties) {
        put_county(out, c);
        if (c.terrain == 0 && c.city) put_city(out, *c.city);
    }
    put_i32(out, dragon_hoard);
    return out;
}

std::string users_file_bytes() {
    std::string out;
    out.reserve(size_t(player_count) * PLAYER_RECORD_SIZE);
    for (int i = 0; i < player_count - 1; ++i) put_player(out, players[i]);
    if (player_count > 0) put_player(out, current_player);
    return out;
}

std::string world_commit_path() { return std::string(DATA_DIR) + "world.cmt"; }

void world_pair_files(pair_file (&files)[2], bool with_bytes) {
    const char* bases[2] = {"counties", "users"};
    std::string dir = DATA_DIR;
    for (int i = 0; i < 2; ++i) {
        files[i] = {dir + bases[i] + ".tvl", dir + bases[i] + ".new", dir + bases[i] + ".bak", ""};
    }
    if (with_bytes) {
        files[0].bytes = counties_file_bytes();
        files[1].bytes = users_file_bytes();
    }
}

bool save_world() {
    // A damaged users file read at arrival is kept whole before it is rewritten.
    if (!keep_damaged_users()) return false;
    pair_file files[2];
    world_pair_files(files, true);
    return save_pair(files, world_commit_path()) != pair_saved::not_at_all;
}
