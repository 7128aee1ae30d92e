// session_loop.cpp: the program's start-up in its order, and the loop between
// the Camelot menu and the questing menu until the caller leaves.
#include "arrival/arrival.h"
#include "call/call.h"
#include "camelot/camelot.h"
#include "chronicle/chronicle.h"
#include "contests/contests.h"
#include "door/command_line.h"
#include "door/door.h"
#include "intrigue/intrigue.h"
#include "justice/justice.h"
#include "kingdom/kingdom.h"
#include "league/league.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "roads/roads.h"
#include "serial/serial.h"
#include "term/kit.h"
#include "term/term.h"
#include "war/war.h"
#include "world/calendar.h"
#include "world/kingdom_access.h"
#include "world/players.h"
#include "world/world_files.h"

#include <cstring>

namespace {

// One caller plays at a time: a BBS with several nodes, or a copy started by
// hand, would otherwise load the kingdom twice and the later save would undo
// the earlier call. The data directory itself is locked, before the load and
// to the end, so no file is added to it; a
// caller who finds it held is asked to come back, and nothing is written.
void keep_out_a_second_caller() {
    if (platform_lock_for_life(DATA_DIR, 10000)) return;
    if (platform_hangup_seen()) quit_door();   // the caller went while we waited
    sysop_log("Torvasken! is in use on another node; caller asked to return later.");
    print_text("\nAnother noble is abroad in the kingdom of Torvasken just now.\n");
    print_text("Pray return in a few minutes, when the roads are clear.\n\n");
    quit_door();
}

// A kingdom this user cannot write would play a whole call and lose it at the
// save (a kingdom laid out by root while the BBS runs doors as its own user):
// it is closed before anyone is let in, and the sysop is told which file.
void close_a_kingdom_that_cannot_be_saved() {
    write_fault fault = kingdom_write_fault(".", "", door.log_path);
    if (fault.path.empty()) return;
    std::string line = "The kingdom cannot be saved: " + fault.path + ": " + fault.why +
                       " (the door and tv2edit must run as the same user)";
    platform_tell_sysop(("torvasken: " + line).c_str(), door.remote ? serial_line_address(door.port) : "");
    sysop_log(line.c_str());
    print_text("\nThe kingdom of Torvasken is closed for repairs; pray return another day.\n\n");
    quit_door(1);
}

void start_up(int argc, char** argv) {
    reset_session();
    seed_random(platform_time_seed());
    command_line asked = read_command_line(argc, argv);
    std::strcpy(door.bbs_type, drop_file_style(asked.drop_file.c_str()));
    read_drop_file(asked.drop_file.c_str());
    if (door.remote && carrier_lost()) {
        print_local("\nERROR!  No Carrier!\n");
        quit_door();
    }
    open_port();
    keep_out_a_second_caller();
    close_a_kingdom_that_cannot_be_saved();
    log_call_began();
    std::strcpy(today, system_date_string().c_str());
    // Packets from distant kingdoms land before the caller reads his pigeons.
    league_start_of_call();
    load_world();
    arrival();
    bool male = current_player.flags & FLAG_MALE;
    if (current_player.flags & FLAG_MONARCH)
        std::strcpy(player_title_word, male ? "King" : "Queen");
    else
        std::strcpy(player_title_word, male ? "Lord" : "Lady");
    if (current_player.flags & FLAG_MONARCH) {
        print_text("\n");
        if (platform_file_size(std::string(DATA_DIR) + "docket.tvl") > 0) monarch_court();
    }
}

// The loop between the Camelot menu and the questing menu until the call ends.
[[noreturn]] void session_loop() {
    for (;;) {
        set_color(15);
        if (door.remote && carrier_lost()) end_call();
        bool at_camelot = std::strcmp(current_player.location, "M5") == 0;
        if (!justice_session.hearing_done && !(current_player.flags & FLAG_MONARCH) && at_camelot) royal_hearing();
        clear_screen();
        if (!at_camelot || (current_player.flags & FLAG_BANISHED) || roads_session.questing_from_camelot)
            questing_menu();
        else
            camelot_menu();
    }
}

}  // namespace

void reset_session() {
    reset_door_state();
    reset_term_session();
    reset_world();
    reset_war_session();
    reset_intrigue_session();
    reset_justice_session();
    reset_roads_session();
    reset_contests_session();
    reset_league_session();
    reset_chronicle();
}

void run_door(int argc, char** argv) {
    try {
        start_up(argc, argv);
        session_loop();
    } catch (const call_ended&) {
        leave_door();
    }
}
