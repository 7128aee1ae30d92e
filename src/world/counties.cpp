// counties.cpp: the 260 squares of the map and their cities: their file forms,
// the square names, and the daily treasury step of a city.
#include "world/counties.h"

#include "world/players.h"
#include "world/rankings.h"
#include "world/record_io.h"
#include "world/world_files.h"

#include <cstring>
#include <utility>

// The order and widths here are the file format, and read_county must follow them exactly: 21 + 3
// + 2 + 2 = 28 bytes. The city pointer exists in memory only and is left out.
void put_county(std::string& out, const county_record& c) {
    put_text(out, c.county_name, sizeof c.county_name);
    put_text(out, c.location, sizeof c.location);
    put_i16(out, c.terrain);
    put_i16(out, c.guards);
}

// 37 + 2 + 2 + 2 = 43 bytes, in the order that read_city takes them back.
void put_city(std::string& out, const city_record& c) {
    put_text(out, c.owner, sizeof c.owner);
    put_i16(out, c.tax_rate);
    put_i16(out, c.treasury);
    put_u16(out, c.city_flags);
}

bool read_county(std::FILE* f, county_record& c) {
    field_reader in{f};
    in.text(c.county_name, sizeof c.county_name);
    in.text(c.location, sizeof c.location);
    c.terrain = in.i16();
    c.guards = in.i16();
    // Success is judged once, after the last field, so on false the contents of c must not be
    // used. c.city isn't touched here; linking it is left to the caller.
    return in.ok;
}

bool write_county(std::FILE* f, const county_record& c) {
    std::string bytes;
    put_county(bytes, c);
    return put_file(f, bytes);
}

bool read_city(std::FILE* f, city_record& c) {
    field_reader in{f};
    in.text(c.owner, sizeof c.owner);
    c.tax_rate = in.i16();
    c.treasury = in.i16();
    c.city_flags = in.u16();
    return in.ok;
}

bool write_city(std::FILE* f, const city_record& c) {
    std::string bytes;
    put_city(bytes, c);
    return put_file(f, bytes);
}

city_record new_city(const char* owner, int16_t tax_rate, int16_t treasury, uint16_t flags) {
    city_record c{};
    set_field(c.owner, sizeof c.owner, owner);
    c.tax_rate = tax_rate;
    c.treasury = treasury;
    c.city_flags = flags;
    return c;
}

char terrain_letter(const county_record& c) {
    static const char letters[] = "cdsfpm";
    // The range test guards the index into the letters; the 0 it gives instead is what
    // counties_fault and rank_players test for.
    return c.terrain >= 0 && c.terrain <= 5 ? letters[c.terrain] : 0;
}

int county_index(const char* location) {
    // Nothing is checked here: the caller must pass a capital letter and a digit. "M5" gives 12 *
    // 10 + 5 = 125, which is CAMELOT_INDEX.
    return (location[0] - 'A') * 10 + (location[1] - '0');
}

void county_location(int index, char* out) {
    out[0] = char('A' + index / 10);
    out[1] = char('0' + index % 10);
    out[2] = '\0';
}

void city_new_day(city_record& city, const char* location, int16_t guards) {
    // Cleared before the early returns, so that free cities and Camelot start the day untaxed too.
    city.city_flags &= uint16_t(~CITY_TAXED_TODAY);
    if (std::strlen(city.owner) < 2) {
        city.treasury = 0;
        return;
    }
    if (city.treasury < 0) city.treasury = 0;
    if (std::strcmp(location, "M5") == 0) return;   // Camelot counts wage days instead
    // A city with no tax yields nothing, rather than dividing by its rate.
    int16_t gain = 0;
    if (city.tax_rate != 0) {
        // q is how many days' tax the treasury already holds, and the gain shrinks as it grows.
        // With a rate of 100 and 300 in the treasury, q is 3: a spared city gains 100 * 7 / 10 =
        // 70, another 35. At ten times the rate the gain is 0, and beyond that it is negative.
        int16_t q = int16_t(city.treasury / city.tax_rate);
        // 16-bit arithmetic throughout: the products wrap as they always have.
        if (city.city_flags & CITY_SPARED)
            gain = int16_t(int16_t(city.tax_rate * int16_t(10 - q)) / 10);
        else
            gain = int16_t(int16_t(int16_t(city.tax_rate * int16_t(10 - q)) / 2) / 10);
    }
    // Wages come out after the gain. If 300 grew to 370, 5 guards leave 320, while 40 guards empty
    // it, since 370 / 10 = 37 is less than 40. A garrison that passes the test costs no more than
    // the treasury holds.
    city.treasury = int16_t(city.treasury + gain);
    // The garrison's wages: ten gold pieces a guard a day.
    if (city.treasury / 10 < guards)
        city.treasury = 0;
    else
        city.treasury = int16_t(city.treasury - int16_t(guards * 10));
}

// Both arrays are the caller's and need room for player_count entries. Entry i of stats describes
// entry i of order throughout.
void rank_players(player_record** order, rank_stats* stats) {
    int n = 0;
    for (int i = 0; i < player_count - 1; ++i) order[n++] = &players[i];
    if (player_count > 0) order[n++] = &current_player;
    for (int i = 0; i < n; ++i) stats[i] = {player_worth(*order[i]), 0};

    for (int index = 0; index < COUNTY_COUNT; ++index) {
        const county_record& c = counties[index];
        if (terrain_letter(c) == 0) map_error(index);
        if (c.terrain != 0 || index == CAMELOT_INDEX || !c.city) continue;
        if (std::strlen(c.city->owner) <= 7) continue;   // free, or "The Dragon"
        // The garrison and the city go to the first player whose title matches, and the break
        // keeps a second holder of the same title from being credited too. An owner who matches
        // nobody credits nobody.
        for (int i = 0; i < n; ++i)
            if (std::strcmp(player_title(*order[i]).text, c.city->owner) == 0) {
                add_to(stats[i].worth, int64_t(c.guards) * 20);
                add_to(stats[i].cities, 1);
                break;
            }
    }
    // The loop above skips Camelot, so its guards are credited here, to the first monarch found.
    // His count of cities isn't raised for it.
    for (int i = 0; i < n; ++i)
        if (is_monarch(*order[i])) {
            // Added as unsigned, because overflow in signed arithmetic would be undefined.
            stats[i].worth = int32_t(uint32_t(stats[i].worth) + uint32_t(int32_t(camelot.guards) * 20));
            break;
        }

    // The exchange sort as the kingdom has always run it: equal worths never swap.
    for (int i = 0; i + 1 < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (stats[j].worth > stats[i].worth) {
                // The two arrays must swap together or the figures would belong to the wrong
                // player. Equal worths can still trade places around a larger one: A 5, B 5, C 9
                // ends as C, B, A.
                std::swap(order[i], order[j]);
                std::swap(stats[i], stats[j]);
            }
}
