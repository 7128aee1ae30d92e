// access.h: whether a file can be read, and whether a user may write a file or
// a folder (access.cpp). The drop-file reader, the door's start-up check of
// its kingdom and tv2edit's check ask these.
#pragma once

#include <cstdio>
#include <string>

// Opens a file to read it; nullptr with the system's reason in `why` when it
// cannot be opened or is a folder.
std::FILE* platform_open_to_read(const std::string& path, std::string* why);

// True when this program's user may write `path`: a file's bytes, or a
// folder's names (add, rename and remove files in it). False with the
// system's reason in `why` ("Permission denied", "Read-only file system",
// "No such file or directory").
bool platform_may_write(const std::string& path, std::string* why);

// The same for another user, by name (from /etc/passwd and /etc/group),
// weighed from the owner, group and mode (user_access.cpp); no such user is a
// reason too.
bool platform_user_may_write(const std::string& path, const std::string& user, std::string* why);
// True when the system knows a user of that name.
bool platform_user_exists(const std::string& user);
// The name of the user who owns `path`; "" when it cannot be told.
std::string platform_owner_name(const std::string& path);
