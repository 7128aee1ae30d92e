// options_menu.cpp: the caller's personal options, kept in his record:
// expert mode, the line length and ANSI colour.
#include "call/call.h"
#include "roads/roads.h"
#include "term/term.h"
#include "world/players.h"

void options_menu() {
    for (;;) {
        uint16_t flags = current_player.flags;
        clear_screen();
        print_text("\n");
        print_text("\n");
        print_text("\n");
        set_color(10);
        center("Enter the Option to Change");
        print_text("\n");
        set_color(15);
        center(flags & FLAG_EXPERT ? "X   Expert mode, currently set to ON      "
                                   : "X   Expert mode, currently set to OFF     ");
        center(flags & FLAG_NARROW ? "L   Length of a line, currently set to 40 "
                                   : "L   Length of a line, currently set to 80 ");
        center(flags & FLAG_ANSI ? "A   ANSI mode, currently set to ON        "
                                 : "A   ANSI mode, currently set to OFF       ");
        center("Q   Quit                                  ");
        set_color(14);
        print_text("\n");
        print_text("Enter your selection : ");
        int key = get_choice("xlaq", 0);
        print_text("\n");
        switch (key) {
        case 'a':
            // The call's colour follows the caller's choice at once. Colour
            // turned off leaves his terminal in plain grey, not in the yellow
            // of the prompt for the rest of the call.
            if (current_player.flags & FLAG_ANSI) set_color(7);
            current_player.flags ^= FLAG_ANSI;
            door.ansi = current_player.flags & FLAG_ANSI;
            break;
        case 'l':
            // The centred lines follow the new length at once, as the menus
            // and the map that read the flag do.
            current_player.flags ^= FLAG_NARROW;
            door.line_width = current_player.flags & FLAG_NARROW ? 40 : 80;
            break;
        case 'x': current_player.flags ^= FLAG_EXPERT; break;
        case 'q': return;
        }
    }
}
