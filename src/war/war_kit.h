// war_kit.h: the small helpers that the city, battle, dragon and coronation
// files share: moves spent, nobles found by title, notices to absent players.
// Used only inside src/quest/ (with road_helpers.h for the caller's square,
// centred formatted lines and typed numbers).
#pragma once

#include "messages/messages.h"
#include "world/counties.h"

#include <cstdint>

// moves_used += n, never past the day's limit.
void spend_moves(uint16_t n);
bool caller_at_camelot();
// A city has a lord when its owner is at least 2 characters long.
bool city_has_owner(const city_record& city);
// The index in `players` of the noble whose player_title is `title`, or -1.
int find_noble(const char* title);
// A message dated today to `recipient` from `sender`, its lines empty.
message_record war_notice(const char* recipient, const char* sender);
// Formats line i of a message, cut to the 40 characters a line holds.
void notice_line(message_record& m, int i, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
