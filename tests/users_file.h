// users_file.h: the records of a users file as a test reads them back, and the
// file built from records, both through the game's own record reader and writer.
#pragma once

#include "world/world.h"

#include <cstdio>
#include <string>
#include <vector>

// Every whole record of the users file at `path`, in file order.
inline std::vector<player_record> read_users_file(const std::string& path) {
    std::vector<player_record> out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    player_record r;
    while (read_player(f, r)) out.push_back(r);
    std::fclose(f);
    return out;
}

// Writes the records as a users file.
inline void write_users_file(const std::string& path, const std::vector<player_record>& records) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    for (const player_record& r : records) write_player(f, r);
    std::fclose(f);
}

// A fresh noble as registration makes him, with extra flags.
inline player_record make_noble(const char* bbs, const char* name, uint16_t flags) {
    player_record p;
    init_new_player(p, bbs, name, false, false, (flags & FLAG_MALE) != 0);
    p.flags |= flags;
    return p;
}
