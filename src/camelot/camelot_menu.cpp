// camelot_menu.cpp: the caller's main screen at M5: the header, the beggar, the
// menu of the city's wonders, and one command carried out.
#include "camelot/camelot.h"

#include "call/call.h"
#include "commerce/commerce.h"
#include "contests/contests.h"
#include "door/door.h"
#include "intrigue/intrigue.h"
#include "justice/justice.h"
#include "league/league.h"
#include "messages/messages.h"
#include "roads/roads.h"
#include "term/term.h"
#include "war/war.h"
#include "world/calendar.h"
#include "world/monarchs.h"
#include "world/players.h"
#include "world/rankings.h"

#include <string>

namespace {

// The keys the menu answers.
constexpr const char* CAMELOT_KEYS = "acdefghijklmpqrstvwxo?";
// With a league, N brings the news from the distant kingdoms.
constexpr const char* LEAGUE_CAMELOT_KEYS = "acdefghijklmnpqrstvwxo?";

// Reads the flag in the caller's own record, so the answer changes as soon as abdicate() clears
// it.
bool caller_is_monarch() { return current_player.flags & FLAG_MONARCH; }

void camelot_header() {
    set_color(2);
    center("THOU ART IN CAMELOT");
    set_color(3);
    center_fmt("Ruled by the Magnificent %s!", monarch_name);
    check_time_left();
}

// The expert line is spelled out here, while the full menu comes from a text file with the T and N
// lines added after it. A new command must be put in both forms, in both key strings and in
// dispatch().
void show_camelot_commands() {
    uint16_t flags = current_player.flags;
    if (flags & FLAG_EXPERT) {
        print_text("\n");
        print_text("Commands: S,F,G,C,R,Q,M,I,K,V,J,P,D,H,X,A,L,E");
        print_text(caller_is_monarch() ? ",T" : ",W");
        if (league_active()) print_text(",N");
        print_text(",O (? for help)");
        print_text("\n");
        return;
    }
    bool narrow = flags & FLAG_NARROW;
    show_text_file((std::string(DATA_DIR) + (narrow ? "mainmenu.tvl" : "widemenu.tvl")).c_str());
    if (caller_is_monarch()) {
        if (narrow) print_text("  ");
        print_text("   (T)  Set the Tax Rate in Camelot\n");
    }
    if (league_active()) {
        if (narrow) print_text("  ");
        print_text("   (N)  News from the distant kingdoms\n");
    }
}

void leave_camelot() {
    // Cleared before the confinement test, so even a refused departure resets the streak.
    roads_session.desert_streak = 0;
    // A confined caller is turned back before the taxman runs, so a failed attempt to leave costs
    // him no tax.
    if (current_player.flags & FLAG_CONFINED) {
        print_text("\nThou are accosted by the royal guard, and informed that thou art not\n");
        print_text("permitted to leave Camelot until thy sentence of confinement is ended.\n\n");
        press_a_key();
        return;
    }
    // The tax must be settled before questing_menu() takes the caller's next command. The monarch
    // is exempt, being the one the tax is paid to.
    if (!caller_is_monarch()) taxman();
    questing_menu();
}

// W stays in the key list for the monarch though his expert line omits it, so the refusal is made
// here. For others the bound is inclusive: 15 knights may attack, 14 may not.
void war_command() {
    if (caller_is_monarch()) {
        print_text("Art Thou MAD?  Thou canst not make war upon THYSELF!\n");
        press_a_key();
    } else if (current_player.knights < 15) {
        print_text("Thou canst not attack the castle with less than 15 knights!\n");
        press_a_key();
    } else {
        war_on_camelot(march);   // a beaten attacker withdraws by the compass
    }
}

// Expects lower-case keys. '?' is used up by the menu loop, and 'n' gets through only when a
// league is active.
void dispatch(int key) {
    switch (key) {
    case 'a': show_help_file((std::string(DATA_DIR) + "instruct.tvl").c_str()); break;
    case 'c': court_results(); break;
    case 'd': send_message(); break;
    case 'e': options_menu(); break;
    case 'f': pay_fines(); break;
    case 'g':
        if (caller_is_monarch()) {
            print_text("\nYour Majesty, only thy subjects may bring a grievance before thee.\n");
            press_a_key();
        } else {
            file_grievance();
        }
        break;
    case 'h': thieves_den(); break;
    case 'i': information_broker(); break;
    case 'j': tilting_arena(); break;
    case 'k': knight_shop(false); break;
    case 'l': rulers_list(); break;
    case 'm': show_map(); break;
    case 'n': league_news(); break;
    case 'p': sorceress(false); break;
    case 'o':
        clear_screen();
        show_text_file((std::string(DATA_DIR) + "ordering.tvl").c_str());
        press_a_key();
        break;
    case 'q': leave_camelot(); break;
    case 'r': rankings(false); break;
    case 's':
        if (caller_is_monarch())
            royal_status();
        else
            arrival_status();
        break;
    case 't':
        // T is accepted from everyone, but for a noble it does nothing and shows no message.
        if (caller_is_monarch()) set_tax_rate();
        break;
    case 'v': royal_vault(); break;
    case 'w': war_command(); break;
    // No break is needed: end_call() throws, so control never comes back to camelot_menu().
    case 'x': end_call();
    }
}

}  // namespace

void camelot_menu() {
    // ? turns the full menu on or off and shows the menu again: a turn of this
    // loop, never a call within a call, so that no run of keys grows the stack.
    int key;
    for (;;) {
        clear_screen();
        if (carrier_lost()) end_call();
        camelot_header();
        // The beggar never comes on two displays running.
        if (intrigue_session.beggar_shown) {
            // The flag is kept in the session, so it also holds over from one call of
            // camelot_menu() to the next. Clearing it here skips the roll for this display only.
            intrigue_session.beggar_shown = false;
        } else if (random_below(12) == 0) {
            beggar();
            camelot_header();
        }
        set_color(15);
        center("Which of these wondrous things wouldst thou choose to do?");
        show_camelot_commands();
        print_text("Enter your selection : ");
        key = get_choice(league_active() ? LEAGUE_CAMELOT_KEYS : CAMELOT_KEYS, 0);
        print_text("\n");
        if (key != '?') break;
        // Flips the bit in the caller's record, so the chosen menu form outlasts this screen.
        current_player.flags ^= FLAG_EXPERT;
    }
    dispatch(key);
    // A line lost during the command ends the call here, before the caller of camelot_menu() can
    // go on.
    if (carrier_lost()) end_call();
}
