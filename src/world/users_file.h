// users_file.h: the users file read at arrival with its faults mended or set
// aside, and a damaged file kept whole by the first save that rewrites it.
#pragma once

#include "world/players.h"

#include <vector>

// Reads tv2/users.tvl: every whole record, the first 55 loadable ones, with a
// location that is no square moved to M5 and a second crown lifted (one log
// line each). Records set aside and a partial last record make the file
// damaged: its bytes are held for keep_damaged_users. A file that cannot be
// read ends the call as the load always has ("Failed to open USERS.TVL").
std::vector<player_record> load_users_file();
// The same read without ending the call: false (nothing loaded, nothing
// logged) when the file cannot be read.
bool read_users_file(std::vector<player_record>& loaded);

// Run by the save before the users file is rewritten: a damaged file read at
// arrival is written whole beside the kingdom as tv2/users.damaged.M-D-YY
// (never rotated away) with one log line naming the damage and the copy.
// False when the copy cannot be made: the users file must then stay as it is.
bool keep_damaged_users();

// Forgets a damaged file held from an earlier load (reset_world).
void forget_damaged_users();
