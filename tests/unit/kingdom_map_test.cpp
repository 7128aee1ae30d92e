// kingdom_map_test.cpp: the map of the squares the caller knows, its colours,
// the two halves for narrow screens, and the dragon's line.
#include "call/call.h"
#include "kit/kingdoms.h"
#include "roads/roads.h"
#include "world/counties.h"
#include "world/players.h"

using kingdom_map = roads_kingdom;

namespace {

// Spells a row with no square drawn: an opening bar, then 26 pairs of a blank and a bar, 53
// characters in all. The cell of column n, counting A as 0, is therefore at index 2 * n + 1, which
// is how a test puts a letter into a copy of the row.
const std::string BLANK_ROW = "|" + [] {
    std::string s;
    for (int i = 0; i < 26; ++i) s += " |";
    return s;
}();

}  // namespace

TEST_F(kingdom_map, a_new_player_knows_only_camelot) {
    script_console_start(" ");
    show_map();
    std::string s = script_console_screen();
    EXPECT_NE(s.find("               A B C D E F G H I J K L M N O P Q R S T U V W X Y Z\r\n"),
              std::string::npos);
    EXPECT_NE(s.find("             0" + BLANK_ROW + "\r\n"), std::string::npos);
    std::string row5 = BLANK_ROW;
    // M is column 12, so Camelot's C goes to index 25. Every other cell stays blank, E5 too,
    // although the caller stands there: his own square is not drawn until he knows it.
    row5[2 * 12 + 1] = 'C';
    EXPECT_NE(s.find("             5" + row5 + "\r\n"), std::string::npos);
    EXPECT_NE(s.find("@ Thy city   C Another's city"), std::string::npos);
    EXPECT_NE(s.find("Thou art at E5"), std::string::npos);
}

TEST_F(kingdom_map, cities_terrains_and_camelot_even_unknown) {
    current_player.map_known[5] = 0;   // Camelot shows whatever he knows
    city("L5", "Lord Galahad");
    city("N5", "Lord Mordred");
    terrain("A5", 1);
    terrain("B5", 2);
    terrain("C5", 4);
    terrain("D5", 5);
    // M5 is left off this list, so the C between the caller's @ and Mordred's C can come only from
    // the rule that Camelot is drawn regardless. Terrains 1, 2, 4 and 5 must come out as D, S, P
    // and M.
    for (const char* sq : {"L5", "N5", "A5", "B5", "C5", "D5", "E5"}) set_known(current_player, sq, true);
    script_console_start(" ");
    show_map();
    EXPECT_TRUE(shown("             5|D|S|P|M|F| | | | | | |@|C|C| | | | | | | | | | | | |\r\n"));
}

// The cells drawn in their own colours stay in their places in the row, and the
// map ends in the row's yellow or the caller's blinking square.
TEST_F(kingdom_map, highlighted_cells_keep_the_row_whole) {
    door.ansi = true;
    set_known(current_player, "E5", true);
    script_console_start(" ");
    show_map();
    EXPECT_TRUE(shown("             5| | | | |F| | | | | | | |C| | | | | | | | | | | | | |\r\n"));
    std::strcpy(current_player.location, "M5");
    // Clearing row 5 takes E5 off the map again, so Camelot is the one cell left, now with the
    // caller standing on it.
    current_player.map_known[5] = 0;
    script_console_start(" ");
    show_map();
    EXPECT_TRUE(shown("             5| | | | | | | | | | | | |C| | | | | | | | | | | | | |\r\n"));
    // Z is the last column, so this checks that the closing bar still follows a highlighted cell.
    std::strcpy(current_player.location, "Z9");
    set_known(current_player, "Z9", true);
    script_console_start(" ");
    show_map();
    EXPECT_TRUE(shown("             9| | | | | | | | | | | | | | | | | | | | | | | | | |F|\r\n"));
}

TEST_F(kingdom_map, narrow_map_in_two_halves_with_its_legend) {
    current_player.flags |= FLAG_NARROW;
    door.line_width = 40;
    set_known(current_player, "Z9", true);
    // Two keys are scripted here instead of one, because the narrow map also pauses between its
    // halves.
    script_console_start("  ");
    show_map();
    std::string s = script_console_screen();
    size_t first = s.find("    A B C D E F G H I J K L M\r\n");
    size_t second = s.find("    N O P Q R S T U V W X Y Z\r\n");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_NE(s.find("Press a Key", first), std::string::npos);
    EXPECT_LT(s.find("Press a Key", first), second);
    EXPECT_NE(s.find("  5| | | | | | | | | | | | |C|\r\n"), std::string::npos);
    // The search starts at the second heading, since the first half has a row 9 of its own.
    EXPECT_NE(s.find("  9| | | | | | | | | | | | |F|\r\n", second), std::string::npos);
    EXPECT_NE(s.find("  @ Thy city      C Another's city\r\n"), std::string::npos);
    EXPECT_NE(s.find("The DRAGON hast been SLAIN!\r\n"), std::string::npos);
}

TEST_F(kingdom_map, the_dragons_line) {
    dragon_hoard = 5000;
    std::strcpy(dragon_location, "T2");
    script_console_start(" ");
    show_map();
    EXPECT_TRUE(shown("The DRAGON is at T2"));
    // The location stays T2, so the hoard alone decides which line is shown.
    dragon_hoard = 0;
    script_console_start(" ");
    show_map();
    EXPECT_TRUE(shown("The DRAGON hast been SLAIN!"));
}

TEST_F(kingdom_map, a_known_square_of_no_terrain_is_witchcraft) {
    square("C3").terrain = 9;
    // Squares he does not know are drawn blank, so the bad terrain has to be on a known one to be
    // met.
    set_known(current_player, "C3", true);
    script_console_start(" ");
    EXPECT_TRUE(ends([] { show_map(); }));
    EXPECT_TRUE(shown("Witchcraft at location C3!"));
}
