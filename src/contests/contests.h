// contests.h: the contests: the tilting arena of Camelot with its house jousters,
// and the duel for a wager against a rival camped on the plains.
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

// The contests' flags for one call; reset_contests_session starts them.
struct contests_state {
    bool compact_listing;   // the arena's one-line status in place of the full listing
};
extern contests_state contests_session;
// Sets the call's contest state to its start (a new call; tests between cases).
void reset_contests_session();

// Questing key F on a plain where a rival's banner was seen: the challenge,
// the wager, the bouts and the spoils. The questing menu marks the gauntlet
// flung before it calls, so that one challenge is made per stay on a square.
void plains_duel();
// One joust of a duel (the first clears the outcomes already drawn); true
// when the caller unhorses his rival.
bool joust_bout(bool first_bout);
// One fight with chosen arms, fought again on a tie; true when the caller wins.
bool arms_bout();
