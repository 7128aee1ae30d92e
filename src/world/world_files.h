// world_files.h: the whole kingdom's load at the start of a call and its save
// at the end, and the world's own flags for the call.
#pragma once

#include <string>

// The world's flags for one call; reset_world starts them.
struct world_state {
    bool saving_blocked;   // the exit writes no world file while set
    bool new_day;          // the kingdom's day turned during this load
    bool first_visit_today;  // the caller's daily reset ran in this run
};
extern world_state& world_session;   // a part of the world record (world.h)

// Reads the counties file, checks the map, places the warlock.
void load_world();
// The whole counties file as the save writes it: every county, each city after
// its county, then the dragon's hoard.
std::string counties_file_bytes();
// The whole users file: the others in load order, then the caller last.
std::string users_file_bytes();
// Reports a county with an invalid terrain and stops.
[[noreturn]] void map_error(int index);
// Writes the counties and users files so that none is ever lost or partial;
// false (with a line in the log) when a file could not be written.
bool save_world();
// Clears every world global and the world's flags (tests call it between
// cases), and tells the terminal who the caller is.
void reset_world();
