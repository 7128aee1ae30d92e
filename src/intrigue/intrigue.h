// intrigue.h: thieves and contracts: the den, the contract armed at arrival,
// the strikes on the road, the beggar at Camelot's gate.
#pragma once

// Intrigue's flags for one call; reset_intrigue_session starts them.
struct intrigue_state {
    bool beggar_shown;   // the beggar came on the last Camelot display
};
extern intrigue_state intrigue_session;
void reset_intrigue_session();

// Arms the first contract naming the caller (at arrival, before the penalties).
void find_contract_on_arrival();
// Once per questing menu: the armed contract strikes at its move.
void check_strike();
void thieves_den();
// The beggar at Camelot's gate: alms, the rare map gift, or the kick. Sets
// beggar_shown; ends by clearing the screen.
void beggar();
