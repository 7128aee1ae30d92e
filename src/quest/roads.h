// roads.h: the roads of the kingdom: the questing menu, the map, marching and
// potions, terrain encounters, scouting.
#pragma once

// One command away from Camelot; returns when it has been carried out.
void questing_menu();
// The kingdom map of the squares the caller knows; waits for a key.
void show_map();
// The compass march (also the beaten attacker's withdrawal).
void march();
// The potion journey.
void potion_travel();
// The caller walked off the map's edge from `location`: a random square.
void wander_off_map(char* location);
// Every square entered: the move counted and the terrain's events.
void terrain_encounter(bool stayed);
void meet_old_man();
void scout();
