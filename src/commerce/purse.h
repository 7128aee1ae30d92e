// purse.h: the shops' arithmetic that must never wrap: counts kept within 16
// bits, a purse kept within 32. For src/commerce/ only.
#pragma once

#include <cstdint>

// How many of `wanted` fit on top of `have` without passing 65535.
long room_for(uint16_t have, long wanted);
// Adds a payment to a purse, stopping at the largest purse there can be.
void pay_into(int32_t& gold, int64_t amount);
// What `gold` buys at `price` apiece, stopping at 65535 rather than wrapping.
uint16_t most_affordable(int32_t gold, int price);
