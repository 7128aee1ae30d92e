// black_market.cpp: the capitalist shopkeepers at the kingdom's two far
// corners: knights and potions at their own prices, and the way to the den.
#include "commerce/commerce.h"

#include "call/call.h"
#include "intrigue/intrigue.h"
#include "term/term.h"
#include "world/players.h"

void black_market_menu() {
    // ? turns the full menu on or off and shows it again, as a turn of the loop.
    int key;
    for (;;) {
        set_color(14);
        show_text_message(1, "ATMARKET", false);
        set_color(10);
        center("THE CAPITALIST SHOPKEEPERS!");
        print_text("\n");
        set_color(11);
        if (current_player.flags & FLAG_EXPERT)
            print_text("\nChoices: h, k, p, r (? for full menu)  ");
        else
            show_text_message(0, "BLACKMENU", false);
        set_color(14);
        print_text("\nEnter your selection : ");
        key = get_choice("kprh?", 0);
        print_text("\n");
        if (key != '?') break;
        current_player.flags ^= FLAG_EXPERT;
    }
    switch (key) {
    case 'h': thieves_den(); break;
    case 'k': knight_shop(true); break;
    case 'p': sorceress(true); break;
    }
    if (carrier_lost()) end_call();
}
