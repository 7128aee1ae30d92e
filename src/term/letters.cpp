// letters.cpp: the plain letters of the Latin letters beyond ASCII, CP437's
// characters and letters, UTF-8 read a whole character at a time, and BBS
// names made readable for a caller, a bulletin or the log.
#include "term/letters.h"

#include <cstring>

namespace {

// U+00C0 to U+00FF, one entry each.
const char* const LATIN1[64] = {
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
    "D", "N", "O", "O", "O", "O", "O", "",  "O", "U", "U", "U", "U", "Y", "TH", "ss",
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    "d", "n", "o", "o", "o", "o", "o", "",  "o", "u", "u", "u", "u", "y", "th", "y",
};

// U+0100 to U+017F, one letter each; the four ligatures are answered apart.
const char LATIN_EXTENDED[] =
    "AaAaAaCcCcCcCcDd"
    "DdEeEeEeEeEeGgGg"
    "GgGgHhHhIiIiIiIi"
    "IiIiJjKkkLlLlLlL"
    "lLlNnNnNnnNnOoOo"
    "OoOoRrRrRrSsSsSs"
    "SsTtTtTtUuUuUuUu"
    "UuUuWwYyYZzZzZzs";
static_assert(sizeof LATIN_EXTENDED == 128 + 1, "one letter for each of U+0100 to U+017F");

// What CP437 shows at 0x80 to 0xFF.
const uint16_t CP437_HIGH[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The CP437 bytes that are Latin letters: the accented run, the acute run and
// the sharp s. 0x9F (the hooked f) stays out with the symbols, as an 8-bit
// terminal may take it for a control.
bool cp437_letter_byte(unsigned char b) { return (b >= 0x80 && b <= 0x9A) || (b >= 0xA0 && b <= 0xA5) || b == 0xE1; }

}  // namespace

const char* plain_letters(uint32_t c) {
    static char ascii[2];
    if (c >= 0x20 && c < 0x7F) {
        ascii[0] = char(c);
        return ascii;
    }
    if (c >= 0xC0 && c <= 0xFF) return LATIN1[c - 0xC0];
    switch (c) {
        case 0x0132: return "IJ";
        case 0x0133: return "ij";
        case 0x0149: return "n";
        case 0x0152: return "OE";
        case 0x0153: return "oe";
        case 0x0192: return "f";
        case 0x1E9E: return "SS";
    }
    if (c >= 0x0100 && c <= 0x017F) {
        static char one[2];
        one[0] = LATIN_EXTENDED[c - 0x0100];
        return one;
    }
    return "";
}

uint32_t cp437_character(unsigned char b) {
    if (b >= 0x80) return CP437_HIGH[b - 0x80];
    return b >= 0x20 && b < 0x7F ? b : 0;
}

unsigned char cp437_letter(uint32_t c) {
    for (int b = 0x80; b <= 0xFF; ++b)
        if (CP437_HIGH[b - 0x80] == c) return cp437_letter_byte((unsigned char)b) ? (unsigned char)b : 0;
    return 0;
}

int utf8_length(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

uint32_t utf8_character(const unsigned char* bytes, int length) {
    if (length < 2 || length > 4 || utf8_length(bytes[0]) != length) return 0;
    uint32_t c = bytes[0] & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((bytes[i] & 0xC0) != 0x80) return 0;
        c = (c << 6) | (bytes[i] & 0x3F);
    }
    static const uint32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return c;
}

namespace {

// Walks a text as UTF-8, calling `each` with every whole character; false when
// it is no UTF-8 at all. A sequence cut short by the end of the text is left
// out, as a name cut to its field's width may end in one.
template <class Each>
bool walk_utf8(const unsigned char* s, size_t n, Each each) {
    for (size_t i = 0; i < n;) {
        if (s[i] < 0x80) {
            each(uint32_t(s[i++]));
            continue;
        }
        int len = utf8_length(s[i]);
        if (len == 0) return false;
        if (i + size_t(len) > n) {
            for (size_t k = i + 1; k < n; ++k)
                if ((s[k] & 0xC0) != 0x80) return false;
            return true;
        }
        uint32_t c = utf8_character(s + i, len);
        if (c == 0) return false;
        each(c);
        i += size_t(len);
    }
    return true;
}

}  // namespace

bool is_utf8_text(const char* text) {
    const unsigned char* s = (const unsigned char*)text;
    size_t n = std::strlen(text);
    bool beyond = false;
    for (size_t i = 0; i < n; ++i) beyond = beyond || s[i] >= 0x80;
    return beyond && walk_utf8(s, n, [](uint32_t) {});
}

std::string readable_name(const char* name, bool cp437) {
    std::string out;
    auto shown = [&](uint32_t c) {
        unsigned char b = cp437 ? cp437_letter(c) : 0;
        if (b)
            out += char(b);
        else
            out += plain_letters(c);
    };
    const unsigned char* s = (const unsigned char*)name;
    if (is_utf8_text(name)) {
        walk_utf8(s, std::strlen(name), shown);
    } else {
        for (; *s; ++s) shown(cp437_character(*s));
    }
    return out;
}
