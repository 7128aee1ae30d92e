// intrigue.h: thieves and contracts: the den, the contract armed at arrival,
// the strikes on the road, the beggar at Camelot's gate.
#pragma once

#include "world/thugs.h"

#include <cstdint>
#include <string>

// Intrigue's flags for one call; reset_intrigue_session starts them.
struct intrigue_state {
    bool beggar_shown;             // the beggar came on the last Camelot display
    bool first_attempt_deferred;   // the thugs found him out of reach at their first move
    thug_record pending_contract;  // the contract found against the caller at arrival
    int contract_state;            // 0 none, 1 armed, 2 struck this call
};
extern intrigue_state intrigue_session;
void reset_intrigue_session();

// Arms the first contract naming the caller (at arrival, before the penalties).
void find_contract_on_arrival();
// Once per questing menu, before its first display: the armed contract
// strikes when the caller's moves reach one of its two move numbers.
void check_strike();
// The band of highwaymen, or the cutpurse, of the armed contract: the attack,
// or the deferral or failure when the caller is out of their reach.
void highwaymen_strike();
void cutpurse_strike();

// The thieves' den (Camelot key H, and the black market's den).
void thieves_den();
// A contract against the other noble called `typed_name` (case aside):
// band_size highwaymen, or a cutpurse for 0. The hirer chooses the two moves
// into `moves`. The fee is taken here, as the contract goes on file (none when
// it cannot be written); false when nobody was hired: a name that is nobody's
// costs half the fee, the monarch's nothing.
bool write_contract(int band_size, const char* typed_name, int8_t moves[2]);
// Asks the hirer for the two strike moves (3-19, then up to 20 and after the
// first) and returns his parting words, cleaned of control characters.
std::string choose_strike_moves(int8_t moves[2]);
// The beggar at Camelot's gate: alms, the rare map gift, or the kick. Sets
// beggar_shown; ends by clearing the screen.
void beggar();
