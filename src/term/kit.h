// kit.h: the small string and date services the game takes from its
// user-interface kit: trimming, the blank test, searching and deleting within
// strings, the likeness of two names, the date string, the keyboard flush.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The tab-separated fields of one line (at least one, maybe empty).
std::vector<std::string> split_tabs(const std::string& line);
std::string trim_end(const std::string& s);    // blanks (spaces, tabs) cut at the end
std::string trim_both(const std::string& s);   // ... and at the start
bool is_blank(const char* s);                  // empty, or blanks only
// Position of `needle` in `hay` without regard to case, or -1.
int find_nocase(const char* hay, const char* needle);
// True when a and b are the same text without regard to case.
bool equal_nocase(const char* a, const char* b);
// Removes n characters of s starting at pos (nothing past the end).
void delete_chars(char* s, int pos, int n);
// Upper-cases s in place.
void to_upper(char* s);
// Removes every byte below 0x20 and 0x7F and above it: what one caller types for
// others to read must not carry terminal controls.
std::string strip_controls(const std::string& s);

// The likeness count of two strings: substring matches without regard to case
// plus same-position letters, less the difference of the lengths.
int16_t similarity(const char* a, const char* b);
// True when b is close enough to a: similarity(a, b) is more than 75 per cent
// of similarity(a, a).
bool names_match(const char* a, const char* b);

// The system date as M/D/YY, no leading zeros (7/4/91).
std::string system_date_string();

// Drops every key waiting on the local keyboard.
void flush_local_keys();
