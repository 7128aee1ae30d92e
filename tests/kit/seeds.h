// seeds.h: the seed search of the tests: the first seed of the kingdom's dice
// from which the draws a case needs come, so that a test knows what comes.
#pragma once

#include "world/calendar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

// Reseeds the dice with the first seed (from 1) after which `wanted` holds,
// and leaves them seeded so: the code under test then makes exactly those
// draws. The seed is returned; none found is a failure of the test.
inline uint32_t seed_where(const std::function<bool()>& wanted) {
    for (uint32_t s = 1; s < 65536; ++s) {
        seed_random(s);
        if (wanted()) {
            seed_random(s);
            return s;
        }
    }
    ADD_FAILURE() << "no seed gives the draws wanted";
    return 0;
}
