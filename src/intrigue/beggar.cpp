// beggar.cpp: the old beggar at Camelot's gate: a coin for him buys a good
// deed and, rarely, a square of the map; a kick costs five.
#include "intrigue/intrigue.h"

#include "term/term.h"
#include "world/calendar.h"
#include "world/players.h"

#include <cstdint>

namespace {

constexpr uint32_t WHOLE_ROW = 0x3FFFFFF;   // all 26 columns known

// The grateful beggar may mark one unknown square of a random row; he tries
// fifteen columns at most.
void beggar_gift() {
    int row = random_below(10);
    int chance = random_below(12);
    uint32_t known = known_row(current_player, row);
    if (chance == 0 && known < WHOLE_ROW) {
        for (int draw = 0; draw < 15; ++draw) {
            int column = random_below(26);
            if (known & (uint32_t(1) << column)) continue;
            char square[3] = {char('A' + column), char('0' + row), '\0'};
            set_known(current_player, square, true);
            center_fmt("\"Bless you, your map now shows what is at location %s.\"", square);
            print_text("\n");
            set_color(14);
            center("You look at the beggar in amazement, then walk off shaking your head.");
            return;
        }
    }
    center_fmt("\"Perhaps someday I can repay thy kindness, m'%s.\"", player_title_word);
    print_text("\n");
    set_color(14);
    center("You laugh good-naturedly at the unlikely thought and continue upon your way.");
}

void give_alms() {
    player_record& p = current_player;
    center("");
    if (p.gold == 0) {
        center("You reach into your purse and pockets, but find them all empty.");
        center("\"Bless you anyway, for your kind intentions\", he says, and limps away.");
        return;
    }
    center("Reaching into your purse, you pull out a shiny gold coin.  The beggar");
    center("grasps it eagerly, bites it, and kisses the hem of your cloak saying,");
    set_color(10);
    beggar_gift();
    add_to(p.gold, -1);
    add_to(p.good_deeds, 1);
}

void refuse_alms() {
    print_text("\n");
    center("You give him the back of your hand as planned, adding a swift kick");
    center("to his bad leg for his insolence, leaving him writhing in the street.");
    print_text("\n");
    set_color(10);
    center("\"Curse you!\", he shouts.  \"May thy journeys be ever perilous!\"");
    print_text("\n");
    set_color(14);
    center("You chuckle at the epithet and fling a rock to silence him.");
    // Kept to 16 bits like the record; a cruel noble may sink below zero.
    current_player.good_deeds = int16_t(current_player.good_deeds - 5);
}

}  // namespace

void beggar() {
    intrigue_session.beggar_shown = true;
    print_text("\n");
    set_color(14);
    show_text_message(0, "BEGGAR", true);
    center_fmt("of gold, m'%s, for a poor starving old man without shelter.\"", player_title_word);
    print_text("\n");
    set_color(10);
    print_text("Do you give him a piece of gold?  ");
    int answer = get_choice("yn", 0);
    set_color(14);
    if (answer == 'y')
        give_alms();
    else
        refuse_alms();
    press_a_key();
    clear_screen();
}
