// chronicle.h: the kingdom on the web: what the game makes public gathered
// from the world in memory and the kingdom's files, written as a static page
// (index.html with its map and season chart) and as kingdom.json; the season's
// course kept one line a call; the rewrite at the end of every call.
#pragma once

#include "league/league.h"
#include "world/fame.h"

#include <cstdint>
#include <string>
#include <vector>

// ---- the public facts ---------------------------------------------------------------

// One line of the pecking order, as the bulletins give it.
struct chronicle_noble {
    int         place;        // 1 for the first line
    std::string title_word;   // "King", "Queen", "Lord" or "Lady"
    std::string name;         // the game name
    std::string noble;        // title word and name, as the roll prints them
    bool        alias;        // "*" in the bulletins: plays under another name
    int32_t     worth;
    bool        in_camelot;   // "In Camelot", else "Questing"
    int         fiefs;
};

// One reign of the rulers' roll; the last one's length counts to the day written.
struct chronicle_reign {
    std::string monarch;      // "King Arthur"
    std::string crowned;      // M/D/YY
    int         days;
};

// A public notice still posted.
struct chronicle_notice {
    std::string date, sender;
    std::string lines[4];
};

// A square some noble has discovered (Camelot always).
struct chronicle_square {
    std::string location;     // "M5"
    char        letter;       // 'C', 'D', 'S', 'F', 'P' or 'M', as the game's map draws it
    std::string name;         // the county's name
};

// One record of the season's course: a call's end and the leaders' worth.
struct worth_mark {
    std::string date;
    std::vector<std::pair<std::string, int32_t>> leaders;   // noble and worth, the roll's order
};

struct chronicle_facts {
    std::string kingdom;      // the league's name for this board, else "Torvasken"
    std::string written_on;   // today, M/D/YY
    std::string monarch;      // empty while no one wears the crown
    std::vector<chronicle_noble>  nobles;
    std::vector<chronicle_reign>  rulers;
    std::vector<chronicle_notice> notices;
    std::vector<chronicle_square> known;     // in map order: A0, A1, ... Z9
    bool in_league = false;
    std::vector<league_row>          league_kingdoms;   // this one first
    std::vector<league_ranked_noble> league_nobles;
    std::vector<fame_season> hall;            // the seasons past, oldest first
    std::vector<worth_mark> history;
};

// Gathers the public facts from the world in memory and the kingdom's files in
// the current directory (the roll, the monarchs file, the notices, the league
// table, the hall of fame, the history file). Reads only.
chronicle_facts gather_public_facts();

// ---- the season's course --------------------------------------------------------------

constexpr const char* HISTORY_FILE = "tv2/history.txt";
constexpr int HISTORY_LEADERS = 10;   // nobles kept in each record
constexpr int CHART_NOBLES = 5;       // nobles the chart draws

// The record of this moment: today and the roll's leading nobles.
worth_mark current_mark();
// One record as a line of the history file: date, then noble and worth pairs,
// tab-separated.
std::string history_line(const worth_mark& m);
// Every sound record of a history file's text; torn or foreign lines are skipped.
std::vector<worth_mark> parse_history(const std::string& text);
// Appends the record of this moment to the history file; false when it cannot.
bool append_history(std::string& why);

// ---- writing -------------------------------------------------------------------------

// Text of the kingdom (a name, a line of a notice) made safe for a page: valid
// UTF-8 (bytes that are not are read as the PC's character set), no control
// characters, and the five characters HTML treats apart written as references.
std::string html_text(const std::string& kingdom_text);
// The same as a JSON string, quotes included.
std::string json_text(const std::string& kingdom_text);
// Kingdom bytes as UTF-8 without control characters.
std::string utf8_text(const std::string& kingdom_text);

// The head of a picture of `width` by `height` on black, titled for readers
// that cannot see it.
std::string svg_open(int width, int height, const std::string& id, const std::string& title_html);

std::string chronicle_html(const chronicle_facts& f);
std::string chronicle_json(const chronicle_facts& f);
std::string kingdom_map_svg(const chronicle_facts& f);
// The chart of the leading nobles' worth over the records; the points it draws
// (at most a few hundred records, the last always among them).
std::string season_chart_svg(const chronicle_facts& f);
// The records the chart draws: all, or an even sample ending with the last.
std::vector<worth_mark> chart_records(const std::vector<worth_mark>& all);
// The nobles the chart follows: the leading five of the last record.
std::vector<std::string> chart_nobles(const std::vector<worth_mark>& records);
// The name a noble is followed by across the season: his title changes with
// the crown, his name does not.
std::string name_of_noble(const std::string& noble);

// Writes index.html, map.svg, season.svg and kingdom.json into `out` (made when
// absent), each under a temporary name then renamed; false with the reason.
bool write_chronicle(const std::string& out, std::string& why);

// ---- the end of every call ------------------------------------------------------------

constexpr const char* WEB_SETTING = "tv2/web.cfg";

// The folder the sysop asks the chronicle to be written into at every call's
// end (the first line of tv2/web.cfg that is not a comment), or empty.
std::string chronicle_folder();

// What the call has done for the chronicle; reset with the session.
struct chronicle_state {
    bool due;   // the world was saved: the history and the page follow the call
};
extern chronicle_state chronicle_session;
void reset_chronicle();

// Called by the saving exit once the world is saved.
void chronicle_world_saved();
// Called by main after the caller's line is closed: the history record
// appended and, when tv2/web.cfg names a folder, the chronicle rewritten.
// Nothing is shown; a failure is one line in the log.
void chronicle_after_call();
