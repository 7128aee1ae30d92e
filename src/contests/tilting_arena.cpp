// tilting_arena.cpp: Camelot's jousting field: the entry fee, nine house
// jousters of rising skill and purse, passes narrated from the joust file,
// twelve jousts a day and the day's end after five defeats in a row.
#include "contests/contests.h"

#include "term/term.h"
#include "world/calendar.h"
#include "world/players.h"

#include <cstdint>
#include <cstdio>
#include <string>

// Runs a caller's visit to the jousting field, from the gate screen to the last joust of the day.
// The entry point first turns away a caller whose jousts or defeats are used up, then loads the
// narration once and loops: an opponent is chosen, the fee taken, passes drawn at random until one
// rider falls, and the result paid or counted. The day's tally, losing streak and gold live in the
// shared player record, while the session object remembers only which form of the opponent list to
// show. A false result from a joust ends the visit at once.
const house_jouster HOUSE_JOUSTERS[9] = {
    {"Sir Galahad", 25, 1000}, {"Sir Launcelot", 23, 900}, {"Sir Gawain", 20, 750},
    {"Sir Richard", 18, 500},  {"Sir Pellinore", 16, 350}, {"Sir Tristan", 14, 225},
    {"Sir Mordred", 13, 150},  {"Don Quixote", 11, 100},   {"Sir Rodney", 10, 75},
};

contests_state contests_session;

void reset_contests_session() { contests_session = contests_state{}; }

namespace {

constexpr int JOUSTS_A_DAY = 12;
constexpr int DEFEATS_ALLOWED = 5;
// Bounds both the narration and the jousters' ranges: a range above 25 would let a draw index past
// the loaded lines.
constexpr int OUTCOMES = 25;
constexpr int32_t ENTRY_FEE = 25;

// Outcomes 0-2 unhorse the house knight, 3-7 are passes, 8 on unhorse the caller.
bool is_victory(int o) { return o < 3; }
// A pass settles nothing and is drawn again, so a range must exceed 8 for the house knight to be
// able to win.
bool is_pass(int o) { return o >= 3 && o <= 7; }

bool caller_is_monarch() { return current_player.flags & FLAG_MONARCH; }

// The joust file's 25 outcomes of two lines each, in order. A line is cut to
// 41 characters and keeps its line end; a short file leaves empty lines.
bool read_joust_file(std::string (&lines)[OUTCOMES * 2]) {
    // Binary mode leaves any CR in the data, so the loop below drops it itself.
    std::FILE* f = std::fopen((std::string(DATA_DIR) + "joust.tvl").c_str(), "rb");
    if (!f) return false;
    for (std::string& line : lines) {
        line.clear();
        int c;
        // Tells a blank line from the end of the file: a blank line becomes a bare line end, a
        // last line without one still gains it, and past the end the string stays empty.
        bool any = false;
        while ((c = std::fgetc(f)) != EOF && c != '\n') {
            any = true;
            // Characters beyond the 41st are still read but dropped, so a long line cannot spill
            // into the next and shift later outcomes.
            if (c != '\r' && line.size() < 41) line += char(c);
        }
        if (any || c == '\n') line += '\n';
    }
    std::fclose(f);
    return true;
}

void arena_gate() {
    clear_screen();
    set_color(12);
    center("WELCOME TO THE TILTING ARENA!");
    print_text("\n");
    set_color(10);
    show_text_message(1, "TILTING", false);
    print_text("\n");
    set_color(140);
    center("WARNING");
    set_color(14);
    center("The Alchemist-General hath determined that jousting");
    center("can be Hazardous to thy Health!");
    press_a_key();
    set_color(3);
}

// The choice of an opponent: his rank 1-9, or 0 to leave.
int choose_opponent() {
    player_record& p = current_player;
    for (;;) {
        if (contests_session.compact_listing) {
            print_fmt("Your Purse : %ld   Jousts Today : %d   Consecutive Defeats : %d\n", long(p.gold),
                      p.jousts_used, p.joust_losses);
            print_text("\n");
            print_text("Choose thy opponent 1-9 (0 to quit, ? for full listing)\n");
        } else {
            print_fmt("Thou hast in thine own purse %ld gold coins at present.\n", long(p.gold));
            print_text("\n");
            show_text_file((std::string(DATA_DIR) + "jousters.tvl").c_str());
        }
        print_text("\n\n");
        print_text("Enter thy opponent's rank (0 to end) ");
        int key = get_choice("0123456789?", 0);
        print_text("\n");
        if (key != '?') return key - '0';
        contests_session.compact_listing = false;
    }
}

void the_charge(const house_jouster& j) {
    clear_screen();
    // The fee is spelled out in this text, so it must change together with ENTRY_FEE.
    if (!caller_is_monarch()) print_text("Thy purse hast been lightened by 25 Gold Pieces.\n");
    print_fmt("May God be with thee %s!\n", player_title(current_player).text);
    print_text("\n");
    set_color(14);
    center("Thou hast flung the gauntlet!\n");
    set_color(15);
    print_text("\n");
    print_fmt("%s has selected his lance and\n", j.name);
    print_text("awaits your signal from the other end\n");
    print_text("of the lists.  You give the sign, and\n");
    print_text("spur your charger to the gallop...\n");
    print_text("\n");
}

// Passes until one rider is down; the decisive outcome.
int run_passes(const house_jouster& j, const std::string (&lines)[OUTCOMES * 2]) {
    for (;;) {
        // Outcomes 0-2 win whatever the range, so a smaller range means better odds. With even
        // draws from 0 up to range - 1, range 10 leaves 3 wins against 2 defeats, range 25 leaves
        // 3 against 17.
        int o = random_below(j.range);
        // Each outcome owns two neighbouring lines: outcome 8 prints entries 16 and 17.
        print_text(lines[o * 2].c_str());
        print_text(lines[o * 2 + 1].c_str());
        print_text("\n");
        if (!is_pass(o)) return o;
        press_a_key();
        set_color(15);
    }
}

// One joust against the jouster of `rank`; false when the arena closes.
bool joust(int rank, const std::string (&lines)[OUTCOMES * 2]) {
    player_record& p = current_player;
    const house_jouster& j = HOUSE_JOUSTERS[rank - 1];
    contests_session.compact_listing = true;
    if (!caller_is_monarch()) {
        if (p.gold < ENTRY_FEE) {
            rogue_rebuke();
            press_a_key();
            return false;
        }
        add_to(p.gold, -ENTRY_FEE);
    }
    the_charge(j);
    int o = run_passes(j, lines);
    print_text("\n");
    if (is_victory(o)) {
        set_color(10);
        p.joust_losses = 0;
        center_fmt("THOU HAST DEFEATED %s!", j.name);
        center("Great Honor is Upon Thee");
        center_fmt("(Not to mention a purse of %d Gold Coins!)", int(j.prize));
        // A purse at its very top stays there rather than wrapping into debt.
        add_to(p.gold, j.prize);
    } else {
        set_color(9);
        add_to(p.joust_losses, 1);
        center_fmt("Thou hast been defeated %s!", player_title(p).text);
        center("I hope thine injuries are minor.");
    }
    if (p.joust_losses > 1) center_fmt("Thou hast suffered %d losses in succession.", p.joust_losses);
    if (p.joust_losses >= DEFEATS_ALLOWED) {
        center("and that is all thou art allowed.");
        center_fmt("Fare thee well %s.", player_title(p).text);
        // The rest of the day's jousts are forfeit: the arena stays shut till tomorrow.
        p.jousts_used = JOUSTS_A_DAY;
        press_a_key();
        return false;
    }
    press_a_key();
    add_to(p.jousts_used, 1);
    return true;
}

}  // namespace

void tilting_arena() {
    player_record& p = current_player;
    arena_gate();
    if (p.jousts_used >= JOUSTS_A_DAY) {
        print_text("\n");
        center("Thou hast used all of thy jousts today");
        center("and hast won great honor.  But thy");
        center("opponents are weary and need rest.");
        press_a_key();
        return;
    }
    if (p.joust_losses >= DEFEATS_ALLOWED) {
        print_text("Thou hast suffered five consecutive defeats\n");
        print_text("today, and cannot joust until thy wounds heal.\n");
        press_a_key();
        return;
    }
    std::string lines[OUTCOMES * 2];
    if (!read_joust_file(lines)) {
        log_open_failure("JOUST.TVL");
        print_text("\n");
        print_text("The heralds are abashed: the lists are flooded and the horses\n");
        print_text("have gone lame.  Come back another day, when the field is dry.\n");
        press_a_key();
        return;
    }
    while (p.jousts_used < JOUSTS_A_DAY) {
        clear_screen();
        print_text("\n");
        set_color(14);
        center("Welcome to the Camelot Tilting Field");
        print_text("\n");
        if (!contests_session.compact_listing) {
            set_color(3);
            show_text_message(0, "HEROES", false);
            if (caller_is_monarch()) print_text("No charge for you, Your Majesty.  This is an honor!\n");
        }
        int rank = choose_opponent();
        if (rank == 0) return;
        if (!joust(rank, lines)) return;
    }
    print_text("\n");
    set_color(15);
    center("Thou hast used thy twelve jousts today");
    center("and hast won great honor.  But thy");
    center("opponents grow weary now and need rest.");
    press_a_key();
}
