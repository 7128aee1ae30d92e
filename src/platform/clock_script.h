// clock_script.h: a scripted clock for tests: it stands still while the door
// works and moves only when the door waits or pauses, so that a three-minute
// watchdog runs in a moment and every reading is exact. Things the caller
// does at a given time (a key, a hang-up) are events that run as the clock
// passes them.
#pragma once

#include <functional>

// Installs the scripted clock standing at `at` seconds, with no events.
void script_clock_start(double at = 0);
// Puts the real clock back; events not yet run are dropped.
void script_clock_stop();
bool script_clock_running();

// Runs `event` when the clock reaches `at` (at once, on the next wait, when
// `at` has passed); events due together run in the order they were given.
void script_clock_at(double at, std::function<void()> event);

// Lets up to ms milliseconds pass, running the events due meanwhile, and
// stops early at the first moment `ready` holds (tested first, and after each
// event). Answers `ready` at the end. Without the scripted clock no time
// passes. Called by the scripted backends' waits.
bool script_clock_wait(int ms, const std::function<bool()>& ready);
