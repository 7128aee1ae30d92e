// war_kingdom.h: a small kingdom for the war tests: a map of plains with
// Camelot at M5, the caller and a few rivals, cities placed by hand, the
// narration assembled from the shipped fragments, and seeds picked by the draw
// a test needs.
#pragma once

#include "kingdom_files.h"
#include "messages/messages.h"
#include "unit/in_kingdom.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/players.h"
#include "world/world_files.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

class war_kingdom : public in_kingdom {
protected:
    void SetUp() override {
        in_kingdom::SetUp();
        start_scripted_clock();
        start_kingdom();
    }
    // The kingdom's start (a table of cases starts each case afresh with it).
    void start_kingdom() {
        reset_world();
        script_console_take_screen();
        write("tv2/textmsg.tvl", assemble("textmsg", {"COMPASS", "PLAINS", "FOREST"}));
        write("tv2/textmsg1.tvl", assemble("textmsg1", {"PLAINS", "FOREST", "DESERT"}));
        std::strcpy(today, "7/4/91");
        for (int i = 0; i < COUNTY_COUNT; ++i) {
            county_record& c = counties[i];
            county_location(i, c.location);
            std::snprintf(c.county_name, sizeof c.county_name, "Shire %s", c.location);
            c.terrain = 4;
            c.guards = 0;
            c.city = nullptr;
        }
        make_city("M5", "", 10, 0, 0);
        std::strcpy(counties[CAMELOT_INDEX].county_name, "Camelot");
        init_new_player(current_player, "Caller", "Percival", false, false, true);
        player_count = 1;
        std::strcpy(player_title_word, "Lord");
    }

    // The text of one message file: the fragments in name order, then a short
    // stand-in for each other block a test walks through and nobody ships yet.
    static std::string assemble(const std::string& folder, const std::vector<std::string>& extra) {
        std::string all = shipped_messages(folder);
        for (auto& key : extra)
            if (all.find(key) == std::string::npos) all += "@@ " + key + "\n(" + key + ")\n~\n";
        return all;
    }

    county_record& county_at(const char* location) { return counties[county_index(location)]; }
    city_record& make_city(const char* location, const char* owner, int16_t tax, int16_t treasury,
                           int16_t guards, uint16_t flags = 0) {
        int i = county_index(location);
        cities[i] = new_city(owner, tax, treasury, flags);
        counties[i].terrain = 0;
        counties[i].guards = guards;
        counties[i].city = &cities[i];
        return cities[i];
    }
    // Another noble; index into players.
    int add_player(const char* name, bool male, const char* location, uint16_t knights) {
        int i = player_count - 1;
        init_new_player(players[i], name, name, false, false, male);
        std::strcpy(players[i].location, location);
        players[i].knights = knights;
        ++player_count;
        return i;
    }
    void crown(player_record& r) {
        r.flags |= FLAG_MONARCH;
        monarch = &r == &current_player ? MONARCH_CALLER : int(&r - players);
        std::strcpy(monarch_title, (r.flags & FLAG_MALE) ? "King" : "Queen");
        std::strcpy(monarch_name, player_title(r).text);
        std::strcpy(cities[CAMELOT_INDEX].owner, monarch_name);
        if (&r == &current_player) std::strcpy(player_title_word, monarch_title);
    }
    void stand_at(const char* location) { std::strcpy(current_player.location, location); }

    // Seeds the generator with the first seed after which `draws` holds, and
    // leaves it seeded so: the test then sees exactly those draws.
    static uint32_t seed_where(const std::function<bool()>& draws) {
        for (uint32_t s = 1; s < 65536; ++s) {
            seed_random(s);
            if (draws()) {
                seed_random(s);
                return s;
            }
        }
        ADD_FAILURE() << "no seed gives the draws";
        return 0;
    }

    // Runs f with the keys typed; false when the keys ran out first.
    template <class F>
    bool play(const std::string& keys, F f) {
        script_console_type(keys);
        return !ends(f);
    }
    bool shown(const std::string& text) { return script_console_screen().find(text) != std::string::npos; }
    std::vector<message_record> messages() {
        return records_in_file<message_record>("tv2/messages.tvl", read_message);
    }
};
