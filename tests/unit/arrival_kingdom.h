// arrival_kingdom.h: an in-process kingdom for the arrival's tests: plains
// everywhere but Camelot and a few cities, the shipped narration in place, the
// log in sysmsgs.tv2, and seeds chosen for the draws a case needs.
#pragma once

#include "call/call.h"
#include "unit/in_kingdom.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/players.h"
#include "kingdom_files.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

class arrival_kingdom : public in_kingdom {
protected:
    void SetUp() override {
        in_kingdom::SetUp();
        start_scripted_clock();
        std::strcpy(door.log_path, "sysmsgs.tv2");
        std::strcpy(door.user_name, "JOHN DOE");
        std::strcpy(today, "12/22/26");
        seed_random(1);
        install_narration("textmsg", "tv2/textmsg.tvl");
        install_narration("textmsg1", "tv2/textmsg1.tvl");
        lay_out_map();
    }
    // The fragments of data/<folder> joined in file-name order, as tv2edit joins them.
    void install_narration(const char* folder, const char* target) {
        write(target, shipped_messages(folder));
    }
    static void lay_out_map() {
        for (int i = 0; i < COUNTY_COUNT; ++i) {
            county_record& c = counties[i];
            c = county_record{};
            county_location(i, c.location);
            std::snprintf(c.county_name, sizeof c.county_name, "Square %d", i);
            c.terrain = 4;
        }
        add_city(CAMELOT_INDEX, "King Arthur", 10, 50, 0);
        std::strcpy(camelot.county_name, "Camelot");
    }
    static city_record& add_city(int i, const char* owner, int16_t tax, int16_t guards, int16_t treasury,
                                 uint16_t flags = 0) {
        counties[i].terrain = 0;
        counties[i].guards = guards;
        cities[i] = new_city(owner, tax, treasury, flags);
        counties[i].city = &cities[i];
        return cities[i];
    }
    // A kingdom of the king and two nobles in memory, the caller Lord Bors.
    void king_and_two_nobles() {
        players[0] = make_noble("SYSOP", "Arthur", FLAG_MALE | FLAG_MONARCH);
        players[1] = make_noble("JANE ROE", "Gwen", 0);
        current_player = make_noble("JOHN DOE", "Bors", FLAG_MALE);
        player_count = 3;
        monarch = 0;
        std::strcpy(monarch_title, "King");
        std::strcpy(monarch_name, "King Arthur");
        std::strcpy(player_title_word, "Lord");
    }
    // The first seed from which `wanted` draws as it should.
    static uint32_t seed_where(const std::function<bool()>& wanted) {
        for (uint32_t s = 0; s < 65536; ++s) {
            seed_random(s);
            if (wanted()) {
                seed_random(s);
                return s;
            }
        }
        ADD_FAILURE() << "no seed draws as wanted";
        return 0;
    }
    std::string screen() { return script_console_screen(); }
    bool shown(const std::string& text) { return screen().find(text) != std::string::npos; }
};
