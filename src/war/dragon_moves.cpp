// dragon_moves.cpp: the dragon's one step a day across a map that wraps at
// its edges; it never settles on Camelot and swallows the coffers of any city
// it takes for its lair.
#include "war/war.h"

#include "world/calendar.h"
#include "world/counties.h"
#include "world/sums.h"

#include <cstdint>
#include <cstring>

namespace {

// The compass step of a draw of 1 to 8, as column and row offsets.
constexpr int STEP_COLUMN[9] = {0, -1, 0, 1, -1, 1, -1, 0, 1};
constexpr int STEP_ROW[9] = {0, -1, -1, -1, 0, 0, 1, 1, 1};

bool is_camelot(int column, int row) { return column == 12 && row == 5; }

void step(int& column, int& row, int b) {
    column = (column + STEP_COLUMN[b] + 26) % 26;
    row = (row + STEP_ROW[b] + 10) % 10;
}

}  // namespace

void move_dragon(int lair) {
    // A slain or starving dragon is given a fresh hoard of a thousand.
    if (uint32_t(dragon_hoard) < 1000) dragon_hoard = 1000;
    int column, row;
    if (dragon_location[0] == '\0') {
        do {
            column = random_below(26);
            row = random_below(10);
        } while (is_camelot(column, row));
    } else {
        column = dragon_location[0] - 'A';
        row = dragon_location[1] - '0';
        int b = random_below(9);
        if (b != 0) {
            county_record& old = counties[lair];
            old.guards = 0;
            if (old.city) old.city->owner[0] = '\0';
            step(column, row, b);
            // Camelot is no lair: from there it flies on until it lands elsewhere.
            while (is_camelot(column, row)) {
                do b = random_below(9);
                while (b == 0);
                step(column, row, b);
            }
        }
    }
    dragon_location[0] = char('A' + column);
    dragon_location[1] = char('0' + row);
    dragon_location[2] = '\0';
    county_record& den = counties[column * 10 + row];
    den.guards = DRAGON_LAIR;
    if (den.city) {
        std::strcpy(den.city->owner, "The Dragon");
        add_to(dragon_hoard, den.city->treasury);
        den.city->treasury = 0;
    }
}
