// strikes.cpp: the hired band or the cutpurse falls upon the caller on the
// road, at one of the two moves the hirer chose, and the hirer hears of it.
#include "intrigue/intrigue.h"

#include "call/call.h"
#include "messages/messages.h"
#include "term/kit.h"
#include "term/term.h"
#include "war/war_kit.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/players.h"
#include "world/thugs.h"

#include <cstdio>
#include <cstring>

namespace {

thug_record& contract() { return intrigue_session.pending_contract; }

bool at_first_move() { return current_player.moves_used == uint16_t(contract().strike_moves[0]); }

// The victim as the hirer's pigeon names him: his title, or his bare name when
// the title would not leave room for the square.
message_record report(const char* sender) {
    message_record m = war_notice(contract().hirer, sender);
    noble_title title = player_title(current_player);
    const char* who = std::strlen(title.text) > 34 ? current_player.game_name : title.text;
    notice_line(m, 0, "%s at %s", who, current_player.location);
    return m;
}

// Out of reach at the first attempt, the thugs wait silently for the second
// move; out of reach at the second, the hirer hears that they gave up. True
// when the strike goes no further in this call.
bool out_of_reach(bool sheltered, const char* const failure[4], const char* sender) {
    if (!sheltered) return false;
    if (at_first_move() && !intrigue_session.first_attempt_deferred) {
        // The menu shown again at this move count must not try again.
        contract().strike_moves[0] = contract().strike_moves[1];
        intrigue_session.first_attempt_deferred = true;
        return true;
    }
    message_record m = war_notice(contract().hirer, sender);
    notice_line(m, 0, "%s", failure[0]);
    notice_line(m, 1, failure[1], player_title(current_player).text);
    notice_line(m, 2, "%s", failure[2]);
    notice_line(m, 3, "%s", failure[3]);
    post_message(m);
    contract().band_size = -1;
    intrigue_session.contract_state = 0;
    return true;
}

// The strike reaches its victim: from here on the contract is spent.
void strike_lands(const char* headline) {
    clear_screen();
    print_text("\n\n");
    center(headline);
    intrigue_session.contract_state = 2;
}

// What the thugs say when an amulet overwhelms them, and the victim's pigeon
// to their master.
struct amulet_words {
    const char* overwhelmed;
    const char* informs;   // %s: the hirer
    const char* service;
    const char* report[3];   // the first with %s: the square
};

// The amulet's wearer takes the thugs into his service and learns who sent
// them; the charm is spent, and the hirer's pigeon carries the date the
// contract was made. False when he wears no such amulet.
bool amulet_turns_them(uint16_t amulet, uint16_t recruits, const amulet_words& w) {
    if (!(current_player.flags & amulet)) return false;
    print_text("\n");
    print_text(w.overwhelmed);
    print_fmt(w.informs, contract().hirer);
    print_text(w.service);
    add_to(current_player.knights, recruits);
    current_player.flags &= uint16_t(~amulet);
    message_record m = war_notice(contract().hirer, player_title(current_player).text);
    set_date(m, contract().hired_on);
    notice_line(m, 0, w.report[0], current_player.location);
    notice_line(m, 1, "%s", w.report[1]);
    notice_line(m, 2, "%s", w.report[2]);
    notice_line(m, 3, "%s", "and thou canst be assured of my wrath!");
    post_message(m);
    return true;
}

bool has_words() { return !is_blank(contract().parting_words); }

player_record* hirer() {
    int i = find_noble(contract().hirer);
    return i < 0 ? nullptr : &players[i];
}

void battle_status(int ours, int theirs) {
    print_text("\n");
    center("STATUS of the BATTLE");
    center("~~~~~~~~~~~~~~~~~~~~");
    center("YOU             THEM");
    center_fmt("%4d    dead    %4d", ours, theirs);
    center_fmt("%4u   remain   %4d", unsigned(current_player.knights), int(contract().band_size));
    press_a_key();
    set_color(15);
}

// Round after round until one side has nobody left; a victim without knights
// still stands through one empty round. Returns the knights slain. A victim
// who goes in the middle does not stop the fight: it is fought out unseen
// (`gone` set), so the robbery or the band's end stands and is reported.
int fight_the_band(bool& gone) {
    thug_record& t = contract();
    int slain = 0;
    do {
        int m = t.band_size < current_player.knights ? t.band_size : current_player.knights;
        int theirs = random_below(m + 1);
        int ours = random_below(m + 1);
        add_to(current_player.knights, -ours);
        slain += ours;
        add_to(t.band_size, -theirs);
        if (gone) continue;
        try {
            battle_status(ours, theirs);
        } catch (const call_ended&) {
            gone = true;
        }
    } while (current_player.knights > 0 && t.band_size > 0);
    return slain;
}

void the_band_attacks() {
    thug_record& t = contract();
    bool gone = false;
    int slain = fight_the_band(gone);
    bool robbed = t.band_size > 0;
    if (current_player.knights == 0) {
        print_text("\n\n\n\n");
        print_text("Thou hast no knights left to defend thee!\n");
        if (!robbed) print_text("but the highwaymen have all been slain as well.\n");
    }
    player_record* paid = hirer();
    if (robbed) {
        print_text("\nThey spare thy life, but relieve thee of thy gold and potions.\n");
        if (has_words()) {
            print_text("Before riding away, one of them says to you\n");
            print_fmt("\"%s\"\n\n", t.parting_words);
        }
        if (paid) add_to(paid->potions, current_player.potions);
    }
    message_record m = report(robbed ? "Congratulations!" : "Better Luck Next Time!");
    notice_line(m, 1, "%s", "was attacked by your highwaymen, who");
    if (robbed) {
        notice_line(m, 2, "slew %d knights.  They stole %ld coins,", slain, long(current_player.gold));
        notice_line(m, 3, "and delivered %u potions to thee.", unsigned(current_player.potions));
        // The gold goes into the band's own pockets, not the hirer's.
        current_player.gold = 0;
        current_player.potions = 0;
    } else {
        notice_line(m, 2, "slew %d knights, but alas, they too", slain);
        notice_line(m, 3, "%s", "were slain!  Thy mission hast failed.");
        print_text("\n");
        center("Thou hast slain the rogues!");
        if (slain > 0) center_fmt("But alas, at a cost of %d good knights!", slain);
        center("A pity we know not who sent them.  What a shame thou didst not own an amulet!");
    }
    post_message(m);
    if (gone) {
        t.band_size = -1;   // carried out: the contract leaves the file at the save
        end_call();
    }
}

}  // namespace

void check_strike() {
    if (intrigue_session.contract_state != 1 || (current_player.flags & FLAG_MONARCH)) return;
    uint16_t used = current_player.moves_used;
    if (used != uint16_t(contract().strike_moves[0]) && used != uint16_t(contract().strike_moves[1]))
        return;
    if (current_player.flags & FLAG_HIGHWAYMEN_HIRED)
        highwaymen_strike();
    else
        cutpurse_strike();
}

void highwaymen_strike() {
    static const char* const failure[4] = {
        "So sorry, Your Grace, but thy enemy", "%s wast within",
        "the protection of a city on each attempt", "we made.  Call on us again sometime."};
    // Every city shelters its visitors from the band, Camelot too.
    bool in_city = counties[county_index(current_player.location)].terrain == 0;
    if (out_of_reach(in_city, failure, "The Highwaymen")) return;
    thug_record& t = contract();
    char headline[64];
    std::snprintf(headline, sizeof headline, "Thou hast been attacked by a band of %d highwaymen!",
                  int(t.band_size));
    strike_lands(headline);
    static const amulet_words words = {
        "They are overwhelmed by the amulet you wear, and beg your forgiveness.\n",
        "They inform you that they were sent by %s\n",
        "And you take them into your service as knights of your retinue\n",
        {"I was attacked by your highwaymen at %s", "but they were overcome by the power of",
         "my magic.  They hath told me thy name,"}};
    if (!amulet_turns_them(FLAG_AMULET_HIGHWAYMEN, uint16_t(t.band_size), words)) the_band_attacks();
    t.band_size = -1;
    press_a_key();
    set_color(15);
}

void cutpurse_strike() {
    static const char* const failure[4] = {"So sorry, Your Grace", "but %s",
                                           "did not enter a city for either of",
                                           "my attempts to snatch the gold."};
    // Only the crowds of a city hide a cutpurse, and Camelot's guards see too much.
    bool in_reach = counties[county_index(current_player.location)].terrain == 0 &&
                    std::strcmp(current_player.location, "M5") != 0;
    if (out_of_reach(!in_reach, failure, "Your Cutpurse")) return;
    thug_record& t = contract();
    strike_lands("Thou hast had thy gold snatched by a clever cutpurse!");
    static const amulet_words words = {
        "He has been overwhelmed by the amulet you wear, and begs your forgiveness.\n",
        "He informs you that he was sent by %s\n",
        "And you take him into your service as a knight of your retinue\n",
        {"I was accosted by your cutpurse at %s", "but he was overcome by the power of",
         "my magic.  He hast told me thy name,"}};
    if (!amulet_turns_them(FLAG_AMULET_CUTPURSE, 1, words)) {
        center("He rushes quickly away to divide the spoils with his master.");
        if (has_words()) {
            center("As he rushes away down the heavily trafficked streets, he shouts back");
            center_fmt("\"%s\"", t.parting_words);
        }
        print_text("\n");
        player_record* paid = hirer();
        if (current_player.gold != 0 && paid) add_to(paid->gold, current_player.gold / 2);
        message_record m = report("Congratulations!");
        notice_line(m, 1, "%s", "hast met mishap with thy cutpurse!");
        notice_line(m, 2, "%ld gold pieces were taken, of which", long(current_player.gold));
        notice_line(m, 3, "%s", "half have been added to thy purse!");
        post_message(m);
        current_player.gold = 0;
    }
    t.band_size = -1;
    press_a_key();
    set_color(15);
}
