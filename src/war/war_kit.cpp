// war_kit.cpp: the helpers the war files share: moves spent, nobles by title,
// notices for absent players.
#include "war/war_kit.h"

#include "world/calendar.h"
#include "world/counties.h"
#include "world/players.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

void spend_moves(uint16_t n) {
    // The sum is taken in full unsigned width, because in 16 bits it could wrap and slip under the
    // limit: 65530 + 10 would become 4 instead of being cut to the limit. A count already past the
    // limit is brought down to it, even when n is 0.
    unsigned limit = unsigned(move_limit());
    unsigned used = unsigned(current_player.moves_used) + n;
    current_player.moves_used = uint16_t(used > limit ? limit : used);
}

bool caller_at_camelot() { return std::strcmp(current_player.location, "M5") == 0; }

bool city_has_owner(const city_record& city) { return std::strlen(city.owner) >= 2; }

int find_noble(const char* title) {
    // player_count includes the caller, whom rank_players takes from current_player, so the search
    // stops one short of it. When two nobles share a title, the lower index wins.
    for (int i = 0; i < player_count - 1; ++i)
        if (std::strcmp(player_title(players[i]).text, title) == 0) return i;
    return -1;
}

message_record war_notice(const char* recipient, const char* sender) {
    // Zeroing the record leaves each line that notice_line doesn't fill as an empty string.
    message_record m{};
    std::snprintf(m.recipient, sizeof m.recipient, "%s", recipient);
    set_sender(m, sender);
    std::snprintf(m.date, sizeof m.date, "%s", today);
    return m;
}

void notice_line(message_record& m, int i, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(m.lines[i], sizeof m.lines[i], format, args);
    va_end(args);
}
