// coronation.cpp: the change of monarch: the crown, the vault, the palace
// guard gathered from the new monarch's own cities, the pardon, the roll of
// monarchs, the notices and the court's slate wiped clean.
#include "platform/files.h"
#include "term/term.h"
#include "war/war.h"
#include "war/war_kit.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/monarchs.h"
#include "world/players.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* const PLACEHOLDER_KING = "Arthur the Impotent";

// Camelot passes to the crown; the new monarch's cities give up their
// garrisons to the palace; the royal patrols become bands for hire.
int32_t walk_the_counties() {
    int32_t gathered = 0;
    for (int i = 0; i < COUNTY_COUNT; ++i) {
        county_record& c = counties[i];
        if (i == CAMELOT_INDEX) {
            if (c.city) {
                std::snprintf(c.city->owner, sizeof c.city->owner, "%s", monarch_name);
                c.city->tax_rate = 10;
                c.city->treasury = 0;
            }
        } else if (c.city && std::strlen(c.city->owner) >= 5 &&
                   std::strcmp(c.city->owner + 5, current_player.game_name) == 0) {
            c.city->owner[0] = '\0';
            gathered += c.guards;
            c.guards = 0;
            c.city->treasury = 0;
        } else if (c.guards == ROYAL_PATROL) {
            c.guards = 100;
        }
    }
    return gathered;
}

// The placeholder king of a new kingdom is not told of his fall: he leaves
// the roll of players, and is gone at the next save.
void remove_placeholder() {
    for (int i = 0; i < player_count - 1; ++i) {
        if (std::strcmp(players[i].game_name, PLACEHOLDER_KING) != 0) continue;
        for (int j = i; j < player_count - 2; ++j) players[j] = players[j + 1];
        players[player_count - 2] = player_record{};
        --player_count;
        return;
    }
}

void pardon_everyone() {
    const uint16_t pardoned = uint16_t(~(FLAG_CONFINED | FLAG_BANISHED));
    current_player.flags &= pardoned;
    for (int i = 0; i < player_count - 1; ++i) players[i].flags &= pardoned;
}

void wipe_the_court() {
    for (const char* name : {"bookings.tvl", "penaltys.tvl", "docket.tvl", "judgment.tvl"})
        platform_remove(std::string(DATA_DIR) + name);
}

}  // namespace

void crown_new_monarch() {
    char old_name[37];
    std::snprintf(old_name, sizeof old_name, "%s", monarch_name);
    player_record* old = monarch == MONARCH_NONE ? nullptr : &the_monarch();

    clear_screen();
    print_text("\n\n\n");
    set_color(14);
    center("THOU ART VICTORIOUS!");
    center_fmt("%s is OVERTHROWN!", old_name);
    camelot.guards = 0;
    if (old) std::strcpy(old->location, "M5");
    print_text("\n");

    bool male = current_player.flags & FLAG_MALE;
    std::strcpy(monarch_title, male ? "King" : "Queen");
    std::strcpy(player_title_word, monarch_title);   // the rest of this call speaks to the crown
    if (old) old->flags &= uint16_t(~FLAG_MONARCH);
    current_player.flags |= FLAG_MONARCH;
    std::snprintf(monarch_name, sizeof monarch_name, "%s", player_title(current_player).text);
    center_fmt("LONG LIVE %s!", monarch_name);
    print_text("\n");

    add_to(current_player.gold, int64_t(current_player.potions) * 25);
    center("Thy former ruler hast escaped with purse, potions, and retinue intact!");
    print_text("\n");
    if (!caller_at_camelot()) {
        center("Thou art whisked back to Camelot for the coronation.");
        std::strcpy(current_player.location, "M5");
    }
    if (old && old->vault != 0) {
        center_fmt("Thou hast won %ld gold pieces which", long(old->vault));
        center("the former ruler foolishly left in the vault!");
        print_text("\n");
        add_to(current_player.vault, old->vault);
        old->vault = 0;
    }

    int32_t gathered = walk_the_counties();
    if (gathered > 0) {
        center("Thy guards abandon their former cities and rally in defense of Camelot.");
        camelot.guards = int16_t(gathered);
    }
    monarch = MONARCH_CALLER;

    if (std::strcmp(old_name, "King Arthur the Impotent") == 0) {
        remove_placeholder();
    } else {
        message_record note = war_notice(old_name, monarch_name);
        notice_line(note, 0, "Your Grace, thou wast overthrown!");
        notice_line(note, 1, "But thou hast managed to escape with");
        notice_line(note, 2, "thy purse and thy potions and thy");
        notice_line(note, 3, "retinue.  The new ruler's name is");
        post_message(note);
    }
    pardon_everyone();
    add_to_monarch_roll();

    const char* space = std::strchr(old_name, ' ');
    message_record crier = war_notice("PUBLIC NOTICE", "The Town Crier");
    notice_line(crier, 0, "%s is ousted", space ? space + 1 : old_name);
    notice_line(crier, 1, "VIVA %s", monarch_name);
    notice_line(crier, 2, "All court cases pending, fines and other");
    notice_line(crier, 3, "punishments have been forgiven!");
    post_message(crier);
    wipe_the_court();

    press_a_key();
    post_city_guard();
}
