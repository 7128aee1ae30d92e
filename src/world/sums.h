// sums.h: the kingdom's sums that never wrap: gold within its signed 32 bits,
// knights and potions within their 16, each stopping at its field's limit.
// Every gold sum, wager, transfer and count of the game goes through these.
#pragma once

#include <cstdint>
#include <limits>

// v held within what a T holds: the top or the bottom when past them.
template <class T>
constexpr T saturated(int64_t v) {
    return v > int64_t(std::numeric_limits<T>::max())   ? std::numeric_limits<T>::max()
           : v < int64_t(std::numeric_limits<T>::min()) ? std::numeric_limits<T>::min()
                                                        : T(v);
}

// A sum of gold held within the 32-bit field's limits, so that a purse or a
// vault never wraps from the richest in the land to the poorest.
constexpr int32_t gold_sum(int64_t v) { return saturated<int32_t>(v); }
// A count of knights or potions held within 0 to 65,535.
constexpr uint16_t count_sum(int64_t v) { return saturated<uint16_t>(v); }

// Adds `amount` (taken away when negative) to a field, stopping at its limits.
inline void add_to(int32_t& field, int64_t amount) { field = gold_sum(int64_t(field) + amount); }
inline void add_to(uint16_t& field, int64_t amount) { field = count_sum(int64_t(field) + amount); }
inline void add_to(int16_t& field, int64_t amount) { field = saturated<int16_t>(int64_t(field) + amount); }

// How many of `wanted` fit on top of `have` without passing 65,535.
constexpr int64_t room_for(uint16_t have, int64_t wanted) {
    return wanted > int64_t(UINT16_MAX) - have ? int64_t(UINT16_MAX) - have : wanted;
}
