// counties.h: the map of the kingdom: the 260 counties with their cities, the
// dragon's hoard and lair, the warlock's square; their file forms.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

constexpr int COUNTY_RECORD_SIZE = 28;
constexpr int CITY_RECORD_SIZE = 43;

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

// The map's part of the world record (world.h), by its own names.
extern county_record (&counties)[COUNTY_COUNT];   // column-major: A0..A9, B0, ..., Z9
extern city_record   (&cities)[COUNTY_COUNT];     // storage for the cities, by county index
extern county_record& camelot;                    // counties[125]
extern int32_t& dragon_hoard;                     // the counties file's trailer
extern char (&warlock_location)[3];               // this run's square of the warlock, never M5
extern char (&dragon_location)[3];                // the lair, or empty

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
