// arrival.cpp: every caller's way in, in its order: the intro and the sysop's
// note, the welcome, the guest list, the incognito remark, his own day, the
// monarch's greeting, his pigeons, and his status screen.
#include "arrival/arrival.h"

#include "call/call.h"
#include "camelot/camelot.h"
#include "intrigue/intrigue.h"
#include "justice/justice.h"
#include "messages/messages.h"
#include "platform/files.h"
#include "roads/roads.h"
#include "term/kit.h"
#include "term/letters.h"
#include "term/term.h"
#include "world/calendar.h"
#include "world/players.h"
#include "world/world_files.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

void intro_screens() {
    clear_screen();
    set_color(14);
    show_text_file((std::string(DATA_DIR) + "intro.tvl").c_str());
    print_text("\n");
    press_a_key();
    set_color(9);
    std::string note = std::string(DATA_DIR) + "tv2note.tvl";
    if (platform_file_exists(note)) {
        show_text_file(note.c_str());
        print_text("\n");
        press_a_key();
    }
}

void welcome() {
    clear_screen();
    set_color(2);
    intrigue_session.beggar_shown = false;
    roads_session.desert_streak = 0;
    center("Welcome to Torvasken!");
    char line[64];
    std::snprintf(line, sizeof line, "Version %s", door.version);
    center(line);
    print_text("\n");
    set_color(14);
    center(readable_name(door.user_name, door.ansi).c_str());
    print_text("\n");
    set_color(15);
    press_a_key();
}

// A caller whose kingdom name is not like his BBS name is noticed.
void incognito_remark() {
    if (names_match(current_player.game_name, readable_name(door.user_name, false).c_str())) return;
    print_text("\n");
    set_color(14);
    print_fmt("AHA! sayeth a gregarious traveler. %s,\n", current_player.game_name);
    print_text("I see thou playest incognito!\nFear not, thy secret is safe with me!\n");
    print_text("\n");
    set_color(12);
    print_text("Just to feel MORE certain, you whip out your dagger\n");
    print_text("and amputate the babbler's tongue.");
    set_color(15);
    print_text("\n");
    press_a_key();
    set_color(15);
    print_text("\n");
}

void greet_the_monarch() {
    set_color(13);
    center("WELCOME, YOUR MAJESTY!");
    print_text("\n");
    show_text_message(0, "MAJESTY", false);
    print_text("\n");
    press_a_key();
}

}  // namespace

void start_callers_day() {
    player_record& me = current_player;
    // The monarch's own reset is due only when he turned the day himself in
    // this call; a mark left by the warlock's test, or carried from a noble's
    // day into a crown won since, renews nothing.
    bool monarch_due = is_monarch(me) && (me.flags & FLAG_DAY_MARK) && world_session.new_day;
    if (std::strcmp(me.last_date, today) != 0 || monarch_due) {
        me.flags &= uint16_t(~FLAG_DAY_MARK);
        world_session.first_visit_today = true;
        justice_session.hearing_done = false;
        me.moves_used = 0;
        me.jousts_used = 0;
        me.joust_losses = 0;
    } else if (me.moves_used >= 20 && !is_monarch(me)) {
        show_text_message(0, "ALLGONE", false);
        press_a_key();
        quit_door();
    }
}

void arrival() {
    char line[96];
    std::snprintf(line, sizeof line, "%s played Torvasken!", readable_name(door.user_name, false).c_str());
    sysop_log(line);
    intro_screens();
    welcome();
    center("Prithee be patient whilst I examine the guest list");
    login(door.user_name);
    clear_screen();
    incognito_remark();
    start_callers_day();
    if (is_monarch(current_player)) greet_the_monarch();
    read_messages();
    world_session.saving_blocked = false;
    if (is_monarch(current_player))
        royal_status();
    else
        arrival_status();
}
