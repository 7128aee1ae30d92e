// calendar.h: the day of the call and the kingdom's dice.
#pragma once

#include <cstdint>

extern char (&today)[9];   // M/D/YY, taken once at start (world.h holds it)

// Seeds the generator with the low 16 bits of `seconds` (the high half zero).
void seed_random(uint32_t seconds);
// 0 to n - 1: n x r / 32768 in 32-bit signed arithmetic, r the next draw.
int random_below(int n);
// The next raw draw, 0 to 32767.
int random_draw();
// Days from 1/1/70 to an M/D/YY date, kept to 16 bits.
int16_t day_number(const char* date);
