// letters.h: the letters beyond ASCII that reach the kingdom, in UTF-8 from
// today's terminals and BBSes or as CP437 bytes from the old ones: what each
// is as a plain letter, which of them CP437 can show, and a BBS name made
// readable for whoever is to see it.
#pragma once

#include <cstdint>
#include <string>

// The plain letters of a character (é -> "e", Ñ -> "N", ß -> "ss"); the ASCII
// printables stand for themselves; "" when it has none (controls, symbols,
// letters of other scripts).
const char* plain_letters(uint32_t character);

// The character a CP437 byte shows (0x94 -> ö); the ASCII bytes stand for
// themselves; 0 for the bytes below 0x20 and DEL.
uint32_t cp437_character(unsigned char byte);

// The CP437 byte of a letter that CP437 shows (ö -> 0x94), 0 when it has none.
// Only letters: CP437's symbols stay out, and with them 0x9B, which an 8-bit
// terminal may take for the start of a control sequence.
unsigned char cp437_letter(uint32_t character);

// How many bytes the UTF-8 character that `lead` starts takes (2 to 4), 0
// when `lead` starts none.
int utf8_length(unsigned char lead);
// The character of a whole UTF-8 sequence of `length` bytes, or 0 when the
// bytes are no such character (a broken or over-long form, a surrogate).
uint32_t utf8_character(const unsigned char* bytes, int length);

// True when the text is UTF-8 holding at least one character beyond ASCII (a
// last character cut short by a field's width still counts); otherwise its
// bytes are taken for CP437.
bool is_utf8_text(const char* text);

// A BBS name as it may be shown: ASCII printables as they are; letters as CP437
// bytes when `cp437` (an 8-bit caller), else as their plain letters; every
// other byte (controls, symbols, a cut character) left out.
std::string readable_name(const char* name, bool cp437);
