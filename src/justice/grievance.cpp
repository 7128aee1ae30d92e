// grievance.cpp: a Lord or Lady in Camelot accuses another before the crown:
// the guard at the door, the name of the accused, the statement and the case
// put on the docket.
#include "justice/justice.h"

#include "call/call.h"
#include "world/record_file.h"
#include "term/kit.h"
#include "term/term.h"
#include "world/calendar.h"
#include "world/players.h"
#include "world/record_io.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {


std::string docket_path() { return std::string(DATA_DIR) + "docket.tvl"; }

bool is_lady(const char* title) { return std::strncmp(title, "Lady ", 5) == 0; }

// The guard turns away a caller when the court is full or he already waits
// on a case of his own. True when he was turned away.
bool turned_away(const std::vector<docket_record>& cases, const char* title) {
    if (cases.size() >= size_t(DOCKET_LIMIT)) {
        show_text_message(0, "OLDGUARD", false);
        set_color(13);
        print_text("\n");
        print_fmt("Alas, m'%s, there are too many wrongdoers awaiting judgement.\n", player_title_word);
        print_fmt("%s cannot grant thee an audience today.\n", monarch_name);
        print_text("Perhaps thou wouldst have better luck upon the morrow.\n");
        set_color(15);
        press_a_key();
        return true;
    }
    for (const docket_record& d : cases) {
        if (std::strcmp(d.accuser, title) != 0) continue;
        print_text("\n");
        show_text_message(0, "OLDGUARD", false);
        set_color(14);
        print_text("\n");
        show_text_message(0, "WHINER", false);
        press_a_key();
        set_color(15);
        return true;
    }
    return false;
}

// The accused's title and name, asked until it names a Lord or a Lady; empty
// when the caller gives up.
std::string ask_accused() {
    for (;;) {
        char typed[37] = {};
        input_line(typed, 36);
        std::string name = strip_controls(typed);
        if (name.empty()) return name;
        std::string head = name.substr(0, 5);
        for (char& c : head) c = char(std::toupper((unsigned char)c));
        if (head == "LORD " || head == "LADY ") return name;
        set_color(13);
        print_text("Only a LORD or LADY can be tried in this court!  Try again!");
        print_text("\n");
        set_color(15);
    }
}

// A caller who accuses himself is thrown out of the court, his purse to the
// crown and his day's moves and jousts spent. Ends the call.
[[noreturn]] void thrown_out(const char* title) {
    bool lady = is_lady(title);
    print_text("\n\n\n");
    set_color(13);
    center("WHAT!!!  Thou accuseth THYSELF of a CRIME?  GUARDS!  Remove this");
    center_fmt("imbecile from the court and relieve %s of %s purse!", lady ? "her" : "him", lady ? "her" : "his");
    center_fmt("Then remove %s from my kingdom for the rest of the day!", lady ? "her" : "him");
    set_color(15);
    print_text("\n");
    current_player.moves_used = 20;
    current_player.jousts_used = 12;
    add_to(the_monarch().gold, current_player.gold);
    current_player.gold = 0;
    press_a_key();
    end_call();
}

// The four lines of the accusation, asked until the caller approves them;
// false when he loses courage (EXIT on a line of its own).
bool ask_statement(char (&lines)[4][76]) {
    for (;;) {
        print_text("\n\n");
        center("Now state thy grievance.  Remember, no more than 4 lines of 75 characters!");
        center("Type EXIT in capitals at the beginning of the line if thou losest courage!");
        print_text("\n");
        for (int i = 0; i < 4; ++i) {
            print_fmt("%c: ", '1' + i);
            char typed[76] = {};
            input_line(typed, 75);
            std::string line = strip_controls(typed);
            set_field(lines[i], sizeof lines[i], line.c_str());
            print_text("\n");
            std::string upper = line;
            for (char& c : upper) c = char(std::toupper((unsigned char)c));
            if (upper == "EXIT") {
                print_text("\n\n");
                show_text_message(0, "SHAMED", false);
                press_a_key();
                return false;
            }
        }
        print_text("\n");
        print_text("Here is thy accusation to review :\n");
        for (const auto& line : lines) center(line);
        print_text("              Is this okay? ");
        if (get_choice("yn", 0) == 'y') return true;
    }
}

void put_on_docket(const std::string& accused, const char* title, const char (&lines)[4][76]) {
    docket_record d{};
    d.stage_day = day_number(today);
    d.vote_day = -1;
    set_field(d.accused, sizeof d.accused, accused.c_str());
    set_field(d.accuser, sizeof d.accuser, title);
    std::memcpy(d.accusation, lines, sizeof d.accusation);
    std::strcpy(d.prosecution[0], "pending");
    std::strcpy(d.defence[0], "pending");
    print_text("\n");
    // The docket cannot be written: the court is closed to all, as when it
    // could not be opened.
    if (!append_record(docket_path(), DOCKET_RECORD_SIZE, docket_bytes(d))) {
        log_open_failure("docket.tvl");
        quit_door();
    }
}

}  // namespace

void file_grievance() {
    clear_screen();
    print_text("\n");
    center_fmt("You attend the court of %s clad in finery", monarch_name);
    center_fmt("and looking quite resplendent!  You demand an audience with the %s.", monarch_title);
    print_text("\n");
    // The court's door: the docket is opened (and made) before anything is asked.
    if (!append_record(docket_path(), DOCKET_RECORD_SIZE, "")) {
        log_open_failure("docket.tvl");
        quit_door();
    }
    std::string title = player_title(current_player).text;
    if (turned_away(read_docket_file(), title.c_str())) return;

    set_color(10);
    show_text_message(1, "HALL", false);
    set_color(13);
    show_text_message(1, "GRIPE", true);
    set_color(15);
    std::string accused = ask_accused();
    if (accused.empty()) return;
    // Naming himself is the caller's own folly, whatever letters he types.
    if (equal_nocase(accused.c_str(), title.c_str())) thrown_out(title.c_str());
    if (!find_noble(accused.c_str(), true)) {
        set_color(13);
        show_text_message(0, "NOSUCH", false);
        set_color(15);
        print_text("\n");
        center("You are dragged out of the hall, your fine cloak becoming soiled and worn.\n");
        press_a_key();
        return;
    }
    char lines[4][76] = {};
    if (!ask_statement(lines)) return;
    put_on_docket(accused, title.c_str(), lines);
    print_text("\n");
    set_color(13);
    center("I will consider thy grievance during my next visit!  Now away with thee!");
    print_text("\n");
    set_color(15);
    print_fmt("You %s deeply and are escorted courteously but promptly from the\n",
              is_lady(title.c_str()) ? "curtsy" : "bow");
    show_text_message(0, "MUTTERING", false);
    print_text("\n");
    press_a_key();
}
