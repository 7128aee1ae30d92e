// kit.cpp: string and date services: trimming, searching, the name-likeness
// count by which the kingdom notices a noble playing incognito.
#include "term/kit.h"

#include "platform/platform.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {
bool blank(char c) { return c == ' ' || c == '\t'; }
}

std::string trim_end(const std::string& s) {
    size_t n = s.size();
    while (n > 0 && blank(s[n - 1])) --n;
    return s.substr(0, n);
}

std::string trim_both(const std::string& s) {
    size_t b = 0;
    while (b < s.size() && blank(s[b])) ++b;
    return trim_end(s.substr(b));
}

bool is_blank(const char* s) {
    for (; *s; ++s)
        if (!blank(*s)) return false;
    return true;
}

int find_nocase(const char* hay, const char* needle) {
    size_t h = std::strlen(hay), n = std::strlen(needle);
    for (size_t i = 0; i + n <= h; ++i) {
        size_t k = 0;
        while (k < n && std::tolower((unsigned char)hay[i + k]) == std::tolower((unsigned char)needle[k])) ++k;
        if (k == n) return int(i);
    }
    return -1;
}

bool equal_nocase(const char* a, const char* b) {
    return std::strlen(a) == std::strlen(b) && find_nocase(a, b) == 0;
}

void delete_chars(char* s, int pos, int n) {
    int len = int(std::strlen(s));
    if (pos < 0 || pos >= len || n <= 0) return;
    if (pos + n > len) n = len - pos;
    std::memmove(s + pos, s + pos + n, size_t(len - pos - n + 1));
}

void to_upper(char* s) {
    for (; *s; ++s) *s = char(std::toupper((unsigned char)*s));
}

std::string strip_controls(const std::string& s) {
    std::string out;
    for (unsigned char c : s)
        if (c >= 0x20 && c < 0x7F) out += char(c);   // 0x9B is an escape to an 8-bit terminal
    return out;
}

int16_t similarity(const char* a, const char* b) {
    // S is the shorter string; on equal lengths S is b and L is a.
    size_t la = std::strlen(a), lb = std::strlen(b);
    const char* S = lb <= la ? b : a;
    const char* L = lb <= la ? a : b;
    long s = long(std::strlen(S)), l = long(std::strlen(L));
    long count = 0;
    for (long n = 1; n <= s; ++n) {
        for (long j = 0; j + n <= s; ++j)
            for (long k = 0; k + n <= l; ++k) {
                long m = 0;
                while (m < n && std::tolower((unsigned char)L[k + m]) == std::tolower((unsigned char)S[j + m])) ++m;
                if (m == n) ++count;
            }
        if (L[n - 1] == S[n - 1]) ++count;
    }
    return int16_t(count - (l - s));
}

bool names_match(const char* a, const char* b) {
    long self = similarity(a, a);
    if (self <= 0) return std::strcmp(a, b) == 0;
    long pct = long(similarity(a, b)) * 100 / self;
    return pct > 75;
}

std::string system_date_string() {
    int m, d, y;
    platform_date(m, d, y);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d/%d/%02d", m, d, y % 100);
    return buf;
}

void flush_local_keys() { platform_console_flush_keys(); }
