// door_state.cpp: the facts of the current call and the session flags, with
// their start values, and the bare exit.
#include "door/door.h"
#include "door/session.h"

#include "serial/serial.h"

#include <cstring>

door_state door;

char player_title_word[6];
bool first_visit_today;
bool hearing_done;
bool rival_seen;
int  desert_streak;
bool questing_from_camelot;
bool saving_blocked;
bool new_day;
bool beggar_shown;
bool penalties_due;
bool gauntlet_flung;
bool old_man_met;
int  contract_state;

void reset_session_flags() {
    player_title_word[0] = '\0';
    first_visit_today = false;
    hearing_done = false;
    rival_seen = false;
    desert_streak = 0;
    questing_from_camelot = false;
    saving_blocked = true;   // nothing is written until the caller is admitted
    new_day = false;
    beggar_shown = false;
    penalties_due = true;
    gauntlet_flung = false;
    old_man_met = false;
    contract_state = 0;
}

void reset_door_state() {
    door = door_state{};
    std::strcpy(door.bbs_type, "RBBS");
    std::strcpy(door.log_path, "NULL");
    door.data_bits = 3;
    door.line_width = 80;
    door.version = "3.5.4b";
    reset_session_flags();
}

namespace {

// The caller goes back to the BBS in his terminal's own colours, not in the
// last colour the game chose. Offered once to the driver, never waited for.
void reset_callers_colours() {
    if (!door.ansi || door.carrier_gone) return;
    for (const char* p = "\033[0m"; *p; ++p) serial_send(door.port, (unsigned char)*p);
}

}  // namespace

void quit_door() {
    if (door.remote) {
        reset_callers_colours();
        serial_close(door.port, false);   // DTR stays up: the BBS keeps the call
    }
    throw door_exit{0};
}

void exit_door(int status) { throw door_exit{status}; }
