// black_market.cpp: the capitalist shopkeepers at the kingdom's two far
// corners: knights and potions at their own prices, and the way to the den.
#include "commerce/commerce.h"

#include "call/call.h"
#include "intrigue/intrigue.h"
#include "term/term.h"
#include "world/players.h"

void black_market_menu() {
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
    int key = get_choice("kprh?", 0);
    print_text("\n");
    switch (key) {
    case '?':
        current_player.flags ^= FLAG_EXPERT;
        black_market_menu();
        break;
    case 'h': thieves_den(); break;
    case 'k': knight_shop(true); break;
    case 'p': sorceress(true); break;
    }
    if (carrier_lost()) end_call();
}
