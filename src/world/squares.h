// squares.h: small rules of the map that the roads and the wars share: the
// compass and its steps, random squares, the caller's square and city.
#pragma once

#include "world/counties.h"

#include <cstdint>

// True for the eight compass answers and "+".
bool compass_answer(const char* answer);
// Moves `location` one step by a compass answer, row first, then column; each
// step that would cross the map's edge calls `at_edge(location)` instead (which
// may itself move the square).
void compass_step(char* location, const char* answer, void (*at_edge)(char* location));

// A square drawn at random: column first, then row; any square may come up.
void random_square(char* out);

// The county the caller stands on.
county_record& county_here();
// True when the caller is lord of this city (its owner is his title, exactly).
bool owns_city(const county_record& c);
// "city", "desert", "swamp", "forest", "plain" or "mountains".
const char* terrain_word(const county_record& c);
// Knights left on a square join its band for hire. The dragon's lair and a
// royal patrol keep their markers: knights left there are gone.
void leave_knights(county_record& c, uint16_t knights);
