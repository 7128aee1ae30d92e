// knight_shoppe.cpp: the Knight Shoppe: knights hired for the purse, and a
// noble's rejects sold to the king at Camelot or to the shop at the black market.
#include "commerce/commerce.h"

#include "commerce/purse.h"
#include "messages/messages.h"
#include "term/term.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/players.h"
#include "world/squares.h"

#include <cstdio>

namespace {

bool caller_is_monarch() { return current_player.flags & FLAG_MONARCH; }

uint16_t monarch_knights() { return monarch != MONARCH_NONE ? the_monarch().knights : 0; }

// The king's retinue and Camelot's guards, counted in 16 bits as the crown
// has always counted them: a vast retinue wraps round and he buys again.
uint16_t kings_knights() { return uint16_t(monarch_knights() + camelot.guards); }

// One choice of the shop: its opening, the key letter in yellow, the rest.
void offer(const char* opening, const char* key, const char* rest) {
    print_text(opening);
    set_color(14);
    print_text(key);
    set_color(9);
    print_text(rest);
}

// The notice of a large sale to the crown, posted and shown.
void post_sale_notice(long sold) {
    press_a_key();
    print_text("The following message hast been posted for all to see:\n");
    message_record m{};
    set_recipient(m, "PUBLIC NOTICE");
    set_date(m, today);
    char line[48];
    std::snprintf(line, sizeof line, "There hast been a sale of %ld knights", sold);
    set_line(m, 0, line);
    std::snprintf(line, sizeof line, "to %s", monarch_name);
    set_line(m, 1, line);
    set_line(m, 2, "at a price of ten gold coins apiece.");
    set_line(m, 3, "The following noble is a regal ally:");
    set_sender(m, player_title(current_player).text);
    post_message(m);
    show_message(m);
    print_text("\n");
}

}  // namespace

uint16_t king_will_buy(uint16_t sum, long offered) {
    if (sum >= 2000) return 0;
    if (sum + offered > 2150) return uint16_t(2150 - sum);
    return uint16_t(offered);
}

void knight_shop(bool black_market) {
    player_record& p = current_player;
    clear_screen();
    set_color(12);
    center("This is the Knight Shoppe");
    center("Thy Royal Discount Mall for");
    center("Loyal and Proven Heroes!");
    print_text("\n");
    set_color(9);
    print_fmt("Thou hast %u of thy knights with thee,\n", p.knights);
    print_text("and I see from the bulge in thy purse that\n");
    print_fmt("thou art carrying %ld pieces of gold.\n", long(p.gold));
    print_text("\n");
    if (caller_is_monarch()) {
        print_text("Royal Guards may be hired for 50 gold pieces, Your Majesty.\n");
        print_text("\n");
        press_a_key();
        hire_knights(black_market);
        return;
    }
    print_fmt("Knights may be hired for %s gold pieces up front\n", black_market ? "35" : "20");
    print_text("and 10 gold pieces apiece per day.\n");
    if (black_market && p.knights > 0) {
        print_text("Or we will purchase knights of thy retinue for 25\n");
        print_text("gold pieces each.  What wouldst thou do today?\n");
    } else {
        print_text("Thy rejects may be sold into thy ruler's service\n");
        print_text("for 10 gold pieces.  What wouldst thou do today?\n");
    }
    offer("     (", "H", ")ire Knights\n");
    offer("     (", "S", ")ell Knights\n");
    offer(" or e(", "X", ")it the Shoppe?   ");
    int key = get_choice("hsx", 0);
    print_text("\n");
    if (key == 'h') hire_knights(black_market);
    if (key == 's') sell_knights(black_market);
}

void hire_knights(bool black_market) {
    player_record& p = current_player;
    int price = black_market ? 35 : caller_is_monarch() ? 50 : 20;
    uint16_t most = most_affordable(p.gold, price);
    print_text("\n");
    if (most == 0) {
        rogue_rebuke();
        press_a_key();
        return;
    }
    print_fmt("How many knights wouldst thou hire?  (Max=%d)   ", most);
    long n = read_number(4, true);
    if (n < 0) {
        jest_reply();
    } else if (p.gold < int32_t(n * price)) {
        // The Max shown is advice only: the purse decides.
        rogue_rebuke();
    } else {
        // A retinue stops at 65535; only the knights that join are paid for.
        n = room_for(p.knights, n);
        add_to(p.knights, n);
        add_to(p.gold, -int64_t(n) * price);
        print_text("\n");
        print_fmt("Thou hast %u %s attending thee\n", p.knights, p.knights <= 1 ? "knight" : "knights");
        print_fmt("and thy purse containest %ld gold pieces\n", long(p.gold));
    }
    press_a_key();
}

namespace {

// The crown as the shop speaks of it, king or queen as the monarch is.
bool queen_reigns() { return !(the_monarch().flags & FLAG_MALE); }
const char* crown_word() { return queen_reigns() ? "queen" : "king"; }
const char* crown_pronoun(bool capital) {
    return queen_reigns() ? (capital ? "She" : "she") : (capital ? "He" : "he");
}

}  // namespace

void sell_knights(bool black_market) {
    player_record& p = current_player;
    print_text("\n");
    if (!black_market && kings_knights() >= 2000) {
        print_fmt("The %s hath a surfeit of knights, %s is not buying today.\n", crown_word(), crown_pronoun(false));
        print_text("\n");
        press_a_key();
        return;
    }
    if (black_market)
        print_text("How many knights wouldst thou sell?   ");
    else
        print_fmt("How many knights wouldst thou sell to %s?   ", monarch_name);
    long n = read_number(3, true);
    if (n < 0) {
        jest_reply();
        press_a_key();
        return;
    }
    if (n > p.knights) {
        rogue_rebuke();
        press_a_key();
        return;
    }
    if (!black_market) {
        uint16_t taken = king_will_buy(kings_knights(), n);
        if (taken < n) {
            print_text("\n");
            print_fmt("The %s already owns many knights.  %s is only willing to purchase\n", crown_word(),
                      crown_pronoun(true));
            print_fmt("%u from thee at this time.\n", taken);
            n = taken;
        }
    }
    p.knights = uint16_t(p.knights - n);
    // The wrapped sum can let the king buy on past a full garrison: it stops at its top.
    if (!black_market) leave_knights(camelot, uint16_t(n));
    add_to(p.gold, int64_t(n) * (black_market ? 25 : 10));
    print_fmt("Thou hast %u %s attending thee\n", p.knights, p.knights == 1 ? "knight" : "knights");
    print_fmt("and thy purse containest %ld gold pieces", long(p.gold));
    print_text("\n");
    if (!black_market && n >= 20) post_sale_notice(n);
    press_a_key();
}
