// pending_justice.cpp: place-holders until the court sits.
#include "justice/justice.h"

#include "door/session.h"

void royal_hearing() { hearing_done = true; }
void monarch_court() {}
