// thieves_den.cpp: the alley behind the tavern where ruffians are hired against
// a rival: a band of highwaymen or a cutpurse, and the contract they take.
#include "intrigue/intrigue.h"

#include "call/call.h"
#include "platform/clock.h"
#include "term/kit.h"
#include "term/term.h"
#include "world/calendar.h"
#include "world/players.h"
#include "world/record_file.h"
#include "world/thugs.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int32_t HIGHWAYMAN_FEE = 75;
constexpr int32_t CUTPURSE_FEE = 200;

// A number typed on a line of at most `max` characters, kept to a signed byte
// as the den's ruffians count: anything that is no number reads as 0.
int8_t typed_byte(int max) { return int8_t(read_number(max, true)); }

// What a caller types for another to read or to be matched against loses its
// terminal controls, as a pigeon's lines do.
std::string typed_text(int max) {
    char line[96];
    input_line(line, max);
    return strip_controls(line);
}

void back_out(const char* why_annoyed) {
    print_text("\n");
    print_text("You back carefully toward the exit of the alley, wary of the bandits who\n");
    print_text(why_annoyed);
    press_a_key();
}

void hire_highwaymen() {
    show_text_message(0, "RUFFIANS", true);
    print_text("\n");
    set_color(14);
    show_text_message(1, "HIRETHUGS", true);
    print_text("\n");
    int n;
    for (;;) {
        print_text("How many highwaymen wouldst thou hire at 75 coins apiece?  ");
        n = typed_byte(2);
        if (n < 0) {
            jest_reply();
            continue;
        }
        if (n <= 15) break;
    }
    if (n == 0) {
        back_out("are quite annoyed for having been disturbed unnecessarily.\n");
        return;
    }
    if (n * HIGHWAYMAN_FEE > current_player.gold) {
        rogue_rebuke();
        press_a_key();
        return;
    }
    // The fee changes hands with the contract (write_contract), not before the
    // questions: a call that ends between them has paid for nothing.
    print_text("\n");
    set_color(3);
    print_text("The biggest, ugliest ruffian counts the money carefully, then turns to you.\n");
    set_color(14);
    print_fmt("\"Whom doesest thou wisht done in, m'%s?  ", player_title_word);
    print_text("Don't give me their title, we SPIT on titles!\", he snarls.   ");
    std::string name = typed_text(30);
    print_text("\n");
    set_color(3);
    int8_t moves[2];
    write_contract(n, name.c_str(), moves);
}

void hire_cutpurse() {
    print_text("\n");
    show_text_message(0, "HIREATHIEF", false);
    print_fmt("cutpurse would escape harm.  The scoundrel is interested.  \"M'%s,\n", player_title_word);
    show_text_message(0, "THIEFACCEPTS", false);
    set_color(14);
    print_fmt("Dost thou accept, m'%s?  ", player_title_word);
    if (get_choice("yn", 0) == 'n') {
        back_out("are quite annoyed at having been disturbed unnecessarily.\n");
        return;
    }
    if (current_player.gold < CUTPURSE_FEE) {
        rogue_rebuke();
        press_a_key();
        return;
    }
    print_text("\n");
    center("Who is this nobleperson thou wouldst have me seek out?");
    center("Do not list their title of Lord or Lady, lest I lose my nerve.");
    print_text("     ");
    std::string name = typed_text(31);
    int8_t moves[2];
    if (!write_contract(0, name.c_str(), moves)) return;
    print_text("\n");
    print_text("If my quarry is in Camelot or has left Torvasken! by my second attempt,\n");
    print_text("discretion may require that I not send a message reporting my failure.\n");
    print_text("\n");
    press_a_key();
}

// The index in `players` of the other noble called `name` (case aside), or -1.
int find_victim(const char* name) {
    for (int i = 0; i < player_count - 1; ++i)
        if (equal_nocase(players[i].game_name, name)) return i;
    return -1;
}

}  // namespace

void thieves_den() {
    clear_screen();
    set_color(3);
    show_text_message(1, "THUGS", false);
    print_text("\nWhich way dost thou choose?  (L)eft, (R)ight, or (E)xit? : ");
    int way = get_choice("lre", 'e');
    print_text("\n");
    if (way == 'l')
        hire_highwaymen();
    else if (way == 'r')
        hire_cutpurse();
}

bool write_contract(int band_size, const char* typed_name, int8_t moves[2]) {
    int32_t fee = band_size > 0 ? band_size * HIGHWAYMAN_FEE : CUTPURSE_FEE;
    int who = find_victim(typed_name);
    if (who < 0) {
        print_text("\n");
        print_text("There is no such person, but I will keep half the money for my trouble!");
        // Half of 75 a man, the odd half coin kept: 3 men bring back 112.
        add_to(current_player.gold, -(int64_t(fee) - (band_size > 0 ? band_size * HIGHWAYMAN_FEE / 2 : CUTPURSE_FEE / 2)));
        press_a_key();
        return false;
    }
    if (players[who].flags & FLAG_MONARCH) {
        print_text("\n");
        print_text("Away with thee!  Think I be foolish enough to move against royalty?");
        print_text("He throws your money back at you and disappears down the alley.");
        press_a_key();
        return false;
    }
    thug_record t{};
    std::strcpy(t.victim, players[who].game_name);
    std::snprintf(t.hirer, sizeof t.hirer, "%s", player_title(current_player).text);
    std::string words = choose_strike_moves(moves);
    std::snprintf(t.parting_words, sizeof t.parting_words, "%s", words.c_str());
    t.strike_moves[0] = moves[0];
    t.strike_moves[1] = moves[1];
    std::snprintf(t.hired_on, sizeof t.hired_on, "%s", today);
    t.kind = band_size > 0 ? 't' : 'c';
    t.band_size = int16_t(band_size);
    std::string bytes;
    put_thug_record(bytes, t);
    // The fee is paid in the same step as the contract goes on file, so the
    // call's save keeps both or neither; a contract that cannot be written
    // costs nothing.
    if (append_record(std::string(DATA_DIR) + "thugs.tvl", THUG_RECORD_SIZE, bytes))
        add_to(current_player.gold, -int64_t(fee));
    else
        log_open_failure("thugs.tvl");
    return true;
}

std::string choose_strike_moves(int8_t moves[2]) {
    print_text("I shall make two attempts, if necessary, to defeat thine enemy.\n");
    for (int k = 1; k <= 2; ++k) {
        for (;;) {
            print_fmt("Select the move for attempt #%d?  ", k);
            int m = typed_byte(2);
            if (m < 1) {
                jest_reply();
                continue;
            }
            if (m < 3) {
                print_text("Uh-uhnh!  Not enough time to sober up before battle!  Try again.\n");
                continue;
            }
            bool valid = k == 1 ? m <= 19 : (m > moves[0] && m <= 20);
            if (valid) {
                moves[k - 1] = int8_t(m);
                break;
            }
        }
    }
    print_text("\n");
    show_text_message(0, "WHATMSG", false);
    std::string words = typed_text(75);
    print_text("So be it!\n");
    platform_pause_ms(2000);
    return words;
}
