// intrigue_session.cpp: intrigue's flags for one call.
#include "intrigue/intrigue.h"

intrigue_state intrigue_session;

void reset_intrigue_session() { intrigue_session = intrigue_state{}; }
