// sums_test.cpp: the kingdom's sums at the limits of their fields: gold at
// the top and the bottom of its 32 bits, counts at 0 and 65,535, the garrison
// and the good deeds within their 16 signed bits.
#include "world/sums.h"

#include <gtest/gtest.h>

TEST(sums, each_field_stops_at_its_limits_and_adds_plainly_within_them) {
    struct { const char* what; int32_t gold; int64_t amount; int32_t after; } purses[] = {
        {"within", 300, 200, 500},
        {"to the top exactly", INT32_MAX - 5, 5, INT32_MAX},
        {"past the top", INT32_MAX - 5, 6, INT32_MAX},
        {"two great stakes", 1500000000, 1500000000, INT32_MAX},
        {"from zero", 0, 7, 7},
        {"taken to zero", 7, -7, 0},
        {"past the bottom", INT32_MIN + 1, -2, INT32_MIN},
    };
    for (auto& c : purses) {
        int32_t g = c.gold;
        add_to(g, c.amount);
        EXPECT_EQ(g, c.after) << c.what;
    }
    struct { const char* what; uint16_t count; int64_t amount; uint16_t after; } counts[] = {
        {"within", 20, 5, 25},
        {"40,000 and 40,000", 40000, 40000, 65535},
        {"65,000 and 1,000", 65000, 1000, 65535},
        {"65,530 and 15", 65530, 15, 65535},
        {"from zero", 0, 15, 15},
        {"taken past zero", 3, -4, 0},
    };
    for (auto& c : counts) {
        uint16_t n = c.count;
        add_to(n, c.amount);
        EXPECT_EQ(n, c.after) << c.what;
    }
    int16_t guards = 32760;
    add_to(guards, 100);
    EXPECT_EQ(guards, 32767);
    EXPECT_EQ(count_sum(-1), 0);
    EXPECT_EQ(gold_sum(int64_t(INT32_MAX) * 3), INT32_MAX);
    EXPECT_EQ(room_for(65530, 10), 5);
    EXPECT_EQ(room_for(0, 10), 10);
}
