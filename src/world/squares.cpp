// squares.cpp: the compass, random squares and the caller's square, shared
// by the march, the potion journey, the terrain encounter, the scouts and the wars.
#include "world/squares.h"

#include "world/calendar.h"
#include "world/counties.h"
#include "world/players.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

bool compass_answer(const char* answer) {
    static const char* const valid[] = {"N", "NW", "NE", "W", "E", "SW", "SE", "S", "+"};
    for (const char* v : valid)
        if (std::strcmp(answer, v) == 0) return true;
    return false;
}

namespace {

// One step along a column or a row; the edge sends the square to `at_edge`.
void step(char* location, int axis, int delta, char edge, void (*at_edge)(char*)) {
    if (location[axis] == edge)
        at_edge(location);
    else
        location[axis] = char(location[axis] + delta);
}

void step_column(char* location, char letter, void (*at_edge)(char*)) {
    if (letter == 'W') step(location, 0, -1, 'A', at_edge);
    if (letter == 'E') step(location, 0, +1, 'Z', at_edge);
}

}  // namespace

void compass_step(char* location, const char* answer, void (*at_edge)(char*)) {
    if (answer[0] == 'N' || answer[0] == 'S') {
        if (answer[0] == 'N')
            step(location, 1, -1, '0', at_edge);
        else
            step(location, 1, +1, '9', at_edge);
        // The column step starts from wherever the row step left him.
        if (answer[1]) step_column(location, answer[1], at_edge);
    } else {
        step_column(location, answer[0], at_edge);
    }
}

void random_square(char* out) {
    out[0] = char('A' + random_below(26));
    out[1] = char('0' + random_below(10));
    out[2] = '\0';
}

county_record& county_here() { return counties[county_index(current_player.location)]; }

bool owns_city(const county_record& c) {
    return c.city && std::strcmp(c.city->owner, player_title(current_player).text) == 0;
}

const char* terrain_word(const county_record& c) {
    switch (c.terrain) {
    case 0: return "city";
    case 1: return "desert";
    case 2: return "swamp";
    case 3: return "forest";
    case 4: return "plain";
    default: return "mountains";
    }
}

void leave_knights(county_record& c, uint16_t knights) {
    if (c.guards < 0) return;
    // A band past 16 bits would wrap into a false patrol or lair: it stops full.
    int32_t band = int32_t(c.guards) + knights;
    c.guards = int16_t(band > INT16_MAX ? INT16_MAX : band);
}
