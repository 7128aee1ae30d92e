// royal_vault.cpp: the caller's gold kept at Camelot: he names what he wants
// in his purse when he leaves and the scribe keeps the rest.
#include "camelot/camelot.h"

#include "term/term.h"
#include "world/players.h"

#include <cstdint>

void royal_vault() {
    player_record& p = current_player;
    clear_screen();
    print_text("\n\n\n");
    set_color(14);
    show_text_message(0, "VAULT", true);
    set_color(9);
    print_text("A scribe approaches and presents thee\n");
    print_text("a tally sheet which reads as follows:\n");
    print_text("\n");
    set_color(3);
    print_text(player_title(p).text);
    print_text("\n");
    print_fmt("Thou hast %ld gold coins here\n", long(p.vault));
    print_fmt("Thou hast %ld gold coins in thy purse\n", long(p.gold));
    set_color(14);
    print_text("How many gold coins dost thou wish to have\n");
    print_text("in thy purse when thou dost depart?  ");
    // Five characters: at most 99999 gold leaves in the purse at one visit.
    int32_t wanted = int32_t(read_number(5, true));

    // Both places together, counted wide so that the comparison cannot overflow.
    int64_t owned = int64_t(p.vault) + p.gold;
    if (wanted < 0 || wanted > owned) {
        print_text("\n");
        set_color(12);
        show_text_message(0, "STUNNED", false);
        print_text("\n");
        press_a_key();
        return;
    }
    p.vault = int32_t(owned - wanted);
    p.gold = wanted;
    print_text("\n");
    print_fmt("Thou hast %ld gold coins in thy purse\n", long(wanted));
    print_fmt("and we shall faithfully guard the remaining %ld\n", long(p.vault));
    print_text("in thy best interests.\n");
    print_text("\n");
    press_a_key();
}
