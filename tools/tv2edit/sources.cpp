// sources.cpp: the readable sources of the shipped kingdom turned into its
// files: the map into the counties, the questions into their records, the
// narration fragments into the two text message files.
#include "tv2edit.h"

#include "embedded_data.h"
#include "world/counties.h"
#include "world/record_io.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>

// Scans the embedded table for an exact match of the path. The length comes from the table, so
// zero bytes inside a file are kept. When nothing matches, `out` is left as it was.
bool embedded_text(const std::string& path, std::string& out) {
    for (int i = 0; i < embedded_file_count; ++i)
        if (path == embedded_files[i].path) {
            out.assign(reinterpret_cast<const char*>(embedded_files[i].bytes), embedded_files[i].size);
            return true;
        }
    return false;
}

// Matches by plain prefix, so the folder needs its closing slash: "textmsg" alone would also take
// in a path such as "textmsg2/a".
std::vector<std::string> embedded_under(const std::string& folder) {
    std::vector<std::string> paths;
    for (int i = 0; i < embedded_file_count; ++i)
        if (std::strncmp(embedded_files[i].path, folder.c_str(), folder.size()) == 0)
            paths.push_back(embedded_files[i].path);
    return paths;   // the table is in path order
}

std::string assemble_messages(const std::string& folder) {
    std::string out;
    for (const std::string& path : embedded_under(folder)) {
        std::string part;
        embedded_text(path, part);
        out += part;
        // A fragment whose last line is not ended would otherwise run into the first line of the
        // next one. An empty fragment adds nothing.
        if (!part.empty() && part.back() != '\n') out += '\n';
    }
    return out;
}

namespace {

std::string trimmed(const std::string& s) {
    // The '\r' lets a source with CRLF line ends read the same as one with bare newlines.
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Splits "name | tax 12 | guards 5 | owner Lord X" at its bars.
std::vector<std::string> bar_fields(const std::string& s) {
    std::vector<std::string> fields;
    size_t start = 0;
    // Runs at least once, so the result has at least one field and callers may read fields[0]
    // unchecked. Empty fields are kept: "a | | b" gives three, the middle one "".
    for (;;) {
        size_t bar = s.find('|', start);
        fields.push_back(trimmed(s.substr(start, bar == std::string::npos ? std::string::npos : bar - start)));
        if (bar == std::string::npos) return fields;
        start = bar + 1;
    }
}

bool small_number(const std::string& s, long low, long high, int16_t& out) {
    // strtol would read "" as 0 with `end` on the terminator, which the test below would accept as
    // a number.
    if (s.empty()) return false;
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    // Trailing characters as in "12x" are refused. A number too big for long comes back as the
    // limit of long and fails the range. Callers keep low and high within int16_t so that the cast
    // loses nothing.
    if (*end != '\0' || v < low || v > high) return false;
    out = int16_t(v);
    return true;
}

}  // namespace

bool build_map(const std::string& source, std::string& why, const std::string& name) {
    // A letter's position is its terrain code: 'c' is 0, the city tested for below, and 'm' is 5.
    static const char letters[] = "cdsfpm";
    std::istringstream in(source);
    std::string line;
    int line_no = 0;
    // Holds line_no by reference, so it names the line being read, and returns false so that a
    // caller can report and leave in one statement.
    auto fault = [&](const std::string& what) {
        why = name + " line " + std::to_string(line_no) + ": " + what;
        return false;
    };
    bool in_grid = false, grid_done = false;
    int rows = 0;
    bool named[COUNTY_COUNT] = {};
    // The global tables are reset before the source is read, so a false return leaves them partly
    // filled.
    for (int i = 0; i < COUNTY_COUNT; ++i) {
        counties[i] = county_record{};
        cities[i] = city_record{};
        county_location(i, counties[i].location);
        counties[i].terrain = -1;
    }
    while (std::getline(in, line)) {
        ++line_no;
        std::string t = trimmed(line);
        if (t.empty() || t[0] == '#') continue;
        // The grid must come before the squares, because whether a square may have tax, guards and
        // an owner depends on its terrain.
        if (!grid_done && !in_grid) {
            if (t != "grid") return fault("the map begins with its grid");
            in_grid = true;
            continue;
        }
        if (in_grid) {
            if (t == "end") {
                if (rows != 10) return fault("the grid needs rows 0 to 9");
                in_grid = false;
                grid_done = true;
                continue;
            }
            if (t.rfind("ABC", 0) == 0) continue;   // the column letters
            // Rows must come in order from 0. After row 9 `rows` is 10, which no digit equals, so
            // an eleventh row is refused and the index below stays within the grid.
            if (!std::isdigit(static_cast<unsigned char>(t[0])) || t[0] - '0' != rows)
                return fault("expected grid row " + std::to_string(rows));
            std::string cells = trimmed(t.substr(1));
            if (cells.size() != 26) return fault("a grid row has 26 squares");
            for (int c = 0; c < 26; ++c) {
                const char* at = std::strchr(letters, cells[size_t(c)]);
                // strchr also finds the string's own terminator, so a zero byte in the source
                // needs the second test.
                if (!at || !*at) return fault(std::string("no terrain is called '") + cells[size_t(c)] + "'");
                // Squares are numbered down each column: column M is 12, so M5 is 12 * 10 + 5 =
                // 125.
                counties[c * 10 + rows].terrain = int16_t(at - letters);
            }
            ++rows;
            continue;
        }
        // A square: "M5 Camelot | tax 10 | guards 20 | owner King Arthur"
        if (t.size() < 4 || t[0] < 'A' || t[0] > 'Z' || t[1] < '0' || t[1] > '9' || t[2] != ' ')
            return fault("a square line begins with its location, as \"M5 Camelot\"");
        int index = county_index(t.c_str());
        if (named[index]) return fault(t.substr(0, 2) + " is named twice");
        named[index] = true;
        county_record& c = counties[index];
        std::vector<std::string> fields = bar_fields(t.substr(3));
        if (fields[0].empty()) return fault("a square needs a name");
        if (fields[0].size() > 20) return fault("\"" + fields[0] + "\" is longer than 20 characters");
        set_field(c.county_name, sizeof c.county_name, fields[0].c_str());
        bool is_city = c.terrain == 0;
        if (!is_city && fields.size() > 1) return fault(t.substr(0, 2) + " is no city: a name only");
        // A square that is no city keeps its blank city record and is never linked to it.
        if (!is_city) continue;
        city_record& city = cities[index];
        bool taxed = false;
        for (size_t i = 1; i < fields.size(); ++i) {
            const std::string& f = fields[i];
            if (f.rfind("tax ", 0) == 0) {
                // Only Camelot may have a tax of 0.
                long low = index == CAMELOT_INDEX ? 0 : 1;
                if (!small_number(trimmed(f.substr(4)), low, 32767, city.tax_rate))
                    return fault("the tax of " + t.substr(0, 2) + " must be a number of at least " +
                                 std::to_string(low));
                taxed = true;
            } else if (f.rfind("guards ", 0) == 0) {
                if (!small_number(trimmed(f.substr(7)), 0, 32767, c.guards))
                    return fault("the guards of " + t.substr(0, 2) + " must be a number");
            } else if (f.rfind("owner ", 0) == 0) {
                std::string owner = trimmed(f.substr(6));
                if (owner.size() > 36) return fault("an owner is at most 36 characters");
                set_field(city.owner, sizeof city.owner, owner.c_str());
            } else {
                return fault("unknown field \"" + f + "\"");
            }
        }
        // Guards and owner may be left out and keep their reset values. The tax may not.
        if (!taxed) return fault("the city " + t.substr(0, 2) + " needs its tax");
        // Points into the global `cities` table, at the entry with the same index as the county.
        c.city = &city;
    }
    // For faults that belong to no single line, found once the source has been read to its end.
    auto whole = [&](const std::string& what) {
        why = name + ": " + what;
        return false;
    };
    if (!grid_done) return whole("the grid is missing or has no end");
    for (int i = 0; i < COUNTY_COUNT; ++i)
        if (!named[i]) {
            char loc[3];
            county_location(i, loc);
            return whole(std::string("the square ") + loc + " has no name");
        }
    if (counties[CAMELOT_INDEX].terrain != 0) return whole("Camelot (M5) must be a city");
    if (std::strlen(cities[CAMELOT_INDEX].owner) < 2) return whole("Camelot (M5) needs its monarch as owner");
    dragon_hoard = 0;
    return true;
}

bool build_questions(const std::string& source, std::string& bytes, std::string& why, const std::string& name) {
    std::istringstream in(source);
    std::string line;
    int line_no = 0, count = 0;
    // Records are appended as they are read, so after a failure `bytes` may hold the questions
    // before the faulty line.
    bytes.clear();
    while (std::getline(in, line)) {
        ++line_no;
        std::string t = trimmed(line);
        if (t.empty() || t[0] == '#') continue;
        std::vector<std::string> f = bar_fields(t);
        std::string where = name + " line " + std::to_string(line_no) + ": ";
        // Exactly two fields, so a question cannot itself contain a bar.
        if (f.size() != 2 || f[0].empty() || f[1].empty()) {
            why = where + "a question is \"question | ANSWER\"";
            return false;
        }
        // Each limit is one less than the width written below, 41 and 5, which leaves room for a
        // terminator.
        if (f[0].size() > 40 || f[1].size() > 4) {
            why = where + "a question is at most 40 characters, its answer at most 4";
            return false;
        }
        // The cast is needed because toupper is undefined for negative char values.
        for (char& ch : f[1]) ch = char(std::toupper(static_cast<unsigned char>(ch)));
        put_text(bytes, f[0].c_str(), 41);
        put_text(bytes, f[1].c_str(), 5);
        ++count;
    }
    if (count < 14) {
        why = name + ": the wizard needs at least 14 questions";
        return false;
    }
    return true;
}
