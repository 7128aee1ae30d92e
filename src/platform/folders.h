// folders.h: folder listings, moves and the other file services the league
// and tv2edit need to meet a mailer's folders safely (folders.cpp).
#pragma once

#include <string>
#include <vector>

// The names in a folder (no "." or ".."), in name order; empty when it cannot be read.
std::vector<std::string> platform_list_dir(const std::string& dir);
// True for a plain file; a link, a folder or a device is not one.
bool platform_is_plain_file(const std::string& path);
bool platform_is_dir(const std::string& path);
// Makes a folder (and its parents) readable by its owner alone, or with `mode`
// (a web server's folder is read by others); true when it exists after.
bool platform_make_dir(const std::string& path, int mode = 0700);
// The permission bits of a file, or -1 when it cannot be seen.
int platform_file_mode(const std::string& path);
// The path made absolute against the current directory.
std::string platform_absolute_path(const std::string& path);
// Changes the current directory; false when it cannot.
bool platform_change_dir(const std::string& dir);
// Cuts a file back to `size` bytes and flushes it.
bool platform_truncate(const std::string& path, long size);
// Creates an empty file only if none is there (a mailer's busy flag); true
// when created. Else the system's reason in `why`, and `there` true when the
// file was there already (and not some other fault, a permission refused).
bool platform_create_exclusive(const std::string& path, std::string* why = nullptr, bool* there = nullptr);
// Seconds since a file was last written, or -1 when it cannot be seen.
long platform_file_age_s(const std::string& path);
// Moves a file into a folder on the same or another disk: a rename, or a copy
// and delete where the rename cannot cross.
bool platform_move_file(const std::string& from, const std::string& to, std::string* why);
// A named point where a test build of the door or tv2edit may stop the
// program at once, as a power cut or kill -9 would; in what ships it does
// nothing, and the test builds link their own (tests/faults/crash_points.cpp).
void platform_crash_point(const char* point);
