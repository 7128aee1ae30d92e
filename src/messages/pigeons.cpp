// pigeons.cpp: the carrier pigeons that wait for a caller at his arrival:
// shown, saved or deleted; public notices a week old and pigeons a month old
// fall out of the file when it is next rewritten.
#include "messages/messages.h"

#include "call/call.h"
#include "platform/files.h"
#include "term/term.h"
#include "world/calendar.h"
#include "world/players.h"
#include "world/record_file.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A recipient as pigeons are compared: in upper case, cut to the field.
struct upper_name {
    char text[64];
};

upper_name upper(const char* s) {
    upper_name out{};
    size_t n = 0;
    for (; s[n] && n + 1 < sizeof out.text; ++n) out.text[n] = char(std::toupper((unsigned char)s[n]));
    out.text[n] = '\0';
    return out;
}

bool is(const upper_name& name, const char* text) { return std::strcmp(name.text, text) == 0; }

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
// he may have held: a King still gets what was sent to him as a Lord. Both are
// put in upper case once for the whole reading.
struct caller_titles {
    upper_name mine, other;
};

caller_titles titles_of_caller() {
    bool male = current_player.flags & FLAG_MALE;
    const char* other_word = is_monarch(current_player) ? (male ? "Lord" : "Lady") : (male ? "King" : "Queen");
    char title[64];
    caller_titles out;
    std::snprintf(title, sizeof title, "%s %s", player_title_word, current_player.game_name);
    out.mine = upper(title);
    std::snprintf(title, sizeof title, "%s %s", other_word, current_player.game_name);
    out.other = upper(title);
    return out;
}

bool addressed_to(const caller_titles& caller, const upper_name& recipient) {
    return is(recipient, caller.mine.text) || is(recipient, "MY SUBJECTS") || is(recipient, "PUBLIC NOTICE") ||
           is(recipient, caller.other.text);
}

// A week is all a public notice gets, whoever happens to be reading.
bool stale_notice(const upper_name& recipient, int age) { return is(recipient, "PUBLIC NOTICE") && age > 7; }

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
int deliver(const message_record& m, const upper_name& recipient, int age, bool& changed) {
    bool notice = is(recipient, "PUBLIC NOTICE");
    bool to_subjects = is(recipient, "MY SUBJECTS");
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

// The reading goes through the file once, a record at a time, and holds only
// the places of the pigeons the caller struck; when anything went, a second
// pass copies the rest through a fixed buffer. So a loft of any size costs
// the same memory.
int far_notices_at_login = -1;

void read_messages() {
    std::string path = std::string(DATA_DIR) + "messages.tvl";
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return;
    caller_titles caller = titles_of_caller();
    int now = day_number(today);
    bool changed = false;
    long count = 0;
    std::vector<long> struck;   // places the caller deleted, in file order
    long far_shown = 0, far_unshown = 0;
    message_record m;
    for (; read_message(f, m); ++count) {
        int age = now - day_number(m.date);
        upper_name recipient = upper(m.recipient);
        int choice = 0;
        // However many notices the distant kingdoms post, a login shows a few.
        bool far = is(recipient, "PUBLIC NOTICE") && std::strncmp(m.sender, FAR_NOTICE_SENDER, std::strlen(FAR_NOTICE_SENDER)) == 0;
        if (far && far_notices_at_login >= 0 && far_shown >= far_notices_at_login && !stale_notice(recipient, age))
            ++far_unshown;
        else if (addressed_to(caller, recipient)) {
            // Only a pigeon shown has a colour: the others leave the screen as it was.
            set_color(15);
            choice = deliver(m, recipient, age, changed), far_shown += far;
        }
        if (stale_notice(recipient, age))
            changed = true;
        else if (choice == 'd')
            struck.push_back(count);
    }
    std::fclose(f);
    if (far_unshown > 0) {
        char more[96];
        std::snprintf(more, sizeof more, "\n%ld more notices from the distant kingdoms are posted this week.\n", far_unshown);
        set_color(11);
        print_text(more);
        set_color(15);
    }
    if (count == 0) {
        platform_remove(path);
        return;
    }
    if (!changed) return;
    size_t next_struck = 0;
    // A record's fields are written back as the game writes them, so the copy
    // holds exactly what a fresh file of the kept pigeons would.
    rewrite_records(path, std::string(DATA_DIR) + "messages.new", MESSAGE_RECORD_SIZE, [&](char* bytes, long index) {
        if (next_struck < struck.size() && struck[next_struck] == index) {
            ++next_struck;
            return false;
        }
        message_record r;
        message_from_bytes(bytes, r);
        int age = now - day_number(r.date);
        if (stale_notice(upper(r.recipient), age) || age >= 31) return false;
        message_into_bytes(r, bytes);
        return true;
    });
}
