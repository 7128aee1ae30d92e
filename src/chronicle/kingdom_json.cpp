// kingdom_json.cpp: kingdom.json, the chronicle's public facts for a board's
// own pages to use (docs/web.md describes every field).
#include "chronicle/chronicle.h"

namespace {

// json_text puts the quotes round the text as well as escaping it, so no caller here writes quotes
// round a q(...) value.
std::string q(const std::string& text) { return json_text(text); }
std::string n(long v) { return std::to_string(v); }

// The place and the order are those of f.nobles; alias is a bare true or false, while in_camelot
// goes out as one of two words.
std::string noble_object(const chronicle_noble& c) {
    return "{\"place\": " + n(c.place) + ", \"title\": " + q(c.title_word) + ", \"name\": " + q(c.name) +
           ", \"noble\": " + q(c.noble) + ", \"alias\": " + (c.alias ? "true" : "false") + ", \"worth\": " +
           n(c.worth) + ", \"fiefs\": " + n(c.fiefs) + ", \"situation\": " +
           q(c.in_camelot ? "In Camelot" : "Questing") + "}";
}

// Renders items one to a line, with a comma after all but the last since JSON allows no trailing
// one. The closing bracket stands two spaces left of the items: an indent of four gives "  ]", six
// gives "    ]". The indent must therefore be at least two characters long, or substr throws.
template <class T, class F>
std::string list(const std::vector<T>& items, F each, const char* indent = "    ") {
    if (items.empty()) return "[]";
    std::string out = "[\n";
    for (size_t i = 0; i < items.size(); ++i) out += indent + each(items[i]) + (i + 1 < items.size() ? ",\n" : "\n");
    return out + std::string(indent).substr(2) + "]";
}

// A kingdom outside a league gets null, so a reader can tell it from a league whose lists are
// empty. The inner lists sit one level deeper, hence their six-space indent.
std::string league_object(const chronicle_facts& f) {
    if (!f.in_league) return "null";
    std::string out = "{\n    \"kingdoms\": ";
    out += list(f.league_kingdoms, [](const league_row& k) {
        return "{\"board\": " + n(k.board) + ", \"kingdom\": " + q(k.kingdom) + ", \"heard\": " +
               (k.heard ? "true" : "false") + ", \"monarch\": " + (k.monarch.empty() ? std::string("null") : q(k.monarch)) +
               ", \"date\": " + (k.date.empty() ? std::string("null") : q(k.date)) + "}";
    }, "      ");
    out += ",\n    \"nobles\": ";
    // Counted here because the ranked rows are numbered by their order alone: list calls the
    // lambda once per item, front to back, so the first row gets 1. Equal worths still get
    // different places.
    int place = 0;
    out += list(f.league_nobles, [&place](const league_ranked_noble& r) {
        return "{\"place\": " + n(++place) + ", \"noble\": " + q(r.noble.title) + ", \"kingdom\": " + q(r.kingdom) +
               ", \"worth\": " + n(r.noble.worth) + ", \"fiefs\": " + n(r.noble.cities) + "}";
    }, "      ");
    return out + "\n  }";
}

}  // namespace

std::string chronicle_json(const chronicle_facts& f) {
    std::string out = "{\n";
    out += "  \"kingdom\": " + q(f.kingdom) + ",\n";
    out += "  \"written\": " + q(f.written_on) + ",\n";
    out += "  \"monarch\": " + (f.monarch.empty() ? std::string("null") : q(f.monarch)) + ",\n";
    out += "  \"nobles\": " + list(f.nobles, noble_object) + ",\n";
    out += "  \"rulers\": " + list(f.rulers, [](const chronicle_reign& r) {
        return "{\"monarch\": " + q(r.monarch) + ", \"crowned\": " + q(r.crowned) + ", \"reign_days\": " + n(r.days) + "}";
    }) + ",\n";
    out += "  \"notices\": " + list(f.notices, [](const chronicle_notice& m) {
        return "{\"date\": " + q(m.date) + ", \"from\": " + q(m.sender) + ", \"lines\": [" + q(m.lines[0]) + ", " +
               q(m.lines[1]) + ", " + q(m.lines[2]) + ", " + q(m.lines[3]) + "]}";
    }) + ",\n";
    out += "  \"league\": " + league_object(f) + ",\n";
    out += "  \"hall_of_fame\": " + list(f.hall, [](const fame_season& s) {
        std::string nobles;
        // Built by hand to keep a season on one line; the comma goes before each noble but the
        // first, and a season without nobles gives [].
        for (size_t i = 0; i < s.nobles.size(); ++i)
            nobles += std::string(i ? ", " : "") + "{\"noble\": " + q(s.nobles[i].title) + ", \"worth\": " +
                      n(s.nobles[i].worth) + ", \"fiefs\": " + n(s.nobles[i].fiefs) + "}";
        return "{\"season\": " + n(s.number) + ", \"ended\": " + q(s.ended_on) + ", \"monarch\": " +
               (s.monarch.empty() ? std::string("null") : q(s.monarch)) + ", \"nobles\": [" + nobles + "]}";
    }) + ",\n";
    // The last member, so no comma follows it; a field added after it must bring one.
    out += "  \"map\": " + list(f.known, [](const chronicle_square& s) {
        return "{\"square\": " + q(s.location) + ", \"terrain\": " + q(std::string(1, s.letter)) + ", \"name\": " +
               q(s.name) + "}";
    }) + "\n";
    return out + "}\n";
}
