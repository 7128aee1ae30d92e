// kingdom_map.cpp: the map of Torvasken as far as the caller has explored it,
// wide with his own square blinking, or in two halves for 40 columns.
#include "roads/roads.h"

#include "term/term.h"
#include "world/counties.h"
#include "world/players.h"
#include "world/squares.h"
#include "world/world_files.h"

#include <cstring>

namespace {

constexpr int ROW_LENGTH = 53;   // a bar before each of the 26 cells and one at the end
constexpr int HALF = 27;         // thirteen cells and their bars

// The character a known square shows; a terrain code outside the six stops the door.
char square_character(int index) {
    const county_record& c = counties[index];
    if (c.terrain == 0) return owns_city(c) ? '@' : 'C';
    char letter = terrain_letter(c);
    if (!letter) map_error(index);
    return char(letter - 'a' + 'A');
}

void build_grid(char grid[10][ROW_LENGTH + 1]) {
    for (int row = 0; row < 10; ++row) {
        char* line = grid[row];
        for (int col = 0; col < 26; ++col) {
            char square[3] = {char('A' + col), char('0' + row), '\0'};
            line[2 * col] = '|';
            line[2 * col + 1] = is_known(current_player, square)
                                    ? square_character(county_index(square))
                                    : ' ';
        }
        line[ROW_LENGTH - 1] = '|';
        line[ROW_LENGTH] = '\0';
    }
}

// Prints part of a row in the map's yellow, and one cell in its own colour.
void print_run(const char* from, int length) {
    char text[ROW_LENGTH + 1];
    std::memcpy(text, from, size_t(length));
    text[length] = '\0';
    print_text(text);
}

void print_cell(char cell, int colour) {
    char text[2] = {cell, '\0'};
    set_color(colour);
    print_text(text);
    set_color(14);
}

void show_wide(char grid[10][ROW_LENGTH + 1]) {
    const char* here = current_player.location;
    set_color(15);
    print_text("               A B C D E F G H I J K L M N O P Q R S T U V W X Y Z\n");
    for (int row = 0; row < 10; ++row) {
        set_color(15);
        print_fmt("             %d", row);
        set_color(14);
        const char* line = grid[row];
        int start = 0;
        for (int col = 0; col < 26; ++col) {
            bool mine = here[0] == 'A' + col && here[1] == '0' + row;
            bool camelot_cell = col == 'M' - 'A' && row == 5;
            if (!mine && !camelot_cell) continue;
            int pos = 2 * col + 1;
            print_run(line + start, pos - start);
            // Camelot always shows, green, unless he stands there and it blinks.
            char shown = camelot_cell ? 'C' : line[pos];
            print_cell(shown, mine ? 137 : 10);
            start = pos + 1;
        }
        print_run(line + start, ROW_LENGTH - start);
        print_text("\n");
    }
    show_text_message(0, "LEGEND", true);
}

void show_half(char grid[10][ROW_LENGTH + 1], int from) {
    for (int row = 0; row < 10; ++row) {
        char part[HALF + 1];
        std::memcpy(part, grid[row] + from, HALF);
        part[HALF] = '\0';
        print_fmt("  %d%s\n", row, part);
    }
}

void show_narrow(char grid[10][ROW_LENGTH + 1]) {
    set_color(15);
    print_text("    A B C D E F G H I J K L M\n");
    show_half(grid, 0);
    print_text("\n");
    print_text("\n");
    press_a_key();
    set_color(15);
    print_text("    N O P Q R S T U V W X Y Z\n");
    show_half(grid, ROW_LENGTH - HALF);
    show_text_message(0, "SLEGEND", false);
}

}  // namespace

void show_map() {
    clear_screen();
    print_text("\n");
    set_color(12);
    center("Map of the Kingdom of Torvasken!");
    print_text("\n");
    set_color(15);
    center_fmt("Thou art at %s", current_player.location);
    print_text("\n");
    char grid[10][ROW_LENGTH + 1];
    build_grid(grid);
    bool narrow = current_player.flags & FLAG_NARROW;
    if (narrow)
        show_narrow(grid);
    else
        show_wide(grid);
    set_color(140);
    char dragon[48];
    if (dragon_hoard != 0)
        std::snprintf(dragon, sizeof dragon, "The DRAGON is at %s", dragon_location);
    else
        std::strcpy(dragon, "The DRAGON hast been SLAIN!");
    if (narrow) {
        print_text(dragon);
        print_text("\n");
    } else {
        center(dragon);
    }
    press_a_key();
}
