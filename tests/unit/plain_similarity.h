// plain_similarity.h: the likeness count of two names written out the plain
// way, substring by substring: the yardstick of the kit's count in its test and
// in the benchmark of a full users file.
#pragma once

#include <cctype>
#include <cstdint>
#include <string>

// The count as its rule reads, substring by substring, with the C library's
// case folding: slow and plainly right.
inline long plain_similarity(const std::string& a, const std::string& b) {
    const std::string& S = b.size() <= a.size() ? b : a;
    const std::string& L = b.size() <= a.size() ? a : b;
    long s = long(S.size()), l = long(L.size()), count = 0;
    for (long n = 1; n <= s; ++n) {
        for (long j = 0; j + n <= s; ++j)
            for (long k = 0; k + n <= l; ++k) {
                bool same = true;
                for (long m = 0; m < n && same; ++m)
                    same = std::tolower((unsigned char)L[size_t(k + m)]) == std::tolower((unsigned char)S[size_t(j + m)]);
                if (same) ++count;
            }
        if (L[size_t(n - 1)] == S[size_t(n - 1)]) ++count;
    }
    return count - (l - s);
}

inline bool plain_names_match(const std::string& a, const std::string& b) {
    long self = int16_t(plain_similarity(a, a));
    if (self <= 0) return a == b;
    return long(int16_t(plain_similarity(a, b))) * 100 / self > 75;
}
