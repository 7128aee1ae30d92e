// pending_camelot.cpp: place-holders until Camelot opens: the caller can only leave.
#include "camelot/camelot.h"

#include "world/world.h"

void camelot_menu() { leave_door(); }
void taxman() {}
void set_tax_rate() {}
void royal_vault() {}
void options_menu() {}
void beggar() {}
