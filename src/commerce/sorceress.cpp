// sorceress.cpp: the Chambers of the Sorceress: travelling potions bought from
// Morgan la Fey, and sold back to her by the monarch or at the black market.
#include "commerce/commerce.h"

#include "commerce/purse.h"
#include "term/term.h"
#include "world/players.h"


namespace {

const char* potion_word(uint16_t potions) { return potions == 1 ? "potion" : "potions"; }

void buy_potions(bool black_market) {
    player_record& p = current_player;
    int price = black_market ? 35 : 25;
    uint16_t most = most_affordable(p.gold, price);
    set_color(12);
    center("Thou art in the Chambers of the Sorceress");
    print_text("\n");
    set_color(9);
    if (!(p.flags & FLAG_EXPERT)) show_text_message(1, "MORGANA", false);
    if (most == 0) {
        // At the black market potions in hand may still be sold to her.
        if (black_market && p.potions > 0) return;
        print_text("Away with thee!  My mistress hast divined that thy purse hath little weight\n");
        print_text("upon it!  Come back when thou wishest to do more than drool!\n");
        return;
    }
    print_fmt("Thou hast %u potions in thy possession.\n", p.potions);
    print_fmt("How many more potions (Max=%d) dost thou want at %d gold\n", most, price);
    print_text("pieces per potion?  My mistress predicted thou wouldst have\n");
    print_fmt("%ld gold pieces with thee this visit.  ", long(p.gold));
    long n = read_number(4, true);
    if (n < 0) {
        jest_reply();
        return;
    }
    if (p.gold < int32_t(n * price)) {
        rogue_rebuke();
        return;
    }
    // A satchel stops at 65535 potions; only those that fit are paid for.
    n = room_for(p.potions, n);
    add_to(p.potions, n);
    set_color(3);
    print_fmt("Thou hast %u %s in thy possession.\n", p.potions, potion_word(p.potions));
    add_to(p.gold, -int64_t(n) * price);
}

void sell_potions() {
    player_record& p = current_player;
    set_color(9);
    print_fmt("\n\n\n\"Ah, my %s,\" sayest Morgan la Fey, \"my magic hast told me that\n", player_title_word);
    print_text("thou wouldst arrive this day.  Mayhaps thou wouldst permit me to purchase\n");
    print_fmt("some potions, if thou hast more than thou shouldst need?  How many of thy %u\n", p.potions);
    print_fmt("%s woulds't thou permit me to purchase at 25 gold pieces each?\"  ", potion_word(p.potions));
    long n = read_number(4, true);
    set_color(11);
    // A negative count is jested at, and being more than any stock, rebuked too.
    if (n < 0) jest_reply();
    if (n < 0 || n > p.potions) {
        rogue_rebuke();
        return;
    }
    p.potions = uint16_t(p.potions - n);
    print_fmt("\"Thou hast %u %s in thy possession.\n", p.potions, potion_word(p.potions));
    add_to(p.gold, int64_t(n) * 25);
    print_fmt("Thy purse containest %ld pieces of gold.\nFare thee well!\"\n", long(p.gold));
    set_color(9);
    print_text("Morgana dissipates into a fine, sparkling mist, which soon vanishes.\n");
    set_color(15);
}

}  // namespace

void sorceress(bool black_market) {
    bool monarch_caller = current_player.flags & FLAG_MONARCH;
    clear_screen();
    if (!monarch_caller) buy_potions(black_market);
    if (monarch_caller || black_market) sell_potions();
    press_a_key();
}
