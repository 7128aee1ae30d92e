// similarity_test.cpp: the likeness count of two names, and the 75 per cent
// test built on it, against a count written out the plain way.
#include "term/kit.h"
#include "unit/plain_similarity.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Pairs of names from a fixed little generator: letters of both cases, spaces,
// digits, a high byte now and then, and the second often a near copy of the first.
std::vector<std::pair<std::string, std::string>> random_pairs(int count) {
    uint32_t state = 2024;
    auto next = [&state](uint32_t n) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    };
    const char alphabet[] = "aAbBeEkKlLnNoOrRsStT   019\xE9\xC9-'";
    auto name = [&](size_t length) {
        std::string s;
        for (size_t i = 0; i < length; ++i) s += alphabet[next(sizeof alphabet - 1)];
        return s;
    };
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int i = 0; i < count; ++i) {
        std::string a = name(next(31));
        std::string b = name(next(31));
        if (i % 3 == 0) {
            b = a;
            for (size_t k = 0; k < b.size(); ++k)
                if (next(4) == 0) b[k] = char(std::toupper((unsigned char)b[k]));
            if (!b.empty() && next(2)) b.erase(next(uint32_t(b.size())), 1);
            if (next(2)) b += name(next(6));
        }
        pairs.emplace_back(a, b);
    }
    return pairs;
}

}  // namespace

TEST(similarity, the_kits_own_cases) {
    EXPECT_EQ(similarity("abc", "abc"), 9);
    EXPECT_EQ(similarity("Lancelot", "LANCELOT DUBOIS"), 33);   // 33 of 46: 71 per cent
    EXPECT_EQ(similarity("Lancelot", "Lancelot"), 46);
    EXPECT_EQ(similarity("", "abc"), -3);
    EXPECT_EQ(similarity("", ""), 0);
    EXPECT_FALSE(names_match("Lancelot", "LANCELOT DUBOIS"));
    EXPECT_TRUE(names_match("Lancelot", "Lancelot"));
    EXPECT_TRUE(names_match("abcdefghijklmnopqrstuvwxy", "abcdefghijklmnopqrstuvwxy"));
    EXPECT_TRUE(names_match("", ""));
    EXPECT_FALSE(names_match("", "x"));
}

TEST(similarity, agrees_with_the_plain_count_on_random_names) {
    for (const auto& [a, b] : random_pairs(2000)) {
        SCOPED_TRACE("'" + a + "' / '" + b + "'");
        ASSERT_EQ(similarity(a.c_str(), b.c_str()), int16_t(plain_similarity(a, b)));
        ASSERT_EQ(similarity(b.c_str(), a.c_str()), int16_t(plain_similarity(b, a)));
        ASSERT_EQ(names_match(a.c_str(), b.c_str()), plain_names_match(a, b));
    }
}

// Texts too long to fold on the stack are counted the other way, and the
// count is still kept to 16 bits as it always was.
TEST(similarity, long_texts_count_alike_and_wrap_at_sixteen_bits) {
    std::string runs(140, 'a'), mixed;
    for (int i = 0; i < 150; ++i) mixed += "aB c"[i % 4];
    std::string shorter = mixed.substr(3, 100);
    EXPECT_EQ(similarity(runs.c_str(), runs.c_str()), int16_t(plain_similarity(runs, runs)));   // wraps
    EXPECT_EQ(similarity(mixed.c_str(), shorter.c_str()), int16_t(plain_similarity(mixed, shorter)));
    EXPECT_EQ(similarity(shorter.c_str(), runs.c_str()), int16_t(plain_similarity(shorter, runs)));
    EXPECT_EQ(names_match(mixed.c_str(), shorter.c_str()), plain_names_match(mixed, shorter));
}
