// info_broker.cpp: the spy of Camelot, who sells the report of a city (by its
// square or its name) and the whereabouts and wealth of a noble.
#include "commerce/commerce.h"

#include "term/kit.h"
#include "term/term.h"
#include "world/counties.h"
#include "world/players.h"

#include <cstring>

namespace {

bool caller_is_monarch() { return current_player.flags & FLAG_MONARCH; }

// The spy's fee, asked of anyone but the monarch: false when the caller
// declines or cannot pay (the rebuke and the key wait already given).
bool fee_paid(int32_t fee) {
    // The monarch passes before any prompt, so no key is read and no gold moves; callers that
    // print a question first must test for the monarch themselves.
    if (caller_is_monarch()) return true;
    // Declining returns at once; the rebuke and the key wait below belong to a purse that is too
    // short.
    if (get_choice("yn", 0) == 'n') return false;
    if (current_player.gold >= fee) {
        // The test above keeps this from going below zero: a purse of exactly 200 pays a fee of
        // 200 and is left with 0.
        add_to(current_player.gold, -int64_t(fee));
        return true;
    }
    rogue_rebuke();
    press_a_key();
    return false;
}

// Needs a county whose city pointer is set, since owner, treasury and tax rate are read through it
// unchecked; both lookups in ask_about_city make sure of that. The county comes by reference
// because Camelot is recognised by its address, so a copy would not be known as Camelot.
void city_report(const county_record& c) {
    print_text("\n");
    // This only adds a text for a caller who asks after a city of his own; the report goes on and
    // no gold changes here.
    if (std::strcmp(c.city->owner, player_title(current_player).text) == 0 && &c != &camelot)
        show_text_message(0, "FORFREE", false);
    print_text("\n");
    set_color(9);
    center(c.county_name);
    center_fmt("Location : %s", c.location);
    const char* owner = "nobody";
    // Camelot's owner is whoever reigns, so the name comes from monarch_name and not from the city
    // record. Elsewhere an owner of fewer than three characters counts as none and "nobody" is
    // printed.
    if (&c == &camelot)
        owner = monarch_name;
    else if (std::strlen(c.city->owner) >= 3)
        owner = c.city->owner;
    center_fmt("Owner : %s", owner);
    center_fmt("Tax on hand : %d   Daily tax rate : %d", c.city->treasury, c.city->tax_rate);
    center_fmt("Guards defending the city : %d", c.guards);
}

// A square is a letter and a digit; anything else short is no square at all.
int square_index(const char* text) {
    // Gives the index into counties, ten squares to a letter: A0 is 0, M5 is 12 * 10 + 5 = 125 and
    // Z9 is 259. Only capitals pass, so the caller must raise the text to upper case first. The
    // result is -1 for anything else.
    if (std::strlen(text) != 2) return -1;
    if (text[0] < 'A' || text[0] > 'Z' || text[1] < '0' || text[1] > '9') return -1;
    return (text[0] - 'A') * 10 + (text[1] - '0');
}

// Returns a pointer into counties itself, which city_report relies on to tell Camelot apart. The
// terrain and city tests are the same ones ask_about_city makes for a square.
const county_record* city_named(const char* name) {
    for (const county_record& c : counties)
        if (c.terrain == 0 && c.city && equal_nocase(c.county_name, name)) return &c;
    return nullptr;
}

void ask_about_city() {
    show_text_message(1, "MAPMAKER", false);
    char text[16];
    input_line(text, 13);
    to_upper(text);
    // Length alone decides how the entry is read: up to two characters is a square, three or more
    // a name. An empty line therefore counts as a square, fails in square_index and costs nothing.
    bool by_square = std::strlen(text) < 3;
    // For a name the 0 merely gets past the test below; counties is not indexed with it.
    int index = by_square ? square_index(text) : 0;
    if (index < 0) return;   // no square was named: nothing charged
    if (!caller_is_monarch()) show_text_message(0, "MAPBRIBE", false);
    // The fee is taken before the lookup, so a wrong name or a square without a city costs the
    // same 200 as a full report.
    if (!fee_paid(200)) return;
    const county_record* c = by_square ? &counties[index] : city_named(text);
    // A square always yields a record, which may hold no city; only a name can yield nullptr.
    // Testing by_square first keeps c from being read when it is null.
    if (by_square && (c->terrain != 0 || !c->city)) {
        print_text("Your Worship, there is no city at that location.\n");
        if (!caller_is_monarch()) print_text("but I thank thee for the 200 gold coins!\n");
    } else if (!c) {
        print_text("Your Worship, there is no such city in the kingdom.\n");
    } else {
        city_report(*c);
    }
    press_a_key();
}

// The whole title must match, "Lord" or "Lady" included, though case is ignored. The record at
// player_count - 1 is not looked at.
const player_record* noble_titled(const char* title) {
    for (int i = 0; i < player_count - 1; ++i)
        if (equal_nocase(player_title(players[i]).text, title)) return &players[i];
    return nullptr;
}

void report_noble(const player_record& found) {
    const char* pronoun = (found.flags & FLAG_MALE) ? "him" : "her";
    set_color(10);
    print_fmt("%s is at location %s with %u knights.\n", player_title(found).text, found.location, found.knights);
    print_fmt("There are %ld gold coins upon %s,\n", long(found.gold), pronoun);
    print_fmt("and %ld in the vault at Camelot.\n", long(found.vault));
    // M5 is Camelot's square. The report ends here because the taunts below invite the caller to
    // attack, which does not fit a noble under the crown's protection.
    if (std::strcmp(found.location, "M5") == 0) {
        print_fmt("In Camelot that person is under the protection of the %s\n", monarch_title);
        return;
    }
    if (caller_is_monarch()) return;
    print_text("All of it can be thine if thou canst prevail!\n");
    // Masking both sides compares the sex alone; the other flags may differ without bringing up
    // these lines.
    if ((found.flags & FLAG_MALE) != (current_player.flags & FLAG_MALE)) {
        print_text("Or mayhap thou hast a better notion of\n");
        print_fmt("what thou wouldst like to do with %s. <nudge>\n", pronoun);
    }
}

void ask_about_noble() {
    // A Lady or a Queen is offered another relation than a Lord or a King.
    bool lady = player_title_word[1] == 'a' || player_title_word[0] == 'Q';
    const char* insult = lady ? "little brother" : "mother";
    show_text_message(0, "DENOFTHIEVES", false);
    print_fmt("%s for a modest fee.  You\n", insult);
    print_text("decline, concealing your disgust as best\n");
    print_text("you can, inquiring for information about\n");
    print_fmt("a person of noble birth.  \"My %s IS\n", insult);
    show_text_message(0, "NOBLEBIRTH", false);
    if (caller_is_monarch()) print_text("No charge for you, your Highness\n");
    print_text("\n");
    if (!caller_is_monarch()) print_text("Art thou still interested?  ");
    // Payment comes before the name is asked, so an unknown noble still costs 500.
    if (!fee_paid(500)) return;
    print_text("\n");
    print_text("Enter the name exactly as it appears in\n");
    print_text("the rankings (Don't forget to use Lord or Lady).\n");
    // Only a Lord or a Lady may be asked after: never the crown.
    char name[40];
    // Asks until the entry starts with LORD or LADY; an empty line is simply asked again, so there
    // is no way to back out here. The entry is made upper case first because strncmp minds the
    // case.
    do {
        print_text("Name : ");
        input_line(name, 36);
        to_upper(name);
        print_text("\n");
    } while (std::strncmp(name, "LORD", 4) != 0 && std::strncmp(name, "LADY", 4) != 0);
    const player_record* found = noble_titled(name);
    if (found) {
        report_noble(*found);
    } else {
        print_text("There is no such player!\n");
        if (!caller_is_monarch()) print_text("  But I thank thee for the 500 coins.\n");
    }
    print_text("\n");
    press_a_key();
}

}  // namespace

void information_broker() {
    clear_screen();
    print_text("\n\n\n");
    center_fmt("Of what dost thou seek information, m'%s", player_title_word);
    center(" a (C)ity         ");
    center(" a (L)ord or Lady ");
    center("or (Q)uit to menu?");
    // The answer q matches neither test below, so the function just returns to its caller.
    int key = get_choice("clq", 0);
    if (key == 'c') ask_about_city();
    if (key == 'l') ask_about_noble();
}
