// roads_session.cpp: the roads' flags for one call.
#include "roads/roads.h"

#include "war/war.h"

roads_state roads_session;

void reset_roads_session() {
    roads_session = roads_state{};
    withdrawal_march = march;   // a beaten attacker withdraws by the compass march
}
