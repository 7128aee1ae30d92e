// kit.cpp: string and date services: trimming, searching, the name-likeness
// count by which the kingdom notices a noble playing incognito.
#include "term/kit.h"

#include "platform/clock.h"
#include "platform/console.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
bool blank(char c) { return c == ' ' || c == '\t'; }

// Case is folded as the C locale folds it: ASCII letters only.
inline unsigned char fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }
inline unsigned char raise(unsigned char c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; }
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
        while (k < n && fold((unsigned char)hay[i + k]) == fold((unsigned char)needle[k])) ++k;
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
    for (; *s; ++s) *s = char(raise((unsigned char)*s));
}

std::string strip_controls(const std::string& s) {
    std::string out;
    for (unsigned char c : s)
        if (c >= 0x20 && c < 0x7F) out += char(c);   // 0x9B is an escape to an 8-bit terminal
    return out;
}

namespace {

// Names are folded into buffers of this size on the stack; a longer text is
// folded character by character instead, with the same count.
constexpr size_t FOLD_ROOM = 128;

// A string as the count reads it: its bytes as given, and folded when they fit.
struct folded_text {
    const char* raw;
    size_t length;
    const unsigned char* low;   // nullptr when too long for the room
    unsigned char room[FOLD_ROOM];
};

void fold_into(folded_text& t, const char* s) {
    t.raw = s;
    t.length = std::strlen(s);
    t.low = nullptr;
    if (t.length > FOLD_ROOM) return;
    for (size_t i = 0; i < t.length; ++i) t.room[i] = fold((unsigned char)s[i]);
    t.low = t.room;
}

template <class Low>
long common_runs(size_t s, size_t l, Low same, size_t first_diagonal = 0) {
    // Every substring of S that matches one of L at some pair of starts (j, k)
    // is a prefix of the common run that begins there, so the count of matching
    // substrings is the sum of those runs' lengths. Walking each diagonal
    // k - j from its end, the run at (j, k) is one more than the run at
    // (j + 1, k + 1) when the characters agree.
    long count = 0;
    for (size_t d = first_diagonal; d + 1 < s + l; ++d) {
        // d indexes the diagonal k - j = d - (s - 1).
        long shift = long(d) - long(s - 1);
        size_t j0 = shift < 0 ? size_t(-shift) : 0;
        size_t k0 = shift < 0 ? 0 : size_t(shift);
        size_t len = std::min(s - j0, l - k0);
        long run = 0;
        for (size_t i = len; i-- > 0;) {
            run = same(j0 + i, k0 + i) ? run + 1 : 0;
            count += run;
        }
    }
    return count;
}

// The likeness count of S (the shorter) against L, both already folded.
long likeness(const folded_text& S, const folded_text& L) {
    size_t s = S.length, l = L.length;
    if (s == 0) return -long(l);
    long count;
    if (&S == &L && S.low) {
        // A text against itself: its runs are mirrored about the main
        // diagonal, whose runs are s, s - 1, ..., 1; only one side is walked.
        const unsigned char* a = S.low;
        count = long(s) * long(s + 1) / 2 + 2 * common_runs(s, l, [a](size_t j, size_t k) { return a[j] == a[k]; }, s);
    } else if (S.low && L.low) {
        const unsigned char* a = S.low;
        const unsigned char* b = L.low;
        count = common_runs(s, l, [a, b](size_t j, size_t k) { return a[j] == b[k]; });
    } else {
        const char* a = S.raw;
        const char* b = L.raw;
        count = common_runs(s, l, [a, b](size_t j, size_t k) {
            return fold((unsigned char)a[j]) == fold((unsigned char)b[k]);
        });
    }
    // The same-position letters count too, this time with case.
    for (size_t n = 0; n < s; ++n)
        if (L.raw[n] == S.raw[n]) ++count;
    return count - long(l - s);
}

// S is the shorter string; on equal lengths S is b and L is a.
int16_t similarity_of(const folded_text& a, const folded_text& b) {
    long count = b.length <= a.length ? likeness(b, a) : likeness(a, b);
    return int16_t(count);
}

}  // namespace

int16_t similarity(const char* a, const char* b) {
    folded_text fa, fb;
    fold_into(fa, a);
    fold_into(fb, b);
    return similarity_of(fa, fb);
}

bool names_match(const char* a, const char* b) {
    folded_text fa, fb;
    fold_into(fa, a);
    fold_into(fb, b);
    long self = similarity_of(fa, fa);
    if (self <= 0) return std::strcmp(a, b) == 0;
    long pct = long(similarity_of(fa, fb)) * 100 / self;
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

std::vector<std::string> split_tabs(const std::string& line) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return out;
        start = tab + 1;
    }
}
