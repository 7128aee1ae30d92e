// pending_war.cpp: place-holders until war and the crown are built.
#include "quest/war.h"

void city_visit() {}
void post_city_guard() {}
void leaders_fate(int16_t, int& spared) { spared = 1; }
void post_patrol() {}
void capture_fief() {}
void hunt_noble() {}
void rival_encounter(int) {}
void war_on_camelot() {}
int attack(const char*) { return 0; }
void slay_dragon() {}
void crown_new_monarch() {}
