// pending_arrival.cpp: place-holders until the arrival is built: the call ends
// at once through the non-saving exit.
#include "arrival/arrival.h"

#include "world/world.h"

void arrival() { leave_door(); }
void login(const char*) {}
void turn_the_day() {}
void register_new_player() {}
void royal_status() {}
