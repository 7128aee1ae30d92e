// arrival.h: the caller's arrival: intro, login or registration, the kingdom's
// day, the caller's own day, the welcome and status screens.
#pragma once

// The whole arrival; called once by the start-up after the world is loaded.
void arrival();
// Loads the users file and finds (or registers) the caller and the monarch.
void login(const char* user_name);
// The kingdom's day rollover: allowances, cities, wages, the dragon's move.
void turn_the_day();
// Registers a caller who has no record; returns with current_player filled.
void register_new_player();
// The monarch's status screen: the crown's forces, wages, abdication.
void royal_status();
