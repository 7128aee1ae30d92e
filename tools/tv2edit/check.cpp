// check.cpp: tv2edit check: every data file of a kingdom read as the game reads
// it, and the first fault of each named by file, record, field and what is wrong.
#include "tv2edit.h"

#include "call/call.h"
#include "justice/justice.h"
#include "league/league.h"
#include "platform/access.h"
#include "platform/files.h"
#include "world/counties.h"
#include "world/kingdom_access.h"
#include "world/kingdom_check.h"
#include "world/monarchs.h"
#include "world/players.h"
#include "world/thugs.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// Judges the files of one kingdom folder and prints a line for each one examined. check_kingdom
// walks a table that pairs a file name with a checker, loads the whole file into a string and
// hands it over. A checker returns an empty string for a good file or the text of the first fault,
// so emptiness is the sole sign of success. Record files are measured before their records are
// looked at, and text files are split into lines first. The faults are counted and decide the exit
// status.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string record_at(int n) { return "record " + std::to_string(n); }

// An open file over bytes already read, for the game's own record readers.
struct memory_file {
    // Owned by this object and closed in its destructor. The struct must be used in place, since a
    // copy would close the same stream a second time.
    std::FILE* f;
    explicit memory_file(const std::string& bytes) : f(std::tmpfile()) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        // Writing leaves the position at the end; without going back, the first record read would
        // meet the end of the file at once.
        std::rewind(f);
    }
    ~memory_file() { std::fclose(f); }
};

// users_findings may report several findings; only the first is passed on, to keep to one fault a
// file.
std::string users_fault(const std::string& bytes) {
    std::vector<users_finding> findings = users_findings(bytes);
    return findings.empty() ? "" : findings.front().text;
}

// A file of fixed records: its length, then a check of each record.
template <class R, class Read, class Each>
std::string records_fault(const std::string& bytes, size_t size, Read read, Each each) {
    // Measured before any reading, because the loop below ends on a failed read without calling it
    // a fault. With records of 100 bytes and a file of 250, 250 / 100 is 2, so record 2, counted
    // from 0, is named as partial. An empty file passes.
    if (bytes.size() % size != 0)
        return "length " + std::to_string(bytes.size()) + " is not a multiple of " + std::to_string(size) + ": " +
               record_at(int(bytes.size() / size)) + " is partial";
    memory_file m(bytes);
    R r{};
    // Records count from 0, as in the listings of tv2edit dump, so a number named here can be
    // looked up there.
    for (int i = 0; read(m.f, r); ++i) {
        std::string fault = each(r);
        if (!fault.empty()) return record_at(i) + ", " + fault;
    }
    return "";
}

std::string thugs_fault(const std::string& bytes) {
    return records_fault<thug_record>(bytes, THUG_RECORD_SIZE, read_thug_record, [](const thug_record& t) -> std::string {
        if (t.kind != 't' && t.kind != 'c') return std::string("kind: '") + t.kind + "' is neither t nor c";
        // Only kind 't' has its band judged; a 'c' record passes with any band size. 1 and 15 are
        // both accepted, 0 and 16 are not.
        if (t.kind == 't' && (t.band_size < 1 || t.band_size > 15))
            return "band size: " + std::to_string(t.band_size) + " highwaymen (1 to 15)";
        return "";
    });
}

std::string monarchs_fault(const std::string& bytes) {
    // No field is judged, so the check comes down to the length being a multiple of
    // MONARCH_RECORD_SIZE.
    return records_fault<monarch_record>(bytes, MONARCH_RECORD_SIZE, read_monarch_record,
                                         [](const monarch_record&) { return std::string(); });
}

// The length test alone. It serves the files whose contents are not examined, and it comes first
// in the checks that index records by hand, which rely on it to stay inside the bytes.
std::string sized_fault(const std::string& bytes, size_t size) {
    if (bytes.size() % size == 0) return "";
    return "length " + std::to_string(bytes.size()) + " is not a multiple of " + std::to_string(size) + ": " +
           record_at(int(bytes.size() / size)) + " is partial";
}

// The court's files hold only what the court writes: named parties, and no
// more cases on the docket than the guard lets in.
std::string docket_fault(const std::string& bytes) {
    if (bytes.size() / DOCKET_RECORD_SIZE > size_t(DOCKET_LIMIT) && bytes.size() % DOCKET_RECORD_SIZE == 0)
        return std::to_string(bytes.size() / DOCKET_RECORD_SIZE) + " cases: the docket holds at most " +
               std::to_string(DOCKET_LIMIT);
    return records_fault<docket_record>(bytes, DOCKET_RECORD_SIZE, read_docket, [](const docket_record& d) {
        if (!d.accused[0]) return std::string("accused: empty");
        if (!d.accuser[0]) return std::string("accuser: empty");
        return std::string();
    });
}

std::string judgment_fault(const std::string& bytes) {
    return records_fault<judgment_record>(bytes, JUDGMENT_RECORD_SIZE, read_judgment, [](const judgment_record& j) {
        if (!j.docket.accused[0]) return std::string("accused: empty");
        if (!j.docket.accuser[0]) return std::string("accuser: empty");
        if (!j.verdict[0]) return std::string("verdict: empty");
        return std::string();
    });
}

std::string penalties_fault(const std::string& bytes) {
    return records_fault<penalty_record>(bytes, PENALTY_RECORD_SIZE, read_penalty, [](const penalty_record& p) {
        if (!std::strchr("fbco", p.kind) || p.kind == '\0')
            return std::string("kind: '") + p.kind + "' is none of f, b, c, o";
        if (!p.name[0]) return std::string("name: empty");
        return std::string();
    });
}

std::string question_fault(const std::string& bytes) {
    std::string fault = sized_fault(bytes, 46);
    if (!fault.empty()) return fault;
    // An empty file gets past the length test and is refused here. 13 records (598 bytes) are too
    // few, 14 (644 bytes) are enough, and more are allowed.
    if (bytes.size() / 46 < 14) return std::to_string(bytes.size() / 46) + " records: the wizard needs 14";
    for (size_t i = 0; i < bytes.size(); i += 46) {
        // A record is 41 bytes of question and 5 of answer. Each part needs a zero byte within its
        // own bounds, which leaves at most 40 and 4 characters of text.
        if (std::memchr(bytes.data() + i, 0, 41) == nullptr) return record_at(int(i / 46)) + ", question: not ended";
        if (std::memchr(bytes.data() + i + 41, 0, 5) == nullptr) return record_at(int(i / 46)) + ", answer: not ended";
    }
    return "";
}

// Splits at line feeds and drops one carriage return at the end, so lengths are the same for both
// styles of line ending. Blank lines are kept, which makes index + 1 the true line number.
std::vector<std::string> text_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string joust_fault(const std::string& text) {
    std::vector<std::string> lines = text_lines(text);
    if (lines.size() < 50) return std::to_string(lines.size()) + " lines: 25 outcomes need 50";
    for (size_t i = 0; i < 50; ++i)
        if (lines[i].size() > 41)
            return "line " + std::to_string(i + 1) + " (outcome " + std::to_string(i / 2) +
                   "): longer than 41 characters";
    return "";
}

// A file shown whole: lines of at most 79 characters are shown as they are.
std::string text_file_fault(const std::string& text) {
    std::vector<std::string> lines = text_lines(text);
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].size() > 79) return "line " + std::to_string(i + 1) + ": longer than 79 characters";
    return "";
}

// A help file: a menu page, topics "* 1 Title", and a closing line that begins with "*".
std::string help_file_fault(const std::string& text) {
    std::vector<std::string> lines = text_lines(text);
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].size() > 78) return "line " + std::to_string(i + 1) + ": longer than 78 characters";
    // A count, not an index. Blank lines at the end are stepped over, and 0 means nothing else was
    // there, which has to be tested before lines[last - 1] is read.
    size_t last = lines.size();
    while (last > 0 && lines[last - 1].empty()) --last;
    if (last == 0 || lines[last - 1][0] != '*') return "the last topic is not closed by a line that begins with \"*\"";
    return "";
}

}  // namespace

// Walks the text as blocks of a header, a body and a closing line that begins with "~". at_header
// tells which part comes next; body lines are tested for length and for the closing mark alone.
std::string text_message_fault(const std::string& text) {
    std::vector<std::string> lines = text_lines(text);
    bool at_header = true;
    size_t open_header = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        std::string where = "line " + std::to_string(i + 1);
        if (line.size() > 79) return where + ": longer than 79 characters";
        if (at_header) {
            if (line.empty()) continue;
            // Every upper-case word of a header is a key: the first line holding it must be this one.
            for (size_t p = 0; p < line.size();) {
                // The casts matter: isupper and isdigit are undefined for a negative char, which a
                // byte above 127 can be.
                auto key_char = [](char ch) { return std::isupper(static_cast<unsigned char>(ch)) || std::isdigit(static_cast<unsigned char>(ch)) || ch == '_'; };
                if (!key_char(line[p])) {
                    ++p;
                    continue;
                }
                size_t q = p;
                while (q < line.size() && key_char(line[q])) ++q;
                std::string key = line.substr(p, q - p);
                p = q;
                bool letter = false;
                for (char ch : key) letter = letter || std::isupper(static_cast<unsigned char>(ch));
                // A key has at least two characters and one upper-case letter. In "QUEST_1 a 12 B"
                // the runs are QUEST_1, 12 and B; 12 has no letter and B is too short, so only
                // QUEST_1 is looked up.
                if (key.size() < 2 || !letter) continue;
                // Every earlier line is searched, bodies as well as headers, and for the key as a
                // part of a word: KINGDOM in an earlier line shadows the key KING.
                for (size_t j = 0; j < i; ++j)
                    if (lines[j].find(key) != std::string::npos)
                        return "the key " + key + " of the header at " + where + " is shadowed by line " +
                               std::to_string(j + 1) + ": " + lines[j];
            }
            at_header = false;
            open_header = i;
            continue;
        }
        if (!line.empty() && line[0] == '~') at_header = true;
    }
    // The text ran out inside a body. A text without any header never leaves the at_header state
    // and passes.
    if (!at_header) return "the block of line " + std::to_string(open_header + 1) + " is not closed by a \"~\" line";
    return "";
}

namespace {

// This board's secret key against its roster line: a packet signed with a
// key the roster does not hold is refused by every far board.
std::string secret_key_fault(const std::string& dir, const league_config& cfg) {
    std::string key_path = dir + "/" + LEAGUE_SECRET_KEY;
    const league_member* me = league_member_of(cfg, cfg.board);
    if (!platform_file_exists(key_path) || me->public_key == "-") return "";
    // Read straight into its owner, which wipes it on the way out.
    secret_key secret;
    secret.bytes.resize(96);
    std::FILE* f = std::fopen(key_path.c_str(), "rb");
    size_t n = f ? std::fread(secret.bytes.data(), 1, secret.bytes.size(), f) : 0;
    if (f) std::fclose(f);
    secret.bytes.resize(n);
    std::string pk = public_key_of(secret);
    if (pk == me->public_key) return "";
    return "board " + std::to_string(me->board) + "'s public key on the roster (" + me->public_key.substr(0, 16) +
           "...) is not the one of " + LEAGUE_SECRET_KEY + (pk.empty() ? " (which holds no key)" : " (" + pk.substr(0, 16) + "...)");
}

}  // namespace

int check_kingdom(const std::string& dir, const std::string& as) {
    struct file_check {
        const char* name;
        bool required;
        std::string (*fault)(const std::string&);
    };
    static const file_check checks[] = {
        {"counties.tvl", true, counties_fault},
        {"users.tvl", true, users_fault},
        {"textmsg.tvl", true, text_message_fault},
        {"textmsg1.tvl", true, text_message_fault},
        {"intro.tvl", true, text_file_fault},
        {"tv2note.tvl", false, text_file_fault},
        // Every file the door stops on when it is missing is required here too.
        {"mainmenu.tvl", true, text_file_fault},
        {"widemenu.tvl", true, text_file_fault},
        {"ordering.tvl", true, text_file_fault},
        {"jousters.tvl", true, text_file_fault},
        {"instruct.tvl", true, help_file_fault},
        {"questhlp.tvl", true, help_file_fault},
        {"question.tvl", true, question_fault},
        {"joust.tvl", false, joust_fault},
        {"messages.tvl", false, [](const std::string& b) { return sized_fault(b, 247); }},
        {"thugs.tvl", false, thugs_fault},
        {"docket.tvl", false, docket_fault},
        {"judgment.tvl", false, judgment_fault},
        {"penaltys.tvl", false, penalties_fault},
        {"monarchs.tvl", false, monarchs_fault},
    };
    int faults = 0;
    // A save cut off between its commit and its renames is no fault: the next call settles it.
    if (platform_file_exists(dir + "/tv2/world.cmt"))
        std::printf("tv2/world.cmt: a save was cut off; the next call finishes it (or undoes it)\n");
    for (const file_check& c : checks) {
        std::string path = dir + "/tv2/" + c.name;
        std::string fault;
        if (!platform_file_exists(path)) {
            if (!c.required) continue;
            fault = "missing";
        } else {
            fault = c.fault(slurp(path));
        }
        if (fault.empty()) {
            std::printf("tv2/%s: sound\n", c.name);
        } else {
            std::printf("tv2/%s: %s\n", c.name, shown_safe(fault).c_str());
            ++faults;
        }
    }
    // The league's settings are edited by hand too; the door, meeting a fault
    // there, quietly plays alone, so the sysop hears of it here.
    std::string league_path = dir + "/" + LEAGUE_CONFIG;
    if (platform_file_exists(league_path)) {
        league_config cfg;
        std::string why;
        std::string key_fault = read_league_config(league_path, cfg, why) ? secret_key_fault(dir, cfg) : "";
        if (why.empty() && key_fault.empty()) {
            std::printf("tv2/league.cfg: sound\n");
        } else if (why.empty()) {
            std::printf("tv2/league.cfg: %s\n", shown_safe(key_fault).c_str());
            ++faults;
        } else {
            if (why.compare(0, league_path.size() + 1, league_path + " ") == 0) why.erase(0, league_path.size() + 1);
            std::printf("tv2/league.cfg: %s\n", shown_safe(why).c_str());
            ++faults;
        }
    }
    // The door saves as the BBS's door user: a file that user cannot write
    // closes the kingdom at the next call, as one laid out by root does.
    std::string door_user = as.empty() ? platform_owner_name(dir) : as;
    write_fault unwritable = door_user.empty() ? write_fault{} : kingdom_write_fault(dir, door_user, "NULL");
    if (!unwritable.path.empty()) {
        std::printf("%s: the door's user %s cannot write it: %s (the door and tv2edit must run as the same user)\n",
                    unwritable.path.c_str(), door_user.c_str(), unwritable.why.c_str());
        ++faults;
    }
    if (faults) std::printf("%d file%s with faults\n", faults, faults == 1 ? "" : "s");
    return faults ? 1 : 0;
}
