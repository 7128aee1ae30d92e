// terrain.cpp: what befalls the caller on every square he enters: the move
// counted, the dragon, the cities, knights for hire, the terrain's own luck,
// the losses on dangerous ground, the rival on the road, and the old man.
#include "roads/roads.h"

#include "term/term.h"
#include "war/war.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/players.h"
#include "world/squares.h"

#include <cstring>

// Plays out one arrival on a square, or one turn of staying there, with terrain_encounter() as the
// way in. It counts the move and updates the desert streak first, since the losses depend on that
// streak. A dragon or a city then ends the encounter early; elsewhere abandoned knights may be
// hired, the terrain has its event, and knights may die before a rival is looked for.
// roads_session carries the streak and the old man's single appearance between calls, so a first
// move that is given back cannot bring him twice.
void meet_old_man() {
    if (roads_session.old_man_met) return;
    print_text("\n");
    print_text("\n");
    set_color(15);
    center("You come upon a familiar-looking old man squatting beside the road.  He");
    center("beckons, and you stride over to him.  He speaks softly, so you bend to hear.");
    set_color(2);
    center("\"Thou art beset by dangers which thy enemies have placed upon thee,");
    center("and before this day is done, misfortune may be thy doom.  It may be");
    center_fmt("too late already, but if thou shouldst travel to %s and type", warlock_location);
    center("W   (for (W)arlock), and if thy heart be strong and thy mind quick, thou");
    center("mayest win a charm which might be of some comfort to thee in time of need.\"");
    set_color(15);
    center("You thank the old man and offer your purse.  He refuses it and hobbles away.");
    print_text("\n");
    print_text("\n");
    press_a_key();
    roads_session.old_man_met = true;
}

namespace {

void dragon_charges(const county_record& c) {
    set_color(12);
    print_text("\n");
    print_text("A gargantuan, horn-scaled dragon belching fire and spewing noxious liquids\n");
    print_fmt("comes racing toward you from the %s.  Your agile steed carries you\n",
              terrain_word(c));
    show_text_message(0, "BONEYARD", false);
    print_text("\n");
    press_a_key();
    set_color(15);
}

// Knights left on the square by others: he may take on as many as there are.
void hire_abandoned(county_record& c) {
    long n;
    do {
        set_color(10);
        center_fmt("There are %d knights who hath been", c.guards);
        show_text_message(0, "ABANDONED", true);
        set_color(14);
        center("How many wilt thou employ?");
        set_color(15);
        n = read_number(6);
    } while (n < 0 || n > c.guards);
    // The loop above keeps n between 0 and the knights present, so guards cannot fall below zero,
    // which forest and mountains would read as a patrol. With 12 there, 15 is asked again, while 5
    // leaves 7 for the next comer.
    add_to(current_player.knights, n);
    c.guards = int16_t(c.guards - n);
}

void patrol_protects() {
    print_fmt("%s has placed a patrol upon these roads, and\n", monarch_name);
    print_text("they are safe from bandits for the duration of this reign.\n");
}

void robin_hood() {
    print_text("\n");
    show_text_message(1, "ROBINHOOD", true);
    // At 50 good deeds or fewer, a player with gold loses all of it and one with none gets 100.
    // Above 50 he keeps his purse or, holding 500 or less, gains 300, and either way pays 30 good
    // deeds. So 60 deeds and 400 gold become 30 deeds and 700 gold, and the next meeting would rob
    // him.
    if (current_player.good_deeds <= 50) {
        if (current_player.gold != 0) {
            center("that your gold is gone, as are the merry men.");
            current_player.gold = 0;
        } else {
            center("that they have filled it with 100 gold pieces!");
            current_player.gold = 100;
        }
        return;
    }
    if (current_player.gold > 500) {
        show_text_message(0, "KEEPYOURPURSE", true);
    } else {
        show_text_message(0, "300GP", true);
        add_to(current_player.gold, 300);
    }
    current_player.good_deeds = int16_t(current_player.good_deeds - 30);
}

// The terrain's own event; answers whether the square is safe from losses.
bool terrain_event(const county_record& c, bool stayed) {
    switch (c.terrain) {
    case 1:
        show_text_message(1, "DESERT", false);
        // Staying put is safe here, as in swamp and unpatrolled mountains; entering the square
        // risks losses.
        return stayed;
    case 2:
        show_text_message(1, "SWAMP", false);
        // The mire costs a second move, but never more than the day holds.
        if (!stayed) current_player.moves_used += 1;
        if (current_player.moves_used > move_limit()) current_player.moves_used = uint16_t(move_limit());
        return stayed;
    case 3:
        show_text_message(1, "FOREST", false);
        // A negative guards value marks a patrolled square, which rules out Robin Hood here and
        // the potion find in the mountains.
        if (c.guards < 0)
            patrol_protects();
        else if (random_below(10) < 2 && current_player.knights <= 10 && !stayed)
            robin_hood();
        return true;
    case 5: {
        if (c.guards < 0) {
            patrol_protects();
            return true;
        }
        show_text_message(1, "MOUNTAINS", false);
        // One draw decides both luck and amount: 1 to 10 of the 30 values gives that many potions,
        // and higher ones give nothing.
        int n = random_below(30) + 1;
        if (n <= 10 && !stayed) {
            print_fmt("Lucky you!  %d of them are unbroken!\n", n);
            add_to(current_player.potions, n);
            print_fmt("Your potion inventory is now %u\n", current_player.potions);
        }
        return stayed;
    }
    default:
        show_text_message(1, "PLAINS", false);
        if (random_below(10) < 3 && !stayed) {
            print_text("\n");
            print_text("And today is no exception!  You move so\n");
            print_text("quickly that this move is not counted.\n");
            // Takes back the move terrain_encounter() counted on entry. The test for stayed
            // matters, since a stay counted no move to return.
            current_player.moves_used -= 1;
        }
        return true;
    }
}

void losses() {
    int d = random_below(5) + 6;
    // The product is kept to 16 bits, as the kingdom has always counted it:
    // a large retinue on a long desert streak wraps and loses fewer men.
    uint16_t lost = uint16_t(uint16_t(current_player.knights * (roads_session.desert_streak + 1)) / d);
    // With 50 knights on a first desert square the streak is 1, so 100 divided by 6 to 10 costs 16
    // down to 10 men. A streak of 9 makes 500, and 500 / 6 = 83 is cut to 50, which keeps the
    // subtraction below from going under zero. Off the desert the factor is 1, so five knights or
    // fewer lose nobody.
    if (lost > current_player.knights) lost = current_player.knights;
    if (lost > 0) {
        current_player.knights = uint16_t(current_player.knights - lost);
        print_fmt("Alas! %u of thy knights were slain this move.\n", lost);
        print_fmt("Thou hast but %u of thy retinue left.\n", current_player.knights);
    } else {
        print_text("Happily, no knights were lost this move.\n");
    }
}

// The first other noble standing on this square; true when one was met.
bool meet_rival(const char* location) {
    for (int i = 0; i < player_count - 1; ++i)
        if (std::strcmp(players[i].location, location) == 0) {
            // Only the first match is fought, even when several nobles share the square.
            rival_encounter(i, march);
            return true;
        }
    return false;
}

}  // namespace

void terrain_encounter(bool stayed) {
    if (!stayed) current_player.moves_used += 1;
    char location[3];
    std::strcpy(location, current_player.location);
    war_session.rival_seen = false;
    if (current_player.moves_used == 1 &&
        (current_player.flags & (FLAG_HIGHWAYMEN_HIRED | FLAG_CUTPURSE_HIRED)) &&
        current_player.good_deeds > 3)
        meet_old_man();
    county_record& c = counties[county_index(location)];
    // A stay on desert lengthens the streak too, though it costs no knights itself: enter, stay,
    // then enter another desert square, and the losses are reckoned with a streak of 3. Any other
    // terrain, cities included, resets it.
    if (c.terrain == 1)
        roads_session.desert_streak += 1;
    else
        roads_session.desert_streak = 0;
    set_known(current_player, location, true);
    bool at_camelot = std::strcmp(location, "M5") == 0;
    if (!at_camelot) center_fmt("Thou art at %s which is %s.", location, c.county_name);

    // Tested before any other use of guards, so that the lair's marker is not taken for a number
    // of knights or for a patrol.
    if (c.guards == DRAGON_LAIR) {
        dragon_charges(c);
        return;
    }
    if (c.terrain == 0) {
        // M5 is neither announced nor visited as a city here, yet its move, streak reset and known
        // mark are already done.
        if (!at_camelot) city_visit();
        return;
    }
    // Hiring comes before the losses, so new men are counted in the retinue and can die on this
    // same move.
    if (c.guards > 0) hire_abandoned(c);
    print_text("\n");
    bool safe = terrain_event(c, stayed);
    // Without knights there is nobody to lose, so the losses and their message are skipped.
    if (current_player.knights == 0) safe = true;
    if (!safe) losses();
    // The pause belongs to the quiet case only; after a rival encounter no further key is asked
    // for here.
    if (!meet_rival(location)) press_a_key();
}
