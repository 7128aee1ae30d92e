// thugs.h: the contracts file: hired highwaymen and cutpurses, and the contract
// found against the caller at arrival.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// One hired band of highwaymen or a cutpurse; 158 bytes on disk.
struct thug_record {
    char    victim[31];          // victim's game_name
    char    kind;                // 't' highwaymen, 'c' cutpurse
    char    hired_on[9];         // M/D/YY
    int16_t band_size;           // 1-15 highwaymen; 0 cutpurse; in memory -1: carried out
    int8_t  strike_moves[2];     // move numbers of the two attempts
    char    hirer[37];           // the hirer's player_title
    char    parting_words[76];   // the hirer's message for the victim
};
constexpr int THUG_RECORD_SIZE = 158;

bool read_thug_record(std::FILE* f, thug_record& t);
bool write_thug_record(std::FILE* f, const thug_record& t);
void put_thug_record(std::string& out, const thug_record& t);
// Drops the contract that struck the caller this call and every one over 30
// days old. `pending` is the contract found at arrival (band_size -1 once it
// struck) and `contract_state` its state (0 none, 1 armed, 2 struck), which
// falls to 0 once the struck contract is dropped: only the first such goes.
void prune_thugs_file(const thug_record& pending, int& contract_state);
