// replace_sources.cpp: tv2edit map and questions: the kingdom's map or the
// wizard's questions built anew from a text source of the sysop's, checked as
// the build checks the shipped ones.
#include "tv2edit.h"

#include "platform/files.h"
#include "term/term.h"
#include "world/counties.h"
#include "world/players.h"
#include "world/record_file.h"

#include <cstdio>
#include <cstdint>
#include <cstring>
#include <filesystem>

namespace {

// The old map as it was read: what a square was, who held a city, the lair.
struct old_square {
    int16_t terrain;
    int16_t guards;
    bool city;
    city_record held;
};

// A source is a plain file of a few pages: a device, a pipe or a file of
// megabytes is no map, and would be read for ever or fill the memory.
constexpr std::uintmax_t SOURCE_LIMIT = 1 << 20;

bool read_source(const std::string& file, std::string& text) {
    std::error_code ec;
    if (std::filesystem::exists(file, ec) &&
        (!std::filesystem::is_regular_file(file, ec) || std::filesystem::file_size(file, ec) > SOURCE_LIMIT)) {
        std::fprintf(stderr, "tv2edit: %s is no text file of at most %ju bytes; nothing was written\n", file.c_str(),
                     SOURCE_LIMIT);
        return false;
    }
    if (platform_read_file(file, text) && text.size() <= SOURCE_LIMIT) return true;
    std::fprintf(stderr, "tv2edit: cannot read %s\n", file.c_str());
    return false;
}

int usage_of(const char* command) {
    std::fprintf(stderr, "usage: tv2edit %s DIR FILE%s [--wait SECONDS]\n", command,
                 std::strcmp(command, "map") == 0 ? " [--force]" : "");
    return 2;
}

// The lords and treasuries of cities that stay cities, and the dragon's lair
// where the new map leaves it open ground, carried into the new map.
void carry_over(const old_square (&old)[COUNTY_COUNT], int32_t hoard) {
    for (int i = 0; i < COUNTY_COUNT; ++i) {
        county_record& c = counties[i];
        if (old[i].city && c.terrain == 0) {
            std::memcpy(cities[i].owner, old[i].held.owner, sizeof cities[i].owner);
            cities[i].treasury = old[i].held.treasury;
        }
        if (old[i].guards == DRAGON_LAIR && c.terrain != 0) c.guards = DRAGON_LAIR;
    }
    dragon_hoard = hoard;
}

}  // namespace

int map_command(int argc, char** argv) {
    tool_options opt;
    if (!opt.read(argc, argv, 2)) return 2;
    if (opt.words.size() != 2) return usage_of("map");
    std::string source;
    if (!read_source(opt.words[1], source)) return 1;
    if (int status = open_kingdom(opt.words[0], opt.wait_s, true)) return status;
    old_square old[COUNTY_COUNT];
    for (int i = 0; i < COUNTY_COUNT; ++i)
        old[i] = {counties[i].terrain, counties[i].guards, counties[i].city != nullptr,
                  counties[i].city ? *counties[i].city : city_record{}};
    int32_t hoard = dragon_hoard;
    std::string why;
    if (!build_map(source, why, opt.words[1])) return tool_fault(why + "; nothing was written");
    carry_over(old, hoard);
    // A noble abroad on a square that changes its kind would stand in a
    // place that is not what his road led him to: he goes home, or the map waits.
    std::vector<std::string> stranded;
    for (player_record* p : all_nobles()) {
        int i = county_index(p->location);
        if (std::strcmp(p->location, "M5") == 0 || i < 0 || i >= COUNTY_COUNT || old[i].terrain == counties[i].terrain)
            continue;
        stranded.push_back(std::string(player_title(*p).text) + " at " + p->location);
        if (opt.force) std::strcpy(p->location, "M5");
    }
    if (!stranded.empty() && !opt.force) {
        std::string who;
        for (const std::string& s : stranded) who += (who.empty() ? "" : ", ") + s;
        return tool_fault("the new map changes the squares where nobles stand (" + who +
                          "); --force moves them to Camelot; nothing was written");
    }
    if (int status = save_kingdom()) return status;
    // Kept for the seasons to come: a new season is laid out on this map.
    if (!replace_by_copy(std::string(DATA_DIR) + SYSOP_MAP, std::string(DATA_DIR) + SYSOP_MAP + ".new", source, true))
        return tool_fault("the map is in place, but its source could not be kept as tv2/map.txt");
    for (const std::string& s : stranded) std::printf("Moved to Camelot: %s.\n", s.c_str());
    std::printf("The kingdom's map is now %s.\n", opt.words[1].c_str());
    return 0;
}

int questions_command(int argc, char** argv) {
    tool_options opt;
    if (!opt.read(argc, argv, 2)) return 2;
    if (opt.words.size() != 2 || opt.force) return usage_of("questions");
    std::string source, bytes, why;
    if (!read_source(opt.words[1], source)) return 1;
    if (!build_questions(source, bytes, why, opt.words[1])) return tool_fault(why + "; nothing was written");
    if (int status = open_kingdom(opt.words[0], opt.wait_s, false)) return status;
    if (!replace_by_copy(std::string(DATA_DIR) + "question.tvl", std::string(DATA_DIR) + "question.new", bytes, true))
        return tool_fault("tv2/question.tvl could not be written (the line above says why); it is as it was");
    std::printf("The wizard's questions are now those of %s.\n", opt.words[1].c_str());
    return 0;
}
