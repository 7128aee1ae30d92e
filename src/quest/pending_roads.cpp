// pending_roads.cpp: place-holders until the roads are open: a caller away
// from Camelot can only leave.
#include "quest/roads.h"

#include "world/world.h"

void questing_menu() { leave_door(); }
void show_map() {}
void march() {}
void potion_travel() {}
void wander_off_map(char*) {}
void terrain_encounter(bool) {}
void meet_old_man() {}
void scout() {}
