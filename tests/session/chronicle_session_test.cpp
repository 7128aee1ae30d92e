// chronicle_session_test.cpp: a kingdom played by whole calls over three days
// (Camelot stormed and a queen crowned, a city taken, a notice posted by the
// sysop, a noble whose name is markup), each call's end rewriting the web
// chronicle; then the chronicle read against the bulletins, the nobles' maps
// and the history file, checked by tidy, and opened in headless Chromium at a
// desktop's width and a phone's.
#include "kit/kingdom_files.h"
#include "kit/run_command.h"
#include "messages/messages.h"
#include "session/arrival_steps.h"
#include "session/road_steps.h"
#include "session/session.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace {

const std::string SCRIPT_NAME = "<script>alert(1)</script>";
const std::string QUOTED_NAME = "&amp; \"Sir\" O'Neil";

// Figures that stand only in a city's books, never in anything public.
constexpr int16_t SECRET_TREASURY = 29999;
constexpr int16_t SECRET_GARRISON = 8888;

message_record letter(const char* to, const char* date, const char* line, const char* from) {
    message_record m{};
    set_recipient(m, to);
    set_date(m, date);
    set_line(m, 0, line);
    set_sender(m, from);
    return m;
}

// The kingdom before the first call: the placeholder king in a Camelot held by
// one guard, Jane at its gate with 40 knights, Gawain at Ashford's, the sysop
// (Merlin to the kingdom) in Camelot, and two nobles whose names are markup.
struct chronicle_kingdom {
    kingdom k;
    std::string secret_city;   // a free city no noble has seen
    bool ready = false;
    chronicle_kingdom() {
        if (!k.lay_out()) return;
        std::vector<player_record> users = read_users_file(k.path("tv2/users.tvl"));
        if (users.size() != 1) return;
        std::strcpy(users[0].last_date, "12/22/26");   // the day has turned already
        auto noble = [&](const char* bbs, const char* name, uint16_t flags, const char* at) {
            player_record p = noble_seen(bbs, name, FLAG_EXPERT | flags, "12/21/26");
            std::strcpy(p.location, at);
            set_known(p, at, true);
            users.push_back(p);
            return &users.back();
        };
        noble("JANE DOE", "Jane", 0, "M5")->knights = 40;
        player_record* gawain = noble("GAWAIN ORKNEY", "Gawain Orkney", FLAG_MALE, "F4");
        gawain->knights = 12;
        set_known(*gawain, "E4", true);
        set_known(*gawain, "F3", true);
        noble("EVIL DOER", SCRIPT_NAME.c_str(), FLAG_MALE, "C3")->gold = 3000;
        noble("SIR ONEIL", QUOTED_NAME.c_str(), FLAG_MALE, "K2")->gold = 2500;
        noble("THE SYSOP", "Merlin", FLAG_MALE, "M5");
        write_users_file(k.path("tv2/users.tvl"), users);

        counties_file map = read_counties_file(k.path("tv2/counties.tvl"));
        map.counties[CAMELOT_INDEX].guards = 1;
        for (size_t i = 0; i < map.counties.size() && secret_city.empty(); ++i) {
            std::string at = map.counties[i].location;
            if (map.counties[i].terrain == 0 && std::strlen(map.cities[i].owner) < 2 && at[0] >= 'R') {
                map.cities[i].treasury = SECRET_TREASURY;
                map.counties[i].guards = SECRET_GARRISON;
                secret_city = map.counties[i].county_name;
            }
        }
        write_counties_file(k.path("tv2/counties.tvl"), map);
        k.write_file("tv2/messages.tvl",
                     message_bytes(letter("LORD GAWAIN ORKNEY", "12/21/26", "SECRET PIGEON LINE", "Lady Jane")) +
                         message_bytes(letter("PUBLIC NOTICE", "12/10/26", "STALE NOTICE LINE", "Lord Merlin")));
        // The setting, relative to the kingdom's folder as the door runs in it.
        k.write_file("tv2/web.cfg", "# the board's web site\n\nwww\n");
        ready = !secret_city.empty();
    }
    void caller(const char* first, const char* last) { k.write_dorinfo(first, last); }
};

// Letters and notices met on arrival are kept: the page must leave out the
// pigeon and show the notice whatever the callers do with them.
const screen_answers KEEP_LETTERS = {{"(S)ave or (D)elete?", "s"}};

// Day one: Jane storms Camelot and the placeholder king falls.
void storm_camelot(chronicle_kingdom& c) {
    c.caller("JANE", "DOE");
    session s(c.k.dir, {}, {{"TV2_SEED", "2"}, {"TV2_DATE", "12/22/26"}});
    ASSERT_TRUE(press_on_until(s, "Enter your selection : ", 15, KEEP_LETTERS));
    s.type("w");
    ASSERT_TRUE(s.expect("wilt thou risk this battle? "));
    s.type("15\r");
    ASSERT_TRUE(press_on_until(s, "wouldst thou have defending Camelot? "));
    s.type("10\r");
    ASSERT_TRUE(press_on_until(s, "Enter your selection : "));
    s.type("x");
    EXPECT_EQ(s.wait_exit(), 0);
    ASSERT_NE(strip_ansi(s.screen()).find("LONG LIVE Queen Jane!"), std::string::npos);
}

// Day one still: Gawain beats Ashford's townsfolk and posts a guard.
void take_ashford(chronicle_kingdom& c) {
    c.caller("GAWAIN", "ORKNEY");
    session s(c.k.dir, {}, {{"TV2_DATE", "12/22/26"}});
    ASSERT_TRUE(press_on_until(s, "Thou art at F4 on a quest for adventure and riches!", 15, KEEP_LETTERS));
    ASSERT_TRUE(s.expect("Enter Choice : "));
    s.type("c");
    ASSERT_TRUE(s.expect("What wilt thou do?"));
    s.type("s");
    ASSERT_TRUE(s.expect("It would be wise to post a guard"));
    ASSERT_TRUE(s.expect("Press a Key"));
    s.type(" ");
    ASSERT_TRUE(s.expect("How many guards wouldst thou have protecting thy city?"));
    s.type("5\r");
    ASSERT_TRUE(press_on_until(s, "(Enter 1 or 2) "));
    s.type("2\r");
    ASSERT_TRUE(press_on_until(s, "Enter Choice : "));
    s.type("x");
    EXPECT_EQ(s.wait_exit(), 0);
}

// Day two: the sysop posts a public notice whose first lines are markup.
void post_notice(chronicle_kingdom& c) {
    c.caller("THE", "SYSOP");
    session s(c.k.dir, {}, {{"TV2_DATE", "12/23/26"}});
    ASSERT_TRUE(press_on_until(s, "Enter your selection : ", 15, KEEP_LETTERS));
    s.type("d");
    ASSERT_TRUE(s.expect("To whom dost thou wish to send a message"));
    s.type("PUBLIC NOTICE\r");
    for (const std::string& line : {SCRIPT_NAME, QUOTED_NAME, std::string("Hear ye! The fair is at Camelot."),
                                    std::string("")}) {
        ASSERT_TRUE(s.expect("Enter line "));
        ASSERT_TRUE(s.expect(" : "));
        s.type(line + "\r");
    }
    ASSERT_TRUE(s.expect("Is this alright"));
    s.type("y");
    ASSERT_TRUE(s.expect("The carrier pigeon is on its way."));
    ASSERT_TRUE(press_on_until(s, "Enter your selection : "));
    s.type("x");
    EXPECT_EQ(s.wait_exit(), 0);
}

// Day three: the noble named as a script calls and leaves again.
void a_short_call(chronicle_kingdom& c) {
    c.caller("EVIL", "DOER");
    session s(c.k.dir, {}, {{"TV2_DATE", "12/24/26"}});
    ASSERT_TRUE(press_on_until(s, "What wouldst thou do now?", 15, KEEP_LETTERS));
    ASSERT_TRUE(s.settle());
    leave(s);
}

// ---- reading what was written -------------------------------------------------------

struct bulletin_line {
    std::string noble, situation;
    char alias;
    long worth, fiefs;
};

// The plain bulletin's lines after its heading.
std::vector<bulletin_line> bulletin(const std::string& text) {
    std::vector<bulletin_line> out;
    std::istringstream in(text);
    std::string line;
    bool past_tildes = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!past_tildes) {
            past_tildes = line.rfind("~~~~", 0) == 0;
            continue;
        }
        if (line.size() < 70) continue;
        bulletin_line b;
        b.noble = line.substr(0, 36);
        b.noble.erase(b.noble.find_last_not_of(' ') + 1);
        b.alias = line[37];
        b.worth = std::stol(line.substr(38, 10));
        b.situation = line.substr(52, 10);
        b.situation.erase(b.situation.find_last_not_of(' ') + 1);
        b.fiefs = std::stol(line.substr(68));
        out.push_back(b);
    }
    return out;
}

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string field;
    std::istringstream in(s);
    while (std::getline(in, field, sep)) out.push_back(field);
    if (!s.empty() && s.back() == sep) out.push_back("");
    return out;
}

// Text of a file with the entities a page uses turned back into characters.
std::string unescaped(std::string s) {
    for (auto [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}}) {
        for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
            s.replace(at, from.size(), to);
    }
    return s;
}

// The first four bytes of a file.
std::string read_file_head(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return "";
    char head[4];
    size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    return std::string(head, n);
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Played once for the whole suite of checks below: four calls over three days.
struct played_kingdom {
    chronicle_kingdom c;
    std::string page, json, map_svg, chart_svg, report;
    int browser_status = -1;
    played_kingdom() {
        if (!c.ready) return;
        storm_camelot(c);
        take_ashford(c);
        post_notice(c);
        a_short_call(c);
        page = c.k.read_file("www/index.html");
        json = c.k.read_file("www/kingdom.json");
        map_svg = c.k.read_file("www/map.svg");
        chart_svg = c.k.read_file("www/season.svg");
        browser_status = run_command("python3 " + std::string(TV2_SOURCE_DIR) + "/tests/web/browse_page.py " +
                                         c.k.path("www/index.html") + " " + std::string(TV2_BUILD_DIR) +
                                         "/chronicle-shot",
                                     &report);
    }
    // The browser's report lines of one kind, each split into its fields.
    std::vector<std::vector<std::string>> reported(const std::string& kind) const {
        std::vector<std::vector<std::string>> out;
        std::istringstream in(report);
        std::string line;
        while (std::getline(in, line)) {
            std::vector<std::string> v = split(line, '\t');
            if (!v.empty() && v[0] == kind) out.emplace_back(v.begin() + 1, v.end());
        }
        return out;
    }
    std::string rendered_text() const {
        std::string text;
        for (const auto& v : reported("text")) text += (v.empty() ? "" : v[0]) + "\n";
        return text;
    }
};


void every_call_leaves_a_chronicle_whose_order_is_the_bulletins(const played_kingdom& p) {
    std::vector<bulletin_line> roll = bulletin(p.c.k.read_file("tv2stats.txt"));
    ASSERT_EQ(roll.size(), 5u);   // the placeholder king has left the rolls
    EXPECT_EQ(roll[0].noble, "Queen Jane");

    // kingdom.json, read by Python's own parser: the same nobles in the same order.
    std::string listed;
    ASSERT_EQ(run_command("python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); "
                          "print(d[\"monarch\"]); [print(\"%d|%s|%s|%d|%s|%d|%s\" % (n[\"place\"], n[\"noble\"], "
                          "\"*\" if n[\"alias\"] else \" \", n[\"worth\"], n[\"situation\"], n[\"fiefs\"], n[\"title\"]"
                          " + \" \" + n[\"name\"])) for n in d[\"nobles\"]]' " +
                              p.c.k.path("www/kingdom.json"),
                          &listed),
              0)
        << listed;
    std::vector<std::string> lines = split(listed, '\n');
    ASSERT_GE(lines.size(), roll.size() + 1);
    EXPECT_EQ(lines[0], "Queen Jane");
    for (size_t i = 0; i < roll.size(); ++i) {
        const bulletin_line& b = roll[i];
        std::string situation = b.situation == "In Camelot" ? "In Camelot" : "Questing";
        EXPECT_EQ(lines[i + 1], std::to_string(i + 1) + "|" + b.noble + "|" + b.alias + "|" + std::to_string(b.worth) +
                                    "|" + situation + "|" + std::to_string(b.fiefs) + "|" + b.noble);
    }

    // The rendered table in the browser: place, noble (and the alias mark), worth, situation, fiefs.
    std::vector<std::vector<std::string>> rows = p.reported("row");
    ASSERT_EQ(rows.size(), roll.size()) << p.report;
    for (size_t i = 0; i < roll.size(); ++i) {
        const bulletin_line& b = roll[i];
        std::vector<std::string> want = {std::to_string(i + 1), b.noble + (b.alias == '*' ? " *" : ""),
                                         std::to_string(b.worth), b.situation == "In Camelot" ? "In Camelot" : "Questing",
                                         std::to_string(b.fiefs)};
        EXPECT_EQ(rows[i], want) << "row " << i + 1;
    }
    // Gawain holds Ashford under his own name; the sysop plays as Merlin, so the roll marks him.
    bool gawain_holds = false, merlin_marked = false;
    for (const bulletin_line& b : roll) {
        gawain_holds = gawain_holds || (b.noble == "Lord Gawain Orkney" && b.fiefs == 1 && b.alias == ' ');
        merlin_marked = merlin_marked || (b.noble == "Lord Merlin" && b.alias == '*');
    }
    EXPECT_TRUE(gawain_holds);
    EXPECT_TRUE(merlin_marked);
}

void the_crown_its_roll_and_the_notice_still_posted_are_shown(const played_kingdom& p) {
    std::string text = p.rendered_text();
    EXPECT_NE(text.find("Camelot is ruled by Queen Jane."), std::string::npos) << text;
    EXPECT_NE(text.find("Queen Jane 12/22/26 2"), std::string::npos) << text;   // crowned, two days on the throne (cells apart by a space)
    EXPECT_NE(text.find("Notice of 12/23/26"), std::string::npos);
    EXPECT_NE(text.find("Hear ye! The fair is at Camelot."), std::string::npos);
    EXPECT_NE(text.find("Lord Merlin"), std::string::npos);
    EXPECT_NE(text.find("Written on 12/24/26."), std::string::npos);
    EXPECT_NE(p.page.find("<time datetime=\"2026-12-24\">"), std::string::npos);
    // A lone kingdom has no league table; no season has ended, so no hall of fame.
    EXPECT_EQ(p.page.find("id=\"league\""), std::string::npos);
    EXPECT_EQ(p.page.find("id=\"hall-of-fame\""), std::string::npos);
}

void nothing_private_reaches_the_page(const played_kingdom& p) {
    counties_file map = read_counties_file(p.c.k.path("tv2/counties.tvl"));
    std::vector<player_record> nobles = read_users_file(p.c.k.path("tv2/users.tvl"));
    std::set<std::string> known_names;
    std::vector<std::string> unknown_names;
    for (size_t i = 0; i < map.counties.size(); ++i) {
        bool known = i == size_t(CAMELOT_INDEX);
        for (const player_record& n : nobles) known = known || is_known(n, map.counties[i].location);
        if (known)
            known_names.insert(map.counties[i].county_name);
        else
            unknown_names.push_back(map.counties[i].county_name);
    }
    std::vector<std::string> secrets = {"SECRET PIGEON LINE", "STALE NOTICE LINE", std::to_string(SECRET_TREASURY),
                                        std::to_string(SECRET_GARRISON), p.c.secret_city};
    for (const std::string& name : unknown_names) {
        bool inside_a_known_one = false;
        for (const std::string& k : known_names) inside_a_known_one = inside_a_known_one || k.find(name) != std::string::npos;
        if (!inside_a_known_one) secrets.push_back(name);
    }
    std::string text = p.rendered_text();
    for (const auto& [what, body] : std::vector<std::pair<std::string, std::string>>{
             {"index.html", unescaped(p.page)}, {"kingdom.json", p.json}, {"map.svg", unescaped(p.map_svg)},
             {"season.svg", unescaped(p.chart_svg)}, {"the rendered page", text}}) {
        for (const std::string& secret : secrets) EXPECT_EQ(body.find(secret), std::string::npos) << secret << " in " << what;
        for (const char* word : {"dragon", "treasury", "garrison", "contract", "docket", "pigeon"})
            EXPECT_EQ(lower(body).find(word), std::string::npos) << word << " in " << what;
    }
}

void the_map_shows_the_union_of_the_nobles_maps_and_names_its_cities(const played_kingdom& p) {
    counties_file map = read_counties_file(p.c.k.path("tv2/counties.tvl"));
    std::vector<player_record> nobles = read_users_file(p.c.k.path("tv2/users.tvl"));
    std::map<std::string, std::string> drawn;   // square -> its title
    std::regex square_title("<g><title>([A-Z][0-9]) ([^<]*)</title>");
    for (std::sregex_iterator it(p.map_svg.begin(), p.map_svg.end(), square_title), end; it != end; ++it)
        drawn[(*it)[1]] = unescaped((*it)[2]);
    std::map<std::string, std::string> expected;
    const char* const words[] = {"city", "desert", "swamp", "forest", "plain", "mountains"};
    for (size_t i = 0; i < map.counties.size(); ++i) {
        const county_record& c = map.counties[i];
        bool known = i == size_t(CAMELOT_INDEX);
        for (const player_record& n : nobles) known = known || is_known(n, c.location);
        if (known)
            expected[c.location] = std::string(c.county_name) + " (" + (i == size_t(CAMELOT_INDEX) ? "Camelot" : words[c.terrain]) + ")";
    }
    EXPECT_EQ(drawn, expected);
    EXPECT_GE(expected.size(), 6u);   // Camelot, Ashford, the squares the nobles started on
    // Ashford, taken on the first day, is named on the map and in the page's list of cities.
    std::string text = p.rendered_text();
    EXPECT_NE(text.find("F4 Ashford"), std::string::npos) << text;
    EXPECT_NE(p.map_svg.find(">Ashford</text>"), std::string::npos);
    EXPECT_NE(p.map_svg.find("fill=\"#55ff55\">C</text>"), std::string::npos);   // Camelot in the map's green
}

void the_chart_draws_the_history_files_leading_five(const played_kingdom& p) {
    std::vector<std::string> records = split(p.c.k.read_file("tv2/history.txt"), '\n');
    if (!records.empty() && records.back().empty()) records.pop_back();
    ASSERT_EQ(records.size(), 4u);   // one a call
    // The last record is the bulletin at the last call's end.
    std::vector<bulletin_line> roll = bulletin(p.c.k.read_file("tv2stats.txt"));
    std::vector<std::string> last = split(records.back(), '\t');
    ASSERT_EQ(last.size(), 1 + 2 * roll.size());
    EXPECT_EQ(last[0], "12/24/26");
    for (size_t i = 0; i < roll.size(); ++i) {
        EXPECT_EQ(last[1 + 2 * i], roll[i].noble);
        EXPECT_EQ(last[2 + 2 * i], std::to_string(roll[i].worth));
    }
    // Every point: the leading five of the last record, wherever a record has them,
    // followed by name across the crown (Lady Jane became Queen Jane).
    std::set<std::string> five;
    for (size_t i = 0; i < 5; ++i) five.insert(last[1 + 2 * i].substr(last[1 + 2 * i].find(' ') + 1));
    std::multiset<std::string> expected, drawn;
    for (const std::string& r : records) {
        std::vector<std::string> v = split(r, '\t');
        for (size_t i = 1; i + 1 < v.size(); i += 2)
            if (five.count(v[i].substr(v[i].find(' ') + 1))) expected.insert(v[i] + ", " + v[0] + ": " + v[i + 1]);
    }
    std::regex point("<g class=\"point\">[^\n]*<title>([^<]*)</title></g>");
    for (std::sregex_iterator it(p.chart_svg.begin(), p.chart_svg.end(), point), end; it != end; ++it)
        drawn.insert(unescaped((*it)[1]));
    EXPECT_EQ(drawn, expected);
    EXPECT_NE(expected.count("Lady Jane, 12/22/26: " + split(records[0], '\t')[2]) +
                  expected.count("Queen Jane, 12/22/26: " + split(records[0], '\t')[2]),
              0u);
    // Both axes are labelled, and the days are marked under them.
    EXPECT_NE(p.chart_svg.find("Worth in gold pieces"), std::string::npos);
    EXPECT_NE(p.chart_svg.find("Calls of the season"), std::string::npos);
    for (const char* day : {">12/22/26<", ">12/23/26<", ">12/24/26<"}) EXPECT_NE(p.chart_svg.find(day), std::string::npos) << day;
}

void names_that_are_markup_are_shown_as_written_and_run_nothing(const played_kingdom& p) {
    EXPECT_EQ(lower(p.page).find("<script"), std::string::npos);
    EXPECT_EQ(lower(p.map_svg + p.chart_svg).find("<script"), std::string::npos);
    EXPECT_NE(p.page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(p.page.find("&amp;amp; &quot;Sir&quot; O&#39;Neil"), std::string::npos);
    EXPECT_NE(p.json.find("\"Lord \\u003cscript\\u003ealert(1)\\u003c/script\\u003e\""), std::string::npos);
    // In the browser: the text as typed, in the roll and in the notice, and nothing ran.
    std::string text = p.rendered_text();
    size_t first = text.find("Lord " + SCRIPT_NAME);
    EXPECT_NE(first, std::string::npos) << text;
    EXPECT_NE(text.find(SCRIPT_NAME, first + 1), std::string::npos);   // the notice's line
    EXPECT_NE(text.find("Lord " + QUOTED_NAME), std::string::npos);
    EXPECT_NE(text.find("\n" + QUOTED_NAME + "\n"), std::string::npos);
    EXPECT_TRUE(p.reported("dialog").empty()) << p.report;
    for (const auto& v : p.reported("scripts")) EXPECT_EQ(v, (std::vector<std::string>{v[0], "0", "0"}));
}

void the_page_is_valid_html_and_reads_in_a_browser_at_both_widths(const played_kingdom& p) {
    std::string said;
    EXPECT_EQ(run_command("tidy -q -e " + p.c.k.path("www/index.html"), &said), 0) << said;
    EXPECT_EQ(said, "");
    ASSERT_EQ(p.browser_status, 0) << p.report;
    EXPECT_TRUE(p.reported("error").empty()) << p.report;
    std::vector<std::vector<std::string>> widths = p.reported("width");
    ASSERT_EQ(widths.size(), 2u) << p.report;
    for (const auto& w : widths) EXPECT_LE(std::stoi(w[2]), std::stoi(w[1])) << w[0] << " scrolls sideways";
    EXPECT_EQ(widths[1][1], "390");
    for (const auto& v : p.reported("images")) EXPECT_EQ(v, (std::vector<std::string>{v[0], "2", "2"}));
    // Nothing is fetched from anywhere but the folder the page stands in.
    std::vector<std::vector<std::string>> requests = p.reported("request");
    EXPECT_FALSE(requests.empty());
    for (const auto& r : requests) EXPECT_EQ(r[0].rfind("file://" + p.c.k.path("www/"), 0), 0u) << r[0];
    EXPECT_EQ(p.page.find("http"), std::string::npos);
    // The pictures have their words for those who cannot see them.
    EXPECT_NE(p.page.find("alt=\"Map of the kingdom: "), std::string::npos);
    EXPECT_NE(p.page.find("alt=\"Chart of the worth of the 5 leading nobles at the end of each of 4 calls"),
              std::string::npos);
    for (const char* shot : {"/chronicle-shot-desktop.png", "/chronicle-shot-phone.png"})
        EXPECT_EQ(read_file_head(std::string(TV2_BUILD_DIR) + shot), std::string("\x89PNG", 4)) << shot;
}

}  // namespace

// The kingdom is played once (four whole calls) and its chronicle looked at
// from every side.
TEST(chronicle_session, a_kingdom_played_over_three_days_is_chronicled_truly_and_safely) {
    played_kingdom p;
    ASSERT_TRUE(p.c.ready);
    ASSERT_FALSE(HasFatalFailure());
    for (const char* file : {"www/index.html", "www/kingdom.json", "www/map.svg", "www/season.svg"})
        ASSERT_TRUE(p.c.k.exists(file)) << file << " was not written";
    for (auto [name, check] : std::vector<std::pair<const char*, void (*)(const played_kingdom&)>>{
             {"every_call_leaves_a_chronicle_whose_order_is_the_bulletins", every_call_leaves_a_chronicle_whose_order_is_the_bulletins},
             {"the_crown_its_roll_and_the_notice_still_posted_are_shown", the_crown_its_roll_and_the_notice_still_posted_are_shown},
             {"nothing_private_reaches_the_page", nothing_private_reaches_the_page},
             {"the_map_shows_the_union_of_the_nobles_maps_and_names_its_cities", the_map_shows_the_union_of_the_nobles_maps_and_names_its_cities},
             {"the_chart_draws_the_history_files_leading_five", the_chart_draws_the_history_files_leading_five},
             {"names_that_are_markup_are_shown_as_written_and_run_nothing", names_that_are_markup_are_shown_as_written_and_run_nothing},
             {"the_page_is_valid_html_and_reads_in_a_browser_at_both_widths", the_page_is_valid_html_and_reads_in_a_browser_at_both_widths},
         }) {
        SCOPED_TRACE(name);
        check(p);
    }
}

namespace {

// The shipped kingdom with Lady Jane in Camelot, the day turned already.
bool jane_in_camelot(kingdom& k) {
    if (!k.lay_out()) return false;
    std::vector<player_record> users = read_users_file(k.path("tv2/users.tvl"));
    if (users.size() != 1) return false;
    std::strcpy(users[0].last_date, "12/22/26");
    users.push_back(noble_seen("JANE DOE", "Jane", FLAG_EXPERT, "12/21/26"));
    write_users_file(k.path("tv2/users.tvl"), users);
    k.write_dorinfo("JANE", "DOE");
    return true;
}

// Jane comes to the Camelot menu and leaves again.
::testing::AssertionResult janes_short_call(kingdom& k, const char* date, std::string* screen = nullptr) {
    session s(k.dir, {}, {{"TV2_DATE", date}});
    ::testing::AssertionResult at = press_on_until(s, "Enter your selection : ", 15, KEEP_LETTERS);
    if (!at) return at;
    s.type("x");
    if (s.wait_exit() != 0) return ::testing::AssertionFailure() << "the door did not end well";
    if (screen) *screen = strip_ansi(s.screen());
    return ::testing::AssertionSuccess();
}

std::string tool(const std::string& args) { return std::string(TV2EDIT_BINARY) + " " + args; }

}  // namespace

// The folder cannot be made (a plain file stands in its way): the call ends
// as always, saved, the caller sees nothing of it, and the log has one line.
TEST(chronicle_session, a_chronicle_that_cannot_be_written_costs_one_log_line_and_nothing_else) {
    kingdom k;
    ASSERT_TRUE(jane_in_camelot(k));
    k.write_file("blocked", "a file, not a folder\n");
    k.write_file("tv2/web.cfg", "blocked/www\n");
    std::string screen;
    ASSERT_TRUE(janes_short_call(k, "12/22/26", &screen));
    EXPECT_EQ(lower(screen).find("chronicle"), std::string::npos) << screen;
    std::vector<std::string> failed;
    for (const std::string& line : split(k.read_file("sysmsgs.tv2"), '\n'))
        if (line.find("chronicle") != std::string::npos) failed.push_back(line);
    ASSERT_EQ(failed.size(), 1u) << k.read_file("sysmsgs.tv2");
    EXPECT_NE(failed[0].find("the web chronicle could not be written"), std::string::npos) << failed[0];
    // The kingdom is saved, its bulletins and its history written.
    std::vector<player_record> after = users(k);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_STREQ(after[1].last_date, "12/22/26");
    EXPECT_FALSE(k.read_file("tv2stats.txt").empty());
    EXPECT_EQ(split(k.read_file("tv2/history.txt"), '\n').size(), 2u);   // one line and its end
    EXPECT_FALSE(k.exists("blocked/www"));
}

// tv2edit web writes the chronicle, the setting has the next call write it
// anew, a board in a league shows the table by the roster's names, and once a
// season has ended the hall of fame is on the page.
TEST(chronicle_session, tv2edit_web_the_setting_the_league_and_the_hall_of_fame) {
    kingdom k;
    ASSERT_TRUE(jane_in_camelot(k));
    std::string said;
    EXPECT_EQ(run_command("cd " + k.dir + " && " + tool("web . www"), &said), 0) << said;
    EXPECT_FALSE(k.exists("tv2/web.cfg"));   // written once, not at every call
    EXPECT_EQ(run_command(tool("web " + k.dir), &said), 2) << said;
    EXPECT_EQ(run_command(tool("web " + k.dir + "/nowhere " + k.dir + "/www"), &said), 1) << said;
    EXPECT_NE(said.find("holds no kingdom"), std::string::npos) << said;

    // --every-call: the setting names the folder whole, and the next call's end rewrites it.
    ASSERT_EQ(run_command("cd " + k.dir + " && " + tool("web . www --every-call"), &said), 0) << said;
    EXPECT_NE(k.read_file("tv2/web.cfg").find("\n" + k.dir + "/www\n"), std::string::npos) << k.read_file("tv2/web.cfg");
    ASSERT_TRUE(janes_short_call(k, "12/25/26"));
    EXPECT_NE(k.read_file("www/index.html").find("Written on <time datetime=\"2026-12-25\">12/25/26</time>."),
              std::string::npos);

    // In a league with a distant board whose packet claims another name.
    ASSERT_EQ(run_command(tool("league init " + k.dir + " --league 7 --board 1 --name 'Board <One> & Co'"
                               " --address 1:2/3 --inbound " + k.dir + "/in --outbound " + k.dir + "/out"),
                          &said),
              0)
        << said;
    k.write_file("tv2/league.cfg", k.read_file("tv2/league.cfg") + "member 2 1:2/4 - Far \"Fen\" <Kingdom>\n");
    k.write_file("tv2/league/table.txt",
                 "kingdom\t2\t5\t12/20/26\tClaimed Name\tKing <b>Bold</b>\nnoble\t2\tLord Far Away\t30\t2\t99999\n");
    ASSERT_EQ(run_command(tool("web " + k.dir + " " + k.dir + "/www"), &said), 0) << said;
    std::string page = k.read_file("www/index.html");
    size_t league = page.find("<section id=\"league\">");
    ASSERT_NE(league, std::string::npos);
    size_t ours = page.find("<td>Board &lt;One&gt; &amp; Co</td>", league);
    size_t theirs = page.find("<td>Far &quot;Fen&quot; &lt;Kingdom&gt;</td><td>King &lt;b&gt;Bold&lt;/b&gt;</td>", league);
    EXPECT_LT(ours, theirs);
    EXPECT_NE(theirs, std::string::npos);
    EXPECT_EQ(page.find("Claimed Name"), std::string::npos);
    EXPECT_NE(page.find("<tr><td class=\"num\">1</td><td>Lord Far Away</td><td>Far &quot;Fen&quot; &lt;Kingdom&gt;</td>"
                        "<td class=\"num\">99999</td>"),
              std::string::npos);
    EXPECT_NE(page.find("<title>The Chronicle of Board &lt;One&gt; &amp; Co</title>"), std::string::npos);
    EXPECT_NE(k.read_file("www/kingdom.json").find("\"kingdom\": \"Far \\\"Fen\\\" \\u003cKingdom\\u003e\""),
              std::string::npos);
    EXPECT_EQ(run_command("tidy -q -e " + k.path("www/index.html"), &said), 0) << said;

    // The season ends: its roll goes to the hall of fame, and the new season's course starts empty.
    EXPECT_EQ(page.find("id=\"hall-of-fame\""), std::string::npos);
    ASSERT_TRUE(k.exists("tv2/history.txt"));
    ASSERT_EQ(run_command(tool("season " + k.dir), &said), 0) << said;
    EXPECT_FALSE(k.exists("tv2/history.txt"));
    ASSERT_EQ(run_command(tool("web " + k.dir + " " + k.dir + "/www"), &said), 0) << said;
    page = k.read_file("www/index.html");
    size_t hall = page.find("<section id=\"hall-of-fame\">");
    ASSERT_NE(hall, std::string::npos);
    EXPECT_NE(page.find("The pecking order at the end of season 1", hall), std::string::npos);
    EXPECT_NE(page.find("<td>Lady Jane</td>", hall), std::string::npos);
    EXPECT_NE(page.find("No call hath ended yet this season."), std::string::npos);
    EXPECT_NE(k.read_file("www/kingdom.json").find("\"season\": 1, \"ended\": "), std::string::npos);
    EXPECT_EQ(run_command("tidy -q -e " + k.path("www/index.html"), &said), 0) << said;
}
