// pending_intrigue.cpp: place-holders until the thieves' den opens.
#include "intrigue/intrigue.h"

void check_strike() {}
void thieves_den() {}
