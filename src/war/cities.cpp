// cities.cpp: the fiefs of the kingdom: the city visit and the owner's taxes,
// the monarch's tribute, posting a garrison and its orders, the conquered
// leaders' fate, and the monarch's patrols on the wild roads.
#include "term/term.h"
#include "war/war.h"
#include "war/war_kit.h"
#include "world/counties.h"
#include "world/players.h"
#include "world/squares.h"

#include <cstdio>
#include <cstring>

namespace {

// The tribute of a visiting monarch: a quarter of the coffers, or of the
// garrison when the coffers are bare; the owner hears of it by pigeon.
void take_tribute(county_record& county, city_record& city) {
    // The notice is begun before the coffers are looked at, but posted only in the branches where
    // a tribute is reckoned. With neither coins nor guards, nothing is sent and the day's flag
    // stays unset, which leaves royal_visit free to apply its own loss.
    message_record note = war_notice(city.owner, "The Sheriff");
    notice_line(note, 0, "%s", monarch_name);
    notice_line(note, 1, "visited %s at %s", county.county_name, county.location);
    if (city.treasury > 0) {
        set_color(3);
        print_text("\n\nUpon thy arrival, thou art greeted with a fanfare, and multi-hued petals\n");
        print_text("are strewn in thy path.  The mayor presents you the key to the city, saying,\n");
        set_color(14);
        print_fmt("\"The city treasury containeth %d gold coins, Your Highness.\n", city.treasury);
        // Adding 2 before dividing by 4 rounds the quarter to the nearest coin: 10 coins give 12 /
        // 4 = 3, while 5 give 7 / 4 = 1. A single coin gives 3 / 4 = 0 and stays in the coffers.
        int16_t share = int16_t((city.treasury + 2) / 4);
        print_fmt("And of course, %d of them belong to thee, as thy just taxes for allowing\n", share);
        print_text("your loyal subjects the blessing of living within thy kingdom.\"\n");
        set_color(3);
        print_text("You accept the meager offering from this disagreeable toady, and shrug off\n");
        print_text("his invitation to dinner, pleading urgent business of state.\n\n");
        add_to(city.treasury, -share);
        add_to(current_player.gold, share);
        // This flag bars a second tribute the same day, and owner_visit reads it to tell the owner
        // that the crown has been there.
        city.city_flags |= CITY_TAXED_TODAY;
        notice_line(note, 2, "and took %d gold pieces in tribute.", share);
        post_message(note);
    } else if (county.guards > 0) {
        int taken;
        // Above 45 guards the share drops from a quarter to a tenth, so 45 guards yield 11 knights
        // but 46 yield only 5.
        if (county.guards > 45) {
            show_text_message(0, "MANYKNIGHTS", false);
            print_text("\n");
            // The tribute must be worked out before the garrison is overwritten. With 50 guards,
            // 55 / 10 = 5 knights are taken, and (450 - 5) / 10 = 44 stay.
            taken = (county.guards + 5) / 10;
            // Nine tenths rounded this way may leave one knight fewer than
            // the garrison less the tribute: the kingdom has always counted so.
            county.guards = int16_t((9 * county.guards - 5) / 10);
        } else {
            show_text_message(1, "CITYKEY", false);
            // Rounded to the nearest quarter like the coins, but the remainder is found by
            // subtraction, so no knight is lost: 10 guards give 3 and keep 7. A lone guard stays
            // at his post, since 3 / 4 is 0.
            taken = (county.guards + 2) / 4;
            county.guards = int16_t(county.guards - taken);
        }
        add_to(current_player.knights, taken);
        notice_line(note, 2, "and took %d knights in tribute.", taken);
        post_message(note);
        city.city_flags |= CITY_TAXED_TODAY;
    }
}

// The steps depend on their order. A tribute marks the day as taxed, which then rules out the loss
// of the purse below, while a defiant city skips the tribute and, if it has guards, ends with its
// captain's refusal.
void royal_visit(county_record& county, city_record& city) {
    // A monarch without a single knight in his retinue can't enforce the tribute, so the city
    // keeps its coins and guards.
    if (city_has_owner(city) && !(city.city_flags & CITY_DEFIANT) && current_player.knights > 0 &&
        !(city.city_flags & CITY_TAXED_TODAY))
        take_tribute(county, city);
    // Nobody to greet the monarch: the lodging and the looters cost him a
    // quarter of his purse, once a day.
    if (city.treasury == 0 && county.guards == 0 && !(city.city_flags & CITY_TAXED_TODAY)) {
        show_text_message(0, "NOLEADERS", false);
        print_text("\n");
        // The purse is widened to 64 bits before the 2 is added and the sign turned, so a large
        // purse can't wrap. The loss is rounded to the nearest quarter: 100 coins cost 102 / 4 =
        // 25.
        add_to(current_player.gold, -((int64_t(current_player.gold) + 2) / 4));
        city.city_flags |= CITY_TAXED_TODAY;
    }
    press_a_key();
    // The refusal is only announced here: no coin or knight changes hands and no battle starts.
    // CITY_DEFIANT comes from the owner's answer in garrison_orders, and a defiant city with no
    // guards has no captain to speak for it.
    if ((city.city_flags & CITY_DEFIANT) && city.owner[0] != '\0' && county.guards > 0) {
        char line[120];
        std::snprintf(line, sizeof line,
                      "The city coffers contain %d gold pieces, and there are %d guards present.\n",
                      city.treasury, county.guards);
        print_local(line);
        set_color(10);
        print_text("The captain of the guard rides boldly up, and informs you that his master,\n");
        print_fmt("%s, refuses to pay even a single sou in\n", city.owner);
        print_text("tribute to thee.  His knights stand prepared for battle if necessary.\n\n");
        set_color(14);
        print_text("His fiery eyes and scarred face assure you that he means business.\n\n");
        press_a_key();
    }
}

// The owner at home: the sheriff hands over the coffers.
void owner_visit(city_record& city) {
    print_text("\n\n");
    set_color(3);
    print_fmt("Thy sheriff reports that the coffers containeth %d gold coins.\n", city.treasury);
    if (city.treasury > 0) print_text("He offers them to you, and you place them in your purse.\n");
    if (city.city_flags & CITY_TAXED_TODAY) {
        print_fmt("\nThe captain of the guard reports that the %s hast visited thy city\n",
                  monarch_title);
        // The first letter is enough to choose the word, since crown_new_monarch sets the title to
        // either "King" or "Queen".
        print_fmt("already this day, and hast collected %s tribute.\n",
                  monarch_title[0] == 'K' ? "his" : "her");
        print_text("\n");
    }
    if (city.treasury > 0) {
        // The purse must be credited before the coffers are emptied, or the sum would be lost.
        // Both are done before the key wait, where the call may end.
        add_to(current_player.gold, city.treasury);
        city.treasury = 0;
        print_fmt("Thy purse now containest %ld gold coins.\n", long(current_player.gold));
        print_text("Good luck getting back to Camelot with it!\n");
    }
    press_a_key();
}

}  // namespace

// The county the player stands in must have a city, because its pointer is followed without a
// test. The monarch and the nobles part ways after the shared description.
void city_visit() {
    // Forgets a banner sighted earlier by rival_encounter, which sets this flag on the plains.
    war_session.rival_seen = false;
    county_record& county = county_here();
    city_record& city = *county.city;
    set_color(14);
    print_text("\n");
    center_fmt("This is the city of %s,", county.county_name);
    set_color(9);
    center("A Modern Medieval Community which nets up to");
    center_fmt("%d in daily taxes for its owner, who is", city.tax_rate);
    if (city_has_owner(city)) {
        center(city.owner);
        print_text("\n");
        set_color(140);
        center_fmt("It is defended by %d bold knight%s", county.guards, county.guards == 1 ? "!" : "s!");
        print_text("\n");
    } else {
        center("nobody");
    }
    set_color(3);
    // The monarch leaves by this branch, so the owner's collection further down is for nobles
    // alone.
    if (is_monarch(current_player)) {
        royal_visit(county, city);
        return;
    }
    // Ownership is a match of text: the owner field must equal the player's full title and name,
    // the same string that capture_fief writes there when a city is taken.
    bool owns = std::strcmp(city.owner, player_title(current_player).text) == 0;
    if (!owns && !(current_player.flags & FLAG_EXPERT)) show_text_message(0, "INN", true);
    press_a_key();
    if (owns) owner_visit(city);
}

namespace {

// The number of knights to post, asked until it is one the caller can post.
long ask_guard_count(bool royal, county_record& county) {
    // The answer is the whole garrison wanted, not the number to add. Knights in the retinue and
    // guards already posted form one pool, so a smaller number calls guards back and 0 empties the
    // post. With 30 knights and 20 guards, 50 is accepted and 51 is asked again.
    for (;;) {
        long n;
        if (royal) {
            print_fmt("Your Highness, thou hast %d knights defending\n", county.guards);
            print_fmt("the palace, and %u in thy retinue.  How many\n", unsigned(current_player.knights));
            print_text("wouldst thou have defending Camelot? ");
            n = read_number(6);
        } else {
            clear_screen();
            set_color(9);
            center_fmt("Thou art in the city of %s", county.county_name);
            center_fmt("along with %d knights in thy company.", int(current_player.knights));
            center_fmt("There are %u knights on guard duty here.", unsigned(uint16_t(county.guards)));
            set_color(14);
            center("How many guards wouldst thou have protecting thy city?");
            n = read_number(6);
            print_text("\n");
        }
        // Negative answers need their own test, since they would pass the check against the pool
        // and leave a garrison below zero.
        if (n < 0) {
            print_fmt("My %s, thy dry wit warmeth the soul like a desert sandstorm.\n", player_title_word);
            press_a_key();
        } else if (n > long(current_player.knights) + county.guards) {
            print_fmt("%sThou hast not enough military to meet thy needs, my %s.\n", royal ? "" : "\n",
                      player_title_word);
            press_a_key();
        } else {
            return n;
        }
    }
}

// The captain's question: pay the monarch's tribute, or defend the coffers.
void garrison_orders(city_record& city) {
    // Starts empty and is asked for again until its first character is 1 or 2, so an empty line is
    // no answer.
    char answer[4] = "";
    do {
        set_color(9);
        print_fmt("\n\"My %s,\" asks thy captain.  What are thy instructions?  Shall we\n",
                  player_title_word);
        print_fmt("       1. Pay tribute if the %s should visit\n", monarch_title);
        print_text("or     2. Refuse to pay, and defend the city with our lives?  ");
        set_color(14);
        print_text("(Enter 1 or 2) ");
        input_line(answer, 1);
        print_text("\n");
    } while (answer[0] != '1' && answer[0] != '2');
    // Only a refusal writes a flag. The choice to pay relies on post_city_guard having cleared
    // CITY_DEFIANT before it calls this method.
    if (answer[0] == '2') {
        city.city_flags |= CITY_DEFIANT;
        print_fmt("Very well, my %s.  We will defend thy coffers to the death!\n\n", player_title_word);
    } else {
        print_fmt("\"As you wish, m'%s.\"  He turns his back on you and walks away.\n\n",
                  player_title_word);
    }
    press_a_key();
}

}  // namespace

// Serves both the noble who garrisons his city and the monarch at Camelot, and is also the last
// step of crown_new_monarch. A noble must stand in a county with a city; the monarch anywhere but
// Camelot is turned away without a word.
void post_city_guard() {
    bool royal = is_monarch(current_player);
    if (royal && !caller_at_camelot()) return;
    county_record& county = county_here();
    // A count below zero would shrink the pool of knights the monarch may post, so it is raised to
    // zero before the question.
    if (royal && county.guards < 0) county.guards = 0;
    long n = ask_guard_count(royal, county);
    // Must come before the new garrison is stored, because it still needs the old one. With 30
    // knights, 20 guards and an answer of 45, 5 knights ride on and 45 stay.
    current_player.knights = count_sum(int64_t(current_player.knights) + county.guards - n);
    county.guards = int16_t(n);
    // The palace guard gets no orders about tribute, and Camelot's city flags are left as they
    // are.
    if (royal) return;
    print_text("\n");
    print_fmt("Thou hast %u guards attending thy city\n", unsigned(uint16_t(county.guards)));
    print_fmt("and thy vassals shall provide their wages.  Thou hast %u\n",
              unsigned(current_player.knights));
    print_fmt("%s to attend thee upon thy journey.\n", current_player.knights == 1 ? "knight" : "knights");
    press_a_key();
    city_record& city = *county.city;
    // Clears the old orders but keeps two facts. Without CITY_TAXED_TODAY the crown could collect
    // twice in a day by way of a new posting, and without CITY_SPARED the choice made about the
    // leaders would be forgotten.
    city.city_flags &= CITY_TAXED_TODAY | CITY_SPARED;
    // With no guards there is no captain to ask, and the city is left without defiance.
    if (n > 0) garrison_orders(city);
    set_color(15);
}

// Reports the choice through `spared`, 1 or 0, and changes no city itself; decide_leaders turns
// the answer into the CITY_SPARED flag.
void leaders_fate(int16_t tax_rate, int& spared) {
    show_text_message(1, "LEADERFATE", false);
    print_text("\n");
    print_fmt("\"Oh, spare them, spare them, merciful %s!\"\n", player_title_word);
    show_text_message(1, "ROTINHELL", false);
    set_color(14);
    print_text("What wilt thou do?     (K)ill them\n");
    print_text("                  or   (S)pare them   ");
    int choice = get_choice("ks", 0);
    print_text("\n");
    // Only 'k' kills; whatever else get_choice returns counts as mercy.
    if (choice == 'k') {
        set_color(12);
        spared = 0;
        print_text("Their blood runs rivulets in the earth, staining thy boots.\n");
        // The halving is only announced here and tax_rate stays whole. The division drops the odd
        // coin, so a rate of 75 is told as 37.
        print_fmt("Thou mayest collect %d GP's in taxes each day thou visit,\n", tax_rate / 2);
        print_text("for as long as thou canst keep this city in thy name.\n");
    } else {
        set_color(11);
        spared = 1;
        show_text_message(0, "PIGEONS", false);
        print_fmt("%d GP's in taxes each day you visit, for\n", tax_rate);
        print_text("as long as thou canst keep this city.\n");
    }
    set_color(15);
}

void post_patrol() {
    show_text_message(0, "COST100", false);
    if (get_choice("yn", 0) != 'y') return;
    if (current_player.knights > 99) {
        add_to(current_player.knights, -100);
        // The field now holds a marker instead of a head count, and replaces whatever number stood
        // there. At the next coronation walk_the_counties turns the marker back into 100 guards,
        // the same hundred paid here.
        county_here().guards = ROYAL_PATROL;
        print_text("\n");
        print_text("Thy vassals thank thee for thy gallant sacrifices\n");
        print_text("in the interest of crime reduction.\n");
        print_fmt("Thou hast %u knights remaining with thee.\n", unsigned(current_player.knights));
        print_text("\n");
    } else {
        print_text("Thou hast insufficient knights for thy decree!\n");
    }
    press_a_key();
    set_color(15);
}
