// chronicle_page.cpp: index.html, the kingdom's chronicle for the board's web
// site: one static page in the colours of the game's screens, every fact in a
// table with headers, each picture with its text beside it, no script, and
// narrow enough for a phone.
#include "chronicle/chronicle.h"

#include "world/rankings.h"

#include <cstdio>
#include <initializer_list>

namespace {

// Builds the chronicle page as one string from a chronicle_facts, without reading or writing any
// file here. chronicle_html writes the head, the links and the footer, and joins what the section
// functions return; each section takes the same const facts and shares no state with the others,
// so only their order on the page matters. Kingdom text becomes HTML once, through html_text or
// when, before it reaches td, tr or table_open, which add tags but escape nothing. The class names
// and section ids are plain strings, so the style sheet, the sections and the links must be
// changed together.
const char* const STYLE =
    "html{background:#000000;color:#ffff55;font-family:\"DejaVu Sans Mono\",\"Courier New\",monospace;"
    "line-height:1.4}\n"
    "body{max-width:64rem;margin:0 auto;padding:0 0.75rem 2rem}\n"
    "h1,h2,h3{color:#ff5555;line-height:1.2}\n"
    "h1{text-align:center;font-size:1.6rem}\n"
    "a{color:#55ffff}\n"
    "table{border-collapse:collapse;width:100%;margin:0.5rem 0 1rem}\n"
    "caption{text-align:left;color:#aaaaaa;padding:0.2rem 0}\n"
    "th{color:#55ffff;text-align:left;border-bottom:2px solid #5555ff}\n"
    "th,td{padding:0.2rem 0.4rem;vertical-align:top}\n"
    "td{border-bottom:1px solid #333333;overflow-wrap:anywhere}\n"
    "th.who{overflow-wrap:anywhere}\n"
    ".num{text-align:right}\n"
    "td.num{white-space:nowrap}\n"
    "figure{margin:0.5rem 0}\n"
    "img{display:block;max-width:100%;height:auto;border:1px solid #333333}\n"
    "figcaption,.note{color:#aaaaaa}\n"
    ".notice{border:1px solid #5555ff;padding:0.5rem;margin:0.5rem 0}\n"
    ".notice h3{margin:0 0 0.3rem;font-size:1rem}\n"
    ".notice p{margin:0;text-align:center;white-space:pre-wrap;overflow-wrap:anywhere;color:#ffffff}\n"
    ".notice .sender{text-align:right;color:#55ff55}\n"
    "nav ul{padding:0;list-style:none;display:flex;flex-wrap:wrap;gap:0.3rem 1rem}\n"
    "@media (max-width:32rem){body{font-size:0.85rem;padding:0 0.4rem 2rem}th,td{padding:0.15rem 0.2rem}}\n";

// M/D/YY as the machine-readable date of a <time> element; empty when it is not one.
std::string iso_date(const std::string& date) {
    int m = 0, d = 0, y = 0;
    char tail = 0;
    // The trailing %c catches anything after the year: "7/4/95" converts three fields and passes,
    // while "7/4/95x" converts four and is refused. An empty string gives EOF, which is not 3
    // either.
    if (std::sscanf(date.c_str(), "%d/%d/%d%c", &m, &d, &y, &tail) != 3 || m < 1 || m > 12 || d < 1 || d > 31 ||
        y < 0 || y > 99)
        return "";
    char buf[16];
    // Two-digit years turn at 70: "7/4/95" becomes 1995-07-04 and "7/4/05" becomes 2005-07-04. The
    // range checks above hold the result to ten characters, which fit in buf.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y < 70 ? 2000 + y : 1900 + y, m, d);
    return buf;
}

// Takes raw kingdom text and returns finished HTML, so callers hand the result straight to td;
// passing it through html_text again would show the tags as text. A date that iso_date refuses is
// still printed, only without the <time> element.
std::string when(const std::string& date) {
    std::string iso = iso_date(date);
    if (iso.empty()) return html_text(date);
    return "<time datetime=\"" + iso + "\">" + html_text(date) + "</time>";
}

std::string num(long v) { return std::to_string(v); }

// A table's head: its caption (none when empty) and its column headers; a
// header written "#Wealth" heads a column of numbers.
std::string table_open(const std::string& caption, std::initializer_list<const char*> columns) {
    std::string out = "<table>\n";
    if (!caption.empty()) out += "<caption>" + caption + "</caption>\n";
    out += "<thead><tr>";
    // The '#' is only a mark for this function: c + 1 steps over it, so "#Wealth" prints as
    // "Wealth" with the num class that right-aligns it.
    for (const char* c : columns)
        out += c[0] == '#' ? std::string("<th scope=\"col\" class=\"num\">") + (c + 1) + "</th>"
                           : std::string("<th scope=\"col\">") + c + "</th>";
    // The table is left open inside its body. The caller adds the rows and must then append
    // TABLE_CLOSE, or whatever follows on the page would land inside the table.
    return out + "</tr></thead>\n<tbody>\n";
}
const char* const TABLE_CLOSE = "</tbody>\n</table>\n";

// Cells of a row: text (already made safe) and numbers.
std::string td(const std::string& html) { return "<td>" + html + "</td>"; }
// The overload decides the alignment: an int or int32_t converts to long and lands here, while a
// string literal becomes a std::string and takes the text version. A number already turned into a
// string would lose its right alignment.
std::string td(long v) { return "<td class=\"num\">" + num(v) + "</td>"; }
std::string tr(const std::string& cells) { return "<tr>" + cells + "</tr>\n"; }

std::string crown_section(const chronicle_facts& f) {
    std::string out = "<section id=\"crown\">\n<h2>The crown</h2>\n";
    // The reigning monarch and the roll of rulers are tested separately, so an empty throne can
    // stand above a filled table of past reigns.
    if (f.monarch.empty())
        out += "<p>No king or queen sits upon the throne of Camelot.</p>\n";
    else
        out += "<p>Camelot is ruled by <strong>" + html_text(f.monarch) + "</strong>.</p>\n";
    out += "<h3>Rulers of Camelot</h3>\n";
    if (f.rulers.empty()) {
        out += "<p>No true king or queen has yet ascended the throne!</p>\n";
    } else {
        out += table_open("", {"Monarch", "Crowned", "#Reign (days)"});
        for (const chronicle_reign& r : f.rulers) out += tr(td(html_text(r.monarch)) + td(when(r.crowned)) + td(r.days));
        out += TABLE_CLOSE;
    }
    return out + "</section>\n";
}

std::string pecking_section(const chronicle_facts& f) {
    std::string out = "<section id=\"pecking-order\">\n<h2>The royal pecking order</h2>\n";
    // The early return has to close the section itself, since the closing tag at the end of the
    // function is not reached.
    if (f.nobles.empty()) return out + "<p>No noble hath yet entered the kingdom.</p>\n</section>\n";
    out += table_open("The top ten nobles, the monarch first, then by wealth",
                      {"#Place", "Noble", "#Wealth", "Situation", "#Fiefs"});
    bool any_alias = false;
    for (const chronicle_noble& n : f.nobles) {
        any_alias = any_alias || n.alias;
        // The star is added after html_text has run; put in before it, the abbr tags would be
        // escaped and shown as text.
        std::string noble = html_text(n.noble) + (n.alias ? " <abbr title=\"plays under another name\">*</abbr>" : "");
        out += tr(td(n.place) + td(noble) + td(n.worth) + td(n.in_camelot ? "In Camelot" : "Questing") + td(n.fiefs));
    }
    out += TABLE_CLOSE;
    // The footnote is written only when at least one row carried the star, so it never explains a
    // mark that is not there.
    if (any_alias) out += "<p class=\"note\">* plays under a name other than the one the board knows.</p>\n";
    return out + "</section>\n";
}

std::string notices_section(const chronicle_facts& f) {
    std::string out = "<section id=\"notices\">\n<h2>Public notices</h2>\n";
    if (f.notices.empty()) return out + "<p>No notice is posted in Camelot.</p>\n</section>\n";
    for (const chronicle_notice& n : f.notices) {
        out += "<article class=\"notice\">\n<h3>Notice of " + when(n.date) + "</h3>\n<p>";
        // The lines as written, blank ones at the end left off.
        int last = 3;
        while (last > 0 && n.lines[last].find_first_not_of(' ') == std::string::npos) --last;
        // last stops at 0, so the first line is written even when it is blank. Blank lines inside
        // a notice stay: with "Hear ye", "", "A feast", "" last ends at 2 and three lines are
        // written. The style's pre-wrap keeps runs of spaces, and would also show a stray newline
        // placed inside this paragraph.
        for (int i = 0; i <= last; ++i) out += (i ? "<br>" : "") + html_text(n.lines[i]);
        // The sender is a paragraph inside .notice too, so the centring rule matches it; ".notice
        // .sender" is the more specific selector and sets it to the right.
        out += "</p>\n<p class=\"sender\">" + html_text(n.sender) + "</p>\n</article>\n";
    }
    return out + "</section>\n";
}

std::string map_section(const chronicle_facts& f) {
    int cities = 0;
    // The comparison adds 1 for each city square and 0 for the others.
    for (const chronicle_square& s : f.known) cities += s.letter == 'C';
    std::string out = "<section id=\"map\">\n<h2>The map of the kingdom</h2>\n<figure>\n";
    // The 260 is the whole map, A0 to Z9: 26 letters times 10 digits. Width and height give the
    // browser the picture's proportions before it loads, and the style sheet still shrinks it on a
    // narrow screen.
    out += "<img src=\"map.svg\" width=\"1072\" height=\"432\" alt=\"Map of the kingdom: " + num(long(f.known.size())) +
           " of its 260 squares discovered by its nobles, " + num(cities) +
           " cities among them; the cities are listed below the map.\">\n";
    out += "<figcaption>The squares some noble hath discovered, in the letters of the game's map: C city (Camelot in "
           "green), D desert, S swamp, F forest, P plain, M mountains. Squares left dark are yet unknown.</figcaption>\n"
           "</figure>\n";
    out += table_open("The cities discovered", {"Square", "City"});
    // Only city squares get a row. M5 is Camelot's square: when its county bears another name, "
    // (Camelot)" is added after it so that readers can still find the seat of the crown.
    for (const chronicle_square& s : f.known)
        if (s.letter == 'C')
            out += tr(td(s.location) + td(html_text(s.name) + (s.location == "M5" && s.name != "Camelot" ? " (Camelot)" : "")));
    return out + TABLE_CLOSE + "</section>\n";
}

std::string season_section(const chronicle_facts& f) {
    // The sampled records serve only to choose the nobles; the table below walks the whole
    // history, so no day is lost to the sampling. chart_nobles runs before the check for emptiness
    // and must therefore accept an empty list.
    std::vector<worth_mark> records = chart_records(f.history);
    std::vector<std::string> nobles = chart_nobles(records);
    std::string out = "<section id=\"season\">\n<h2>The season's course</h2>\n";
    if (records.empty()) return out + "<p>No call hath ended yet this season.</p>\n</section>\n";
    // front() and back() need a history with at least one record. The return above sees to that,
    // because chart_records keeps the last record whenever there is one.
    out += "<figure>\n<img src=\"season.svg\" width=\"720\" height=\"505\" alt=\"Chart of the worth of the " +
           num(long(nobles.size())) + " leading nobles at the end of each of " + num(long(f.history.size())) +
           " calls, from " + html_text(f.history.front().date) + " to " + html_text(f.history.back().date) +
           "; the worth at the end of each day is in the table below.\">\n"
           "<figcaption>The worth of the leading nobles at the end of each call.</figcaption>\n</figure>\n";
    // Written by hand because table_open takes a fixed list of literals, while the number of
    // nobles and their names are known only at run time.
    out += "<table>\n<caption>Worth at the end of each day</caption>\n<thead><tr><th scope=\"col\">Day</th>";
    for (const std::string& n : nobles) out += "<th scope=\"col\" class=\"num who\">" + html_text(n) + "</th>";
    out += "</tr></thead>\n<tbody>\n";
    for (size_t i = 0; i < f.history.size(); ++i) {
        // Keeps the last record of each run of equal dates, the day's closing worth. With records
        // dated 3/1/95, 3/1/95 and 3/2/95 the first is skipped and two rows are written. Only
        // neighbours are compared, so this relies on the records of one day standing together.
        if (i + 1 < f.history.size() && f.history[i + 1].date == f.history[i].date) continue;
        const worth_mark& m = f.history[i];
        out += "<tr><th scope=\"row\" class=\"num\">" + when(m.date) + "</th>";
        for (const std::string& n : nobles) {
            std::string cell = "&#8212;";   // not among the leaders that day
            // Leaders are matched by name without title, so a noble who goes from Lord to King
            // between two records keeps his column.
            for (const auto& [noble, worth] : m.leaders)
                if (name_of_noble(noble) == n) cell = num(worth);
            // The cell is written directly because it may hold either a number or the dash; td
            // given this string would leave out the num class and break the column's alignment.
            out += "<td class=\"num\">" + cell + "</td>";
        }
        out += "</tr>\n";
    }
    return out + "</tbody>\n</table>\n</section>\n";
}

std::string league_section(const chronicle_facts& f) {
    // Returns nothing at all outside a league, matching the test chronicle_html makes before it
    // writes the link to this section.
    if (!f.in_league) return "";
    std::string out = "<section id=\"league\">\n<h2>News from the distant kingdoms</h2>\n";
    out += table_open("The kingdoms of the league", {"#Board", "Kingdom", "Ruled by", "Last heard"});
    // A kingdom not yet heard from is tested first, so its empty monarch is not taken for a vacant
    // throne; "(none hath heard)" is kept for a kingdom that has reported without naming a ruler.
    for (const league_row& k : f.league_kingdoms)
        out += tr(td(k.board) + td(html_text(k.kingdom)) +
                  td(!k.heard ? std::string("(not yet heard from)")
                              : k.monarch.empty() ? std::string("(none hath heard)") : html_text(k.monarch)) +
                  td(when(k.date)));
    out += TABLE_CLOSE;
    out += table_open("The mightiest nobles of the league", {"#Place", "Noble", "Kingdom", "#Wealth", "#Fiefs"});
    // The place is the position in the list, which must therefore arrive already ranked.
    for (size_t i = 0; i < f.league_nobles.size(); ++i) {
        const league_ranked_noble& r = f.league_nobles[i];
        out += tr(td(long(i + 1)) + td(html_text(r.noble.title)) + td(html_text(r.kingdom)) + td(r.noble.worth) +
                  td(r.noble.cities));
    }
    return out + TABLE_CLOSE + "</section>\n";
}

std::string hall_section(const chronicle_facts& f) {
    if (f.hall.empty()) return "";
    std::string out = "<section id=\"hall-of-fame\">\n<h2>The hall of fame</h2>\n";
    out += table_open("The seasons past", {"#Season", "Ended", "On the throne", "First of the pecking order", "#Wealth"});
    for (const fame_season& s : f.hall) {
        // A season may hold no nobles, so nobles[0] is guarded here and again for the wealth; such
        // a season still gets its row, with both cells blank.
        std::string first = s.nobles.empty() ? "" : html_text(s.nobles[0].title);
        out += tr(td(s.number) + td(when(s.ended_on)) +
                  td(s.monarch.empty() ? std::string("(no true monarch)") : html_text(s.monarch)) + td(first) +
                  (s.nobles.empty() ? td("") : td(s.nobles[0].worth)));
    }
    out += TABLE_CLOSE;
    // Each season's final order, the latest first.
    for (auto s = f.hall.rbegin(); s != f.hall.rend(); ++s) {
        out += table_open("The pecking order at the end of season " + num(s->number),
                          {"#Place", "Noble", "#Wealth", "#Fiefs"});
        // Lists at most BULLETIN_LINES nobles, or fewer when the season recorded fewer.
        for (size_t i = 0; i < s->nobles.size() && i < size_t(BULLETIN_LINES); ++i)
            out += tr(td(long(i + 1)) + td(html_text(s->nobles[i].title)) + td(s->nobles[i].worth) +
                      td(s->nobles[i].fiefs));
        out += TABLE_CLOSE;
    }
    return out + "</section>\n";
}

}  // namespace

std::string chronicle_html(const chronicle_facts& f) {
    // Escaped once here, then used in both the title element and the heading.
    std::string title = "The Chronicle of " + html_text(f.kingdom);
    std::string out = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
                      title + "</title>\n<style>\n" + STYLE + "</style>\n</head>\n<body>\n";
    out += "<header>\n<h1>" + title + "</h1>\n<p>Written on " + when(f.written_on) + ".</p>\n";
    out += "<nav aria-label=\"Sections\">\n<ul>\n<li><a href=\"#pecking-order\">Pecking order</a></li>\n"
           "<li><a href=\"#crown\">The crown</a></li>\n<li><a href=\"#notices\">Notices</a></li>\n"
           "<li><a href=\"#map\">Map</a></li>\n<li><a href=\"#season\">The season</a></li>\n";
    // These two links follow the same conditions under which league_section and hall_section
    // return an empty string, so no link points to an absent section. Change the conditions in
    // pairs.
    if (f.in_league) out += "<li><a href=\"#league\">The league</a></li>\n";
    if (!f.hall.empty()) out += "<li><a href=\"#hall-of-fame\">Hall of fame</a></li>\n";
    out += "</ul>\n</nav>\n</header>\n<main>\n";
    out += pecking_section(f) + crown_section(f) + notices_section(f) + map_section(f) + season_section(f) +
           league_section(f) + hall_section(f);
    out += "</main>\n<footer>\n<p class=\"note\">Written by Torvasken! II. The same facts for other pages are in "
           "<a href=\"kingdom.json\">kingdom.json</a>.</p>\n</footer>\n</body>\n</html>\n";
    return out;
}
