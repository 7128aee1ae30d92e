// thugs.cpp: the contracts file of the thieves' den: its 158-byte record and the
// pruning at the end of a call (the contract that struck, and the stale ones).
#include "world/thugs.h"

#include "call/call.h"
#include "term/kit.h"
#include "term/term.h"
#include "world/calendar.h"
#include "world/players.h"
#include "world/record_file.h"
#include "world/record_io.h"

#include <cstdio>
#include <string>
#include <cstring>


void put_thug_record(std::string& out, const thug_record& t) {
    put_text(out, t.victim, sizeof t.victim);
    out.push_back(t.kind);
    put_text(out, t.hired_on, sizeof t.hired_on);
    put_i16(out, t.band_size);
    out.push_back(char(t.strike_moves[0]));
    out.push_back(char(t.strike_moves[1]));
    put_text(out, t.hirer, sizeof t.hirer);
    put_text(out, t.parting_words, sizeof t.parting_words);
}

bool read_thug_record(std::FILE* f, thug_record& t) {
    field_reader in{f};
    in.text(t.victim, sizeof t.victim);
    in.raw(&t.kind, 1);
    in.text(t.hired_on, sizeof t.hired_on);
    t.band_size = in.i16();
    in.raw(t.strike_moves, 2);
    in.text(t.hirer, sizeof t.hirer);
    in.text(t.parting_words, sizeof t.parting_words);
    return in.ok;
}

bool write_thug_record(std::FILE* f, const thug_record& t) {
    std::string bytes;
    put_thug_record(bytes, t);
    return put_file(f, bytes);
}

void prune_thugs_file(const thug_record& pending, int& contract_state) {
    // The contract that struck this call is marked -1 in memory by the strike.
    bool struck = pending.band_size == -1;
    std::string live = std::string(DATA_DIR) + "thugs.tvl";
    std::string copy = std::string(DATA_DIR) + "newthugs.tvl";
    std::FILE* f = std::fopen(live.c_str(), "rb");
    if (!f) return;
    int16_t now = day_number(today);
    std::string kept;
    bool dropped = false;
    thug_record t{};
    while (read_thug_record(f, t)) {
        if (contract_state != 0 && struck &&
            equal_nocase(t.victim, current_player.game_name)) {
            contract_state = 0;   // only the first such contract goes
            dropped = true;
            continue;
        }
        // 16-bit day numbers, as the file's dates age: exactly 30 days old stays.
        if (int16_t(now - day_number(t.hired_on)) > 30) {
            dropped = true;
            continue;
        }
        put_thug_record(kept, t);
    }
    // A part-written record at the end (a hire cut off) is dropped too: left in
    // place, it would put every contract appended after it out of step.
    long file_size = std::ftell(f);
    std::fclose(f);
    if (!dropped && file_size == long(kept.size())) return;   // the file stays as it is
    // The copy is written whole before it replaces the file, so the contracts
    // are never lost; a copy that cannot be written leaves the file unchanged.
    replace_by_copy(live, copy, kept, true);
}
