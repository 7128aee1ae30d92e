// taxman.cpp: the wealth tax collected from every noble who leaves Camelot,
// and the monarch's setting of its rate.
#include "camelot/camelot.h"

#include "term/term.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/players.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// The share (in percent) of the caller's cities whose garrisons refuse the
// crown its tribute; 0 when he holds none.
int tribute_refusal_percent(const char* title) {
    // Counts two things in one pass: the cities whose owner field equals the title exactly, and
    // those among them marked defiant.
    int owned = 0;
    int refusing = 0;
    for (auto& county : counties) {
        // Terrain 0 marks a city. The null test must come before the owner field is read through
        // the pointer.
        if (county.terrain != 0 || !county.city) continue;
        if (std::strcmp(county.city->owner, title) != 0) continue;
        ++owned;
        if (county.city->city_flags & CITY_DEFIANT) ++refusing;
    }
    // One defiant city out of three gives 100 / 3 = 33, the fraction dropped. The test for 0 keeps
    // a noble without cities from causing a division by zero.
    return owned == 0 ? 0 : refusing * 100 / owned;
}

// One line of the inventory: the text padded to `width` columns, then the
// amount right-aligned in `digits`.
void wealth_line(const char* text, int width, int digits, long amount) {
    // Width and digits should add up to the same sum on all lines of the inventory: 65 + 6 and the
    // total's 64 + 7 both end at column 71. A text longer than its width is not cut but pushes the
    // amount to the right.
    char number[24];
    std::snprintf(number, sizeof number, "%ld", amount);
    char line[160];
    std::snprintf(line, sizeof line, "%-*s%*s\n", width, text, digits, number);
    print_text(line);
}

// A share of an amount, truncated. The product is taken in 64 bits: a rich
// noble's wealth times the rate would otherwise pass 32 bits and turn negative.
int32_t percent_of(int32_t amount, int percent) {
    // For example, 50,000,000 at 50 percent passes through 2,500,000,000, too large for 32 bits,
    // and comes back as 25,000,000. Truncation favours the noble: 199 at 10 percent is 19.
    return int32_t(int64_t(amount) * percent / 100);
}

void taxman_greeting(const char* title, int rate) {
    set_color(10);
    print_text("As you attempt to leave Camelot, you are accosted by a platoon of the\n");
    print_fmt("%s's guard led by a ruthless scoundrel known only as The Taxman, who saith\n", title);
    set_color(11);
    print_text("\"Camelot is pleased to offer you its hospitality, but now you must assist in\n");
    print_fmt("paying for its maintenance and protection.  The %s hath set a tax rate of\n", title);
    print_fmt("%d%%, so let us now make an inventory of thy holdings.\"\n\n", rate);
}

// Whether the caller's potions are counted. With fewer than two knights he
// cannot hide them; otherwise the guards usually miss them, unless he drops one.
bool potions_declared() {
    bool declared = current_player.knights < 2;
    set_color(7);
    // Without potions nothing is drawn, and the false that comes back is harmless, since there is
    // nothing to count.
    if (!declared && current_player.potions > 0) {
        if (random_below(12) != 0) {
            show_text_message(0, "ALERTGUARDS", false);
        } else {
            show_text_message(0, "KLUTZ", false);
            set_color(11);
            print_text("\"At least that's one potion you won't have to declare!\" he laughs.\n\n");
            // The count was tested above zero, so it cannot wrap. The broken potion is gone before
            // assess_wealth runs: a noble with 4 potions is taxed on 3.
            current_player.potions = uint16_t(current_player.potions - 1);
            declared = true;
        }
    }
    return declared;
}

// The inventory; answers the taxable total.
int32_t assess_wealth(bool declared) {
    player_record& p = current_player;
    char text[100];
    set_color(14);
    print_text("Thou hast the following wealth:\n");
    std::snprintf(text, sizeof text, "In the vault, %ld gold pieces taxed at half rate make ",
                  long(p.vault));
    wealth_line(text, 65, 6, long(p.vault / 2));
    int64_t total = int64_t(p.vault / 2) + p.gold + int64_t(p.knights) * 10;
    if (declared && p.potions > 0) {
        std::snprintf(text, sizeof text, "Thy potions number %u and at 25 GPs each have worth of ",
                      unsigned(p.potions));
        wealth_line(text, 65, 6, long(p.potions) * 25);
    }
    if (declared) total += int32_t(p.potions) * 25;
    std::snprintf(text, sizeof text, "Thy retinue of %u knights measured at 10 GPs each is worth ",
                  unsigned(p.knights));
    wealth_line(text, 65, 6, long(p.knights) * 10);
    wealth_line("The contents of thy purse amount to", 65, 6, long(p.gold));
    print_text("                                                               ~~~~~~~~~\n");
    return gold_sum(total);
}

// Takes the tax from the vault, then the purse, then the retinue, then the potions.
void collect_tax(int32_t tax, const char* title) {
    player_record& p = current_player;
    if (p.vault >= tax) {
        print_fmt("The tax will be deducted from thy account in the %s's vaults.\n", title);
        add_to(p.vault, -int64_t(tax));
        add_to(the_monarch().vault, tax);
        tax = 0;
    } else {
        print_fmt("You haven't enough money in the %s's vault to pay thy taxes.\n", title);
        tax -= p.vault;
        add_to(the_monarch().vault, p.vault);
        p.vault = 0;
    }

    if (p.gold < tax) {
        print_text("There is not enough cash in thy purse to pay what thou still owest!\n");
        print_fmt("So we must impress some of your knights into the service of the %s!\n", title);
        tax -= p.gold;
        add_to(the_monarch().gold, p.gold);
        p.gold = 0;
    } else if (tax > 0) {
        add_to(p.gold, -int64_t(tax));
        print_fmt("Thou hast now no money in the vault, and %ld gold pieces in thy purse.\n",
                  long(p.gold));
        add_to(the_monarch().gold, tax);
        tax = 0;
    }

    // Impressed knights join the Royal Guards of Camelot, each worth 10 gold;
    // a part of a knight costs a whole one.
    if (tax > int32_t(p.knights) * 10) {
        print_text("Thou hast not enough knights in thy retinue to pay what thou still owest!\n");
        print_text("So we must confiscate some of thy potions as well!\n");
        tax -= int32_t(p.knights) * 10;
        add_to(camelot.guards, p.knights);
        p.knights = 0;
    } else if (tax > 0) {
        int32_t n = (tax + 9) / 10;
        add_to(camelot.guards, n);
        add_to(p.knights, -int64_t(n));
        tax = 0;
        print_fmt("Thou hast now no money, and %d knights in thy retinue.\n", int(p.knights));
    }

    if (tax > 0) {
        int32_t n = (tax + 24) / 25;
        add_to(p.potions, -int64_t(n));
        add_to(the_monarch().potions, n);
        print_fmt("Thou now hast no money, no retinue, and %d potions.\n", int(p.potions));
    }
}

}  // namespace

// Meant for a caller who is not the monarch; leave_camelot sees to that. Otherwise payer and
// receiver would be the same record.
void taxman() {
    const char* title = (the_monarch().flags & FLAG_MALE) ? "King" : "Queen";
    int rate = camelot.city->tax_rate;
    char caller[40];
    std::snprintf(caller, sizeof caller, "%s", player_title(current_player).text);

    taxman_greeting(title, rate);
    int refusal = tribute_refusal_percent(caller);
    if (refusal > 0) {
        set_color(14);
        print_text("One of The Taxman's guards seems to recognize you and walks over to whisper\n");
        print_fmt("in his ear.  \"AHA!\" The Taxman shouts, \"I hear that %d%% of thy holdings\n",
                  refusal);
        print_text("doth not pay tribute!  Thine own tax is now increased by a like percent!\"\n\n");
    }
    // Has to run before the assessment, because it may take a potion away as well as decide
    // whether the rest count.
    bool declared = potions_declared();
    int32_t total = assess_wealth(declared);

    int32_t tax = percent_of(total, rate);
    char text[100];
    std::snprintf(text, sizeof text, "Thy tax is %ld gold pieces, based on a total of          ",
                  long(tax));
    wealth_line(text, 64, 7, long(total));
    print_text("\n");
    if (refusal > 0 && tax > 0) {
        set_color(12);
        // A tax of 100 with 33 percent refusing becomes 133. Refusal is at most 100, so the tax at
        // most doubles, and with a rate of 50 or less it cannot exceed the assessed total, on
        // which collect_tax relies.
        tax = percent_of(tax, 100 + refusal);
        print_fmt("Increased by %d%%, that cometh to %ld gold pieces!\n", refusal, long(tax));
        set_color(15);
    }

    collect_tax(tax, title);
    print_text("Have a pleasant journey!\n\n");
    press_a_key();
}

void set_tax_rate() {
    clear_screen();
    set_color(14);
    print_text("\n");
    long rate;
    do {
        print_text("\"Your Highness,\" saith thy Regent, \"Prithee enter the rate of taxation,\n");
        print_text("between 0 and 50 percent\" ");
        rate = read_number(2);
        if (rate > 50) {
            set_color(9);
            show_text_message(0, "TOOMUCH", false);
            set_color(14);
        } else if (rate < 0) {
            set_color(9);
            print_text("Be serious, your highness!  We haven't enough coins to GIVE AWAY!\n\n");
            set_color(14);
        }
    } while (rate < 0 || rate > 50);
    camelot.city->tax_rate = int16_t(rate);
    if (rate < 10) print_text("Your Regent is startled, fearing his purse will never be full again.\n");
    print_fmt("\"Very well, Your Majesty, the tax rate is now %d percent.\"\n\n", int(rate));
    press_a_key();
}
