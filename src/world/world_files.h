// world_files.h: the whole kingdom's load at the start of a call and its save
// at the end, and the world's own flags for the call.
#pragma once

#include "world/players.h"

#include <string>
#include <vector>

// The world's flags for one call; reset_world starts them.
struct world_state {
    bool saving_blocked;   // the exit writes no world file while set
    bool new_day;          // the kingdom's day turned during this load
    bool first_visit_today;  // the caller's daily reset ran in this run
};
extern world_state& world_session;   // a part of the world record (world.h)

// Reads the counties file, checks the map, places the warlock.
void load_world();
// The kingdom's files read as the door reads them, without a screen and
// without ending anything: a save cut off is finished or undone, the map read
// and judged as the load judges it, the users file read with its faults mended
// or set aside (those lines go to the log: a tool's stderr), and a crown
// looked for. Fills the map, the cities and the hoard; `nobles` gets the
// records loaded, in file order. False with the fault in `why` (the map left
// empty) when the door would not play the kingdom.
bool read_kingdom(std::vector<player_record>& nobles, std::string& why);
// Puts nobles read by read_kingdom into the players table the way the save
// writes it back: all but the last as the others, the last as the caller, and
// the crown found; so a save writes the file in the same order.
void seat_nobles(const std::vector<player_record>& nobles);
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
