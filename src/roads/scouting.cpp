// scouting.cpp: a knight sent to look at a neighbouring square: its name, the
// heralds of rivals there, and what a city's people do to spies.
#include "roads/roads.h"

#include "term/kit.h"
#include "term/term.h"
#include "world/counties.h"
#include "world/players.h"
#include "world/squares.h"

#include <cstring>

namespace {

// Sends one knight to an adjoining square and tells the player what he found. scout() asks for a
// direction, steps a copy of the player's location that way, and marks the square known before
// reporting it. A city costs two moves and the knight's life; other ground costs one move and he
// returns. A step off the map comes back through a callback, so scout_fell carries that news to
// scout(), which must clear it before each step.
bool scout_fell;   // set when a scout of this report rode off the edge

void lose_scout(char*) { scout_lost(); }

void ask_direction(char* answer) {
    for (;;) {
        if (!(current_player.flags & FLAG_EXPERT)) {
            set_color(14);
            print_text("\n");
            show_text_message(0, "COMPASS", false);
        }
        print_text("Direction? (+ to quit)  ");
        input_line(answer, 2);
        to_upper(answer);
        // Only text that compass_answer accepts ends the loop. Quitting is not acted on here, so
        // the caller must test for "+" itself.
        if (compass_answer(answer)) return;
    }
}

void report_city(const county_record& c) {
    set_color(9);
    current_player.moves_used += 2;
    // The two moves stop at the day's limit: with a limit of 20 and 19 used, 21 is cut back to 20.
    if (current_player.moves_used > move_limit()) current_player.moves_used = uint16_t(move_limit());
    show_text_message(0, "SCOUTLATE", false);
    print_fmt("%s located at %s.\n", c.county_name, c.location);
    const city_record& city = *c.city;
    // An owner of fewer than two characters counts as no owner, so the garrison and treasury go
    // unmentioned, but the tax rate is still told.
    if (std::strlen(city.owner) >= 2) {
        print_fmt("which is owned by %s\n", city.owner);
        print_fmt("and defended by %d warrior", c.guards);
        print_text(c.guards >= 2 ? "s.\n" : ".\n");
        print_fmt("They have collected %d coins for their owner\n", city.treasury);
        for (int i = 0; i < player_count - 1; ++i) {
            // The city stores its owner as the full titled name, so the titled form is what must
            // be compared.
            if (std::strcmp(player_title(players[i]).text, city.owner) != 0) continue;
            if (std::strcmp(players[i].location, c.location) == 0)
                print_text("who is in the city at this time.\n");
            else
                print_text("Who is not there at present.\n");
            break;
        }
    }
    print_fmt("Their daily tax rate is %d gold pieces.\n", city.tax_rate);
    print_text("\n");
    show_text_message(0, "FLAYED", false);
    add_to(current_player.knights, -1);
    press_a_key();
    set_color(15);
}

void report_square(const county_record& c) {
    print_text("\n");
    print_text("Your scout comes riding back hard,\n");
    print_fmt("dismounts, salutes, and says \"My %s,\n", player_title_word);
    print_fmt("I went to %s and found %s!\n", c.location, c.county_name);
    for (int i = 0; i < player_count - 1; ++i) {
        // Unlike the owner search, this loop has no break: two rivals on the square give two
        // heralds.
        if (std::strcmp(players[i].location, c.location) != 0) continue;
        print_fmt("I saw also the herald of %s\n", player_title(players[i]).text);
        print_text("who must be somewhere in the vicinity.\n");
        print_text("\n");
    }
    print_text("You award him a medal and a pat on the back.\n");
    print_text("His excursion cost you only one move.\n");
    current_player.moves_used += 1;
    press_a_key();
}

}  // namespace

void scout_lost() {
    print_text("Your scout dropped off the edge of the\n");
    print_text("world and is lost forever!");
    // A second scout off a corner may find the retinue already gone.
    add_to(current_player.knights, -1);
    current_player.moves_used += 1;
    press_a_key();
    set_color(15);
    scout_fell = true;
}

void scout() {
    clear_screen();
    for (int i = 0; i < 3; ++i) print_text("\n");
    if (current_player.knights == 0) {
        print_text("Thou hast no knights to send scouting!\n");
        press_a_key();
        return;
    }
    print_text("Your chief scout salutes and asks which\n");
    print_text("direction you wish him to reconnoiter.\n");
    char answer[3];
    ask_direction(answer);
    if (std::strcmp(answer, "+") == 0) return;
    char location[3];
    // The step works on a copy, because the scout rides while the player stays where he is.
    std::strcpy(location, current_player.location);
    scout_fell = false;
    compass_step(location, answer, lose_scout);
    // scout_lost() has already charged the knight and the move, so nothing more is reported or
    // marked known.
    if (scout_fell) return;
    set_known(current_player, location, true);
    const county_record& c = counties[county_index(location)];
    if (c.terrain == 0)
        report_city(c);
    else
        report_square(c);
}
