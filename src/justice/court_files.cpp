// court_files.cpp: the court's files as its sittings use them: whole records
// read, the docket rewritten by copy, judgments and sentences appended, and
// the small errands (pigeons, finding a noble, typed statements) they share.
#include "justice/justice.h"

#include "call/call.h"
#include "messages/messages.h"
#include "platform/files.h"
#include "world/record_file.h"
#include "term/kit.h"
#include "term/term.h"
#include "world/calendar.h"
#include "world/players.h"
#include "world/record_io.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string court_path(const char* name) { return std::string(DATA_DIR) + name; }

// Every whole record of a court file; a file that ends in part of one (an
// append cut off by a crash) is read without it, and the log says so, since
// the next rewrite or append of the file drops those bytes for good.
template <class R>
std::vector<R> read_all(const char* name, long size, bool (*read)(std::FILE*, R&), bool* exists) {
    std::vector<R> out;
    std::FILE* f = std::fopen(court_path(name).c_str(), "rb");
    if (exists) *exists = f != nullptr;
    if (!f) return out;
    R r{};
    while (read(f, r)) out.push_back(r);
    std::fclose(f);
    long length = platform_file_size(court_path(name));
    if (length % size != 0) {
        std::string line = court_path(name) + " ends in part of a record (" + std::to_string(length % size) +
                           " of " + std::to_string(size) + " bytes); it is left out";
        sysop_log(line.c_str());
    }
    return out;
}

}  // namespace

std::vector<docket_record> read_docket_file() { return read_all<docket_record>("docket.tvl", DOCKET_RECORD_SIZE, read_docket, nullptr); }

std::vector<judgment_record> read_judgment_file(bool* exists) {
    return read_all<judgment_record>("judgment.tvl", JUDGMENT_RECORD_SIZE, read_judgment, exists);
}

std::vector<penalty_record> read_penalty_file(bool* exists) {
    return read_all<penalty_record>("penaltys.tvl", PENALTY_RECORD_SIZE, read_penalty, exists);
}

// The whole docket is built in memory first, in the order given. A case missing from `kept` is
// gone from the file afterwards.
void rewrite_docket(const std::vector<docket_record>& kept) {
    std::string bytes;
    for (const docket_record& d : kept) bytes += docket_bytes(d);
    // A docket of no case stays as an empty file: the court reads that as none.
    replace_by_copy(court_path("docket.tvl"), court_path("newdock.tvl"), bytes, true);
}

// Asks about the same two paths rewrite_docket uses, so change them together. royal_hearing relies
// on the answer before it touches any case.
bool docket_can_be_rewritten() { return copy_can_be_made(court_path("docket.tvl"), court_path("newdock.tvl")); }

// A failed append is only logged and the caller carries on, whereas record_penalty also calls
// quit_door.
void record_judgment(const judgment_record& j) {
    if (!append_record(court_path("judgment.tvl"), JUDGMENT_RECORD_SIZE, judgment_bytes(j)))
        log_open_failure("JUDGMENT.TVL");
}

namespace {

// Penalties and pigeons the court has written in this run.
int court_writes;

}  // namespace

int court_writes_so_far() { return court_writes; }

// The unit of `amount` depends on `kind`: gold owed for 'f', days to serve for the others. Today's
// date is stamped in because penalty_spent counts from it.
void record_penalty(const char* name, char kind, int16_t amount) {
    penalty_record p{};
    set_field(p.name, sizeof p.name, name);
    p.kind = kind;
    set_field(p.imposed_on, sizeof p.imposed_on, today);
    p.amount = amount;
    if (!append_record(court_path("penaltys.tvl"), PENALTY_RECORD_SIZE, penalty_bytes(p))) {
        log_open_failure("TV2\\PENALTYS.TVL");
        quit_door();
    }
    ++court_writes;
}

void court_pigeon(const char* recipient, const char* sender, const std::string& l0, const std::string& l1,
                  const std::string& l2, const std::string& l3) {
    ++court_writes;
    message_record m{};
    set_recipient(m, recipient);
    set_date(m, today);
    set_line(m, 0, l0.c_str());
    set_line(m, 1, l1.c_str());
    set_line(m, 2, l2.c_str());
    set_line(m, 3, l3.c_str());
    set_sender(m, sender);
    post_message(m);
}

// Returns a pointer into the players array itself, not a copy, or null when no title matches.
player_record* find_noble(const char* title, bool ignore_case) {
    for (int i = 0; i < player_count - 1; ++i) {
        noble_title theirs = player_title(players[i]);
        if (ignore_case ? equal_nocase(theirs.text, title) : std::strcmp(theirs.text, title) == 0) return &players[i];
    }
    return nullptr;
}

// Only the first line is tested, in exact lower case: put_on_docket writes the word there and the
// first typed statement overwrites it.
bool is_pending(const char (&statement)[4][76]) { return std::strcmp(statement[0], "pending") == 0; }

void type_statement(char (&lines)[4][76]) {
    for (int i = 0; i < 4; ++i) {
        print_fmt("%c: ", '1' + i);
        char typed[76] = {};
        input_line(typed, 75);
        set_field(lines[i], sizeof lines[i], strip_controls(typed).c_str());
    }
}


