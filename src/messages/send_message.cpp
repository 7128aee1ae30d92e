// send_message.cpp: writing a carrier pigeon from Camelot, and the notices an
// abdicating monarch leaves behind.
#include "messages/messages.h"

#include "call/call.h"
#include "term/kit.h"
#include "term/term.h"
#include "world/calendar.h"
#include "world/players.h"

#include <cstdio>
#include <cstring>
#include <string>

// Turns what the caller types into a message record and hands it to one of two carriers.
// send_message lets compose fill the record and a board number; board 0 goes to post_message, a
// positive one to distant_pigeons. That pointer also switches the distant post on: while it is
// null, distant_board answers 0 for any name, so a positive board, and with it the call to send,
// needs the pointer set. post_abdication_notice skips the questions and posts two ready-written
// records.
const distant_post* distant_pigeons = nullptr;

namespace {

// The format must hold exactly one %s and no other conversion; a result over 127 characters is
// cut.
void centre_fmt(const char* format, const char* value) {
    char line[128];
    std::snprintf(line, sizeof line, format, value);
    center(line);
}

void ask_addressee() {
    clear_screen();
    print_text("\n");
    print_text("\n");
    print_text("\n");
    set_color(14);
    centre_fmt("To whom dost thou wish to send a message, my %s?", player_title_word);
    set_color(10);
    center("Enter the name exactly as it appears in the game.");
    center("Do not forget to use LORD or LADY before the name.");
    set_color(13);
    // These lines are only hints; compose tests the same rights again once a name is typed.
    if (is_monarch(current_player)) center("Your Majesty, enter   MY SUBJECTS  to address all players");
    if (door.is_sysop) center("As Sysop, you may enter  PUBLIC NOTICE  to address all players");
    if (distant_pigeons) center("For a noble of a distant kingdom, enter  NAME@KINGDOM");
    set_color(14);
    center("(Type    QUIT    to return to the menu)");
    set_color(15);
}

// Expects the name in upper case already, and compares it whole with each title. The last place is
// not searched: with player_count 5, places 0 to 3 are.
bool is_another_player(const std::string& name) {
    for (int i = 0; i < player_count - 1; ++i) {
        std::string title = player_title(players[i]).text;
        to_upper(title.data());
        if (title == name) return true;
    }
    return false;
}

// NAME@BOARD, when the league carries pigeons: the board it names, or -1
// (with the refusal shown) when the league has no such kingdom; 0 for a
// noble of this kingdom, written with or without its own board. The name is left in front of the @.
int distant_board(std::string& name) {
    // The last @ divides the text: "LORD BORS@AVALON" looks up AVALON and leaves LORD BORS. The
    // board is looked up before the name is cut, since the cut discards it.
    size_t at = name.rfind('@');
    if (!distant_pigeons || at == std::string::npos) return 0;
    int board = distant_pigeons->find_board(trim_both(name.substr(at + 1)).c_str());
    name = trim_both(name.substr(0, at));
    if (board >= 0) return board;
    print_text("There is no such kingdom in the league.\n");
    press_a_key();
    return -1;
}

// The addressee and the four lines, read until the caller approves them.
// False when he goes back to the menu. What he types is stored without
// control characters: others' terminals will show it.
bool compose(message_record& m, int& board) {
    for (;;) {
        ask_addressee();
        char typed[37] = {};
        input_line(typed, 36);
        std::string name = trim_both(strip_controls(typed));
        to_upper(name.data());
        // An empty line ends here too, being no longer than three characters.
        if (name.size() <= 3 || name == "QUIT") return false;
        board = distant_board(name);
        // The length is tested again because the cut may leave too little: "AB@AVALON" passes the
        // first test with nine characters but leaves two.
        if (board < 0 || (board > 0 && name.size() <= 3)) return false;
        bool subjects = name == "MY SUBJECTS", notice = name == "PUBLIC NOTICE";
        // A distant kingdom's crowd is not this crown's to address.
        if (board > 0 && (subjects || notice)) {
            print_text("There is no such person in the kingdom.\n");
            press_a_key();
            return false;
        }
        if (subjects && !is_monarch(current_player)) {
            set_color(11);
            print_text("Only the king can do that!\n");
            press_a_key();
            continue;
        }
        if (notice && !door.is_sysop) {
            set_color(11);
            print_text("Only the sysop can do that!\n");
            press_a_key();
            continue;
        }
        // Only a name for this kingdom is looked up among the players; a distant one goes on
        // unchecked.
        if (board == 0 && !subjects && !notice && !is_another_player(name)) {
            print_text("There is no such person in the kingdom.\n");
            press_a_key();
            return false;
        }
        // Each round starts from a blank record, so nothing of a rejected draft stays in it.
        m = message_record{};
        set_recipient(m, name.c_str());
        set_color(9);
        show_text_message(0, "ENTERIT", true);
        set_color(15);
        print_text("\n");
        set_date(m, today);
        set_sender(m, player_title(current_player).text);
        for (int i = 0; i < 4; ++i) {
            print_fmt("Enter line %d : ", i + 1);
            char line[41] = {};
            input_line(line, 40);
            set_line(m, i, strip_controls(line).c_str());
        }
        print_text("\n");
        centre_fmt("Here is thy message to review, m'%s:", player_title_word);
        print_text("\n");
        show_message(m);
        print_text("\n");
        centre_fmt("Is this alright, my %s?", player_title_word);
        // Any answer but yes goes back to the addressee, and all four lines are typed anew.
        if (get_choice("yn", 0) == 'y') return true;
    }
}

}  // namespace

void send_message() {
    message_record m;
    int board = 0;
    if (!compose(m, board)) return;
    print_text("\n");
    // A pigeon is said to fly only once it is on file.
    if (board == 0 && post_message(m)) {
        center("The carrier pigeon is on its way.");
    } else if (board != 0 && distant_pigeons->send(board, m)) {
        center("The carrier pigeon shall fly to the distant kingdom tonight.");
    } else {
        if (board != 0) log_open_failure("league/pigeons.tvl");
        center("Alas, the pigeon loft is shut; thy pigeon cannot fly.");
    }
    press_a_key();
}

// Call it once monarch_name and monarch_title already belong to the heir, while current_player is
// still the one abdicating: the texts and the sender are taken from them as they stand.
void post_abdication_notice() {
    print_text("The following message hast been posted:\n");
    std::string sender = player_title(current_player).text;
    message_record to_heir{};
    set_recipient(to_heir, monarch_name);
    set_date(to_heir, today);
    set_line(to_heir, 0, "I have abdicated my throne to thee!");
    set_line(to_heir, 1, "Thy guards have marched from thy former");
    set_line(to_heir, 2, "cities to serve thee in Camelot.  Be");
    set_line(to_heir, 3, "thou a just and wise ruler.");
    set_sender(to_heir, sender.c_str());
    post_message(to_heir);

    message_record notice{};
    char line[64];
    set_recipient(notice, "PUBLIC NOTICE");
    set_date(notice, today);
    set_line(notice, 0, "I have abdicated my throne!  Thy ruler");
    std::snprintf(line, sizeof line, "is %s.", monarch_name);
    set_line(notice, 1, line);
    std::snprintf(line, sizeof line, "LONG LIVE the new %s!", monarch_title);
    set_line(notice, 2, line);
    set_line(notice, 3, "All crimes and fines are pardoned!");
    set_sender(notice, sender.c_str());
    post_message(notice);
    // Only the public notice is shown; the letter to the heir is posted without appearing on the
    // screen.
    show_message(notice);
    print_text("\n");
    press_a_key();
}
