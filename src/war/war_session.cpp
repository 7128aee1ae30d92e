// war_session.cpp: the wars' flags for one call.
#include "war/war.h"

war_state war_session;

void reset_war_session() { war_session = war_state{}; }
