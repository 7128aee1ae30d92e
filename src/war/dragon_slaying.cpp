// dragon_slaying.cpp: a noble's attempt on the dragon in its lair: the odds
// grow with the knights he brings; failure costs half of them and three
// moves, success the hoard and the crown.
#include "war/war.h"

#include "call/call.h"
#include "term/term.h"
#include "war/war_kit.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/players.h"

#include <cstring>

namespace {

void dragon_wins() {
    show_text_message(0, "FEARSOME", false);
    // The test looks ahead to the three moves spent at the end of this method: from 17 used they
    // reach 20, the count captured_by gives a beaten attacker whose day is over.
    print_text(current_player.moves_used > 16
                   ? "lick your wounds and reconsider.  You discover you have no moves left!\n\n"
                   : "lick your wounds and reconsider.  The encounter hast cost thee three moves!\n\n");
    if (current_player.knights < 2) {
        print_text("Alone, with no retinue to support thee, you realize a dire need for prayer.\n");
    } else {
        // Rounds the losses up: 5 knights lose 3 and keep 2. From 2 knights one still survives, so
        // this branch never leaves the noble alone.
        uint16_t slain = uint16_t((current_player.knights + 1) / 2);
        print_fmt("More than half thy knights hath been slain, and but %d remain.\n",
                  int(current_player.knights - slain));
        add_to(current_player.knights, -int64_t(slain));
    }
    // Only a noble who came with no knight, or whose last one left him in slay_dragon, can lose
    // his purse. The coins join the hoard, where a later slayer may win them.
    if (current_player.knights == 0 && current_player.gold != 0) {
        print_text("The dragon lies curled about thy purse, picking at the shiny coins with a claw.\n");
        add_to(dragon_hoard, current_player.gold);
        current_player.gold = 0;
    }
    // Paid before the key wait, so a call that ends there doesn't save the moves.
    spend_moves(3);
    press_a_key();
}

// The lair has to be settled before the coronation, which may move the player to Camelot and so
// spoil the fallback on his location.
void take_hoard_and_crown() {
    add_to(current_player.gold, dragon_hoard);
    // An empty hoard also tells move_dragon to start the next dragon with a fresh thousand.
    dragon_hoard = 0;
    int lair = county_index(dragon_location);
    // An empty or out-of-range location must not be used as an index into the counties.
    if (dragon_location[0] == '\0' || lair < 0 || lair >= COUNTY_COUNT)
        lair = county_index(current_player.location);   // the slayer stands on it
    counties[lair].guards = 0;
    crown_new_monarch();
}

void dragon_slain() {
    show_text_message(0, "DRAGONTIRES", false);
    print_text("\n");
    set_color(142);
    center("THOU HAST SLAIN THE DRAGON!!!!!");
    print_text("\n");
    set_color(9);
    print_fmt("Long Live our new ruler, %s!\n\n", current_player.game_name);
    message_record notice = war_notice("PUBLIC NOTICE", "The Royal Heralds");
    notice_line(notice, 0, "%s hast slain the DRAGON!", current_player.game_name);
    notice_line(notice, 1, "The kingdom hast been saved from ruin!");
    notice_line(notice, 2, "!!! Long live the new %s!!!",
                (current_player.flags & FLAG_MALE) ? "King " : "Queen ");
    // The notice has to be written before the coronation, while monarch_name still names the
    // fallen ruler.
    notice_line(notice, 3, "%s hast been dethroned!", monarch_name);
    post_message(notice);
    try {
        press_a_key();
    } catch (const call_ended&) {
        // The beast is dead whether or not the slayer stays to hear the heralds:
        // the hoard and the crown the notice proclaims are his before the save.
        take_hoard_and_crown();
        // Passed on so that the call still ends. It also keeps the normal path below from granting
        // hoard and crown a second time.
        throw;
    }
    set_color(9);
    clear_screen();
    take_hoard_and_crown();
}

}  // namespace

void slay_dragon() {
    // Each pair of knights takes one off the odds, down to a floor of 50: none gives 1 in 100, 40
    // give 1 in 80, 99 give 1 in 51, and 100 or more give 1 in 50.
    int odds = current_player.knights < 100 ? 100 - current_player.knights / 2 : 50;
    clear_screen();
    set_color(140);
    center("THOU HAST CHOSEN TO SLAY THE FEARSOME DRAGON!");
    print_text("\n\n");
    set_color(10);
    print_text("\n");
    print_fmt("Serfs marvel at thy courage, knowing thou hast 1 chance in %d of success.\n", odds);
    if (current_player.knights > 1) {
        show_text_message(0, "DRAGONCOMES", false);
    } else if (current_player.knights == 1) {
        show_text_message(0, "UPTHINE", false);
        // The lone knight is gone whatever the outcome, so a defeat finds the noble without a
        // retinue and costs him his purse.
        current_player.knights = 0;
        print_text("Alone but undaunted, you urge your reluctant steed toward the foe.\n\n");
    }
    print_text("\n");
    press_a_key();
    set_color(10);
    // The draw runs from 0 to odds - 1, and only 0 slays the dragon.
    if (random_below(odds) != 0) dragon_wins();
    else dragon_slain();
}
