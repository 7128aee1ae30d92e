// contests.h: the contests of Camelot: the tilting arena and its house jousters.
#pragma once

#include <cstdint>

// The tilting arena (Camelot key J): the fee, the choice of a house jouster,
// the passes and the decision, until the caller quits or his jousts are spent.
// Changes the caller's gold, jousts_used and joust_losses.
void tilting_arena();

// One of the nine house jousters, by rank 1 to 9.
struct house_jouster {
    const char* name;
    int range;      // outcomes drawn are 0 to range - 1
    int32_t prize;  // gold won by unhorsing him
};
extern const house_jouster HOUSE_JOUSTERS[9];

// What the arena keeps for the whole call.
struct contests_session {
    bool compact_listing;   // the one-line status in place of the full listing
};
extern contests_session contests;
// Sets the call's contest state to its start (a new call; tests between cases).
void reset_contests_session();
