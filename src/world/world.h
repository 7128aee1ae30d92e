// world.h: the kingdom in memory: the players, the 260 counties with their
// cities, the dragon's hoard; the records' file forms; dates and random numbers;
// the world's load at start and its save at the end of every call.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// ---- players ------------------------------------------------------------------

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
constexpr int COUNTY_RECORD_SIZE = 28;
constexpr int CITY_RECORD_SIZE = 43;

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

extern player_record players[MAX_PLAYERS];  // the other players, in file order
extern int player_count;                    // including the caller
extern player_record current_player;        // the caller
extern player_record* monarch;              // the record bearing FLAG_MONARCH
extern char monarch_title[6];               // "King" or "Queen"
extern char monarch_name[37];               // "King Arthur"

// Reads one record field by field; false when the file ends within it.
bool read_player(std::FILE* f, player_record& r);
bool write_player(std::FILE* f, const player_record& r);
// Appends the record's 136 file bytes (the save and tv2edit build whole files).
void put_player(std::string& out, const player_record& r);
// "King ", "Queen ", "Lord " or "Lady " and the game name (at most 36 characters).
const char* player_title(const player_record& r);   // into a rotating static buffer
bool is_monarch(const player_record& r);
void init_new_player(player_record& r, const char* bbs_name, const char* game_name, bool ansi,
                     bool narrow, bool male);
// Moves, jousts and joust losses to 0; FLAG_DAY_MARK cleared.
void reset_day(player_record& r);
// knights x 20 + gold + vault + potions x 25.
int32_t player_worth(const player_record& r);
void set_known(player_record& r, const char* location, bool on);
uint32_t known_row(const player_record& r, int row);
bool is_known(const player_record& r, const char* location);

// ---- counties and cities ------------------------------------------------------

constexpr int COUNTY_COUNT = 260;
constexpr int CAMELOT_INDEX = 125;   // M5
constexpr int16_t DRAGON_LAIR = -100;
constexpr int16_t ROYAL_PATROL = -1;

constexpr uint16_t CITY_TAXED_TODAY = 0x1;   // tribute or taxes already taken today
constexpr uint16_t CITY_SPARED      = 0x2;   // leaders spared: full taxes
constexpr uint16_t CITY_DEFIANT     = 0x4;   // garrison refuses tribute to the monarch

// A city's books; 43 bytes on disk, directly after its county.
struct city_record {
    char     owner[37];     // player_title of its lord, "The Dragon", or shorter than 2: free
    int16_t  tax_rate;      // daily tax in gold; Camelot: the crown's rate in percent
    int16_t  treasury;      // accrued tax; Camelot: days of royal wages unpaid
    uint16_t city_flags;    // CITY_* above
};

// One square of the map; 28 bytes on disk.
struct county_record {
    char     county_name[21];  // shown 16 wide in lists
    char     location[3];      // its own square
    int16_t  terrain;          // 0 city, 1 desert, 2 swamp, 3 forest, 4 plain, 5 mountains
    int16_t  guards;           // garrison or knights left here; -1 royal patrol; -100 dragon's lair
    city_record* city;         // memory only: the square's city when terrain is 0, else nullptr
};

extern county_record counties[COUNTY_COUNT];   // column-major: A0..A9, B0, ..., Z9
extern city_record   cities[COUNTY_COUNT];     // storage for the cities, by county index
extern county_record& camelot;                 // counties[125]
extern int32_t dragon_hoard;                   // the counties file's trailer
extern char warlock_location[3];               // this run's square of the warlock, never M5
extern char dragon_location[3];                // the lair, or empty

bool read_county(std::FILE* f, county_record& c);
bool write_county(std::FILE* f, const county_record& c);
bool read_city(std::FILE* f, city_record& c);
bool write_city(std::FILE* f, const city_record& c);
// Append the 28 and 43 file bytes of a county and of a city.
void put_county(std::string& out, const county_record& c);
void put_city(std::string& out, const city_record& c);
city_record new_city(const char* owner, int16_t tax_rate, int16_t treasury, uint16_t flags);
// 'c', 'd', 's', 'f', 'p', 'm', or 0 for an invalid code.
char terrain_letter(const county_record& c);
int county_index(const char* location);
// The square of an index, into `out` (3 bytes).
void county_location(int index, char* out);
// The daily treasury step of one city (16-bit arithmetic): tax in, garrison paid.
void city_new_day(city_record& city, const char* location, int16_t guards);

struct rank_stats {
    int32_t worth;
    int16_t cities;
};
// Orders every player (the others in file order, then the caller) best first.
// order and stats hold player_count entries.
void rank_players(player_record** order, rank_stats* stats);

// ---- dates and random numbers -------------------------------------------------

extern char today[9];   // M/D/YY, taken once at start

// Seeds the generator with the low 16 bits of `seconds` (the high half zero).
void seed_random(uint32_t seconds);
// 0 to n - 1: n x r / 32768 in 32-bit signed arithmetic, r the next draw.
int random_below(int n);
// The next raw draw, 0 to 32767.
int random_draw();
// Days from 1/1/70 to an M/D/YY date, kept to 16 bits.
int16_t day_number(const char* date);

// ---- load and save --------------------------------------------------------------

// Reads the counties file, checks the map, places the warlock.
void load_world();
// The whole counties file as the save writes it: every county, each city after
// its county, then the dragon's hoard.
std::string counties_file_bytes();
// The whole users file: the others in load order, then the caller last.
std::string users_file_bytes();
// Reports a county with an invalid terrain and stops.
[[noreturn]] void map_error(int index);
// Writes the counties and users files so that none is ever lost or partial;
// false (with a line in the log) when a file could not be written.
bool save_world();
// The normal end of every session: bulletins, counties, users, contracts,
// goodbye, quit_door. A second entry only quits. Does not return.
[[noreturn]] void leave_door();
// Clears every world global (tests call it between cases).
void reset_world();

// ---- contracts and the roll of monarchs (file forms) --------------------------------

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
bool read_thug_record(std::FILE* f, thug_record& t);
bool write_thug_record(std::FILE* f, const thug_record& t);
void put_thug_record(std::string& out, const thug_record& t);
constexpr int THUG_RECORD_SIZE = 158;
extern thug_record pending_contract;   // the contract found at arrival
// Drops the contract that struck the caller this call and every one over 30 days old.
void prune_thugs_file();

// One coronation; 46 bytes on disk in tv2/monarchs.tvl.
struct monarch_record {
    char monarch_name_field[37];   // "King Arthur"
    char crowned_on[9];            // M/D/YY
};
bool read_monarch_record(std::FILE* f, monarch_record& m);
bool write_monarch_record(std::FILE* f, const monarch_record& m);
void put_monarch_record(std::string& out, const monarch_record& m);
constexpr int MONARCH_RECORD_SIZE = 46;
// Appends the new monarch_name and today to the roll of coronations; a roll
// that cannot be written misses the name (the log says why) and the reign goes on.
void add_to_monarch_roll();

// ---- rankings -------------------------------------------------------------------

// The top-ten roll: to the bulletins tv2stats.ans and tv2stats.txt (true), or to
// the screen (false).
void rankings(bool to_bulletin);
// The roll of the monarchs of Camelot from tv2/monarchs.tvl.
void rulers_list();
