// rankings.h: the nobles ordered by worth: the top-ten roll on screen and in
// the bulletins.
#pragma once

#include "world/counties.h"
#include "world/players.h"

#include <cstdint>

struct rank_stats {
    int32_t worth;
    int16_t cities;
};
// Orders every player (the others in file order, then the caller) best first.
// order and stats hold player_count entries.
void rank_players(player_record** order, rank_stats* stats);
// The top-ten roll: to the bulletins tv2stats.ans and tv2stats.txt (true), or to
// the screen (false).
void rankings(bool to_bulletin);
