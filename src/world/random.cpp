// random.cpp: the kingdom's dice: a 32-bit linear generator seeded from the
// clock's low 16 bits, whose every draw is part of how a call plays out.
#include "world/calendar.h"

namespace {
uint32_t state = 0;
}

void seed_random(uint32_t seconds) { state = seconds & 0xFFFFu; }

int random_draw() {
    state = state * 22695477u + 1u;
    return int((state >> 16) & 0x7FFF);
}

int random_below(int n) {
    // n x r in 32-bit signed arithmetic, as the kingdom always has: the product
    // wraps (through unsigned, which C++ defines) before the signed division.
    int32_t product = int32_t(uint32_t(n) * uint32_t(random_draw()));
    return int(product / 32768);
}
