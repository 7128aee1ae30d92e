// league_config.cpp: tv2/league.cfg, the league settings a sysop edits by
// hand: this board's number, the league's, the mailer's folders and the roster.
#include "league/league.h"

#include "platform/files.h"
#include "term/kit.h"
#include "term/term.h"
#include "world/record_file.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace {

// Cuts the first word off `rest` and leaves the remainder trimmed in it, so repeated calls walk
// along a line: "member 5 21:1/5 - Camelot" returns "member" and leaves "5 21:1/5 - Camelot". With
// no blank left the whole text is the word and `rest` becomes empty; an empty `rest` gives an
// empty word.
std::string first_word(std::string& rest) {
    rest = trim_both(rest);
    size_t end = rest.find_first_of(" \t");
    std::string word = rest.substr(0, end);
    rest = end == std::string::npos ? "" : trim_both(rest.substr(end));
    return word;
}

// Checks only the form of a key: 64 hex digits in either case, or the "-" that stands for a key
// not made yet.
bool is_key_text(const std::string& k) {
    if (k == "-") return true;
    if (k.size() != 64) return false;
    for (char c : k)
        if (!std::isxdigit((unsigned char)c)) return false;
    return true;
}

// `why` must be empty on entry, because the result is simply whether it still is;
// read_league_config ensures this by stopping at the first fault. The chain of checks reports only
// the first thing wrong with the line.
bool read_member(std::string rest, league_member& m, std::string& why) {
    m.board = int(whole_number(first_word(rest), 1, 32767));
    m.address = first_word(rest);
    m.public_key = first_word(rest);
    // The name is whatever follows the third word, so it may hold blanks and has to stand last on
    // the line.
    m.name = rest;
    if (m.board < 0) why = "a board number is 1 to 32767";
    else if (!parse_ftn_address(m.address, m.zone, m.net, m.node)) why = "not an address zone:net/node";
    else if (!is_key_text(m.public_key)) why = "a public key is 64 hex digits, or - until it is made";
    else if (m.name.empty() || m.name.size() > 40 || strip_controls(m.name) != m.name || m.name.find('@') != std::string::npos)
        why = "a board's name is 1 to 40 plain characters without @";
    return why.empty();
}

}  // namespace

const std::string LEAGUE_CONFIG = std::string(DATA_DIR) + "league.cfg";
const std::string LEAGUE_DIR = std::string(DATA_DIR) + "league/";
const std::string LEAGUE_SECRET_KEY = league_file("secret.key");
const std::string LEAGUE_OUTBOX = league_file("pigeons.tvl");

// Builds on DATA_DIR and not on LEAGUE_DIR: league_export.cpp calls this while its own constants
// are being initialized, and C++ fixes no order between source files, so LEAGUE_DIR might not be
// constructed yet.
std::string league_file(const char* name) { return std::string(DATA_DIR) + "league/" + name; }

long whole_number(const std::string& s, long low, long high) {
    // Ten characters are enough for 4294967295, the highest packet number; leading zeros count
    // towards the ten.
    if (s.empty() || s.size() > 10) return -1;
    // A sign, a blank or a dot is refused here, so -1 can only mean failure as long as `low` is
    // not negative.
    for (char c : s)
        if (!std::isdigit((unsigned char)c)) return -1;
    long v = std::strtol(s.c_str(), nullptr, 10);
    return v < low || v > high ? -1 : v;
}

// The zone is left out of the comparison because hand_to_mailer names the flow file from net and
// node alone: 21:1/5 and 22:1/5 would both use 00010005.flo. On true, `a` and `b` point into
// cfg.roster; on false they are left untouched.
bool roster_shares_a_node(const league_config& cfg, const league_member*& a, const league_member*& b) {
    for (size_t i = 0; i < cfg.roster.size(); ++i)
        for (size_t j = i + 1; j < cfg.roster.size(); ++j)
            if (cfg.roster[i].net == cfg.roster[j].net && cfg.roster[i].node == cfg.roster[j].node) {
                a = &cfg.roster[i], b = &cfg.roster[j];
                return true;
            }
    return false;
}

bool league_configured() { return platform_file_exists(LEAGUE_CONFIG); }

bool parse_ftn_address(const std::string& text, int& zone, int& net, int& node) {
    std::string a = text.substr(0, text.find('@'));
    size_t colon = a.find(':'), slash = a.find('/');
    if (colon == std::string::npos || slash == std::string::npos || slash < colon) return false;
    long z = whole_number(a.substr(0, colon), 1, 32767);
    long n = whole_number(a.substr(colon + 1, slash - colon - 1), 0, 65535);
    // In an address such as 21:1/5.2 the node text is "5.2", whose dot makes whole_number refuse
    // it.
    long d = whole_number(a.substr(slash + 1), 0, 65535);
    if (z < 0 || n < 0 || d < 0) return false;   // points are not league boards
    // The results are written only after all three parts have passed, so a refused address leaves
    // the caller's numbers as they were.
    zone = int(z), net = int(n), node = int(d);
    return true;
}

// Checks each line as it is read, then what only the whole file can show: duplicates, shared nodes
// and missing settings. On failure `cfg` may be partly filled, so the caller must go by the
// result; on success `why` is emptied.
bool read_league_config(const std::string& path, league_config& cfg, std::string& why) {
    cfg = league_config{};
    std::FILE* f = std::fopen(path.c_str(), "r");
    if (!f) {
        why = path + ": cannot be read";
        return false;
    }
    char buf[512];
    int line_no = 0;
    std::string fault;
    while (fault.empty() && std::fgets(buf, sizeof buf, f)) {
        ++line_no;
        std::string rest = buf;
        while (!rest.empty() && (rest.back() == '\n' || rest.back() == '\r')) rest.pop_back();
        rest = trim_both(rest);
        // A # opens a comment only at the start of a line; later on it belongs to the value.
        if (rest.empty() || rest[0] == '#') continue;
        std::string key = first_word(rest);
        if (key == "league") {
            cfg.league = int(whole_number(rest, 1, 32767));
            if (cfg.league < 0) fault = "the league's number is 1 to 32767";
        } else if (key == "board") {
            cfg.board = int(whole_number(rest, 1, 32767));
            if (cfg.board < 0) fault = "this board's number is 1 to 32767";
        } else if (key == "inbound") {
            // The whole remainder is taken, so a folder's path may contain blanks.
            cfg.inbound = rest;
        } else if (key == "outbound") {
            cfg.outbound = rest;
        } else if (key == "notices-at-login" || key == "pigeons-per-noble") {
            long v = whole_number(rest, 0, LEAGUE_SETTING_MAX);
            if (v < 0) fault = key + " is 0 to " + std::to_string(LEAGUE_SETTING_MAX);
            else (key == "notices-at-login" ? cfg.notices_at_login : cfg.pigeons_per_noble) = int(v);
        } else if (key == "member") {
            league_member m;
            if (read_member(rest, m, fault)) cfg.roster.push_back(m);
        } else {
            fault = "unknown setting \"" + strip_controls(key) + "\"";
        }
        if (!fault.empty()) fault = path + " line " + std::to_string(line_no) + ": " + fault;
    }
    std::fclose(f);
    if (fault.empty()) {
        std::set<int> numbers;
        std::set<std::string> names;
        for (const league_member& m : cfg.roster) {
            // Names are compared in upper case because league_member_named ignores case and
            // returns the first match: "Camelot" and "CAMELOT" could not be told apart.
            std::string upper_name = m.name;
            to_upper(upper_name.data());
            if (!numbers.insert(m.board).second || !names.insert(upper_name).second)
                fault = path + ": board " + std::to_string(m.board) + " is on the roster twice";
        }
    }
    const league_member *a = nullptr, *b = nullptr;
    if (fault.empty() && roster_shares_a_node(cfg, a, b))
        fault = path + ": boards " + std::to_string(a->board) + " (" + a->address + ") and " + std::to_string(b->board) +
                " (" + b->address + ") share net/node " + std::to_string(a->net) + "/" + std::to_string(a->node) +
                ": the mailer would send both one flow file";
    // The number is still 0, its starting value, when the file had no league line.
    if (fault.empty() && cfg.league <= 0) fault = path + ": no league number";
    if (fault.empty() && cfg.inbound.empty()) fault = path + ": no inbound folder";
    if (fault.empty() && cfg.outbound.empty()) fault = path + ": no outbound folder";
    // This also catches a missing board line, since 0 is never a roster number. league_export
    // relies on it: it uses this board's roster entry without testing for nullptr.
    if (fault.empty() && !league_member_of(cfg, cfg.board)) fault = path + ": this board is not on the roster";
    why = fault;
    return fault.empty();
}

// Writes the keys and the word order that read_league_config reads back; the values are not
// checked here.
std::string league_config_text(const league_config& cfg) {
    std::string out =
        "# tv2/league.cfg: this board's place in a league of Torvasken! II kingdoms.\n"
        "# The league's number, and this board's number on its roster.\n";
    out += "league " + std::to_string(cfg.league) + "\n";
    out += "board " + std::to_string(cfg.board) + "\n";
    out += "# Where the mailer leaves the files it receives, and the outbound folder\n"
           "# of the league's zone, where the door lists the files it must send.\n";
    out += "inbound " + cfg.inbound + "\n";
    out += "outbound " + cfg.outbound + "\n";
    out += "# What one board may put before this one's callers: notices from afar\n"
           "# shown at a login (the rest are counted), and pigeons a day to one noble\n"
           "# from one board (the rest fly back to their senders).\n";
    out += "notices-at-login " + std::to_string(cfg.notices_at_login) + "\n";
    out += "pigeons-per-noble " + std::to_string(cfg.pigeons_per_noble) + "\n";
    out += "# The roster, as the league's coordinator hands it out, this board's line\n"
           "# too: member NUMBER ADDRESS PUBLIC-KEY NAME\n";
    for (const league_member& m : cfg.roster)
        out += "member " + std::to_string(m.board) + " " + m.address + " " + m.public_key + " " + m.name + "\n";
    return out;
}

// The pointer leads into cfg.roster and holds only while that roster is neither changed nor
// destroyed.
const league_member* league_member_of(const league_config& cfg, int board) {
    for (const league_member& m : cfg.roster)
        if (m.board == board) return &m;
    return nullptr;
}

const league_member* league_member_named(const league_config& cfg, const std::string& board) {
    std::string b = trim_both(board);
    // A name that is not a number gives -1, which matches no board because roster numbers start at
    // 1; the name comparison then decides.
    long number = whole_number(b, 1, 32767);
    for (const league_member& m : cfg.roster)
        if (m.board == number || equal_nocase(m.name.c_str(), b.c_str())) return &m;
    return nullptr;
}
