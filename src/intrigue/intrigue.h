// intrigue.h: thieves and contracts: the den, the contract armed at arrival,
// the strikes on the road.
#pragma once

// Arms the first contract naming the caller (at arrival, before the penalties).
void find_contract_on_arrival();
// Once per questing menu: the armed contract strikes at its move.
void check_strike();
void thieves_den();
