// fame.cpp: the hall of fame's lines: one block a season, written and read
// by the same few rules so that the tool and the page never disagree.
#include "world/fame.h"

#include "platform/files.h"
#include "term/kit.h"
#include "term/term.h"

#include <cstdlib>
#include <sstream>

namespace {

// A field never holds the tab or line end that separate fields and lines.
std::string field(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return out;
}

// Text that doesn't start with a number gives 0, so a bad figure doesn't cost the season its line.
long number(const std::string& text) { return std::strtol(text.c_str(), nullptr, 10); }

}  // namespace

std::string fame_block(const fame_season& s) {
    // The order of the fields is fixed by parse_fame, which reads them by position; a new field
    // belongs at the end of its line, where the parser's minimum counts let it pass unread.
    std::string out = "season\t" + std::to_string(s.number) + "\t" + field(s.ended_on) + "\n";
    out += "monarch\t" + field(s.monarch) + "\n";
    for (const fame_noble& n : s.nobles)
        out += "noble\t" + field(n.title) + "\t" + std::to_string(n.worth) + "\t" + std::to_string(n.fiefs) + "\t" +
               std::to_string(n.knights) + "\n";
    for (const fame_ruler& r : s.rulers)
        out += "ruler\t" + field(r.name) + "\t" + field(r.crowned_on) + "\t" + std::to_string(r.days) + "\n";
    // Written last, because parse_fame keeps a season only once it reaches this line.
    return out + "end\n";
}

std::vector<fame_season> parse_fame(const std::string& text) {
    std::vector<fame_season> out;
    fame_season open;
    bool in_season = false;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Without this, a file with CR LF line ends would give "end\r", which matches nothing, and
        // no season would be kept.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> f = split_tabs(line);
        if (f[0] == "season" && f.size() >= 3) {
            // Starting afresh drops whatever a block without its "end" had gathered, so its nobles
            // and rulers can't leak into the next season.
            open = fame_season{};
            open.number = int(number(f[1]));
            open.ended_on = f[2];
            in_season = true;
        } else if (!in_season) {
            continue;
        } else if (f[0] == "monarch" && f.size() >= 2) {
            open.monarch = f[1];
        } else if (f[0] == "noble" && f.size() >= 5) {
            open.nobles.push_back({f[1], number(f[2]), int(number(f[3])), int(number(f[4]))});
        } else if (f[0] == "ruler" && f.size() >= 4) {
            open.rulers.push_back({f[1], f[2], int(number(f[3]))});
        } else if (f[0] == "end") {
            out.push_back(open);
            // Lines between this "end" and the next "season" are then ignored.
            in_season = false;
        }
    }
    return out;
}

std::vector<fame_season> read_fame() {
    std::string text;
    // A file that can't be read counts the same as one with no seasons.
    if (!platform_read_file(std::string(DATA_DIR) + FAME_FILE, text)) return {};
    return parse_fame(text);
}
