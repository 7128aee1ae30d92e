// fiefs.cpp: the wars between nobles: capturing a fief, hunting a noble in
// hiding, meeting a rival on the road, war on Camelot, and the attack that
// decides them, with its ransom, its plunder and the beaten attacker's fate.
#include "war/war.h"

#include "term/term.h"
#include "war/war_kit.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/players.h"
#include "world/squares.h"

#include <cstdio>
#include <cstring>

namespace {

// Where the defenders stood, so that the survivors go back there.
enum class defended_by { retinue, city_guard, camelot_guard };

struct target_info {
    player_record* record;   // nullptr: nobody of that name lives
    defended_by    by;
    bool           present;  // the target stands on the attacked square
};

uint16_t count_defenders(target_info& t, const char* target_name, county_record& county) {
    player_record& r = *t.record;
    t.present = std::strcmp(r.location, county.location) == 0;
    uint16_t defenders = r.knights;
    t.by = defended_by::retinue;
    if (county.city && std::strcmp(county.city->owner, target_name) == 0) {
        t.by = defended_by::city_guard;
        defenders = uint16_t(county.guards);
        if (!is_monarch(r) && t.present) {
            add_to(defenders, r.knights);
            set_color(3);
            center_fmt("%s hast rallied both retinue and city guards", target_name);
            center_fmt("to defend against thee!  The total number of defenders is %d", int(defenders));
            set_color(15);
        }
    }
    if (std::strcmp(county.location, "M5") == 0) {
        t.by = defended_by::camelot_guard;
        defenders = uint16_t(camelot.guards);
    }
    return defenders;
}

// The conqueror decides the leaders' fate; the city remembers it.
void decide_leaders(city_record& city) {
    int spared = 1;
    leaders_fate(city.tax_rate, spared);
    if (spared) city.city_flags |= CITY_SPARED;
    else city.city_flags &= uint16_t(~CITY_SPARED);
}

// The captured noble pays with everything he carries and is sent home.
void take_ransom(player_record& r) {
    print_fmt("Thou hast captured %s\n", player_title(r).text);
    print_text("As ransom, thou receivest the following : \n");
    print_fmt("In thy opponent's purse are %ld coins\n", long(r.gold));
    print_fmt("And thy opponent had %ld gold coins in the vault.\n", long(r.vault));
    print_fmt("Thou hast also won %d potions.\n", int(r.potions));
    add_to(current_player.potions, r.potions);
    add_to(current_player.gold, r.gold);
    add_to(current_player.vault, r.vault);
    r.potions = 0;
    r.gold = 0;
    r.vault = 0;
    r.knights = 0;
    std::strcpy(r.location, "M5");
    print_text("Thy money will do thee little good outside of Camelot, however.\n");
    message_record note = war_notice(player_title(r).text, player_title(current_player).text);
    notice_line(note, 0, "Thou wast captured in battle!");
    notice_line(note, 1, "It took all thy gold in the vault and");
    notice_line(note, 2, "thy purse to ransom thee.  Thy potions");
    notice_line(note, 3, "are forfeit, too.  Thy enemy's name is");
    post_message(note);
    press_a_key();
    set_color(15);
}

// The city falls: plunder, a new lord (or none, for the monarch), the
// leaders' fate. `found`: the owner was a living noble (`owner` his record,
// when it still exists).
void take_city(county_record& county, bool found, player_record* owner) {
    city_record& city = *county.city;
    bool royal = is_monarch(current_player);
    print_fmt(royal ? "Thou hast liberated %s!\n" : "Thou hast captured %s!\n", county.county_name);
    print_text("Please relax whilst thy lackeys plunder and pillage!\n");
    if (owner) {
        message_record note = war_notice(player_title(*owner).text, player_title(current_player).text);
        notice_line(note, 0, "Your Grace, whilst thou wast absent,");
        notice_line(note, 1, "%s at %s was taken!", county.county_name, county.location);
        notice_line(note, 2, "Although thy guards did thee honor, and");
        notice_line(note, 3, "fought bravely, they were no match for");
        post_message(note);
    }
    if (city.treasury > 1) {
        if (found) {
            print_text("Half the city treasury was stolen during\n");
            print_fmt("the battle, but thou hast won %d gold\n", city.treasury / 2);
        } else {
            print_text("Most of the treasury has been scattered by the\n");
            print_fmt("dragon, but you manage to locate %d gold\n", city.treasury / 2);
        }
        print_text("pieces from the remainder.\n");
        add_to(current_player.gold, city.treasury / 2);
        city.treasury = 0;
    }
    std::snprintf(city.owner, sizeof city.owner, "%s", royal ? "" : player_title(current_player).text);
    county.guards = 0;
    if (!royal) decide_leaders(city);
    press_a_key();
    set_color(15);
}

// The beaten attacker without a knight left is taken, stripped and sent home.
void captured_by(player_record& r) {
    show_text_message(0, "CAPTURED", false);
    if (!caller_at_camelot()) print_text("Thou art whisked back to Camelot!\n");
    add_to(r.vault, current_player.vault);
    add_to(r.potions, current_player.potions);
    add_to(r.gold, current_player.gold);
    current_player.vault = 0;
    current_player.potions = 0;
    current_player.gold = 0;
    current_player.moves_used = 20;
    std::strcpy(current_player.location, "M5");
    press_a_key();
}

void defenders_stand(const target_info& t, county_record& county, uint16_t defenders) {
    switch (t.by) {
    case defended_by::camelot_guard: camelot.guards = int16_t(defenders); break;
    case defended_by::retinue: t.record->knights = defenders; break;
    case defended_by::city_guard:
        if (t.present) {
            t.record->knights = defenders;
            county.guards = 0;
        } else {
            county.guards = int16_t(defenders);
        }
        break;
    }
}

}  // namespace

int attack(const char* target_name_in, withdrawal withdraw) {
    char target_name[37];
    std::snprintf(target_name, sizeof target_name, "%s", target_name_in);
    char square[3];
    std::strcpy(square, current_player.location);
    county_record& county = county_here();
    bool at_camelot = std::strcmp(square, "M5") == 0;

    int index = find_noble(target_name);
    target_info t{index >= 0 ? &players[index] : nullptr, defended_by::retinue, false};
    int won = 1;
    int deserted = 0;
    uint16_t defenders = 0;
    bool fought = false;
    if (!t.record) {
        // Nobody of that name lives: the holding falls without a blow.
        show_text_message(0, "DRAGONSPOOR", false);
        print_text("\n");
        press_a_key();
        set_color(15);
    } else {
        defenders = count_defenders(t, target_name, county);
        fought = defenders > 0;
        won = battle(t.record->location, defenders, is_monarch(*t.record), deserted, target_name);
    }

    if (won && !deserted) {
        bool found = t.record != nullptr;
        if (found && is_monarch(*t.record)) {
            // The coronation may drop the placeholder king's record and move
            // the others up: find the beaten noble again by name.
            char beaten[31];
            std::strcpy(beaten, t.record->game_name);
            // The coronation clears the screen: let the last blow be seen first.
            if (fought) press_a_key();
            crown_new_monarch();
            t.record = nullptr;
            for (int i = 0; i < player_count - 1; ++i)
                if (std::strcmp(players[i].game_name, beaten) == 0) t.record = &players[i];
        }
        if (t.record && !at_camelot && !is_monarch(*t.record) &&
            std::strcmp(t.record->location, square) == 0)
            take_ransom(*t.record);
        if (county.city && !at_camelot && (!found || std::strcmp(county.city->owner, target_name) == 0))
            take_city(county, found, t.record);
    } else {
        if (current_player.knights == 0) captured_by(*t.record);
        defenders_stand(t, county, defenders);
        if (current_player.knights > 0) withdraw();
    }
    return won;
}

void capture_fief(withdrawal withdraw) {
    county_record& county = county_here();
    city_record& city = *county.city;
    char owner[37];
    std::snprintf(owner, sizeof owner, "%s", city.owner);
    bool royal = is_monarch(current_player);
    if (royal && !city_has_owner(city)) {
        show_text_message(0, "HONORKING", false);
        press_a_key();
        return;
    }
    print_text("\n");
    if (caller_at_camelot()) {
        print_text("If thou wishest to win Camelot, thou must\n");
        print_fmt("challenge %s to (W)ar.\n", monarch_name);
        press_a_key();
        return;
    }
    int won = 0;
    bool move_paid = false;
    if (city_has_owner(city) && std::strcmp(owner, monarch_name) != 0) {
        if (std::strcmp(owner, player_title(current_player).text) != 0) won = attack(owner, withdraw);
    } else {
        // Unowned, or held in the crown's own name: the townsfolk take up arms.
        show_text_message(0, "PLOWSHARES", false);
        int r = random_below(9) + 2;
        if (current_player.knights < r) {
            spend_moves(1);   // spent before the key wait: a hang-up there still pays it
            print_text("They have proven to be too powerful for thy small band of warriors.\n");
            print_fmt("Thou art driven from %s and thou art\n", county.county_name);
            print_text("lucky to escape with thy life!\n");
            press_a_key();
            return;
        }
        show_text_message(0, "BEATEM", false);
        print_text("\n");
        decide_leaders(city);
        print_text("\n");
        // The city is the taker's before the next key wait, so a caller gone
        // there keeps what he won.
        county.guards = 0;
        std::snprintf(city.owner, sizeof city.owner, "%s", royal ? "" : player_title(current_player).text);
        spend_moves(1);
        move_paid = true;
        won = 1;
        if (current_player.knights > 0) {
            print_fmt("It would be wise to post a guard, %s\n", sire_or_madam(current_player));
            print_text("in order to protect thy newly won fief.\n");
        } else {
            print_text("Too bad thou hast no knights left to protect thy city.\n");
        }
        press_a_key();
    }
    if (!move_paid) spend_moves(1);   // before the garrison's questions, which wait on the caller
    if (won) {
        county.guards = 0;
        std::snprintf(city.owner, sizeof city.owner, "%s", royal ? "" : player_title(current_player).text);
        if (!royal && current_player.knights > 0) post_city_guard();
    }
}

void hunt_noble(withdrawal withdraw) {
    show_text_message(0, "HUNT", false);
    if (get_choice("yn", 0) != 'y') return;
    add_to(current_player.gold, -100);
    add_to(current_player.moves_used, 5);
    for (int i = 0; i < player_count - 1; ++i) {
        if (std::strcmp(players[i].location, current_player.location) != 0) continue;
        if (random_below(2) == 0) {
            rival_encounter(i, withdraw);
            return;
        }
    }
    print_text("Sorry, your Grace, we were unable to uncover any noble in hiding.\n");
    press_a_key();
}

void rival_encounter(int other, withdrawal withdraw) {
    char rival[37];
    std::snprintf(rival, sizeof rival, "%s", player_title(players[other]).text);
    if (terrain_letter(county_here()) == 'p') {
        center("Off across the plain you see a fluttering banner");
        center_fmt("bearing the coat of arms of %s.", rival);
        print_text("\n");
        war_session.rival_seen = true;
        press_a_key();
        return;
    }
    print_text("\n\n");
    center("You have encountered one of your rivals!");
    center_fmt("It is %s!", rival);
    center_fmt("Your guard is made up of %d knights.", int(current_player.knights));
    print_text("\n");
    press_a_key();
    set_color(15);
    attack(rival, withdraw);
    set_color(15);
}

void war_on_camelot(withdrawal withdraw) {
    char target[37];
    std::snprintf(target, sizeof target, "%s", monarch_name);
    if (attack(target, withdraw)) press_a_key();
}
