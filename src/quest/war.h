// war.h: war and the crown: cities and tribute, battles, the dragon, the change
// of monarch.
#pragma once

#include <cstdint>

// The visit of a city square other than M5.
void city_visit();
// Posting knights as a city's garrison (questing key G, after a capture or a coronation).
void post_city_guard();
// The captured city's leaders: spared (1) or put to death (0).
void leaders_fate(int16_t tax_rate, int& spared);
// The monarch's patrol on a square (questing key +).
void post_patrol();
void capture_fief();
void hunt_noble();
// Meeting another player (index into players) on the road or in a city.
void rival_encounter(int other);
// War on the monarch at Camelot, after the Camelot menu's checks.
void war_on_camelot();
// An attack on the named target; 1 when the attacker won.
int attack(const char* target_name);
// The dragon's daily move from the lair at index `lair` (0 when none).
void move_dragon(int lair);
void slay_dragon();
// The caller becomes King or Queen.
void crown_new_monarch();
