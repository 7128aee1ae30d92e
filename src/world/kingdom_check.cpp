// kingdom_check.cpp: the faults of the counties and users files, found the
// same way for the door's load and for tv2edit check.
#include "world/kingdom_check.h"

#include "platform/files.h"
#include "world/counties.h"

#include <cstdio>
#include <cstring>

namespace {

std::string record_at(int n) { return "record " + std::to_string(n); }

// An open file over bytes already read, for the kingdom's own record readers.
struct memory_file {
    // Null when the open fails, so users test it before reading. The struct owns the handle and
    // must not be copied, since each copy would close it again.
    std::FILE* f;
    explicit memory_file(const std::string& bytes) : f(platform_open_bytes(bytes)) {}
    ~memory_file() {
        if (f) std::fclose(f);
    }
};

bool is_location(const char* s) {
    return std::strlen(s) == 2 && s[0] >= 'A' && s[0] <= 'Z' && s[1] >= '0' && s[1] <= '9';
}

}  // namespace

// Stops at the first fault in file order and returns "" when there is none.
std::string counties_fault(const std::string& bytes) {
    memory_file m(bytes);
    if (!m.f) return "too short: the file ends in record 0 (A0)";
    int lairs = 0;
    for (int i = 0; i < COUNTY_COUNT; ++i) {
        char loc[3];
        county_location(i, loc);
        // Named only when a fault is found: the load judges every county of every call.
        auto where = [&] { return record_at(i) + " (" + loc + ")"; };
        county_record c{};
        if (!read_county(m.f, c)) return "too short: the file ends in " + where();
        // Terrain is judged before going on because it decides whether a city record follows; a
        // wrong guess would put every later read out of step.
        if (terrain_letter(c) == 0) return where() + ", terrain: " + std::to_string(c.terrain) + " is no terrain";
        if (std::strcmp(c.location, loc) != 0) return where() + ", location: holds \"" + c.location + "\"";
        if (c.guards == DRAGON_LAIR) ++lairs;
        if (lairs > 1) return where() + ", guards: a second dragon's lair";
        if (i == CAMELOT_INDEX && c.terrain != 0) return where() + ", terrain: Camelot must be a city";
        if (c.terrain != 0) continue;
        city_record city{};
        if (!read_city(m.f, city)) return "too short: the file ends in the city of " + where();
        // Camelot is exempt because its rate is the crown's percentage, not a daily tax in gold.
        if (i != CAMELOT_INDEX && city.tax_rate < 1)
            return where() + ", tax rate: " + std::to_string(city.tax_rate) + " (a city's tax is at least 1)";
    }
    // Larger than the 4-byte hoard so that surplus bytes show up. Reading 0 bytes (no hoard) or 4
    // passes, 1 to 3 is a cut hoard, and 5 to 8 means extra data.
    unsigned char trailer[8];
    size_t n = std::fread(trailer, 1, sizeof trailer, m.f);
    if (n > 0 && n < 4) return "the dragon's hoard after the last county is cut short";
    if (n > 4) return "bytes after the dragon's hoard";
    return "";
}

std::vector<player_record> users_records(const std::string& bytes) {
    std::vector<player_record> out;
    memory_file m(bytes);
    if (!m.f) return out;
    // One buffer is reused, and each whole record is copied out. A partial one at the end stops
    // the loop and isn't returned.
    player_record r;
    while (read_player(m.f, r)) out.push_back(r);
    return out;
}

std::vector<users_finding> users_findings(const std::string& bytes) {
    std::vector<users_finding> out;
    std::vector<player_record> records = users_records(bytes);
    int whole = int(records.size());
    // The partial record's number equals the count of whole ones: 300 bytes hold records 0 and 1
    // (272 bytes), and the 28 left over are record 2.
    if (bytes.size() % PLAYER_RECORD_SIZE != 0)
        out.push_back({whole, users_mend::torn,
                       "length " + std::to_string(bytes.size()) + " is not a multiple of 136: " + record_at(whole) +
                           " is partial"});
    int first_monarch = -1;
    // Counts only the records that pass the checks, so one set aside uses up none of the 55
    // places.
    int loaded = 0;
    for (int i = 0; i < whole; ++i) {
        const player_record& p = records[i];
        std::string where = record_at(i) + " (" + p.game_name + ")";
        auto note = [&](users_mend mend, const std::string& text) { out.push_back({i, mend, where + ", " + text}); };
        if (loaded == MAX_PLAYERS) {
            note(users_mend::set_aside, "past the 55th: the kingdom holds at most 55");
            continue;
        }
        if (std::strlen(p.game_name) < 3) {
            note(users_mend::set_aside, "game name: \"" + std::string(p.game_name) + "\" is shorter than 3");
            continue;
        }
        bool doubled = false;
        // Compares with every earlier record, even those set aside themselves, and stops at the
        // first match, so a copy is noted once.
        for (int j = 0; j < i && !doubled; ++j) {
            // Empty BBS names don't count as equal; such records can only clash by game name.
            bool same_bbs = p.bbs_name[0] && std::strcmp(records[j].bbs_name, p.bbs_name) == 0;
            if (same_bbs || std::strcmp(records[j].game_name, p.game_name) == 0) {
                note(users_mend::set_aside, std::string(same_bbs ? "BBS name" : "game name") + ": a copy of " + record_at(j));
                doubled = true;
            }
        }
        if (doubled) continue;
        // The faults below are mended within the record, which keeps its place, so one record can
        // have both.
        ++loaded;
        if (!is_location(p.location))
            note(users_mend::to_camelot, "location: \"" + std::string(p.location) + "\" is no square");
        if (is_monarch(p)) {
            if (first_monarch >= 0)
                note(users_mend::crown_lifted, "flags: a second monarch (the first is " + record_at(first_monarch) + ")");
            else
                first_monarch = i;
        }
    }
    // A crown on a record set aside was never looked at, so it doesn't prevent this finding. Index
    // -1 marks it as belonging to no record.
    if (first_monarch < 0) out.push_back({-1, users_mend::kingdom, "no record bears the monarch's flag: there is no king or queen"});
    return out;
}

bool finding_keeps_the_file(const users_finding& f) {
    return f.mend == users_mend::set_aside || f.mend == users_mend::torn;
}
