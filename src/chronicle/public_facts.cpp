// public_facts.cpp: what the game makes public, and nothing else: the roll as
// the bulletins give it, the crown and its roll, the notices on the board, the
// squares some noble has seen, the league table and the past seasons. No
// treasury, garrison, lair, contract, case, fine or pigeon is ever read here.
#include "chronicle/chronicle.h"

#include "messages/messages.h"
#include "platform/files.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/monarchs.h"
#include "world/players.h"
#include "world/rankings.h"

#include <cstdio>
#include <cstring>

namespace {

// A notice lives seven days on the board (the arrival reading takes it down after).
constexpr int NOTICE_DAYS = 7;

// The bulletins' lines; the monarch, when there is one, heads the roll.
std::vector<chronicle_noble> bulletin_nobles(std::string& monarch) {
    std::vector<chronicle_noble> out;
    roll_entry roll[MAX_PLAYERS + 1];
    int n = royal_roll(roll);
    if (n > 0 && is_monarch(*roll[0].who)) monarch = roll[0].title.text;
    for (int i = 0; i < n && i < BULLETIN_LINES; ++i) {
        const roll_entry& e = roll[i];
        std::string noble = e.title.text;
        size_t space = noble.find(' ');
        chronicle_noble c;
        c.place = i + 1;
        c.title_word = noble.substr(0, space);
        c.name = space == std::string::npos ? "" : noble.substr(space + 1);
        c.noble = noble;
        c.alias = e.alias;
        c.worth = e.worth;
        c.in_camelot = e.in_camelot;
        c.fiefs = e.cities;
        out.push_back(c);
    }
    return out;
}

// A fixed text field as a string, never past its size.
template <size_t N>
std::string field(const char (&text)[N]) {
    return std::string(text, strnlen(text, N));
}

std::vector<chronicle_reign> rulers_roll() {
    std::vector<chronicle_reign> out;
    std::FILE* f = std::fopen("tv2/monarchs.tvl", "rb");
    if (!f) return out;
    monarch_record m;
    while (read_monarch_record(f, m)) {
        // A reign lasts until the next coronation; the last one until today.
        if (!out.empty()) out.back().days = day_number(field(m.crowned_on).c_str()) - day_number(out.back().crowned.c_str());
        out.push_back({field(m.monarch_name_field), field(m.crowned_on), 0});
    }
    std::fclose(f);
    if (!out.empty()) out.back().days = day_number(today) - day_number(out.back().crowned.c_str());
    return out;
}

std::vector<chronicle_notice> notices_posted() {
    std::vector<chronicle_notice> out;
    std::FILE* f = std::fopen("tv2/messages.tvl", "rb");
    if (!f) return out;
    message_record m;
    int now = day_number(today);
    while (read_message(f, m)) {
        // Only the sysop's notices to all: every other message is someone's pigeon.
        if (field(m.recipient) != "PUBLIC NOTICE") continue;
        int age = now - day_number(field(m.date).c_str());
        if (age > NOTICE_DAYS || age < 0) continue;
        chronicle_notice n;
        n.date = field(m.date);
        n.sender = field(m.sender);
        for (int i = 0; i < 4; ++i) n.lines[i] = field(m.lines[i]);
        out.push_back(n);
    }
    std::fclose(f);
    return out;
}

// The union of every noble's map; Camelot is on every map.
std::vector<chronicle_square> known_squares() {
    uint32_t rows[10] = {};
    for (int i = 0; i + 1 < player_count; ++i)
        for (int r = 0; r < 10; ++r) rows[r] |= known_row(players[i], r);
    if (player_count > 0)
        for (int r = 0; r < 10; ++r) rows[r] |= known_row(current_player, r);
    std::vector<chronicle_square> out;
    for (int i = 0; i < COUNTY_COUNT; ++i) {
        char at[3];
        county_location(i, at);
        int col = at[0] - 'A', row = at[1] - '0';
        if (i != CAMELOT_INDEX && !(rows[row] >> col & 1)) continue;
        char letter = terrain_letter(counties[i]);
        if (letter == 0) continue;   // a damaged square is left off, never guessed at
        out.push_back({at, char(letter - 'a' + 'A'), field(counties[i].county_name)});
    }
    return out;
}

void league_facts(chronicle_facts& f) {
    if (!league_configured()) return;
    league_config cfg;
    std::string why;
    if (!read_league_config(LEAGUE_CONFIG, cfg, why)) return;
    f.in_league = true;
    league_standings standings = league_standings_of(cfg, own_standing(cfg), read_league_table());
    if (!standings.kingdoms[0].kingdom.empty()) f.kingdom = standings.kingdoms[0].kingdom;
    f.league_kingdoms = standings.kingdoms;
    f.league_nobles = standings.mightiest;
}

}  // namespace

chronicle_facts gather_public_facts() {
    chronicle_facts f;
    f.kingdom = "Torvasken";
    f.written_on = today;
    f.nobles = bulletin_nobles(f.monarch);
    f.rulers = rulers_roll();
    f.notices = notices_posted();
    f.known = known_squares();
    league_facts(f);
    f.hall = read_fame();
    std::string history;
    if (platform_read_file(HISTORY_FILE, history)) f.history = parse_history(history);
    return f;
}
