// purse.h: what a purse can buy at a shop's price. For src/commerce/ only.
#pragma once

#include <cstdint>

// What `gold` buys at `price` apiece, stopping at 65535 rather than wrapping.
uint16_t most_affordable(int32_t gold, int price);
