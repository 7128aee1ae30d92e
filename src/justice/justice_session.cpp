// justice_session.cpp: the court's flags for one call.
#include "justice/justice.h"

justice_state justice_session;

void reset_justice_session() {
    justice_session = justice_state{};
    justice_session.penalties_due = true;   // the first arrival of a run applies them
}
