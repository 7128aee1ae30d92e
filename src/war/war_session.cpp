// war_session.cpp: the wars' flags for one call, and the march they borrow.
#include "war/war.h"

war_state war_session;
void (*withdrawal_march)();

void reset_war_session() { war_session = war_state{}; }
