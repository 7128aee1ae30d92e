// roads_kingdom.h: a small kingdom for the roads' tests: every square a forest
// unless a test says otherwise, Camelot at M5, one caller at E5 with knights,
// gold and potions, and the narration assembled from the shipped fragments.
#pragma once

#include "kingdom_files.h"
#include "call/call.h"
#include "unit/in_kingdom.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/players.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

class roads_kingdom : public in_kingdom {
protected:
    void SetUp() override {
        in_kingdom::SetUp();
        start_scripted_clock();
        assemble("textmsg", "tv2/textmsg.tvl");
        assemble("textmsg1", "tv2/textmsg1.tvl");
        write("tv2/questhlp.tvl", source("data/tv2/questhlp.tvl"));
        write("tv2/ordering.tvl", "To order the hint book, send a dragon's tooth.\n");
        for (int i = 0; i < COUNTY_COUNT; ++i) {
            county_record& c = counties[i];
            county_location(i, c.location);
            // Forests: safe, and Robin Hood leaves a large retinue alone.
            c.terrain = 3;
            std::snprintf(c.county_name, sizeof c.county_name, "Wood %s", c.location);
        }
        city("M5", "King Arthur");
        std::strcpy(counties[CAMELOT_INDEX].county_name, "Camelot");
        player_record& p = current_player;
        std::strcpy(p.bbs_name, "GALAHAD DUPRE");
        std::strcpy(p.game_name, "Galahad");
        std::strcpy(p.location, "E5");
        p.flags = FLAG_MALE;
        p.knights = 100;
        p.gold = 300;
        p.potions = 5;
        set_known(p, "M5", true);
        player_count = 1;
        std::strcpy(player_title_word, "Lord");
        std::strcpy(monarch_name, "King Arthur");
        std::strcpy(monarch_title, "King");
        std::strcpy(warlock_location, "Q7");
        door.seconds_allowed = 36000;
    }

    static std::string source(const std::string& relative) {
        std::ifstream in(std::string(TV2_SOURCE_DIR) + "/" + relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The message file as the kingdom tool builds it: the fragments in name order.
    void assemble(const std::string& folder, const std::string& target) {
        write(target, shipped_messages(folder));
    }

    county_record& square(const char* location) { return counties[county_index(location)]; }
    void terrain(const char* location, int16_t t, int16_t guards = 0) {
        county_record& c = square(location);
        c.terrain = t;
        c.guards = guards;
    }
    void city(const char* location, const char* owner, int16_t guards = 0, int16_t tax = 10,
              int16_t treasury = 0) {
        int i = county_index(location);
        county_record& c = counties[i];
        c.terrain = 0;
        c.guards = guards;
        cities[i] = new_city(owner, tax, treasury, 0);
        c.city = &cities[i];
        std::snprintf(c.county_name, sizeof c.county_name, "Burgh %s", location);
    }
    // Another noble of the kingdom, standing on `location`.
    player_record& rival(const char* name, const char* location) {
        player_record& r = players[player_count - 1];
        r = player_record{};
        std::strcpy(r.game_name, name);
        std::strcpy(r.location, location);
        r.flags = FLAG_MALE;
        ++player_count;
        return r;
    }
    // Reseeds the dice with the first seed whose next draws satisfy `pred`
    // (which draws through random_below), so that a test knows what comes.
    template <class P>
    void seed_where(P pred) {
        for (uint32_t s = 1; s < 65536; ++s) {
            seed_random(s);
            if (pred()) {
                seed_random(s);
                return;
            }
        }
        ADD_FAILURE() << "no seed gives those draws";
    }
    bool shown(const std::string& text) {
        return script_console_screen().find(text) != std::string::npos;
    }
    size_t count_of(const std::string& text) {
        std::string s = script_console_screen();
        size_t n = 0;
        for (size_t at = s.find(text); at != std::string::npos; at = s.find(text, at + 1)) ++n;
        return n;
    }
};
