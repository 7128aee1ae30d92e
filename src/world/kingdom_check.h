// kingdom_check.h: the one judgement of the counties and users files that the
// door's load and tv2edit check share, so that the two never disagree about a
// file, and the door never writes one that check would reject.
#pragma once

#include "world/players.h"

#include <string>
#include <vector>

// The first fault of a counties file that the kingdom cannot be played with
// (cut short, a terrain that is none, a square that names another, a second
// dragon's lair, Camelot no city, a city taxing less than 1, a hoard cut short
// or bytes after it), naming the record and field; "" when it is sound.
std::string counties_fault(const std::string& bytes);

// What the load does about a fault in the users file.
enum class users_mend {
    kingdom,       // no record bears the crown: nobody can play
    to_camelot,    // a location that is no square: the player stands at M5
    crown_lifted,  // a second crowned record loses the flag
    set_aside,     // the record is not loaded (it stays in the damaged file)
    torn           // the file's length is not whole records: the partial one goes
};

struct users_finding {
    int record;          // index in the file, from 0
    users_mend mend;
    std::string text;    // record, field and what is wrong, as the log and check put it
};

// The whole records of a users file's bytes, in file order.
std::vector<player_record> users_records(const std::string& bytes);

// Every fault of a users file: a partial last record first, then in record
// order records
// past the 55th, a game name shorter than 3, a record whose BBS name or game
// name an earlier record already has, a location that is no square, a second
// crowned record; and, last, a kingdom with no crowned record.
std::vector<users_finding> users_findings(const std::string& bytes);

// True when a finding means the file itself must be kept as it was (records
// cut away or set aside), not merely a field mended.
bool finding_keeps_the_file(const users_finding& f);
