// session.h: the session flags and values that several game Parts share for
// one call; reset_door_state starts them.
#pragma once

#include <cstdint>

extern char player_title_word[6];   // "King", "Queen", "Lord" or "Lady"
extern bool first_visit_today;      // the caller's daily reset ran in this run
extern bool hearing_done;           // the nobles' hearing is not to be offered
extern bool rival_seen;             // a rival's banner was seen on the plains this move
extern int  desert_streak;          // consecutive moves into desert
extern bool questing_from_camelot;  // keep the questing menu while at M5
extern bool saving_blocked;         // the exit writes no world file while set
extern bool new_day;                // the kingdom's day turned during this load
extern bool beggar_shown;           // the beggar came on the last Camelot display
extern bool penalties_due;          // the arrival still has to apply the penalties
extern bool gauntlet_flung;         // a plains duel was offered on this square
extern bool old_man_met;            // the old man comes at most once a session
extern int  contract_state;         // 1 when a contract against the caller is armed

// Sets every flag above to its start value.
void reset_session_flags();
