// potions.cpp: the potion journey to any square of the kingdom, one potion for
// each traveller, and the potion that has gone bad in a rich man's pack.
#include "roads/roads.h"

#include "term/kit.h"
#include "term/term.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/players.h"
#include "world/squares.h"

#include <cstring>

namespace {

// The city watch and the royal patrol allow no quaffing on their ground.
bool refused_here(const county_record& c) {
    if (c.terrain != 0 && c.guards != ROYAL_PATROL) return false;
    print_text("\n");
    center("A burly looking fellow wearing a wooden star approaches saying,");
    if (c.terrain == 0) {
        center("\"Thou mayest not quaff potions within city limits!");
    } else {
        center("Thou mayest not quaff potions in regions under the protection of");
        center(monarch_name);
    }
    print_text("\n");
    press_a_key();
    return true;
}

// Asks how many knights come along; false (after the refusal) when he cannot.
bool ask_company(uint16_t& company) {
    company = 0;
    if (current_player.knights > 0) {
        print_text("How many knights shall accompany thee? ");
        company = uint16_t(read_number(6));
    }
    const char* refusal = nullptr;
    // Unsigned, as the potions were always counted: a negative answer never passes.
    if (uint16_t(current_player.potions - 1) < company)
        refusal = "Thou hast not enough potions.\n";
    else if (current_player.knights < company)
        refusal = "There are not that many warriors with thee!";
    if (!refusal) return true;
    print_text(refusal);
    press_a_key();
    return false;
}

// The destination typed as a square; false for "XX", back to the menu.
bool ask_destination(char* destination) {
    for (;;) {
        print_text("\n");
        center("Where dost thou wish to go?");
        center("Enter coordinate, A0-Z9");
        center("(XX for menu, M5 for Camelot)");
        char line[3];
        input_line(line, 2);
        to_upper(line);
        if (std::strcmp(line, "XX") == 0) return false;
        if (line[0] >= 'A' && line[0] <= 'Z' && line[1] >= '0' && line[1] <= '9') {
            std::strcpy(destination, line);
            return true;
        }
    }
}

bool confirmed(const char* destination, uint16_t company) {
    print_text("\n");
    print_fmt("Thou hast chosen to travel to %s\n", destination);
    print_fmt("along with %d of thy knights.\n", company);
    print_fmt("The trip will cost thee %d potions.\n", company + 1);
    print_text("Is this correct?    (Y)es\n");
    print_text("                    (N)o\n");
    print_text("                    (Q)uit to Menu  ");
    int choice = get_choice("ynq", 'n');
    print_text("\n");
    return choice == 'y';
}

// The potion has gone bad: a random square, and some knights who drank
// properly arrive where he meant to go.
void spoiled(char* destination) {
    char arrival[3];
    random_square(arrival);
    center_fmt("My %s, the potion hath gone BAD!", player_title_word);
    center_fmt("Thou hast arrived at %s", arrival);
    int k = random_below(8) + 3;
    uint16_t lost = uint16_t(current_player.knights / k);
    leave_knights(counties[county_index(destination)], lost);
    if (lost > 0) {
        current_player.knights = uint16_t(current_player.knights - lost);
        center_fmt("%u of thy knights went where they should have", lost);
        center_fmt("and only %u came with thee!", current_player.knights);
    }
    // He stands there before the key: a caller who goes now is saved there.
    std::strcpy(destination, arrival);
    std::strcpy(current_player.location, arrival);
    press_a_key();
    set_color(15);
}

}  // namespace

void potion_travel() {
    county_record& here = county_here();
    if (refused_here(here)) return;
    clear_screen();
    print_fmt("Thou hast %d potions and ", current_player.potions);
    print_fmt("%u of thy guards are with thee.\n", current_player.knights);
    print_fmt("Thou art located at %s\n", current_player.location);
    print_text("\n");
    uint16_t company;
    if (!ask_company(company)) return;
    if (company != current_player.knights) {
        print_fmt("Thou art leaving behind %u knights\n", current_player.knights - company);
        print_text("which could have been guarding thy fiefs!  They\n");
        print_text("will likely seek employ elsewhere.\n");
    }
    char destination[3];
    if (!ask_destination(destination)) return;
    if (!confirmed(destination, company)) return;

    if (company < current_player.knights) leave_knights(here, uint16_t(current_player.knights - company));
    roads_session.gauntlet_flung = false;
    add_to(current_player.potions, -(int64_t(company) + 1));
    current_player.knights = company;
    // Gold weighs on the magic: under 500 never, from 3,100 always.
    int r = random_below(26) + 5;
    if (r < uint16_t(current_player.gold / 100)) spoiled(destination);
    std::strcpy(current_player.location, destination);
    terrain_encounter(false);
}
