// kingdom_files.h: the users and counties files as a test reads them back and
// writes them, through the game's own record readers and writers.
#pragma once

#include "world/counties.h"
#include "world/players.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

// Every whole record of a file of fixed-size records, read with the game's
// own reader; a torn tail and a missing file give none.
template <class R>
std::vector<R> records_in_file(const std::string& path, bool (*read)(std::FILE*, R&)) {
    std::vector<R> out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    R r{};
    while (read(f, r)) out.push_back(r);
    std::fclose(f);
    return out;
}

// A file of the source tree (data/..., relative to the project's root), whole.
inline std::string source_file(const std::string& relative) {
    std::ifstream in(std::string(TV2_SOURCE_DIR) + "/" + relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A message file as `tv2edit new` ships it: the fragments of data/<folder> in
// name order, each ending with a line end.
inline std::string shipped_messages(const std::string& folder) {
    std::vector<std::filesystem::path> parts;
    std::filesystem::path dir = std::filesystem::path(TV2_SOURCE_DIR) / "data" / folder;
    if (std::filesystem::exists(dir))
        for (const auto& e : std::filesystem::directory_iterator(dir))
            if (e.is_regular_file()) parts.push_back(e.path());
    std::sort(parts.begin(), parts.end());
    std::string all;
    for (const auto& p : parts) {
        std::string part = source_file("data/" + folder + "/" + p.filename().string());
        all += part;
        if (!part.empty() && part.back() != '\n') all += '\n';
    }
    return all;
}

// Every whole record of the users file at `path`, in file order.
inline std::vector<player_record> read_users_file(const std::string& path) {
    return records_in_file<player_record>(path, read_player);
}

// The record of the noble the BBS knows as `bbs_name` in the users file at
// `path`; none when the file does not hold him.
inline std::optional<player_record> user_named(const std::string& path, const std::string& bbs_name) {
    for (const player_record& p : read_users_file(path))
        if (bbs_name == p.bbs_name) return p;
    return std::nullopt;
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

// The counties file: the 260 squares with their cities, and the hoard.
struct counties_file {
    std::vector<county_record> counties;
    std::vector<city_record> cities;   // by county index; meaningful for city squares
    int32_t hoard = 0;
    int index_of(const char* location) const {
        for (size_t i = 0; i < counties.size(); ++i)
            if (std::string(counties[i].location) == location) return int(i);
        return -1;
    }
    // The first city square other than Camelot.
    int first_city() const {
        for (size_t i = 0; i < counties.size(); ++i)
            if (counties[i].terrain == 0 && i != size_t(CAMELOT_INDEX)) return int(i);
        return -1;
    }
};

inline counties_file read_counties_file(const std::string& path) {
    counties_file out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    out.counties.resize(COUNTY_COUNT);
    out.cities.resize(COUNTY_COUNT);
    for (int i = 0; i < COUNTY_COUNT; ++i) {
        read_county(f, out.counties[i]);
        out.counties[i].city = nullptr;
        if (out.counties[i].terrain == 0) read_city(f, out.cities[i]);
    }
    unsigned char b[4] = {0, 0, 0, 0};
    if (std::fread(b, 1, 4, f) == 4) out.hoard = int32_t(b[0] | (b[1] << 8) | (b[2] << 16) | (uint32_t(b[3]) << 24));
    std::fclose(f);
    return out;
}

inline void write_counties_file(const std::string& path, const counties_file& k) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    for (int i = 0; i < COUNTY_COUNT; ++i) {
        write_county(f, k.counties[i]);
        if (k.counties[i].terrain == 0) write_city(f, k.cities[i]);
    }
    uint32_t h = uint32_t(k.hoard);
    unsigned char b[4] = {uint8_t(h), uint8_t(h >> 8), uint8_t(h >> 16), uint8_t(h >> 24)};
    std::fwrite(b, 1, 4, f);
    std::fclose(f);
}
