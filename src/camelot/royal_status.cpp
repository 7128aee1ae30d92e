// royal_status.cpp: the monarch's status screen: the crown's forces and purse,
// the wages of the royal retinue and the palace guard, and the abdication by
// which the crown passes to the richest other noble.
#include "camelot/camelot.h"

#include "justice/justice.h"
#include "messages/messages.h"
#include "platform/files.h"
#include "term/kit.h"
#include "term/term.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/monarchs.h"
#include "world/players.h"
#include "world/rankings.h"
#include "world/world_files.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* knights_word(long n) { return n == 1 ? "knight" : "knights"; }

void show_royal_forces() {
    player_record& me = current_player;
    clear_screen();
    print_text("\n");
    print_text("\n");
    set_color(9);
    center("Status of the Royal Guard of");
    center(monarch_name);
    print_text("\n");
    set_color(10);
    print_fmt("There are %u %s in thy retinue.\n", unsigned(me.knights), knights_word(me.knights));
    print_fmt("Thou hast %d %s defending Camelot.\n", camelot.guards, knights_word(camelot.guards));
    print_fmt("Thou hast set the tax rate at %d percent.\n", camelot.city->tax_rate);
    print_fmt("Thou hast a purse of %ld gold coins.\n", long(me.gold));
    print_fmt("Thou hast %ld gold coins in the vault.\n", long(me.vault));
    print_fmt("Thou hast collected %u presently useless potions.\n", unsigned(me.potions));
    print_fmt("Thou hast %d moves and %d jousts remaining this day.\n", 30 - me.moves_used,
              12 - me.jousts_used);
    print_text("\n");
    set_color(140);
    if (dragon_hoard != 0)
        print_fmt("\nThe DRAGON is at %s\n", dragon_location);
    else
        print_text("\nThe DRAGON hast been SLAIN!\n");
    press_a_key();
    set_color(11);
}

// The unpaid wages cost the retinue first, then the palace guard, which never
// falls below twenty loyal men.
void dismiss_unpaid(int32_t n) {
    player_record& me = current_player;
    if (me.knights < n) {
        camelot.guards = int16_t(camelot.guards - (n - me.knights));
        me.knights = 0;
        if (camelot.guards < 20) {
            camelot.guards = 20;
            print_text("Despite the lack of wages, twenty loyal guards have remained to defend Camelot\n");
            print_text("from the forces of anarchy, urging you to act lest the city be forfeit.\n");
        }
    } else {
        me.knights = uint16_t(me.knights - n);
    }
    print_fmt("Thy retinue is now %u and thy palace guard is %d\n", unsigned(me.knights), camelot.guards);
    print_text("\n");
}

// The successor: the best-ranked player who is not the abdicating monarch.
player_record* successor() {
    std::vector<player_record*> order(static_cast<size_t>(player_count));
    std::vector<rank_stats> stats(static_cast<size_t>(player_count));
    rank_players(order.data(), stats.data());
    for (player_record* r : order)
        if (r != &current_player) return r;
    return nullptr;
}

// The new monarch's former fiefs send their garrisons to Camelot, and the old
// monarch's patrols come home to him.
void muster_to_camelot(const player_record& heir) {
    for (int i = 0; i < COUNTY_COUNT; ++i) {
        county_record& c = counties[i];
        if (i != CAMELOT_INDEX && c.city && std::strlen(c.city->owner) > 5 &&
            std::strcmp(c.city->owner + 5, heir.game_name) == 0) {
            c.city->owner[0] = '\0';
            add_to(camelot.guards, c.guards);
            c.guards = 0;
            c.city->treasury = 0;
        }
    }
    for (county_record& c : counties)
        if (c.guards == ROYAL_PATROL) {
            c.guards = 0;
            add_to(current_player.knights, 100);
        }
}

}  // namespace

void pay_royal_wages() {
    player_record& me = current_player;
    int16_t days = camelot.city->treasury;
    if (days == 0) return;
    int32_t wages = gold_sum((int64_t(me.knights) + camelot.guards) * 10 * days);
    print_text("The Palace Guard and the Royal Retinue are paid ten gold pieces per day.\n");
    print_fmt("Wages for thy knights for %d days is :- %5ld\n", days, long(wages));
    me.vault = gold_sum(int64_t(me.vault) - wages);
    if (me.vault < 0) {
        me.gold = gold_sum(int64_t(me.gold) + me.vault);
        print_text("Thou hast a deficit in the vaults, therefore thou must settle from thy purse.\n");
        me.vault = 0;
    } else {
        print_fmt("Final balance in the Vault :  %5ld\n", long(me.vault));
    }
    if (me.gold < 0) dismiss_unpaid(unpaid_knights_walk_out(me.gold));
    camelot.city->treasury = 0;
}

void abdicate() {
    print_text("\n");
    print_text("Please be patient while the government is thrown into turmoil.\n");
    player_record* heir = successor();
    if (!heir) return;   // a kingdom of one keeps its monarch
    player_record& me = current_player;
    me.flags &= uint16_t(~FLAG_MONARCH);
    heir->flags |= FLAG_MONARCH;
    monarch = int(heir - players);   // never the caller: he is the one stepping down
    std::strcpy(monarch_title, (heir->flags & FLAG_MALE) ? "King" : "Queen");
    std::snprintf(monarch_name, sizeof monarch_name, "%s %s", monarch_title, heir->game_name);
    std::strcpy(heir->last_date, today);
    me.knights = 20;
    me.gold = 200;
    me.vault = 100;
    me.potions = 0;
    me.jousts_used = me.joust_losses = me.moves_used = 0;
    std::strcpy(player_title_word, std::strcmp(player_title_word, "Queen") == 0 ? "Lady" : "Lord");
    camelot.guards = 20;
    std::strcpy(heir->location, "M5");
    heir->jousts_used = heir->moves_used = 0;
    muster_to_camelot(*heir);
    camelot.city->tax_rate = 10;
    // Camelot is held in the name of whoever reigns.
    std::snprintf(camelot.city->owner, sizeof camelot.city->owner, "%s", monarch_name);
    // The roll, the pardon and the court's clean slate come before the notice
    // and its key: a monarch who goes there leaves the reign he proclaimed.
    add_to_monarch_roll();
    heir->flags &= uint16_t(~(FLAG_CONFINED | FLAG_BANISHED));
    for (int i = 0; i < player_count - 1; ++i) players[i].flags &= uint16_t(~(FLAG_CONFINED | FLAG_BANISHED));
    for (const char* name : {"bookings.tvl", "docket.tvl", "penaltys.tvl", "judgment.tvl"})
        platform_remove(std::string(DATA_DIR) + name);
    post_abdication_notice();
}

void royal_status() {
    player_record& me = current_player;
    if (me.gold < 0) me.gold = 0;
    // The monarch is never the mark of a contract.
    me.flags &= uint16_t(~(FLAG_HIGHWAYMEN_HIRED | FLAG_CUTPURSE_HIRED));
    show_royal_forces();
    pay_royal_wages();
    me.flags &= uint16_t(~FLAG_DAY_MARK);
    flush_local_keys();
    set_color(15);
    print_text("Dost thou wish to abdicate the throne?  (Y/N)  ");
    int answer = get_choice("yn", 'n');
    print_text("\n");
    if (answer == 'y') {
        print_text("\n");
        set_color(14);
        print_text("Are you SURE you want to abdicate? (Y/N) ");
        set_color(15);
        if (get_choice("yn", 'n') == 'y') abdicate();
    }
    print_text("\n");
    print_fmt("Thou art in %s\n", me.location);
    int i = county_index(me.location);
    const county_record& here = counties[i >= 0 && i < COUNTY_COUNT ? i : CAMELOT_INDEX];
    if (here.terrain == 0)
        print_fmt("Which is the city of %s\n", here.county_name);
    else
        print_fmt("Which is %s.\n", here.county_name);
    print_text("\n");
    press_a_key();
    set_color(15);
    world_session.new_day = false;
    world_session.first_visit_today = false;
}
