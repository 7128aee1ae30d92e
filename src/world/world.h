// world.h: the kingdom in memory for one call, held in one record: the map and
// its cities, the nobles and the caller, the crown, the day, and the world's
// flags for the call. reset_world starts the record afresh; the game reaches
// its fields by their own names (counties, current_player, today, ...), which
// counties.h, players.h, calendar.h and world_files.h declare.
#pragma once

#include "world/counties.h"
#include "world/players.h"
#include "world/world_files.h"

#include <cstdint>

struct world_record {
    char          today[9];                  // M/D/YY, taken once at start
    county_record counties[COUNTY_COUNT];    // column-major: A0..A9, B0, ..., Z9
    city_record   cities[COUNTY_COUNT];      // storage for the cities, by county index
    int32_t       dragon_hoard;              // the counties file's trailer
    char          warlock_location[3];       // this run's square of the warlock, never M5
    char          dragon_location[3];        // the lair, or empty
    player_record players[MAX_PLAYERS];      // the other players, in file order
    int           player_count;              // including the caller
    player_record current_player;            // the caller
    int           monarch = MONARCH_NONE;    // index into players[], or MONARCH_NONE / MONARCH_CALLER
    char          monarch_title[6];          // "King" or "Queen"
    char          monarch_name[37];          // "King Arthur"
    char          player_title_word[6];      // the caller: "King", "Queen", "Lord" or "Lady"
    world_state   session;                   // the world's flags for the call
};

// The one world of this process.
extern world_record world;
