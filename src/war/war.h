// war.h: war and the crown: cities and tribute, battles, the dragon, the change
// of monarch.
#pragma once

#include <cstdint>

// The wars' flags for one call; reset_war_session starts them.
struct war_state {
    bool rival_seen;   // a rival's banner was seen on the plains this move
};
extern war_state war_session;
void reset_war_session();

// The march of a beaten attacker who still has knights. The compass march
// belongs to the roads, which sit above the wars: whoever starts a fight hands
// it down (the roads' march, from the questing menu, the terrain and Camelot).
using withdrawal = void (*)();

// The visit of a city square other than M5 (the terrain encounter): the owner
// takes his taxes, the monarch his tribute, a stranger sees the inn.
void city_visit();
// Posting knights as a city's garrison (questing key G, after a capture or a
// coronation); the monarch posts the palace guard, at M5 only. Owners then
// tell the garrison whether to pay the monarch's tribute.
void post_city_guard();
// The captured city's leaders: spared (1) or put to death (0).
void leaders_fate(int16_t tax_rate, int& spared);
// The monarch's patrol on a forest or mountain square (questing key +): 100 knights.
void post_patrol();
// Questing key C on a city: the townsfolk resist, or its lord is attacked.
void capture_fief(withdrawal withdraw);
// Questing key H in a city: 100 gold and five moves for a search for rivals.
void hunt_noble(withdrawal withdraw);
// Meeting another player (index into players): banners on a plain, battle elsewhere.
void rival_encounter(int other, withdrawal withdraw);
// War on the monarch at Camelot, after the Camelot menu's checks.
void war_on_camelot(withdrawal withdraw);
// An attack on the named target (a player_title); 1 when the attacker won.
// Victory may crown the caller, take a ransom and the city; defeat may see
// him captured, or sent marching by `withdraw`.
int attack(const char* target_name, withdrawal withdraw);
// The rounds of one battle against `defenders` (written back); `deserted` set
// when the attacker's retinue went over to the enemy. 1 when no defender is left.
int battle(const char* location, uint16_t& defenders, bool target_is_monarch, int& deserted,
           const char* target_name);
// The dragon's daily move from the lair at index `lair` (0 when none).
void move_dragon(int lair);
// Questing key K on the lair: the attempt on the dragon.
void slay_dragon();
// The caller becomes King or Queen.
void crown_new_monarch();
