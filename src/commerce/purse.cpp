// purse.cpp: what a purse can buy at a shop's price, a count that stops at
// its 16 bits.
#include "commerce/purse.h"

#include "world/sums.h"

uint16_t most_affordable(int32_t gold, int price) {
    // A rich purse is not read as an empty one: the count stops at its top.
    return count_sum(gold < 0 ? 0 : gold / price);
}
