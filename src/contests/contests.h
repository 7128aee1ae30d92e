// contests.h: jousts and duels: the plains duel for a wager against a rival
// camped on the caller's square.
#pragma once

// Questing key F on a plain where a rival's banner was seen: the challenge,
// the wager, the bouts and the spoils. The questing menu marks the gauntlet
// flung before it calls, so that one challenge is made per stay on a square.
void plains_duel();
// One joust of a duel (the first clears the outcomes already drawn); true
// when the caller unhorses his rival.
bool joust_bout(bool first_bout);
// One fight with chosen arms, fought again on a tie; true when the caller wins.
bool arms_bout();
