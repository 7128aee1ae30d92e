// kingdoms.h: the small kingdoms the unit tests play in, one a part of the
// game, each built on in_kingdom: the arrival's plains, Camelot with its King,
// the roads' forests (and, on them, intrigue's and the market's), and the
// wars' plains. Each lays out its map and its nobles, and puts the shipped
// narration its screens need in the test's tv2/.
#pragma once

#include "call/call.h"
#include "contests/contests.h"
#include "kit/in_kingdom.h"
#include "kit/kingdom_files.h"
#include "messages/messages.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/players.h"
#include "world/world_files.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

// The arrival: plains everywhere but Camelot and the cities a test adds, the
// shipped narration, the log in sysmsgs.tv2, the caller John Doe.
class arrival_kingdom : public in_kingdom {
protected:
    void SetUp() override {
        in_kingdom::SetUp();
        start_scripted_clock();
        std::strcpy(door.log_path, "sysmsgs.tv2");
        std::strcpy(door.user_name, "JOHN DOE");
        std::strcpy(today, "12/22/26");
        seed_random(1);
        write("tv2/textmsg.tvl", shipped_messages("textmsg"));
        write("tv2/textmsg1.tvl", shipped_messages("textmsg1"));
        lay_out_map();
    }
    static void lay_out_map() {
        lay_out_squares(4);
        for (int i = 0; i < COUNTY_COUNT; ++i)
            std::snprintf(counties[i].county_name, sizeof counties[i].county_name, "Square %d", i);
        add_city(CAMELOT_INDEX, "King Arthur", 10, 50, 0);
        std::strcpy(camelot.county_name, "Camelot");
    }
    static city_record& add_city(int i, const char* owner, int16_t tax, int16_t guards, int16_t treasury,
                                 uint16_t flags = 0) {
        return place_city(i, owner, tax, treasury, guards, flags);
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
};

// Camelot: King Arthur at M5, the noble caller Gawain standing there, and the
// shipped Camelot narration and menus.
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

        lay_out_squares(4);
        place_city(CAMELOT_INDEX, "", 10, 0, 100);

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
    // Makes the square at `index` a city of `owner`.
    void give_city(int index, const char* owner, bool refuses_tribute) {
        place_city(index, owner, 0, 0, counties[index].guards, refuses_tribute ? CITY_DEFIANT : 0);
    }
};

// The roads: every square a forest unless a test says otherwise, Camelot at
// M5, the caller Galahad at E5 with knights, gold and potions.
class roads_kingdom : public in_kingdom {
protected:
    void SetUp() override {
        in_kingdom::SetUp();
        start_scripted_clock();
        write("tv2/textmsg.tvl", shipped_messages("textmsg"));
        write("tv2/textmsg1.tvl", shipped_messages("textmsg1"));
        write("tv2/questhlp.tvl", source_file("data/tv2/questhlp.tvl"));
        write("tv2/ordering.tvl", "To order the hint book, send a dragon's tooth.\n");
        // Forests: safe, and Robin Hood leaves a large retinue alone.
        lay_out_squares(3);
        for (county_record& c : counties)
            std::snprintf(c.county_name, sizeof c.county_name, "Wood %s", c.location);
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

    static std::string source(const std::string& relative) { return source_file(relative); }

    county_record& square(const char* location) { return counties[county_index(location)]; }
    void terrain(const char* location, int16_t t, int16_t guards = 0) {
        county_record& c = square(location);
        c.terrain = t;
        c.guards = guards;
    }
    void city(const char* location, const char* owner, int16_t guards = 0, int16_t tax = 10,
              int16_t treasury = 0) {
        int i = county_index(location);
        place_city(i, owner, tax, treasury, guards);
        std::snprintf(counties[i].county_name, sizeof counties[i].county_name, "Burgh %s", location);
    }
    // Another noble of the kingdom, standing on `location`.
    player_record& rival(const char* name, const char* location) { return add_noble(name, location); }
    size_t count_of(const std::string& text) { return count(screen(), text); }
};

// Intrigue: the roads' kingdom, with the pigeons posted and a narration
// block's opening line read back.
class intrigue_kingdom : public roads_kingdom {
protected:
    // Every pigeon in tv2/messages.tvl, in file order.
    std::vector<message_record> posted() {
        return records_in_file<message_record>("tv2/messages.tvl", read_message);
    }
    // Text line n (the first by default) of the block under `key` in message
    // file 0 or 1, its trailing blanks cut.
    std::string opening_of(int file, const std::string& key, int n = 0) {
        std::istringstream in(read(file == 0 ? "tv2/textmsg.tvl" : "tv2/textmsg1.tvl"));
        std::string line;
        while (std::getline(in, line))
            if (line.find(key) != std::string::npos) {
                for (int i = 0; i <= n; ++i) std::getline(in, line);
                return line.substr(0, line.find_last_not_of(' ') + 1);
            }
        return "(no block " + key + ")";
    }
};

// The shops and the arena: the roads' kingdom with King Arthur reigning from
// Camelot, the caller standing there, and the shipped joust files.
class market_kingdom : public roads_kingdom {
protected:
    void SetUp() override {
        roads_kingdom::SetUp();
        for (const char* name : {"joust.tvl", "jousters.tvl"})
            write(std::string("tv2/") + name, source(std::string("data/tv2/") + name));
        player_record& king = rival("Arthur", "M5");
        king.flags = FLAG_MONARCH | FLAG_MALE;
        monarch = 0;
        camelot.guards = 0;
        std::strcpy(current_player.location, "M5");
    }
    // A fresh kingdom for the next case of a table.
    void afresh() {
        TearDown();
        SetUp();
    }
};

// The wars: a map of plains with Camelot at M5, the caller Percival and the
// rivals a test adds, cities placed by hand.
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
        lay_out_squares(4);
        for (county_record& c : counties)
            std::snprintf(c.county_name, sizeof c.county_name, "Shire %s", c.location);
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
        return place_city(county_index(location), owner, tax, treasury, guards, flags);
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

    // Runs f with the keys typed; false when the keys ran out first.
    template <class F>
    bool play(const std::string& keys, F f) {
        script_console_type(keys);
        return !ends(f);
    }
    std::vector<message_record> messages() {
        return records_in_file<message_record>("tv2/messages.tvl", read_message);
    }
};
