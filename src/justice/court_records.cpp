// court_records.cpp: the file forms of the court's cases, judgments and
// sentences, field by field in their fixed order.
#include "justice/justice.h"

#include "world/calendar.h"
#include "world/record_io.h"

#include <string>

namespace {

// The order and widths here are the file format, and take_docket must mirror them. Judgments open
// with the same block, so a change to a docket field alters both files and their record sizes.
void put_docket(std::string& out, const docket_record& d) {
    put_i16(out, d.stage_day);
    put_i16(out, d.vote_day);
    put_text(out, d.accused, sizeof d.accused);
    put_text(out, d.accuser, sizeof d.accuser);
    for (const auto& line : d.accusation) put_text(out, line, sizeof line);
    for (const auto& line : d.prosecution) put_text(out, line, sizeof line);
    for (const auto& line : d.defence) put_text(out, line, sizeof line);
    put_i16(out, d.guilty_votes);
    put_i16(out, d.innocent_votes);
}

// Fields are taken strictly in sequence with no check between them; the caller looks at in.ok once
// the whole record has been read.
void take_docket(field_reader& in, docket_record& d) {
    d.stage_day = in.i16();
    d.vote_day = in.i16();
    in.text(d.accused, sizeof d.accused);
    in.text(d.accuser, sizeof d.accuser);
    for (auto& line : d.accusation) in.text(line, sizeof line);
    for (auto& line : d.prosecution) in.text(line, sizeof line);
    for (auto& line : d.defence) in.text(line, sizeof line);
    d.guilty_votes = in.i16();
    d.innocent_votes = in.i16();
}

}  // namespace

// On false, `d` may be partly overwritten and should not be used.
bool read_docket(std::FILE* f, docket_record& d) {
    field_reader in{f};
    take_docket(in, d);
    return in.ok;
}

// Appending a new case and rewriting the docket both go through these bytes, which keeps old and
// new records in one layout.
std::string docket_bytes(const docket_record& d) {
    std::string out;
    put_docket(out, d);
    return out;
}

bool write_docket(std::FILE* f, const docket_record& d) { return put_file(f, docket_bytes(d)); }

bool read_judgment(std::FILE* f, judgment_record& j) {
    field_reader in{f};
    take_docket(in, j.docket);
    in.text(j.decided_on, sizeof j.decided_on);
    for (auto& line : j.summary) in.text(line, sizeof line);
    in.text(j.verdict, sizeof j.verdict);
    return in.ok;
}

// court_results rebuilds the judgments it keeps through this function, so whatever read_judgment
// takes in must come out here in the same order.
std::string judgment_bytes(const judgment_record& j) {
    std::string out;
    put_docket(out, j.docket);
    put_text(out, j.decided_on, sizeof j.decided_on);
    for (const auto& line : j.summary) put_text(out, line, sizeof line);
    put_text(out, j.verdict, sizeof j.verdict);
    return out;
}

bool write_judgment(std::FILE* f, const judgment_record& j) { return put_file(f, judgment_bytes(j)); }

// The penalty's bytes: name, kind, date, a reserved zero byte, the amount.
std::string penalty_bytes(const penalty_record& p) {
    std::string out;
    put_text(out, p.name, sizeof p.name);
    out.push_back(p.kind);
    put_text(out, p.imposed_on, sizeof p.imposed_on);
    out.push_back('\0');
    put_i16(out, p.amount);
    return out;
}

bool read_penalty(std::FILE* f, penalty_record& p) {
    field_reader in{f};
    in.text(p.name, sizeof p.name);
    in.raw(&p.kind, 1);
    in.text(p.imposed_on, sizeof p.imposed_on);
    // Read only to step over the reserved byte; without it the amount would begin one byte early.
    // The value is discarded, and penalty_bytes writes a zero again.
    char reserved;
    in.raw(&reserved, 1);
    p.amount = in.i16();
    return in.ok;
}

bool write_penalty(std::FILE* f, const penalty_record& p) { return put_file(f, penalty_bytes(p)); }

// A fine never lapses with time; it leaves the file when its amount reaches 0 in pay_fines. Other
// kinds end after `amount` days: imposed on day 100 for 3 days, a sentence still holds on day 102
// (2 >= 3 is false) and is spent on day 103. An amount of 0 is spent the same day.
bool penalty_spent(const penalty_record& p, int16_t today_number) {
    return p.kind != 'f' && today_number - day_number(p.imposed_on) >= p.amount;
}
