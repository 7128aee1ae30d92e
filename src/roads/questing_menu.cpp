// questing_menu.cpp: the caller's screen out in the kingdom: his situation, the
// commands this square allows, and one of them carried out.
#include "call/call.h"
#include "commerce/commerce.h"
#include "contests/contests.h"
#include "door/door.h"
#include "intrigue/intrigue.h"
#include "messages/messages.h"
#include "roads/roads.h"
#include "term/term.h"
#include "war/war.h"
#include "world/counties.h"
#include "world/players.h"
#include "world/squares.h"

#include <cstdio>
#include <cstring>

namespace {

// What the menu needs to know of the caller and his square, taken once on entry.
struct questing_view {
    // Two characters and the terminator, such as "M5"; copied on entry, so it does not follow the
    // caller if he moves.
    char location[3];
    bool at_camelot;
    bool monarch;
    // Kept at zero or above, so the tests for "any moves" and "more than four" need no care for a
    // negative number.
    int moves_left;
    // A pointer, not a copy: owner and guards read through it are the record's present values,
    // unlike the fields above.
    county_record* here;
};

bool is_city(const questing_view& v) { return v.here->terrain == 0; }
bool forest_or_mountains(const questing_view& v) {
    return v.here->terrain == 3 || v.here->terrain == 5;
}
// A rival's banner was seen on this plain and no gauntlet flung here yet.
bool may_duel(const questing_view& v) {
    return v.here->terrain == 4 && war_session.rival_seen && !roads_session.gauntlet_flung;
}
// Ownership is enough anywhere; the monarch may also set the guard at Camelot when owns_city does
// not name him its owner.
bool may_guard(const questing_view& v) { return owns_city(*v.here) || (v.monarch && v.at_camelot); }
// The black market keeps the kingdom's two far corners, unless the dragon does.
bool at_market(const questing_view& v) {
    bool corner = std::strcmp(v.location, "A0") == 0 || std::strcmp(v.location, "Z9") == 0;
    // The guards field doubles as a marker: DRAGON_LAIR there means the dragon sits on the corner
    // and the market is closed.
    return corner && v.here->guards != DRAGON_LAIR;
}

questing_view view_now() {
    questing_view v{};
    std::strcpy(v.location, current_player.location);
    v.at_camelot = std::strcmp(v.location, "M5") == 0;
    v.monarch = current_player.flags & FLAG_MONARCH;
    // The count of moves used can pass the limit: with a limit of 20 and 22 used this gives -2,
    // which the next line turns into 0.
    int left = move_limit() - current_player.moves_used;
    v.moves_left = left > 0 ? left : 0;
    v.here = &county_here();
    return v;
}

void show_situation(const questing_view& v) {
    clear_screen();
    set_color(15);
    center_fmt("Thou art at %s on a quest for adventure and riches!", v.location);
    // Set again at each drawing: true keeps the caller in this menu while he stands at M5, until
    // return_to_camelot clears it.
    roads_session.questing_from_camelot = v.at_camelot;
    check_time_left();
    print_text("\n");
    // "all" stands unless moves remain; only then is it overwritten with the number used.
    char used[12] = "all";
    if (current_player.moves_used < move_limit())
        std::snprintf(used, sizeof used, "%u", current_player.moves_used);
    print_fmt("Thou hast used %s of thy %d moves.\n", used, move_limit());
    // The monarch is told of no potions, since the potion command is withheld from him as well.
    if (!v.monarch) {
        char potions[12] = "no";
        if (current_player.potions) std::snprintf(potions, sizeof potions, "%u", current_player.potions);
        print_fmt("There are %s potions with thee.\n", potions);
    }
    print_fmt("%u of thy knights are in thy company.\n", current_player.knights);
    print_fmt("In thy purse are %ld pieces of gold\n", long(current_player.gold));
    print_text("What wouldst thou do now?  ");
    print_text("\n");
    set_color(15);
}

// The command list of a caller who is not in expert mode, line by line as the
// square allows.
void show_commands(const questing_view& v) {
    // The conditions below mirror those in questing_choices, which decides the keys accepted;
    // change a rule in both places, or a command will be listed and not taken, or taken and not
    // listed.
    const county_record& c = *v.here;
    bool moves = v.moves_left > 0;
    bool monarch = v.monarch;
    if (monarch && forest_or_mountains(v) && c.guards >= 0 && current_player.knights > 99)
        print_text("    (+)  Post a Patrol\n");
    print_text("    (O)  Information on Ordering the Game\n");
    if (v.at_camelot) print_text("    (R)  Return to the Main Menu\n");
    print_text("    (M)  Examine thy Map of Torvasken\n");
    if (moves && !monarch && current_player.potions > 0)
        print_text("    (P)  Take a Traveling Potion\n");
    if (moves && !monarch && c.guards == DRAGON_LAIR && v.moves_left > 1)
        print_text("    (K)  Kill The DRAGON!\n");
    if (moves) print_text("    (T)  Travel (March) to the next Fief\n");
    if (moves && is_city(v) && !v.at_camelot && v.moves_left > 4)
        print_text("    (H)  Hunt for a Noble in Hiding\n");
    if (moves && current_player.knights > 0) print_text("    (S)  See a Scouting Report\n");
    print_text("    (X)  Exit the Game\n");
    if (is_city(v) && may_guard(v)) print_text("    (G)  Change thy City's Guard\n");
    if (is_city(v) && !owns_city(c) && !v.at_camelot && moves)
        print_text("    (C)  Capture this Fief!\n");
    if (at_market(v)) print_text("    (B)  Visit the Black Market\n");
    print_text("    (D)  Dispatch a Message to a Player\n");
    print_text("    (A)  Ask Thy Wise Men for Advice\n");
    print_text("    (E)  Edit Your Personal Options\n");
    if (may_duel(v)) print_text("    (F)  Fling the Gauntlet!\n");
    print_text("    (?)  Toggle Expert Mode On/Off\n");
}

// Adds one key to the accepted list and its label to the prompt. Both must already be terminated
// strings with room to spare, for no length is checked: the six fixed keys and the thirteen that
// may be added come to nineteen characters, within the 32 bytes of `allowed`.
void add_choice(char* allowed, char* prompt, char key, const char* shown) {
    size_t n = std::strlen(allowed);
    allowed[n] = key;
    allowed[n + 1] = '\0';
    std::strcat(prompt, shown);
}

// One refused or finished step of the dispatch.
enum class outcome { done, redisplay };

// Gold is tested before moves, so a caller short of both hears only of the coins. A refusal waits
// for a key, because the redisplay clears the screen at once.
outcome hunt(const questing_view& v) {
    if (!is_city(v) || v.at_camelot) return outcome::redisplay;
    if (current_player.gold >= 100) {
        if (v.moves_left > 4) {
            // The march is handed over as a function, for the war code to call back into the
            // roads.
            hunt_noble(march);
            return outcome::done;
        }
        print_fmt("Thou must have five moves remaining, %s.\n", sire_or_madam(current_player));
    } else {
        print_text("Thou must have 100 coins, Your Grace.\n");
    }
    press_a_key();
    return outcome::redisplay;
}

outcome return_to_camelot(const questing_view& v) {
    if (!v.at_camelot) return outcome::redisplay;
    if (!(current_player.flags & FLAG_BANISHED)) {
        // This must come with `done`: another turn of the menu's loop would run show_situation and
        // set the flag to true again.
        roads_session.questing_from_camelot = false;
        return outcome::done;
    }
    print_text("Thou hast been banished from Camelot and art forbidden to enter the city!\n");
    press_a_key();
    return outcome::redisplay;
}

// Carries out one key. Most cases test the square again before acting. `done` ends questing_menu,
// so the next call takes a fresh view; `redisplay` draws again from the same view, and so suits
// only what leaves the caller on his square.
outcome dispatch(int key, const questing_view& v) {
    county_record& c = *v.here;
    bool moves = v.moves_left > 0;
    switch (key) {
    case '+':
        if (!(v.monarch && forest_or_mountains(v) && c.guards >= 0)) return outcome::redisplay;
        post_patrol();
        return outcome::done;
    case '?':
        // The loop reads the flag anew on its next pass, so the other form of the menu appears at
        // once.
        current_player.flags ^= FLAG_EXPERT;
        return outcome::redisplay;
    case 'a':
        show_help_file("tv2/questhlp.tvl");
        return outcome::done;
    case 'b':
        if (!at_market(v)) return outcome::redisplay;
        black_market_menu();
        return outcome::done;
    case 'c':
        // The owner is read again: only a city not yet his, and not the dragon's.
        if (!(moves && is_city(v) && !owns_city(c) && c.guards >= 0)) return outcome::redisplay;
        capture_fief(march);
        return outcome::done;
    case 'd':
        send_message();
        return outcome::done;
    case 'e':
        options_menu();
        return outcome::done;
    case 'f':
        // One challenge a stay on this square, whatever the rival answers.
        roads_session.gauntlet_flung = true;
        plains_duel();
        return outcome::done;
    case 'g':
        if (!(is_city(v) && may_guard(v))) return outcome::redisplay;
        post_city_guard();
        return outcome::done;
    case 'h':
        return hunt(v);
    case 'k':
        if (!(c.guards == DRAGON_LAIR && moves)) return outcome::redisplay;
        slay_dragon();
        return outcome::done;
    case 'm':
        show_map();
        return outcome::done;
    case 'o':
        show_text_file("tv2/ordering.tvl");
        // The key is awaited before the clearing, or the text would vanish unread.
        press_a_key();
        clear_screen();
        return outcome::redisplay;
    case 'p':
        if (!(current_player.potions > 0 && moves)) return outcome::redisplay;
        potion_travel();
        return outcome::done;
    case 'r':
        return return_to_camelot(v);
    case 's':
        if (!moves) return outcome::redisplay;
        scout();
        return outcome::done;
    case 't':
        if (!moves) return outcome::redisplay;
        march();
        return outcome::done;
    case 'w':
        // The warlock tests only the kind, on his own square, once a day.
        if (!(current_player.good_deeds > 3 && std::strcmp(v.location, warlock_location) == 0 &&
              !(current_player.flags & FLAG_DAY_MARK)))
            return outcome::redisplay;
        visit_wizard();
        return outcome::done;
    case 'x':
        end_call();
    }
    // Reached by a key without a case above: nothing is done and the screen is drawn again.
    return outcome::redisplay;
}

}  // namespace

// The warlock's key (w) is never shown.
void questing_choices(bool show_prompt, char* allowed) {
    // It takes its own view, so it can be called without the menu's; `allowed` is rebuilt from the
    // start on each call.
    questing_view v = view_now();
    const county_record& c = *v.here;
    char prompt[96] = "Enter Choice : M,X,D,A,O,E,";
    std::strcpy(allowed, "mxdaoe");
    if (v.at_camelot) add_choice(allowed, prompt, 'r', "R,");
    uint16_t used = current_player.moves_used;
    if (used < move_limit()) {
        add_choice(allowed, prompt, 't', "T,");
        if (!v.monarch && current_player.potions > 0) add_choice(allowed, prompt, 'p', "P,");
        if (current_player.knights > 0) add_choice(allowed, prompt, 's', "S,");
        if (!v.monarch && c.guards == DRAGON_LAIR && used < 19) add_choice(allowed, prompt, 'k', "K,");
    }
    // Any band but the dragon's (-100): the lair's marker is the only refusal.
    if (at_market(v) && c.guards >= -99) add_choice(allowed, prompt, 'b', "B,");
    if (may_duel(v)) add_choice(allowed, prompt, 'f', "F,");
    if (is_city(v)) {
        // Guard and capture exclude each other: whoever may set the guard is offered G, another
        // caller C, and at Camelot nobody is offered C.
        if (may_guard(v))
            add_choice(allowed, prompt, 'g', "G,");
        else if (!v.at_camelot && used < move_limit())
            add_choice(allowed, prompt, 'c', "C,");
        // The same rule as moves_left > 4: with a limit of 20, 15 used passes (15 < 16, five left)
        // and 16 does not.
        if (used < move_limit() - 4 && !v.at_camelot) add_choice(allowed, prompt, 'h', "H,");
    } else if (v.monarch && forest_or_mountains(v) && current_player.knights >= 100 && c.guards >= 0) {
        add_choice(allowed, prompt, '+', "+,");
    }
    // Written out instead of calling add_choice, which would show the key in the prompt. Only the
    // square counts here; dispatch tests the good deeds and the day's mark, and redraws without a
    // word if they fail.
    if (std::strcmp(v.location, warlock_location) == 0) {
        size_t n = std::strlen(allowed);
        allowed[n] = 'w';
        allowed[n + 1] = '\0';
    }
    // Added last and without a comma, as it closes the prompt.
    add_choice(allowed, prompt, '?', "?");
    if (show_prompt) print_text(prompt);
    print_text("\n");
}

void questing_menu() {
    // Taken once for the whole loop, which holds because a command that may move the caller
    // returns `done` and ends it.
    questing_view v = view_now();
    if (carrier_lost()) end_call();
    // A hired band strikes at its move, once a menu, before the first display.
    check_strike();
    for (;;) {
        show_situation(v);
        char allowed[32];
        if (current_player.flags & FLAG_EXPERT) {
            questing_choices(true, allowed);
        } else {
            // Without the prompt this only fills `allowed`; show_commands then prints the long
            // list, but get_choice still goes by `allowed`.
            questing_choices(false, allowed);
            show_commands(v);
        }
        // The line is tested again before waiting for a key, and once more after the command,
        // since the caller may hang up at any point.
        if (carrier_lost()) end_call();
        int key = get_choice(allowed, 0);
        if (dispatch(key, v) == outcome::done) break;
    }
    if (carrier_lost()) end_call();
}
