// pending_dragon_moves.cpp: place-holder for the dragon's daily move.
#include "quest/war.h"

void move_dragon(int) {}
