// kingdom_access.h: whether a user may write everything of a game directory
// the door writes: the directory, tv2/ with its folders and files, the log and
// the bulletins. The door asks it for itself before a caller is let in;
// tv2edit check asks it for the BBS's user.
#pragma once

#include <string>

struct write_fault {
    std::string path;   // relative to the game directory (the directory itself: its full path); "" for none
    std::string why;    // the system's reason
};

// The first thing under the game directory `dir` that `user` (empty: this
// program's own user) could not write; an empty path when there is none, or
// when `dir` holds no tv2/ (the load says what is missing). `log` is the
// BBS log's path as the door writes it ("NULL" for none; relative to dir).
write_fault kingdom_write_fault(const std::string& dir, const std::string& user, const std::string& log);
