// arrival.h: the caller's arrival: intro, login or registration, the kingdom's
// day, the caller's own day, the welcome and status screens.
#pragma once

#include <cstdint>

// The whole arrival; called once by the start-up after the world is loaded.
void arrival();
// Loads the users file and finds (or registers) the caller and the monarch;
// sets the title word, ANSI and line width from his record; turns the
// kingdom's day on the first login of a calendar day.
void login(const char* user_name);
// The kingdom's day rollover: allowances, cities, wages owed, the dragon's
// move; the monarch's last_date becomes today.
void turn_the_day();
// Registers a caller who has no record; returns with current_player filled,
// or ends the call (kingdom full, citizenship refused).
void register_new_player();
// The caller's own day: renewed on his first call of a day (or the monarch's
// own reset after the day mark); a noble whose moves are spent is turned away.
void start_callers_day();

