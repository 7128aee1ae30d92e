// pigeons.cpp: the carrier pigeons that wait for a caller at his arrival:
// shown, saved or deleted; public notices a week old and pigeons a month old
// fall out of the file when it is next rewritten.
#include "messages/messages.h"

#include "call/call.h"
#include "messages/record_file.h"
#include "platform/platform.h"
#include "term/term.h"
#include "world/calendar.h"
#include "world/players.h"

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string upper(const char* s) {
    std::string out(s);
    for (char& c : out) c = char(std::toupper((unsigned char)c));
    return out;
}

// The body of a pigeon under its heading: four centred lines, the sender.
void show_body(const message_record& m, const char* heading) {
    center(heading);
    print_text("\n");
    for (const auto& line : m.lines) center(line);
    print_text("\n");
    char from[64];
    std::snprintf(from, sizeof from, "          %s", m.sender);
    center(from);
    print_text("\n");
}

// A pigeon is addressed to the title the caller holds now, or to the other
// he may have held: a King still gets what was sent to him as a Lord.
bool addressed_to_caller(const std::string& recipient) {
    bool male = current_player.flags & FLAG_MALE;
    std::string name = current_player.game_name;
    std::string mine = std::string(player_title_word) + " " + name;
    std::string other;
    if (is_monarch(current_player))
        other = (male ? "Lord " : "Lady ") + name;
    else
        other = (male ? "King " : "Queen ") + name;
    return recipient == upper(mine.c_str()) || recipient == "MY SUBJECTS" ||
           recipient == "PUBLIC NOTICE" || recipient == upper(other.c_str());
}

// The sysop or the addressee keeps a pigeon or strikes it; answers the choice.
int save_or_delete(bool notice, int age, bool& changed) {
    print_text("(S)ave or (D)elete?  ");
    int choice = get_choice("sd", 0);
    print_text("\n");
    if (choice == 'd') {
        print_text("\n");
        print_text("Message deleted.\n");
        changed = true;
        return choice;
    }
    if (notice && age > 7) {
        show_text_message(0, "JUSTAWEEK", false);
    } else if (age < 31) {
        show_text_message(0, "JUSTAMONTH", false);
        if (door.is_sysop) print_text("PUBLIC NOTICES can be saved only 1 week.\n");
    } else {
        show_text_message(0, "TOOOLD", false);
    }
    press_a_key();
    return choice;
}

// Shows one pigeon meant for the caller and lets him deal with it.
int deliver(const message_record& m, int age, bool& changed) {
    std::string recipient = upper(m.recipient);
    bool notice = recipient == "PUBLIC NOTICE";
    bool to_subjects = recipient == "MY SUBJECTS";
    print_text("\n");
    char heading[96];
    if (!notice) {
        center("*** A CARRIER PIGEON HATH ARRIVED ***");
        print_text("\n");
        print_text("\n");
        std::snprintf(heading, sizeof heading, "To : %s    Date : %s", m.recipient, m.date);
    } else {
        std::snprintf(heading, sizeof heading, "%s  %s", m.recipient, m.date);
    }
    show_body(m, heading);
    bool monarch_reads = is_monarch(current_player);
    if (to_subjects && !monarch_reads) press_a_key();
    set_color(15);
    if (!monarch_reads && to_subjects) return 0;
    if (!notice || door.is_sysop) return save_or_delete(notice, age, changed);
    press_a_key();
    return 0;
}

}  // namespace

void show_message(const message_record& m) {
    char heading[96];
    std::snprintf(heading, sizeof heading, "%s  %s", m.recipient, m.date);
    show_body(m, heading);
}

void read_messages() {
    std::string path = std::string(DATA_DIR) + "messages.tvl";
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return;
    std::vector<message_record> records;
    message_record m;
    while (read_message(f, m)) records.push_back(m);
    std::fclose(f);
    if (records.empty()) {
        platform_remove(path);
        return;
    }
    int now = day_number(today);
    bool changed = false;
    std::string kept;
    for (const message_record& r : records) {
        int age = now - day_number(r.date);
        set_color(15);
        std::string recipient = upper(r.recipient);
        int choice = 0;
        if (addressed_to_caller(recipient)) choice = deliver(r, age, changed);
        // A week is all a public notice gets, whoever happens to be reading.
        if (recipient == "PUBLIC NOTICE" && age > 7) {
            choice = 'd';
            changed = true;
        }
        if (choice != 'd' && age < 31) kept += message_bytes(r);
    }
    if (changed) replace_by_copy(path, std::string(DATA_DIR) + "messages.new", kept);
}
