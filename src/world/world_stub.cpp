// world_stub.cpp: the world's globals and a load and save that do nothing yet,
// until the records and their files are built.
#include "world/world.h"

#include "door/door.h"
#include "door/session.h"
#include "term/term.h"

#include <cstring>

player_record players[MAX_PLAYERS];
int player_count;
player_record current_player;
player_record* monarch;
char monarch_title[6];
char monarch_name[37];
county_record counties[COUNTY_COUNT];
city_record cities[COUNTY_COUNT];
county_record& camelot = counties[CAMELOT_INDEX];
int32_t dragon_hoard;
char warlock_location[3];
char dragon_location[3];
thug_record pending_contract;

void load_world() {}
void map_error(int) { stop_program(); }
bool save_world() { return true; }
void reset_world() {
    player_count = 0;
    std::memset(&current_player, 0, sizeof current_player);
    monarch = nullptr;
}
void prune_thugs_file() {}
void rankings(bool) {}

void leave_door() {
    if (door.leaving) quit_door();   // never entered twice
    print_text("\n\n\nReturning you to your BBS...\n\n");
    door.leaving = true;
    if (!saving_blocked && player_count != 0) save_world();
    clear_screen();
    quit_door();
}
