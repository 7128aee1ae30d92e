// rankings.h: the nobles ordered by worth: the top-ten roll on screen and in
// the bulletins.
#pragma once

#include "world/counties.h"
#include "world/players.h"

#include <cstdint>
#include <string>

struct rank_stats {
    int32_t worth;
    int16_t cities;
};
// Orders every player (the others in file order, then the caller) best first.
// order and stats hold player_count entries.
void rank_players(player_record** order, rank_stats* stats);
// The royal pecking order: the ranking with the monarch moved to the top
// (those above him move down one). Answers player_count.
int pecking_order(player_record** order, rank_stats* stats);
// One noble's line of the roll as the bulletins give it.
struct roll_entry {
    const player_record* who;
    noble_title title;      // "King Arthur"
    bool alias;             // plays under a name other than his BBS name ("*")
    int32_t worth;
    bool in_camelot;        // "In Camelot", else "Questing  "
    uint16_t cities;        // fiefs
};
// The pecking order line by line; `out` holds player_count entries. Answers
// player_count.
int royal_roll(roll_entry* out);
// The number of the roll's first lines the bulletins carry.
constexpr int BULLETIN_LINES = 10;
// A file the BBS shows as it is, written anew with DOS line ends; false (the
// log says why) when it could not be.
bool write_bulletin(const char* path, const std::string& text);
// The top-ten roll: to the bulletins tv2stats.ans and tv2stats.txt (true), or to
// the screen (false).
void rankings(bool to_bulletin);
// The top-ten bulletins alone; false when either could not be written.
bool ranking_bulletins();
