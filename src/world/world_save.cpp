// world_save.cpp: the counties and users files written so that a crash or a
// full disk never costs the kingdom.
#include "world/world_files.h"

#include "call/call.h"
#include "platform/platform.h"
#include "term/term.h"
#include "world/counties.h"
#include "world/players.h"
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

namespace {

struct world_file {
    const char* name;    // as the sysop knows it, in the log line
    std::string live;
    std::string fresh;   // the new version, written whole before any rename
    std::string backup;
    std::string bytes;
};

world_file file_of(const char* name, const char* base, std::string bytes) {
    std::string dir = DATA_DIR;
    return {name, dir + base + ".tvl", dir + base + ".new", dir + base + ".bak", std::move(bytes)};
}

void log_save_failure(const world_file& f, const std::string& why) {
    std::string line = "Failed to save " + f.live + " (" + why + "); the previous file was kept";
    sysop_log(line.c_str());
}

}  // namespace

bool save_world() {
    world_file files[2] = {file_of("counties", "counties", counties_file_bytes()),
                           file_of("users", "users", users_file_bytes())};
    // A .new left by a crash is never trusted: each is written afresh, whole.
    for (world_file& f : files) platform_remove(f.fresh);
    for (world_file& f : files) {
        std::string why;
        if (!platform_write_durable(f.fresh, f.bytes, &why)) {
            log_save_failure(f, why);
            for (world_file& g : files) platform_remove(g.fresh);
            return false;
        }
    }
    // Both new versions are safe on disk; only now do the live names change.
    bool ok = true;
    for (world_file& f : files) {
        std::string why;
        if (ok && !platform_replace_keeping_backup(f.fresh, f.live, f.backup, &why)) {
            log_save_failure(f, why);
            ok = false;
        }
        if (!ok) platform_remove(f.fresh);
    }
    return ok;
}
