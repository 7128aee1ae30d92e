// pending_justice.cpp: place-holders until the court sits.
#include "justice/justice.h"

void royal_hearing() { justice_session.hearing_done = true; }
void monarch_court() {}
