// court_records.cpp: the file forms of the court's cases, judgments and
// sentences, field by field in their fixed order.
#include "justice/justice.h"

#include "messages/record_file.h"
#include "world/world.h"

#include <string>

namespace {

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

void take_docket(field_take& take, docket_record& d) {
    d.stage_day = take.i16();
    d.vote_day = take.i16();
    take.text(d.accused, sizeof d.accused);
    take.text(d.accuser, sizeof d.accuser);
    for (auto& line : d.accusation) take.text(line, sizeof line);
    for (auto& line : d.prosecution) take.text(line, sizeof line);
    for (auto& line : d.defence) take.text(line, sizeof line);
    d.guilty_votes = take.i16();
    d.innocent_votes = take.i16();
}

bool put_file(std::FILE* f, const std::string& bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
}

field_take take_of(const std::string& bytes) {
    return field_take{reinterpret_cast<const unsigned char*>(bytes.data())};
}

}  // namespace

bool read_docket(std::FILE* f, docket_record& d) {
    std::string bytes;
    if (!read_record_bytes(f, DOCKET_RECORD_SIZE, bytes)) return false;
    field_take take = take_of(bytes);
    take_docket(take, d);
    return true;
}

bool write_docket(std::FILE* f, const docket_record& d) {
    std::string out;
    put_docket(out, d);
    return put_file(f, out);
}

bool read_judgment(std::FILE* f, judgment_record& j) {
    std::string bytes;
    if (!read_record_bytes(f, JUDGMENT_RECORD_SIZE, bytes)) return false;
    field_take take = take_of(bytes);
    take_docket(take, j.docket);
    take.text(j.decided_on, sizeof j.decided_on);
    for (auto& line : j.summary) take.text(line, sizeof line);
    take.text(j.verdict, sizeof j.verdict);
    return true;
}

bool write_judgment(std::FILE* f, const judgment_record& j) {
    std::string out;
    put_docket(out, j.docket);
    put_text(out, j.decided_on, sizeof j.decided_on);
    for (const auto& line : j.summary) put_text(out, line, sizeof line);
    put_text(out, j.verdict, sizeof j.verdict);
    return put_file(f, out);
}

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

bool penalty_from_bytes(const std::string& bytes, penalty_record& p) {
    if (bytes.size() != size_t(PENALTY_RECORD_SIZE)) return false;
    field_take take = take_of(bytes);
    take.text(p.name, sizeof p.name);
    p.kind = take.byte();
    take.text(p.imposed_on, sizeof p.imposed_on);
    take.skip(1);
    p.amount = take.i16();
    return true;
}

bool read_penalty(std::FILE* f, penalty_record& p) {
    std::string bytes;
    return read_record_bytes(f, PENALTY_RECORD_SIZE, bytes) && penalty_from_bytes(bytes, p);
}

bool write_penalty(std::FILE* f, const penalty_record& p) { return put_file(f, penalty_bytes(p)); }

bool penalty_spent(const penalty_record& p, int16_t today_number) {
    return p.kind != 'f' && today_number - day_number(p.imposed_on) >= p.amount;
}
