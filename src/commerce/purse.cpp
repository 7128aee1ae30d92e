// purse.cpp: the shops' arithmetic that must never wrap: counts kept within
// 16 bits, a purse kept within 32.
#include "commerce/purse.h"

#include <cstdint>

long room_for(uint16_t have, long wanted) {
    long room = long(UINT16_MAX) - have;
    return wanted > room ? room : wanted;
}

void pay_into(int32_t& gold, int64_t amount) {
    int64_t sum = int64_t(gold) + amount;
    gold = sum > INT32_MAX ? INT32_MAX : int32_t(sum);
}

uint16_t most_affordable(int32_t gold, int price) {
    // A rich purse is not read as an empty one: the count stops at its top.
    int32_t most = gold < 0 ? 0 : gold / price;
    return most > UINT16_MAX ? UINT16_MAX : uint16_t(most);
}
