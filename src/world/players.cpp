// players.cpp: the player record, its 136-byte file form, and the small rules
// the whole game uses on it: titles, worth, the daily reset, the known map.
#include "world/players.h"

#include "world/calendar.h"
#include "world/record_io.h"

#include <cstdint>
#include <cstring>


// MONARCH_CALLER is -2 and no index into players[], so the caller's own record is answered for it.
// MONARCH_NONE is not caught here and would index players[-1], so test for it first.
player_record& the_monarch() { return monarch == MONARCH_CALLER ? current_player : players[monarch]; }

int move_limit() { return (current_player.flags & FLAG_MONARCH) ? 30 : 20; }

// Written field by field, so no struct padding reaches the file: 74 bytes of text, seven 16-bit
// numbers (14), two 32-bit sums (8) and ten map rows (40) make 136. The order must stay in step
// with read_player.
void put_player(std::string& out, const player_record& r) {
    put_text(out, r.bbs_name, sizeof r.bbs_name);
    put_text(out, r.game_name, sizeof r.game_name);
    put_text(out, r.last_date, sizeof r.last_date);
    put_text(out, r.location, sizeof r.location);
    put_u16(out, r.knights);
    put_u16(out, r.potions);
    put_i16(out, r.good_deeds);
    put_u16(out, r.flags);
    put_u16(out, r.moves_used);
    put_u16(out, r.jousts_used);
    put_u16(out, r.joust_losses);
    put_i32(out, r.gold);
    put_i32(out, r.vault);
    for (uint32_t row : r.map_known) put_u32(out, row);
}

// Success is judged once, after the last field, so r has been partly or wholly overwritten even
// when the answer is false.
bool read_player(std::FILE* f, player_record& r) {
    field_reader in{f};
    in.text(r.bbs_name, sizeof r.bbs_name);
    in.text(r.game_name, sizeof r.game_name);
    in.text(r.last_date, sizeof r.last_date);
    in.text(r.location, sizeof r.location);
    r.knights = in.u16();
    r.potions = in.u16();
    r.good_deeds = in.i16();
    r.flags = in.u16();
    r.moves_used = in.u16();
    r.jousts_used = in.u16();
    r.joust_losses = in.u16();
    r.gold = in.i32();
    r.vault = in.i32();
    for (uint32_t& row : r.map_known) row = in.u32();
    return in.ok;
}

bool write_player(std::FILE* f, const player_record& r) {
    std::string bytes;
    put_player(bytes, r);
    return put_file(f, bytes);
}

bool is_monarch(const player_record& r) { return (r.flags & FLAG_MONARCH) != 0; }

const char* sire_or_madam(const player_record& r) { return (r.flags & FLAG_MALE) ? "Sire" : "Madam"; }

noble_title player_title(const player_record& r) {
    noble_title out;
    bool male = (r.flags & FLAG_MALE) != 0;
    const char* word = is_monarch(r) ? (male ? "King " : "Queen ") : (male ? "Lord " : "Lady ");
    // Put together by hand: the pecking order asks for one a line.
    size_t w = std::strlen(word), g = strnlen(r.game_name, sizeof r.game_name);
    // The longest proper title, "Queen " and 30 letters, fills 36 characters and leaves one for
    // the zero; an unterminated 31-letter name is cut to 30 here.
    if (w + g >= sizeof out.text) g = sizeof out.text - 1 - w;
    std::memcpy(out.text, word, w);
    std::memcpy(out.text + w, r.game_name, g);
    out.text[w + g] = 0;
    return out;
}

void init_new_player(player_record& r, const char* bbs_name, const char* game_name, bool ansi,
                     bool narrow, bool male) {
    // Clearing comes first: it zeroes the potions, the day's counters and the whole map, so the
    // starting values must follow it.
    r = player_record{};
    set_field(r.bbs_name, sizeof r.bbs_name, bbs_name);
    set_field(r.game_name, sizeof r.game_name, game_name);
    set_field(r.last_date, sizeof r.last_date, today);
    std::strcpy(r.location, "M5");
    r.flags = uint16_t((ansi ? FLAG_ANSI : 0) | (narrow ? FLAG_NARROW : 0) | (male ? FLAG_MALE : 0));
    set_known(r, "M5", true);
    r.knights = 20;
    r.gold = 300;
    r.vault = 100;
}

void reset_day(player_record& r) {
    r.moves_used = 0;
    r.jousts_used = 0;
    r.joust_losses = 0;
    r.flags &= uint16_t(~FLAG_DAY_MARK);
}

// Summed in 64 bits so that large holdings cannot overflow on the way; a new player's 20 knights,
// 300 gold and 100 in the vault give 800.
int32_t player_worth(const player_record& r) {
    // The richest in the land stays at the top of the roll rather than
    // wrapping to its foot.
    return gold_sum(int64_t(r.knights) * 20 + r.gold + r.vault + int64_t(r.potions) * 25);
}

// "M5" gives column 12 and row 5, so bit 0x1000 of map_known[5]. A lowercase letter or other bad
// square changes nothing, but both characters are read before the check.
void set_known(player_record& r, const char* location, bool on) {
    int column = location[0] - 'A';
    int row = location[1] - '0';
    if (column < 0 || column > 25 || row < 0 || row > 9) return;
    uint32_t bit = uint32_t(1) << column;
    if (on)
        r.map_known[row] |= bit;
    else
        r.map_known[row] &= ~bit;
}

// A row off the map reads as wholly unknown.
uint32_t known_row(const player_record& r, int row) {
    return row >= 0 && row < 10 ? r.map_known[row] : 0;
}

bool is_known(const player_record& r, const char* location) {
    int column = location[0] - 'A';
    int row = location[1] - '0';
    if (column < 0 || column > 25 || row < 0 || row > 9) return false;
    return (r.map_known[row] >> column) & 1u;
}
