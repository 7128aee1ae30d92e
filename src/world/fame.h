// fame.h: the hall of fame of past seasons (tv2/fame.tsv): what each season
// that ended left, kept as plain lines that the sysop's tool appends to and
// the kingdom's page and bulletins read back.
#pragma once

#include <string>
#include <vector>

// A noble as the season's final pecking order placed him.
struct fame_noble {
    std::string title;     // "Lord Gawain"
    long worth = 0;        // gold, vault, knights and potions reckoned as the roll does
    int fiefs = 0;         // cities held
    int knights = 0;
};

// A monarch of the season, as the rulers' roll had him.
struct fame_ruler {
    std::string name;        // "King Arthur"
    std::string crowned_on;  // M/D/YY
    int days = 0;            // length of the reign
};

// One season that ended: its number (the first is 1), the day it ended, who
// reigned at its end, the pecking order best first and the rulers in order.
struct fame_season {
    int number = 0;
    std::string ended_on;   // M/D/YY
    std::string monarch;    // "" when the placeholder still reigned
    std::vector<fame_noble> nobles;
    std::vector<fame_ruler> rulers;
};

// The file's name under the kingdom's data folder.
constexpr const char* FAME_FILE = "fame.tsv";

// The seasons of a hall of fame's text, oldest first. A season whose block is
// cut off before its "end" line (a torn append) and a line that is none of
// the known ones are passed over.
std::vector<fame_season> parse_fame(const std::string& text);
// The seasons of tv2/fame.tsv (relative to the kingdom's folder); none when
// there is no hall of fame yet.
std::vector<fame_season> read_fame();
// One season's block as it is appended to the file.
std::string fame_block(const fame_season& s);
