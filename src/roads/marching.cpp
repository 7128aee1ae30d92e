// marching.cpp: the compass march one square at a time, and the realm of
// wizards and dragons beyond the map's edge.
#include "call/call.h"
#include "roads/roads.h"
#include "term/kit.h"
#include "term/term.h"
#include "world/calendar.h"
#include "world/players.h"
#include "world/squares.h"

#include <cstring>

// Carries out one compass move for the caller. march asks for a direction through ask_direction,
// works on a copy of his location, and hands wander_off_map to compass_step for a step beyond the
// edge. wander_off_map costs him knights and puts a random square into both the buffer it is given
// and his record. Each march that gets an answer ends in terrain_encounter.
void wander_off_map(char* location) {
    print_text("Thou hast wandered into the realm of wizards and dragons.\n");
    print_text("Heaven only knows if or where thou shalt show up again!\n");
    int d = random_below(9) + 1;
    // The added one keeps the divisor from being zero. Division rounds down: 20 knights with d at
    // 3 lose 6 and keep 14, 2 knights with d at 3 lose none, and d at 1 takes them all.
    uint16_t lost = uint16_t(current_player.knights / d);
    if (lost > 0) {
        current_player.knights = uint16_t(current_player.knights - lost);
        print_fmt("Sadly, %d of thy knights were lost.\n", lost);
        print_fmt("Thou hast but %u of thy retinue left.\n", current_player.knights);
    } else {
        print_text("By the grace of God, nobody has been lost.\n");
    }
    print_text("\n");
    random_square(location);
    center("Thou and thy retinue hath magically");
    center_fmt("reappeared in the kingdom at %s.", location);
    std::strcpy(current_player.location, location);
    set_known(current_player, location, true);
    print_text("\n");
    press_a_key();
}

namespace {

// The compass question until a valid answer, upper-cased into `answer`.
void ask_direction(const char* location, int moves_left, char* answer) {
    for (;;) {
        print_fmt("Thou art at location %s\n", location);
        if (moves_left == 0) {
            // Only a beaten attacker who ran with no moves left gets here.
            if (carrier_lost()) end_call();
            print_text("Since thou hast run away and all thy moves were used, thou shalt be\n");
            print_text("logged off for today...Fare thee well!\n");
            press_a_key();
            end_call();
        }
        if (!(current_player.flags & FLAG_EXPERT)) {
            print_text("\n");
            set_color(14);
            show_text_message(0, "COMPASS", false);
        }
        set_color(9);
        print_text("Direction? (+ to remain)  ");
        set_color(15);
        input_line(answer, 3);
        print_text("\n");
        // Must precede compass_answer, so the test and march both see capitals; a refused answer
        // goes round the loop again.
        to_upper(answer);
        if (compass_answer(answer)) return;
    }
}

}  // namespace

void march() {
    int moves_left = move_limit() - current_player.moves_used;
    roads_session.gauntlet_flung = false;
    char location[3];
    std::strcpy(location, current_player.location);
    // Room for the three characters input_line is allowed, and the terminator.
    char answer[4];
    ask_direction(location, moves_left, answer);
    if (std::strcmp(answer, "+") == 0) {
        set_color(15);
        terrain_encounter(true);
        return;
    }
    // The step changes the local copy; the record must take it before terrain_encounter, which is
    // passed no square.
    compass_step(location, answer, wander_off_map);
    std::strcpy(current_player.location, location);
    terrain_encounter(false);
}
