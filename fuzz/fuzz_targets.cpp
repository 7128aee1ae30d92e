// fuzz_targets.cpp: one libFuzzer target for every file the door reads (each
// drop-file style, the world files, the court's, the pigeons', the contracts,
// the monarchs' roll, the wizard's questions, the narration, help and joust
// files), and a whole call in-process on a fuzzed kingdom with fuzzed keys.
// The build names the target (TV2_FUZZ_TARGET); each runs the game's own
// reader as a call would.
#include "fuzz_kit.h"

#include "call/call.h"
#include "arrival/arrival.h"
#include "camelot/camelot.h"
#include "contests/contests.h"
#include "door/door.h"
#include "intrigue/intrigue.h"
#include "justice/justice.h"
#include "kingdom/kingdom.h"
#include "messages/messages.h"
#include "roads/roads.h"
#include "term/term.h"
#include "world/calendar.h"
#include "world/kingdom_check.h"
#include "world/monarchs.h"
#include "world/players.h"
#include "world/thugs.h"
#include "world/users_file.h"
#include "world/world_files.h"

#include <cstring>
#include <string>

namespace {

const std::string ENTERS(30, '\r');

const char* drop_name = "dorinfo1.def";

void drop_file(const std::string& bytes, const char* type, const char* name) {
    reset_session();
    std::strcpy(door.bbs_type, type);
    drop_name = name;
    fuzz_put_file(name, bytes);
    fuzz_run("", [] {
        read_drop_file(drop_name);
        // What the door keeps of the caller's name must be fit for every screen and log.
        for (const char* p = door.user_name; *p; ++p)
            if ((unsigned char)*p < 0x20 || (unsigned char)*p >= 0x7F) __builtin_trap();
        if (door.seconds_allowed < 0) __builtin_trap();
    });
    fuzz_restore_file(name);
}

// A file of the kingdom replaced, a fresh call, then `f` as the game runs it.
void with_file(const char* relative, const std::string& bytes, const std::string& keys, void (*f)()) {
    fuzz_put_file(relative, bytes);
    fuzz_run("", fuzz_fresh_call);
    if (player_count > 0) fuzz_run(keys, f);
    fuzz_restore_file(relative);
}

// John's log-in on the kingdom as the files now stand, which must leave a
// world the check calls sound.
void johns_login() {
    reset_session();
    std::strcpy(door.user_name, "JOHN DOE");
    std::strcpy(today, "12/22/26");
    load_world();
    login("JOHN DOE");
    fuzz_expect_sound_world();
}

void users(const std::string& bytes) {
    fuzz_put_file("tv2/users.tvl", bytes);
    users_findings(bytes);
    fuzz_run(ENTERS, johns_login);
    fuzz_restore_file("tv2/users.tvl");
}

void counties(const std::string& bytes) {
    fuzz_put_file("tv2/counties.tvl", bytes);
    counties_fault(bytes);
    fuzz_run(ENTERS, johns_login);
    fuzz_restore_file("tv2/counties.tvl");
}

// The whole call: the first bytes patch the users and counties files (a count,
// then file, offset and value for each patch), the rest are the caller's keys.
void whole_call(const std::string& bytes) {
    size_t at = 0;
    int patches = bytes.empty() ? 0 : (unsigned char)bytes[at++] % 16;
    std::string files[2] = {fuzz_original("tv2/users.tvl"), fuzz_original("tv2/counties.tvl")};
    for (int i = 0; i < patches && at + 4 <= bytes.size(); ++i, at += 4) {
        std::string& f = files[(unsigned char)bytes[at] & 1];
        size_t offset = ((unsigned char)bytes[at + 1] | (unsigned char)bytes[at + 2] << 8) % (f.size() + 1);
        if (offset < f.size()) f[offset] = bytes[at + 3];
    }
    fuzz_put_file("tv2/users.tvl", files[0]);
    fuzz_put_file("tv2/counties.tvl", files[1]);
    std::string keys = bytes.substr(at);
    fuzz_run(keys, [] {
        char name[] = "torvasken";
        char* argv[] = {name, nullptr};
        run_door(1, argv);
    });
    for (const char* name : {"tv2/users.tvl", "tv2/counties.tvl", "tv2/users.bak", "tv2/counties.bak",
                             "tv2/messages.tvl", "tv2/thugs.tvl", "tv2/docket.tvl", "tv2/judgment.tvl",
                             "tv2/penaltys.tvl", "tv2/monarchs.tvl", "tv2stats.ans", "tv2stats.txt"})
        fuzz_restore_file(name);
}

void run_target(const std::string& target, const std::string& bytes) {
    if (target == "rbbs") return drop_file(bytes, "RBBS", "dorinfo1.def");
    if (target == "wwiv") return drop_file(bytes, "WWIV", "chain.txt");
    if (target == "door32") return drop_file(bytes, "DR32", "door32.sys");
    if (target == "doorsys") return drop_file(bytes, "DSYS", "door.sys");
    if (target == "users") return users(bytes);
    if (target == "counties") return counties(bytes);
    if (target == "messages") return with_file("tv2/messages.tvl", bytes, ENTERS, read_messages);
    if (target == "contracts")
        return with_file("tv2/thugs.tvl", bytes, ENTERS, [] {
            find_contract_on_arrival();
            prune_thugs_file(intrigue_session.pending_contract, intrigue_session.contract_state);
        });
    if (target == "docket")
        return with_file("tv2/docket.tvl", bytes, ENTERS, [] {
            read_docket_file();
            royal_hearing();
        });
    if (target == "judgments") return with_file("tv2/judgment.tvl", bytes, ENTERS, court_results);
    if (target == "penalties")
        return with_file("tv2/penaltys.tvl", bytes, ENTERS, [] { apply_penalties(); });
    if (target == "monarchs") return with_file("tv2/monarchs.tvl", bytes, ENTERS, rulers_list);
    if (target == "textmsg")
        return with_file("tv2/textmsg.tvl", bytes, ENTERS, [] {
            for (const char* key : {"INN", "HALL", "DRAGON", "THUGS", "X"}) show_text_message(0, key, false);
            show_text_message(0, "WELCOME", true);
        });
    if (target == "help")
        return with_file("tv2/instruct.tvl", bytes, "1\r2\r3\r9\r\r", [] { show_help_file("tv2/instruct.tvl"); });
    if (target == "questions")
        return with_file("tv2/question.tvl", bytes, "y\rfire\r\rwind\r\rh\r1\r2\r3\r4\r\r\r", visit_wizard);
    if (target == "joust") return with_file("tv2/joust.tvl", bytes, "J\rJ\rJ\rJ\rQ\r", tilting_arena);
    if (target == "call") return whole_call(bytes);
    __builtin_trap();   // a target this build does not know
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_kingdom_start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    run_target(TV2_FUZZ_TARGET, std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
