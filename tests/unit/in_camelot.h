// in_camelot.h: a test fixture for Camelot: a small kingdom with a King at M5,
// a noble caller standing there, and the shipped Camelot narration and menus
// in the test's tv2/.
#pragma once

#include "call/call.h"
#include "unit/in_kingdom.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/players.h"

#include <cstring>
#include <functional>
#include <string>

class in_camelot : public in_kingdom {
protected:
    void SetUp() override {
        in_kingdom::SetUp();
        start_scripted_clock();
        door.seconds_allowed = 3600;
        std::string data = std::string(TV2_SOURCE_DIR) + "/data/";
        write("tv2/textmsg.tvl", read(data + "textmsg/40-camelot.txt"));
        for (const char* name : {"widemenu.tvl", "mainmenu.tvl", "instruct.tvl", "ordering.tvl"})
            write(std::string("tv2/") + name, read(data + "tv2/" + name));

        for (int i = 0; i < COUNTY_COUNT; ++i) {
            county_location(i, counties[i].location);
            counties[i].terrain = 4;
        }
        camelot.terrain = 0;
        camelot.city = &cities[CAMELOT_INDEX];
        camelot.city->tax_rate = 10;
        camelot.guards = 100;

        player_record& king = players[0];
        std::strcpy(king.game_name, "Arthur");
        std::strcpy(king.location, "M5");
        king.flags = FLAG_MONARCH | FLAG_MALE;
        monarch = 0;
        std::strcpy(monarch_name, "King Arthur");
        std::strcpy(camelot.city->owner, monarch_name);
        player_count = 2;

        std::strcpy(current_player.bbs_name, "GAWAIN");
        std::strcpy(current_player.game_name, "Gawain");
        std::strcpy(current_player.location, "M5");
        current_player.flags = FLAG_MALE;
        std::strcpy(player_title_word, "Lord");
    }

    // The caller becomes the monarch (the King's record steps aside).
    void crown_caller() {
        players[0].flags = FLAG_MALE;
        current_player.flags |= FLAG_MONARCH;
        monarch = MONARCH_CALLER;
        std::strcpy(monarch_name, "King Gawain");
        std::strcpy(player_title_word, "King");
    }

    // Makes the square at `index` a city of `owner`.
    void give_city(int index, const char* owner, bool refuses_tribute) {
        counties[index].terrain = 0;
        counties[index].city = &cities[index];
        std::strcpy(cities[index].owner, owner);
        cities[index].city_flags = refuses_tribute ? CITY_DEFIANT : 0;
    }

    // Seeds the generator with the first seed whose draws satisfy `wanted`
    // (which makes the draws the code under test will make).
    void seed_where(const std::function<bool()>& wanted) {
        for (uint32_t seed = 0; seed < 65536; ++seed) {
            seed_random(seed);
            if (wanted()) {
                seed_random(seed);
                return;
            }
        }
        FAIL() << "no seed gives the draws wanted";
    }

    // Runs `f` on the scripted keys; what the screen showed. `ended` tells
    // whether the call ended the session (the script ran out, or X).
    std::string run(const std::function<void()>& f, const std::string& keys,
                    bool* ended = nullptr) {
        script_console_start(keys);
        door.leaving = false;   // a session ended by the last run starts again
        bool gone = ends(f);
        if (ended) *ended = gone;
        return script_console_screen();
    }

    static size_t count(const std::string& hay, const std::string& needle) {
        size_t n = 0;
        for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1))
            ++n;
        return n;
    }
};
