// fuzz_kit.cpp: the shared kingdom and runner of the fuzz targets.
#include "fuzz_kit.h"

#include "call/call.h"
#include "arrival/arrival.h"
#include "kingdom/kingdom.h"
#include "platform/console_script.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/kingdom_check.h"
#include "world/players.h"
#include "world/world_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace {

// Filled once by fuzz_kingdom_start and keyed by the path relative to the kingdom's directory, as
// in "tv2/users.tvl". Callers must use that very spelling: with "./tv2/users.tvl"
// fuzz_restore_file would find no entry and delete the file.
std::map<std::string, std::string> originals;
// Kept at file scope because an atexit handler takes no arguments.
std::string kingdom_dir;

void remove_kingdom() {
    // The error_code overload reports a failed removal instead of throwing; an exception leaving
    // an exit handler would terminate the process.
    std::error_code ec;
    std::filesystem::remove_all(kingdom_dir, ec);
}

// Reads in binary so the bytes go back unchanged; a file that cannot be opened reads as empty.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

void fuzz_kingdom_start() {
    // In memory where the machine has it: every run rewrites a file or two.
    char tmpl[] = "/dev/shm/tv2fuzz.XXXXXX";
    // The /tmp path is the shorter of the two, so it fits the array, which must be writable
    // because mkdtemp fills in the X's in place.
    if (!std::filesystem::exists("/dev/shm")) std::strcpy(tmpl, "/tmp/tv2fuzz.XXXXXX");
    std::string dir = ::mkdtemp(tmpl);
    kingdom_dir = dir;
    std::atexit(remove_kingdom);
    std::string cmd = std::string(TV2EDIT_BINARY) + " new '" + dir + "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) std::abort();
    // From here on relative paths mean this kingdom, both those below and those the targets pass.
    std::filesystem::current_path(dir);
    ::setenv("TV2_DATE", "12/22/2026", 1);
    ::setenv("TV2_SEED", "1", 1);
    // Pauses all but vanish; a whole call still has 36 ms of its hour to play.
    ::setenv("TV2_CLOCK_SCALE", std::strcmp(TV2_FUZZ_TARGET, "call") == 0 ? "100000" : "1000000", 1);
    // A noble beside the king, so that a call can log in without registering.
    std::FILE* f = std::fopen("tv2/users.tvl", "ab");
    player_record bors;
    init_new_player(bors, "JOHN DOE", "Bors", true, false, true);
    // The day before the fixed date, so start_callers_day finds his day still to be renewed.
    std::strcpy(bors.last_date, "12/21/26");
    write_player(f, bors);
    std::fclose(f);
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // walk below records it as an original. JOHN and DOE must match the record written above, or
    // the call would go to registration.
    std::ofstream("dorinfo1.def") << "FUZZ BBS\nTHE\nSYSOP\nCOM0\n38400 BAUD,N,8,1\n0\nJOHN\nDOE\nCAMELOT\n1\n10\n60\n";
    for (const auto& e : std::filesystem::recursive_directory_iterator("."))
        if (e.is_regular_file()) originals[e.path().lexically_relative(".").string()] = slurp(e.path().string());
}

// Ask only for files present at the start: an unknown name gains an empty entry, and
// fuzz_restore_file would then write an empty file instead of removing it.
const std::string& fuzz_original(const std::string& relative) { return originals[relative]; }

void fuzz_put_file(const std::string& relative, const std::string& bytes) {
    std::ofstream(relative, std::ios::binary | std::ios::trunc) << bytes;
}

// A file that was not there at the start is removed, so what one run creates does not reach the
// next.
void fuzz_restore_file(const std::string& relative) {
    auto it = originals.find(relative);
    if (it == originals.end())
        std::remove(relative.c_str());
    else
        fuzz_put_file(relative, it->second);
}

namespace {

// The world as the first fresh call loaded it, put back for every later run:
// reading the map field by field is most of what a run would otherwise cost.
struct world_snapshot {
    // Stays false when the first login ends early by an exception, so the next fresh call loads
    // the world again.
    bool taken = false;
    county_record counties_[COUNTY_COUNT];
    city_record cities_[COUNTY_COUNT];
    player_record players_[MAX_PLAYERS];
    int player_count_, monarch_;
    player_record current_;
    // These sizes must keep up with the globals: the copies take their length from the global, not
    // from the field.
    char monarch_title_[6], monarch_name_[37], player_title_word_[6], dragon_[3], warlock_[3];
    int32_t hoard_;
    world_state session_;
} snap;

// Copies raw bytes, so a county's city pointer is kept as it is and holds only while that city
// stays at the same address.
void take_snapshot() {
    std::memcpy(snap.counties_, counties, sizeof counties);
    std::memcpy(snap.cities_, cities, sizeof cities);
    std::memcpy(snap.players_, players, sizeof players);
    snap.player_count_ = player_count;
    snap.monarch_ = monarch;
    snap.current_ = current_player;
    std::memcpy(snap.monarch_title_, monarch_title, sizeof monarch_title);
    std::memcpy(snap.monarch_name_, monarch_name, sizeof monarch_name);
    std::memcpy(snap.player_title_word_, player_title_word, sizeof player_title_word);
    std::memcpy(snap.dragon_, dragon_location, 3);
    std::memcpy(snap.warlock_, warlock_location, 3);
    snap.hoard_ = dragon_hoard;
    snap.session_ = world_session;
    snap.taken = true;
}

// The mirror of take_snapshot: a global added to one must be added to the other, or its value
// leaks from run to run.
void put_snapshot() {
    std::memcpy(counties, snap.counties_, sizeof counties);
    std::memcpy(cities, snap.cities_, sizeof cities);
    std::memcpy(players, snap.players_, sizeof players);
    player_count = snap.player_count_;
    monarch = snap.monarch_;
    current_player = snap.current_;
    std::memcpy(monarch_title, snap.monarch_title_, sizeof monarch_title);
    std::memcpy(monarch_name, snap.monarch_name_, sizeof monarch_name);
    std::memcpy(player_title_word, snap.player_title_word_, sizeof player_title_word);
    std::memcpy(dragon_location, snap.dragon_, 3);
    std::memcpy(warlock_location, snap.warlock_, 3);
    dragon_hoard = snap.hoard_;
    world_session = snap.session_;
}

}  // namespace

void fuzz_fresh_call() {
    reset_session();
    std::strcpy(door.user_name, "JOHN DOE");
    std::strcpy(door.log_path, "sysmsgs.tv2");
    std::strcpy(today, "12/22/26");
    seed_random(1);
    script_console_start("");
    // Later calls skip the files altogether, so a changed users or counties file goes unseen here;
    // the targets for those two load the world themselves.
    if (snap.taken) return put_snapshot();
    load_world();
    login("JOHN DOE");
    // Cleared before the snapshot is taken, so that each later restore brings it back cleared as
    // well.
    world_session.saving_blocked = false;
    take_snapshot();
}

// Takes a plain function pointer, so a lambda passed here cannot capture; drop_file hands over its
// file name through a global for that reason.
void fuzz_run(const std::string& keys, void (*f)()) {
    script_console_start(keys);
    // Only these two exceptions count as a normal end; another type escapes to the fuzzer and is
    // reported.
    try {
        f();
    } catch (const door_exit&) {
    } catch (const call_ended&) {
    }
    script_console_stop();
    std::remove("sysmsgs.tv2");
}

void fuzz_expect_sound_world() {
    if (player_count == 0) return;
    std::string users = users_file_bytes();
    // Findings whose mend is users_mend::kingdom are passed over; any other aborts, which
    // libFuzzer records as a crash together with the input.
    for (const users_finding& f : users_findings(users))
        if (f.mend != users_mend::kingdom) {
            std::fprintf(stderr, "the door would write a users file check rejects: %s\n", f.text.c_str());
            std::abort();
        }
    std::string fault = counties_fault(counties_file_bytes());
    if (!fault.empty()) {
        std::fprintf(stderr, "the door would write a counties file check rejects: %s\n", fault.c_str());
        std::abort();
    }
}
