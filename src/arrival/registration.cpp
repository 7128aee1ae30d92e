// registration.cpp: the royal scribe enrols a newcomer: citizenship, Lord or
// Lady, a name for the kingdom, and what his terminal can show.
#include "arrival/arrival.h"

#include "call/call.h"
#include "justice/justice.h"
#include "term/kit.h"
#include "term/letters.h"
#include "term/term.h"
#include "world/players.h"
#include "world/world_files.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

void centre_known_as(const char* word, const char* name) {
    char line[96];
    // A line longer than 95 characters is cut to fit.
    std::snprintf(line, sizeof line, "%s %s", word, name);
    center(line);
}

// "Lord" or "Lady", asked until one of them is given; answers the title word.
std::string ask_title() {
    print_text("\n");
    set_color(10);
    print_text("Taking you by the elbow, he escorts you out of earshot from the guards.\n");
    print_text("'Prithee, your Grace,' he blurts softly in embarrassment,  'excuse\n");
    print_text("my failing sight, 'but which art thou, a ");
    set_color(14);
    print_text("Lord ");
    set_color(10);
    print_text("or a ");
    set_color(14);
    print_text("Lady");
    set_color(10);
    print_text("?'\n                  ");
    for (;;) {
        // Cleared on each pass, with room for four letters and the terminator. Both answers have
        // four letters, and to_upper lets "lord" count as LORD.
        char word[5] = {};
        input_line(word, 4);
        to_upper(word);
        // register_new_player compares this exact spelling to decide the sex in the record, so the
        // two must change together.
        if (std::strcmp(word, "LORD") == 0) return "Lord";
        if (std::strcmp(word, "LADY") == 0) return "Lady";
        print_text("Eh?  My ears must be going bad as well.  Pray tell me again.\n");
        print_text("\n");
    }
}

// An alias, asked until the caller confirms one of three characters or more.
std::string ask_alias(const std::string& word) {
    for (;;) {
        show_text_message(0, "ENTERNAME", false);
        char typed[31] = {};
        input_line(typed, 30);
        // Controls go first, so that blanks standing behind one are trimmed too. The length is
        // judged on what remains: "  Al " becomes "Al", two characters, and the prompt comes
        // again.
        std::string candidate = trim_both(strip_controls(typed));
        print_text("\n");
        if (candidate.size() < 3) continue;
        center("Very well, in this kingdom thou shalt be known as");
        set_color(14);
        print_text("\n");
        centre_known_as(word.c_str(), candidate.c_str());
        print_text("\n");
        set_color(15);
        print_text("Art thou satisfied with this name, thy Grace? (Y/N) ");
        int answer = get_choice("YyNn", 'y');
        print_text("\n");
        if (answer == 'y') return candidate;
    }
}

// Compares exactly, case included. During registration player_count holds only the other players,
// so the loop covers just the filled slots of players.
bool name_taken(const std::string& name) {
    for (int i = 0; i < player_count; ++i)
        if (name == players[i].game_name) return true;
    return false;
}

// The name he will bear: his BBS name or an alias, never one already borne.
std::string choose_game_name(const std::string& word) {
    for (;;) {
        // Unless he takes an alias, his kingdom name is his BBS name in plain
        // letters, as every name typed in the kingdom is.
        std::string candidate = trim_both(readable_name(door.user_name, false));
        bool alias = candidate.size() <= 2;
        if (!alias) {
            print_text("Wouldst thou prefer an alias in our kingdom? (y/N) ");
            alias = get_choice("YyNn", 'n') == 'y';
        } else {
            print_text("Thy name is too brief, we must have at least three characters!\n");
        }
        print_text("\n");
        if (alias) candidate = ask_alias(word);
        // An '@' would make his pigeons read as sent from a far board of the league.
        if (candidate.size() >= 3 && !name_taken(candidate) && candidate.find('@') == std::string::npos) {
            print_text("\n");
            return candidate;
        }
        print_text("\n\nSorry, that name is unacceptable.  Try again!\n");
        if (readable_name(door.user_name, false).size() < 3) print_text("This time use more than two characters!\n");
        print_text("\n");
    }
}

}  // namespace

void register_new_player() {
    world_session.saving_blocked = true;
    if (player_count >= MAX_PLAYERS) {
        show_text_message(0, "SORRY", false);
        sysop_log("Torvasken! full, new player turned away.");
        press_a_key();
        quit_door();
    }
    sysop_log("New player in Torvasken!");
    clear_screen();
    print_text("\n");
    print_text("\n");
    show_text_message(1, "SCRIBENER", false);
    int key = get_key_echo();
    if (key != 'y' && key != 'Y') {
        sysop_log("Refused citizenship.");
        quit_door();
    }
    std::string word = ask_title();
    bool male = word == "Lord";
    std::strcpy(player_title_word, word.c_str());
    print_text("\n");
    print_text("Very well, in the scrolls of our kingdom thou shalt be known as\n");
    set_color(14);
    print_text("\n");
    centre_known_as(word.c_str(), readable_name(door.user_name, door.ansi).c_str());
    set_color(15);
    print_text("\n");

    std::string game_name = choose_game_name(word);
    sysop_log(game_name.c_str());
    print_text("\nCanst thou interpret the cryptic writings of ANSI?  (Y/N) ");
    door.ansi = get_choice("YyNn", 'y') == 'y';
    print_text("\n");
    print_text("And canst thy crystal ball display 80 characters per line?  (Y/N) ");
    bool narrow = get_choice("YyNn", 'y') == 'n';
    init_new_player(current_player, door.user_name, game_name.c_str(), door.ansi, narrow, male);
    print_text("\n");
    justice_session.hearing_done = true;
    world_session.saving_blocked = false;
}
