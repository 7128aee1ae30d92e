// players.h: the nobles of the kingdom: the player record and its file form,
// the players table, the caller, who wears the crown, and the small rules every
// subsystem uses on a record (titles, worth, the daily reset, the known map).
#pragma once

#include "world/sums.h"

#include <cstdint>
#include <cstdio>
#include <string>

constexpr uint16_t FLAG_ANSI              = 0x0001;  // wants ANSI colour
constexpr uint16_t FLAG_NARROW            = 0x0002;  // 40-column lines
constexpr uint16_t FLAG_MALE              = 0x0004;  // Lord (King); clear: Lady (Queen)
constexpr uint16_t FLAG_MONARCH           = 0x0008;  // the reigning King or Queen
constexpr uint16_t FLAG_EXPERT            = 0x0010;  // menus are not listed
constexpr uint16_t FLAG_HIGHWAYMEN_HIRED  = 0x0020;  // a highwaymen contract names him
constexpr uint16_t FLAG_CUTPURSE_HIRED    = 0x0040;  // a cutpurse contract names him
constexpr uint16_t FLAG_AMULET_HIGHWAYMEN = 0x0080;
constexpr uint16_t FLAG_AMULET_CUTPURSE   = 0x0100;
constexpr uint16_t FLAG_DAY_MARK          = 0x0200;  // warlock visited today; monarch: own reset due
constexpr uint16_t FLAG_CONFINED          = 0x0400;  // confined to Camelot
constexpr uint16_t FLAG_BANISHED          = 0x0800;  // banished from Camelot

constexpr int MAX_PLAYERS = 55;
constexpr int PLAYER_RECORD_SIZE = 136;

// One noble of the kingdom; 136 bytes on disk in this order.
struct player_record {
    char     bbs_name[31];     // the caller's BBS name; the key of his record (exact match)
    char     game_name[31];    // name in the kingdom, 3-30 characters, unique
    char     last_date[9];     // last day of play (M/D/YY); monarch: last day turned
    char     location[3];      // "A0" to "Z9"
    uint16_t knights;          // retinue
    uint16_t potions;          // carried
    int16_t  good_deeds;       // kindness; the warlock and the old man ask for more than 3
    uint16_t flags;            // FLAG_* above
    uint16_t moves_used;       // today; 20 a day, 30 for the monarch
    uint16_t jousts_used;      // today; 12 a day
    uint16_t joust_losses;     // jousts lost in a row today
    int32_t  gold;             // purse
    int32_t  vault;            // in the royal vault at Camelot
    uint32_t map_known[10];    // row r: bit c set when square ('A' + c, r) is known
};

// The nobles' part of the world record (world.h), by their own names.
extern player_record (&players)[MAX_PLAYERS];  // the other players, in file order
extern int& player_count;                      // including the caller
extern player_record& current_player;          // the caller

// Who wears the crown, by index into players[] (the coronation shifts the
// table, so no pointer into it is kept), or one of these two.
constexpr int MONARCH_NONE = -1;     // no record bears FLAG_MONARCH
constexpr int MONARCH_CALLER = -2;   // the caller himself
extern int& monarch;
extern char (&monarch_title)[6];            // "King" or "Queen"
extern char (&monarch_name)[37];            // "King Arthur"
extern char (&player_title_word)[6];        // the caller: "King", "Queen", "Lord" or "Lady"

// The record bearing the crown; only while monarch != MONARCH_NONE.
player_record& the_monarch();

// Reads one record field by field; false when the file ends within it.
bool read_player(std::FILE* f, player_record& r);
bool write_player(std::FILE* f, const player_record& r);
// Appends the record's 136 file bytes (the save and tv2edit build whole files).
void put_player(std::string& out, const player_record& r);

// A noble's title and name, held by value so that any number may stand in one line.
struct noble_title {
    char text[37];
};
// "King ", "Queen ", "Lord " or "Lady " and the game name (at most 36 characters).
noble_title player_title(const player_record& r);
// How a noble or monarch is addressed to his face: "Sire", or "Madam" for a
// Lady or a Queen.
const char* sire_or_madam(const player_record& r);
bool is_monarch(const player_record& r);
void init_new_player(player_record& r, const char* bbs_name, const char* game_name, bool ansi,
                     bool narrow, bool male);
// Moves, jousts and joust losses to 0; FLAG_DAY_MARK cleared.
void reset_day(player_record& r);
// The caller's moves a day: 20, or 30 for the monarch.
int move_limit();
// knights x 20 + gold + vault + potions x 25.
int32_t player_worth(const player_record& r);
void set_known(player_record& r, const char* location, bool on);
uint32_t known_row(const player_record& r, int row);
bool is_known(const player_record& r, const char* location);
