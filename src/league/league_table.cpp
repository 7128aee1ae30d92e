// league_table.cpp: what this board knows of the league: the distant kingdoms
// as their last packets told it, this kingdom's own standing, and the table as
// the callers read it on the screen and in the league bulletins.
#include "league/league.h"

#include "call/call.h"
#include "term/kit.h"
#include "term/term.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/players.h"
#include "world/rankings.h"
#include "world/record_file.h"
#include "world/world_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

const std::string TABLE_FILE = league_file("table.txt");

// One line of the table with the colour it is shown in.
struct table_line {
    int         colour;
    std::string text;
};

// The table in 80 columns, or in 40 for a narrow caller: each kingdom and each
// noble then takes two lines. Every column holds the widest value a packet may
// carry (a worth of eleven characters, 260 fiefs).
std::vector<table_line> table_lines(const league_config& cfg, const kingdom_standing& own,
                                    const std::vector<kingdom_standing>& table, bool narrow = false) {
    std::vector<table_line> out;
    char line[160];
    out.push_back({12, narrow ? "    NEWS FROM THE DISTANT KINGDOMS\n" : "                       NEWS FROM THE DISTANT KINGDOMS\n"});
    out.push_back({12, "\n"});
    out.push_back({9, narrow ? "BOARD KINGDOM / RULED BY\n" : "BOARD KINGDOM                            RULED BY\n"});
    out.push_back({1, narrow ? "~~~~~ ~~~~~~~~~~~~~~~~~~\n"
                             : "~~~~~ ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~ ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\n"});
    league_standings standings = league_standings_of(cfg, own, table);
    for (const league_row& k : standings.kingdoms) {
        const char* ruler = !k.heard ? "(not yet heard from)" : k.monarch.empty() ? "(none hath heard)" : k.monarch.c_str();
        if (narrow)
            std::snprintf(line, sizeof line, "%5d %-33.33s\n      %-33.33s\n", k.board, k.kingdom.c_str(), ruler);
        else
            std::snprintf(line, sizeof line, "%5d %-34.34s %-36.36s\n", k.board, k.kingdom.c_str(), ruler);
        out.push_back({14, line});
    }
    const std::vector<league_ranked_noble>& all = standings.mightiest;
    out.push_back({14, "\n"});
    out.push_back({12, narrow ? "  THE MIGHTIEST NOBLES OF THE LEAGUE\n" : "                     THE MIGHTIEST NOBLES OF THE LEAGUE\n"});
    out.push_back({12, "\n"});
    // The headings are laid out by the same widths as the rows beneath them.
    std::string tildes(40, '~');
    if (narrow) {
        std::snprintf(line, sizeof line, "    %-17s %11s FIEFS\n", "NOBLE / KINGDOM", "WEALTH");
        out.push_back({9, line});
        std::snprintf(line, sizeof line, "    %.17s %.11s %.5s\n", tildes.c_str(), tildes.c_str(), tildes.c_str());
    } else {
        std::snprintf(line, sizeof line, "    %-36s %-20s %11s FIEFS\n", "NOBLE", "KINGDOM", "WEALTH");
        out.push_back({9, line});
        std::snprintf(line, sizeof line, "    %.36s %.20s %.11s %.5s\n", tildes.c_str(), tildes.c_str(), tildes.c_str(),
                      tildes.c_str());
    }
    out.push_back({1, line});
    for (size_t i = 0; i < all.size(); ++i) {
        const league_ranked_noble& r = all[i];
        if (narrow)
            std::snprintf(line, sizeof line, "%2d. %-35.35s\n    %-17.17s %11ld %5d\n", int(i + 1), r.noble.title.c_str(),
                          r.kingdom.c_str(), long(r.noble.worth), r.noble.cities);
        else
            std::snprintf(line, sizeof line, "%2d. %-36.36s %-20.20s %11ld %5d\n", int(i + 1), r.noble.title.c_str(),
                          r.kingdom.c_str(), long(r.noble.worth), r.noble.cities);
        out.push_back({14, line});
    }
    return out;
}

// Text for a file the BBS sends as it is: DOS line ends.
void write_dos_file(const char* path, const std::string& text) {
    std::string bytes;
    for (char c : text) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    std::string why;
    if (!replace_file(path, bytes, &why)) league_log(std::string("Could not write ") + path + ": " + why);
}

}  // namespace

league_standings league_standings_of(const league_config& cfg, const kingdom_standing& own,
                                     const std::vector<kingdom_standing>& table) {
    league_standings out;
    const league_member* me = league_member_of(cfg, cfg.board);
    out.kingdoms.push_back({me ? me->board : own.board, me ? me->name : own.kingdom, true, own.monarch, own.date});
    std::vector<std::pair<const kingdom_standing*, std::string>> heard{{&own, out.kingdoms[0].kingdom}};
    for (const league_member& m : cfg.roster) {
        if (m.board == cfg.board) continue;
        const kingdom_standing* k = nullptr;
        for (const kingdom_standing& t : table)
            if (t.board == m.board) k = &t;
        out.kingdoms.push_back({m.board, m.name, k != nullptr, k ? k->monarch : "", k ? k->date : ""});
        if (k) heard.push_back({k, m.name});
    }
    for (const auto& [k, name] : heard)
        for (const league_noble& n : k->nobles) out.mightiest.push_back({n, name});
    // Richest first; among equals this kingdom's own, then the roster's order.
    std::stable_sort(out.mightiest.begin(), out.mightiest.end(),
                     [](const league_ranked_noble& a, const league_ranked_noble& b) { return a.noble.worth > b.noble.worth; });
    if (out.mightiest.size() > 10) out.mightiest.resize(10);
    return out;
}

league_table read_league_table_file() {
    league_table t;
    std::FILE* f = std::fopen(TABLE_FILE.c_str(), "rb");
    if (!f) return t;
    char buf[512];
    while (std::fgets(buf, sizeof buf, f)) {
        std::string line = buf;
        if (!line.empty() && line.back() == '\n') line.pop_back();
        std::vector<std::string> v = split_tabs(line);
        if (v[0] == "kingdom" && v.size() == 6) {
            kingdom_standing k;
            k.board = int(whole_number(v[1], 1, 32767));
            k.seq = uint32_t(std::max(0L, whole_number(v[2], 0, 4294967295L)));
            k.date = v[3], k.kingdom = v[4], k.monarch = v[5];
            if (k.board > 0) t.kingdoms.push_back(k);
        } else if (v[0] == "noble" && v.size() == 6 && !t.kingdoms.empty()) {
            league_noble n;
            n.title = v[2];
            n.knights = uint16_t(std::max(0L, whole_number(v[3], 0, 65535)));
            n.cities = int(std::max(0L, whole_number(v[4], 0, 260)));
            n.worth = int32_t(std::strtol(v[5].c_str(), nullptr, 10));
            t.kingdoms.back().nobles.push_back(n);
        } else if (v[0] == "batch" && v.size() == 2) {
            t.batch = v[1];
        } else if (v[0] == "share" && v.size() == 4) {
            t.share_day = int(std::strtol(v[1].c_str(), nullptr, 10));
            t.shares.push_back({v[3], int(std::max(0L, whole_number(v[2], 0, 1L << 30)))});
        }
    }
    std::fclose(f);
    return t;
}

std::vector<kingdom_standing> read_league_table() { return read_league_table_file().kingdoms; }

bool write_league_table_file(const league_table& t, std::string& why) {
    std::string out;
    for (const kingdom_standing& k : t.kingdoms) {
        out += "kingdom\t" + std::to_string(k.board) + "\t" + std::to_string(k.seq) + "\t" + k.date + "\t" +
               k.kingdom + "\t" + k.monarch + "\n";
        for (const league_noble& n : k.nobles)
            out += "noble\t" + std::to_string(k.board) + "\t" + n.title + "\t" + std::to_string(n.knights) + "\t" +
                   std::to_string(n.cities) + "\t" + std::to_string(long(n.worth)) + "\n";
    }
    if (!t.batch.empty()) out += "batch\t" + t.batch + "\n";
    for (const auto& [key, count] : t.shares)
        out += "share\t" + std::to_string(t.share_day) + "\t" + std::to_string(count) + "\t" + key + "\n";
    return replace_file(TABLE_FILE, out, &why);
}

// Ranks the players now in memory, so the world must be loaded first. The date is today's, and a
// board absent from the roster leaves the kingdom's name empty.
kingdom_standing own_standing(const league_config& cfg) {
    kingdom_standing own;
    own.board = cfg.board;
    own.date = today;
    if (const league_member* me = league_member_of(cfg, cfg.board)) own.kingdom = me->name;
    // One place more than MAX_PLAYERS, because the caller is held in current_player apart from the
    // players array.
    player_record* order[MAX_PLAYERS + 1];
    rank_stats stats[MAX_PLAYERS + 1];
    rank_players(order, stats);
    for (int i = 0; i < player_count; ++i) {
        // The monarch is sought at every rank, even below the nobles that fit in a packet.
        if (is_monarch(*order[i])) own.monarch = player_title(*order[i]).text;
        if (i < LEAGUE_MAX_NOBLES)
            own.nobles.push_back({player_title(*order[i]).text, order[i]->knights, stats[i].cities, stats[i].worth});
    }
    return own;
}

bool load_kingdom_files() {
    reset_world();
    std::vector<player_record> nobles;
    std::string why;
    if (!read_kingdom(nobles, why)) {
        league_log("The league cannot read the kingdom: " + why);
        return false;
    }
    seat_nobles(nobles);
    return true;
}

std::vector<std::string> league_table_text(const league_config& cfg, const kingdom_standing& own,
                                           const std::vector<kingdom_standing>& table, bool narrow) {
    std::vector<std::string> out;
    for (const table_line& l : table_lines(cfg, own, table, narrow)) out.push_back(l.text);
    return out;
}

void write_league_bulletins(const league_config& cfg, const kingdom_standing& own) {
    std::vector<table_line> lines = table_lines(cfg, own, read_league_table());
    std::string ansi = "\n\n", plain = "\n\n";
    for (const table_line& l : lines) {
        char seq[32];
        color_sequence(l.colour, seq, sizeof seq);
        ansi += seq + l.text;
        plain += l.text;
    }
    char grey[32];
    color_sequence(7, grey, sizeof grey);
    write_dos_file("tv2league.ans", ansi + grey);
    write_dos_file("tv2league.txt", plain);
}

void league_news() {
    league_config cfg;
    std::string why;
    if (!read_league_config(LEAGUE_CONFIG, cfg, why)) return;
    std::vector<table_line> lines = table_lines(cfg, own_standing(cfg), read_league_table(), door.line_width < 80);
    clear_screen();
    print_text("\n");
    // A screenful at a time: twenty lines, then a key.
    int shown = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        set_color(lines[i].colour);
        print_text(lines[i].text.c_str());
        shown += int(std::count(lines[i].text.begin(), lines[i].text.end(), '\n'));
        if (shown >= 20 && i + 1 < lines.size()) {
            press_a_key();
            shown = 0;
        }
    }
    set_color(15);
    press_a_key();
}
