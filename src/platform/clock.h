// clock.h: the session clock, pauses, the system date and the seed
// (clock.cpp). The terminal layer, the serial driver, the call and the game's
// timers read the clock and pause; the start-up reads the seed; tests install
// a scripted clock (clock_script.h).
#pragma once

#include <cstdint>
#include <string>

// What a clock backend does; the real one is the monotonic clock counted from
// program start, tests install a scripted one that moves only when the door waits.
struct clock_backend {
    double (*seconds)();       // seconds since program start, with fractions
    void   (*pause_ms)(int ms);   // lets ms milliseconds of this clock pass
};

// Installs a clock backend; nullptr restores the real clock. Called by tests.
void platform_clock_use(const clock_backend* backend);

// Seconds since program start on a monotonic clock, with fractions. Runs
// TV2_CLOCK_SCALE times faster when that test setting is given.
double platform_seconds();
// Sleeps ms milliseconds of the clock (scaled like it), once the hook set by
// platform_before_pause has run.
void platform_pause_ms(int ms);
// What runs before every pause: the serial driver hands its gathered output to
// the line there, so that what a caller was shown is seen during the pause.
void platform_before_pause(void (*hook)());
// The real milliseconds that ms of the clock take, rounded up: what the
// platform's own waits hand to the system. Called by the line backend only.
int platform_real_ms(int ms);

// The system date: month 1-12, day 1-31, full year. TV2_DATE (M/D/YYYY)
// overrides it for tests.
void platform_date(int& month, int& day, int& year);
// The date and the local time of day as "YYYY-MM-DD HH:MM:SS", for the log;
// the date is TV2_DATE's where that is set.
std::string platform_date_time();
// Seconds since 1 January 1970 for seeding the generator; TV2_SEED overrides.
uint32_t platform_time_seed();
