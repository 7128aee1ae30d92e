// users_file.cpp: the users file read whole at arrival, its faults mended with
// a line each, and a damaged original kept beside the kingdom, never trimmed
// away unseen.
#include "world/users_file.h"

#include "call/call.h"
#include "platform/files.h"
#include "term/term.h"
#include "world/calendar.h"
#include "world/kingdom_check.h"
#include "world/record_file.h"
#include "world/record_io.h"

#include <string>

namespace {

std::string damaged_bytes;    // the file as it was read, while it waits to be kept
std::string damage_told;      // what was wrong with it, for the log line

const std::string users_path() { return std::string(DATA_DIR) + "users.tvl"; }

// Spells out the first three findings and counts the rest, so five of them end in "; and 2 more".
std::string damage_summary(const std::vector<users_finding>& keeps) {
    std::string out;
    for (size_t i = 0; i < keeps.size() && i < 3; ++i) out += (i ? "; " : "") + keeps[i].text;
    if (keeps.size() > 3) out += "; and " + std::to_string(keeps.size() - 3) + " more";
    return out;
}

void log_mend(const users_finding& f, const char* done) {
    std::string line = users_path() + " " + f.text + done;
    sysop_log(line.c_str());
}

}  // namespace

std::vector<player_record> load_users_file() {
    std::vector<player_record> loaded;
    if (!read_users_file(loaded)) {
        log_open_failure("USERS.TVL");
        stop_program();
    }
    return loaded;
}

// Damage held from an earlier load is forgotten before anything can fail, so a false return leaves
// neither records nor bytes behind.
bool read_users_file(std::vector<player_record>& loaded) {
    forget_damaged_users();
    loaded.clear();
    std::string bytes;
    if (!platform_read_file(users_path(), bytes)) return false;
    std::vector<player_record> records = users_records(bytes);
    std::vector<users_finding> findings = users_findings(bytes);
    // Records are only marked here and left out at the end: erasing one now would shift the
    // indexes that later findings carry in f.record.
    std::vector<bool> aside(records.size(), false);
    std::vector<users_finding> keeps;
    for (const users_finding& f : findings) {
        if (finding_keeps_the_file(f)) {
            keeps.push_back(f);
            if (f.mend == users_mend::set_aside) aside[size_t(f.record)] = true;
        } else if (f.mend == users_mend::to_camelot) {
            // This mend and the next change the record in memory only; the file on disk keeps the
            // fault until a save rewrites it.
            set_field(records[size_t(f.record)].location, sizeof records[0].location, "M5");
            log_mend(f, "; the noble now stands at M5");
        } else if (f.mend == users_mend::crown_lifted) {
            records[size_t(f.record)].flags &= uint16_t(~FLAG_MONARCH);
            log_mend(f, "; the flag is lifted, the crown stays with the first");
        }
    }
    // The held bytes are those read from disk, before any mend. A file with only mended faults is
    // not held.
    if (!keeps.empty()) {
        damaged_bytes = bytes;
        damage_told = damage_summary(keeps);
    }
    for (size_t i = 0; i < records.size(); ++i)
        if (!aside[i]) loaded.push_back(records[i]);
    return true;
}

// Nothing held counts as success. After a failed copy the bytes stay held, so another call can try
// again; after a good one they are forgotten, so a second save makes no second copy.
bool keep_damaged_users() {
    if (damage_told.empty()) return true;
    // The slashes of M/D/YY would read as directories in a file name.
    std::string stamp = today;
    for (char& c : stamp)
        if (c == '/') c = '-';
    std::string base = std::string(DATA_DIR) + "users.damaged." + stamp, name = base;
    // An earlier copy of the same day is not overwritten: after users.damaged.3-7-24 comes
    // users.damaged.3-7-24.2, then .3.
    for (int n = 2; platform_file_exists(name); ++n) name = base + "." + std::to_string(n);
    if (!replace_by_copy(name, name + ".new", damaged_bytes, true)) return false;
    std::string line = users_path() + " was damaged (" + damage_told + "); the original is kept whole as " + name;
    sysop_log(line.c_str());
    forget_damaged_users();
    return true;
}

void forget_damaged_users() {
    damaged_bytes.clear();
    damage_told.clear();
}
