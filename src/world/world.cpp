// world.cpp: the one world record, and the names the game knows its parts by.
#include "world/world.h"

#include "world/calendar.h"

world_record world;

// These names are references into world, not copies: reset_world assigns a fresh record and they
// all see it. Array references keep their bounds, so sizeof today is still 9.
char (&today)[9] = world.today;
county_record (&counties)[COUNTY_COUNT] = world.counties;
city_record (&cities)[COUNTY_COUNT] = world.cities;
// The same record as counties[CAMELOT_INDEX]; a change through either name shows in both.
county_record& camelot = world.counties[CAMELOT_INDEX];
int32_t& dragon_hoard = world.dragon_hoard;
char (&warlock_location)[3] = world.warlock_location;
char (&dragon_location)[3] = world.dragon_location;
player_record (&players)[MAX_PLAYERS] = world.players;
int& player_count = world.player_count;
player_record& current_player = world.current_player;
int& monarch = world.monarch;
char (&monarch_title)[6] = world.monarch_title;
char (&monarch_name)[37] = world.monarch_name;
char (&player_title_word)[6] = world.player_title_word;
world_state& world_session = world.session;
