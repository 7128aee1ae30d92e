// world_records_test.cpp: the player, county, city, contract and coronation
// records to the byte, and the small rules on them: titles, worth, the known
// map, the square names, a city's day, dates and the dice.
#include "world/calendar.h"
#include "world/counties.h"
#include "world/monarchs.h"
#include "world/players.h"
#include "world/thugs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Writes with `write`, reads the bytes back through a temporary file.
template <class W>
std::string bytes_of(W write) {
    // tmpfile opens in binary update mode, so the position after writing is the exact byte count.
    // The rewind is required before a stream may turn from writing to reading.
    std::FILE* f = std::tmpfile();
    write(f);
    std::string out(size_t(std::ftell(f)), '\0');
    std::rewind(f);
    size_t n = std::fread(out.data(), 1, out.size(), f);
    // A short read shrinks the result, so it shows up in the size checks instead of passing as
    // zero bytes.
    out.resize(n);
    std::fclose(f);
    return out;
}

// The stream is returned open and at its start. The caller must close it, which also deletes the
// temporary file.
std::FILE* file_with(const std::string& bytes) {
    std::FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    return f;
}

player_record sample_player() {
    player_record p{};
    std::strcpy(p.bbs_name, "JOHN DOE");
    std::strcpy(p.game_name, "Bors");
    std::strcpy(p.last_date, "12/21/26");
    std::strcpy(p.location, "Q7");
    // The values are chosen to expose byte order and sign: 0x1234 and 0x01020304 have distinct
    // bytes, and the deeds and the gold are negative.
    p.knights = 0x1234;
    p.potions = 7;
    p.good_deeds = -5;
    p.flags = FLAG_MALE | FLAG_ANSI;
    p.moves_used = 3;
    p.jousts_used = 4;
    p.joust_losses = 1;
    p.gold = -2;
    p.vault = 0x01020304;
    // The row number sits in the lowest byte, so a swapped row shows. 0x03 in the top byte sets
    // bits 24 and 25, the columns Y and Z.
    for (int r = 0; r < 10; ++r) p.map_known[r] = 0x03000000u + uint32_t(r);
    return p;
}

}  // namespace

TEST(player_file, record_is_136_bytes_in_the_fields_order_little_endian) {
    player_record p = sample_player();
    std::string b = bytes_of([&](std::FILE* f) { write_player(f, p); });
    // Two names of 31 bytes, a date of 9 and a location of 3 put the knights at 74. The 16-bit
    // fields run to 88, gold and vault take four bytes each, and ten map rows of four bytes from
    // 96 end at 136.
    ASSERT_EQ(b.size(), 136u);
    EXPECT_EQ(std::string(b.data(), 8), "JOHN DOE");
    EXPECT_EQ(b[8], '\0');
    EXPECT_EQ(std::string(b.data() + 31, 4), "Bors");
    EXPECT_EQ(std::string(b.data() + 62, 8), "12/21/26");
    EXPECT_EQ(std::string(b.data() + 71, 2), "Q7");
    EXPECT_EQ(uint8_t(b[74]), 0x34);   // knights, low byte first
    EXPECT_EQ(uint8_t(b[75]), 0x12);
    EXPECT_EQ(uint8_t(b[78]), 0xFB);   // good deeds -5
    EXPECT_EQ(uint8_t(b[79]), 0xFF);
    EXPECT_EQ(uint8_t(b[80]), FLAG_MALE | FLAG_ANSI);
    EXPECT_EQ(uint8_t(b[88]), 0xFE);   // gold -2
    EXPECT_EQ(uint8_t(b[92]), 0x04);
    EXPECT_EQ(uint8_t(b[95]), 0x01);
    // Row 9 is the last, at 132. Its value 0x03000009 is stored as 9 first and 3 in the record's
    // final byte.
    EXPECT_EQ(uint8_t(b[96 + 4 * 9]), 9);
    EXPECT_EQ(uint8_t(b[96 + 4 * 9 + 3]), 0x03);

    std::FILE* f = file_with(b);
    player_record back{};
    ASSERT_TRUE(read_player(f, back));
    std::fclose(f);
    // Comparing rewritten bytes instead of the structs covers the fields the file holds and
    // ignores padding in memory.
    EXPECT_EQ(bytes_of([&](std::FILE* g) { write_player(g, back); }), b);
}

TEST(player_file, a_short_last_record_ends_the_scan) {
    std::string two = bytes_of([&](std::FILE* f) {
        write_player(f, sample_player());
        write_player(f, sample_player());
    });
    // One whole record and 100 bytes of the next: the first read succeeds, the second must report
    // the end and not a half-filled player.
    std::FILE* f = file_with(two.substr(0, 136 + 100));
    player_record r{};
    EXPECT_TRUE(read_player(f, r));
    EXPECT_FALSE(read_player(f, r));
    std::fclose(f);
}

TEST(player_rules, titles_worth_and_the_known_map) {
    player_record gwen{};
    std::strcpy(gwen.game_name, "Gwen");
    gwen.flags = FLAG_MONARCH;
    EXPECT_STREQ(player_title(gwen).text, "Queen Gwen");
    player_record bors{};
    std::strcpy(bors.game_name, "Bors");
    bors.flags = FLAG_MALE;
    EXPECT_STREQ(player_title(bors).text, "Lord Bors");
    bors.flags |= FLAG_MONARCH;
    EXPECT_STREQ(player_title(bors).text, "King Bors");
    bors.flags = 0;
    EXPECT_STREQ(player_title(bors).text, "Lady Bors");
    // Titles are values: any number of them stand side by side.
    noble_title a = player_title(gwen);
    noble_title b = player_title(bors);
    EXPECT_STREQ(a.text, "Queen Gwen");
    EXPECT_STREQ(b.text, "Lady Bors");
    // A 30-character name still fits the 36 of a title.
    std::memset(gwen.game_name, 'x', 30);
    gwen.game_name[30] = '\0';
    // "Queen " is six characters, and 30 more make 36. The owner field of a city record has 37
    // bytes, room for that and its terminator.
    EXPECT_EQ(std::strlen(player_title(gwen).text), 36u);

    // A new player's last_date is taken from today, so it has to be set before the call.
    std::strcpy(today, "12/22/26");
    player_record p;
    init_new_player(p, "JOHN DOE", "Sir John", true, false, true);
    EXPECT_STREQ(p.last_date, "12/22/26");
    EXPECT_STREQ(p.location, "M5");
    EXPECT_EQ(p.flags, FLAG_ANSI | FLAG_MALE);
    EXPECT_EQ(player_worth(p), 800);
    // The digit picks the row and the letter the bit: M is letter 12 counting from 0, so M5 is bit
    // 12 of row 5, or 0x1000. A new player knows only that square.
    for (int r = 0; r < 10; ++r) EXPECT_EQ(known_row(p, r), r == 5 ? 0x1000u : 0u) << r;
    EXPECT_TRUE(is_known(p, "M5"));
    set_known(p, "Z9", true);
    EXPECT_EQ(known_row(p, 9), 1u << 25);
    set_known(p, "M5", false);
    EXPECT_EQ(known_row(p, 5), 0u);

    p.potions = 4;
    p.knights = 65535;
    // 65535 knights add 1310700. Read as a signed 16-bit number they would be -1 and take 20 away.
    EXPECT_EQ(player_worth(p), 65535 * 20 + 300 + 100 + 100);   // counted unsigned
    p.moves_used = 20;
    p.jousts_used = 12;
    p.joust_losses = 5;
    // The day mark has to go with the counters, while the crown, being no matter of a single day,
    // has to survive.
    p.flags |= FLAG_DAY_MARK | FLAG_MONARCH;
    reset_day(p);
    EXPECT_EQ(p.moves_used + p.jousts_used + p.joust_losses, 0);
    EXPECT_EQ(p.flags, FLAG_ANSI | FLAG_MALE | FLAG_MONARCH);
}

TEST(county_file, county_and_city_records_to_the_byte) {
    county_record c{};
    std::strcpy(c.county_name, "Dunmoor");
    std::strcpy(c.location, "C3");
    c.terrain = 0;
    c.guards = -100;
    std::string b = bytes_of([&](std::FILE* f) { write_county(f, c); });
    ASSERT_EQ(b.size(), 28u);
    EXPECT_EQ(std::string(b.data() + 21, 2), "C3");
    // -100 is 0xFF9C in 16 bits, low byte first. The guards follow a name of 21 bytes, a location
    // of 3 and the terrain.
    EXPECT_EQ(uint8_t(b[26]), 0x9C);
    EXPECT_EQ(uint8_t(b[27]), 0xFF);

    city_record city = new_city("Lord Bors", 20, -3, CITY_SPARED | CITY_DEFIANT);
    std::string cb = bytes_of([&](std::FILE* f) { write_city(f, city); });
    ASSERT_EQ(cb.size(), 43u);
    EXPECT_EQ(std::string(cb.data(), 9), "Lord Bors");
    EXPECT_EQ(uint8_t(cb[37]), 20);
    EXPECT_EQ(uint8_t(cb[39]), 0xFD);
    EXPECT_EQ(uint8_t(cb[41]), 6);

    std::FILE* f = file_with(b + cb);
    county_record c2{};
    city_record city2{};
    // Both records come from one stream, so read_county must consume exactly its 28 bytes or the
    // city would start in the wrong place.
    ASSERT_TRUE(read_county(f, c2));
    ASSERT_TRUE(read_city(f, city2));
    std::fclose(f);
    EXPECT_EQ(bytes_of([&](std::FILE* g) { write_county(g, c2); write_city(g, city2); }), b + cb);
}

TEST(county_rules, square_names_and_terrain_letters) {
    EXPECT_EQ(county_index("M5"), 125);
    EXPECT_EQ(county_index("A0"), 0);
    EXPECT_EQ(county_index("Z9"), 259);
    // Two characters and the terminator.
    char loc[3];
    county_location(259, loc);
    EXPECT_STREQ(loc, "Z9");
    county_location(10, loc);
    EXPECT_STREQ(loc, "B0");
    county_location(125, loc);
    EXPECT_STREQ(loc, "M5");
    const char letters[] = "cdsfpm";
    county_record c{};
    for (int16_t t = 0; t < 6; ++t) {
        c.terrain = t;
        EXPECT_EQ(terrain_letter(c), letters[t]);
    }
    // The values just outside the range on both sides, then two further off. They give the
    // character code 0, not the digit '0', which a caller can test as false.
    for (int16_t bad : {-1, 6, 9, 300}) {
        c.terrain = bad;
        EXPECT_EQ(terrain_letter(c), 0) << bad;
    }
}

TEST(county_rules, city_new_day_taxes_and_wages) {
    struct row {
        const char* owner;
        uint16_t flags;
        int16_t tax, treasury, guards, expected;
    };
    // The gain is tax x (10 - q) / 10, where q is the treasury divided by the tax; it is halved
    // unless the leaders were spared. Each guard then costs 10. With 300 in hand q is 15 and the
    // gain 20 x -5 / 10 = -10, hence 290. In the last row 50000 wraps to -15536, a gain of -1553,
    // and the negative treasury ends at 0.
    const row rows[] = {
        {"Lord Bors", CITY_SPARED, 20, 50, 3, 36},   // q 2, gain 16, 66, wages 30
        {"Lord Bors", 0, 20, 50, 3, 28},             // leaders killed: gain 8
        {"Lord Bors", CITY_SPARED, 20, 50, 7, 0},    // 66 / 10 = 6 < 7 guards
        {"", CITY_SPARED, 20, 50, 3, 0},             // a free city keeps nothing
        {"x", 0, 20, 90, 0, 0},                      // one character: free
        {"The Dragon", 0, 20, 0, 0, 10},             // the dragon's city accrues
        {"Lord Bors", CITY_SPARED, 20, -40, 0, 20},  // a debt is forgiven first
        {"Lord Bors", CITY_SPARED, 20, 300, 0, 290}, // above ten days' tax it shrinks
        {"Lord Bors", CITY_SPARED, 0, 55, 1, 45},    // no tax: no gain, no division
        // 16 bits: 30000 x 9 wraps to 7856, a gain of 785; 5000 x 10 wraps negative.
        {"Lord Bors", CITY_SPARED, 30000, 30000, 0, 30785},
        {"Lord Bors", CITY_SPARED, 5000, 0, 0, 0},
    };
    for (const row& r : rows) {
        // The taxed mark is set on each row beforehand, so the loop also proves it is cleared when
        // the city is free or its treasury runs out.
        city_record c = new_city(r.owner, r.tax, r.treasury, uint16_t(r.flags | CITY_TAXED_TODAY));
        city_new_day(c, "C3", r.guards);
        EXPECT_EQ(c.treasury, r.expected) << r.owner << " " << r.tax << " " << r.treasury;
        EXPECT_EQ(c.city_flags & CITY_TAXED_TODAY, 0);
    }
    // Camelot counts unpaid wage days: only a negative count is cleared.
    city_record camelot_city = new_city("King Arthur", 10, 4, CITY_TAXED_TODAY);
    // Elsewhere 50 guards would empty so small a treasury. At M5 the 4 stays as it is, with
    // neither tax nor wages applied, and only the mark goes.
    city_new_day(camelot_city, "M5", 50);
    EXPECT_EQ(camelot_city.treasury, 4);
    EXPECT_EQ(camelot_city.city_flags, 0);
}

TEST(dates, day_numbers_across_the_century) {
    EXPECT_EQ(day_number("1/1/70"), 0);
    EXPECT_EQ(day_number("1/2/70"), 1);
    EXPECT_EQ(day_number("12/31/99"), 10956);
    // Two-digit years from 70 count as 19xx and the low ones as 20xx. Thirty years of 365 days and
    // seven leap days make 10957.
    EXPECT_EQ(day_number("1/1/00"), 10957);
    EXPECT_EQ(day_number("3/1/00"), 10957 + 60);   // 2000 was a leap year
    // 26 years of 365 days and seven leap days after 10957 give 20454 for 1/1/26, and 12/22 is 355
    // days later.
    EXPECT_EQ(day_number("12/22/26"), 20809);
}

TEST(dice, the_generator_from_a_fixed_seed) {
    // The draws of state x 22695477 + 1 from seed 1, bits 16 to 30.
    seed_random(0x12340001u);   // only the low 16 bits count
    uint32_t s = 1;
    for (int i = 0; i < 5; ++i) {
        // Unsigned arithmetic wraps at 32 bits by definition, and the generator depends on that
        // wrap.
        s = s * 22695477u + 1u;
        EXPECT_EQ(random_draw(), int((s >> 16) & 0x7FFF));
    }
    seed_random(1);
    EXPECT_EQ(random_draw(), 346);
    EXPECT_EQ(random_draw(), 130);
    EXPECT_EQ(random_draw(), 10982);
    seed_random(1);
    // The draw is scaled, not reduced by remainder: 3460 / 32768 is 0, where 346 % 10 would be 6.
    // Tests that search for a seed depend on this mapping.
    EXPECT_EQ(random_below(10), 346 * 10 / 32768);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(random_below(1), 0);
        int r = random_below(10);
        EXPECT_GE(r, 0);
        EXPECT_LT(r, 10);
    }
}

TEST(contract_file, thug_and_monarch_records_to_the_byte) {
    thug_record t{};
    std::strcpy(t.victim, "Bors");
    t.kind = 't';
    std::strcpy(t.hired_on, "12/1/26");
    t.band_size = 12;
    t.strike_moves[0] = 3;
    t.strike_moves[1] = 20;
    std::strcpy(t.hirer, "Lady Gwen");
    std::strcpy(t.parting_words, "Farewell, knave.");
    std::string b = bytes_of([&](std::FILE* f) { write_thug_record(f, t); });
    // The victim takes 31 bytes, the kind 1, the date 9, the band 2, the two strike moves one each
    // and the hirer 37, which puts the parting words at 82 with 76 bytes up to 158.
    ASSERT_EQ(b.size(), 158u);
    EXPECT_EQ(b[31], 't');
    EXPECT_EQ(std::string(b.data() + 32, 7), "12/1/26");
    EXPECT_EQ(uint8_t(b[41]), 12);
    EXPECT_EQ(b[43], 3);
    EXPECT_EQ(b[44], 20);
    EXPECT_EQ(std::string(b.data() + 45, 9), "Lady Gwen");
    EXPECT_EQ(std::string(b.data() + 82, 16), "Farewell, knave.");
    // The second contract is cut at 100 of its 158 bytes.
    std::FILE* f = file_with(b + b.substr(0, 100));
    thug_record back{};
    ASSERT_TRUE(read_thug_record(f, back));
    EXPECT_FALSE(read_thug_record(f, back));   // a partial contract is none
    std::fclose(f);

    monarch_record m{};
    std::strcpy(m.monarch_name_field, "King Bors");
    std::strcpy(m.crowned_on, "7/4/91");
    std::string mb = bytes_of([&](std::FILE* g) { write_monarch_record(g, m); });
    // A titled name of 37 bytes and a date of 9.
    ASSERT_EQ(mb.size(), 46u);
    EXPECT_EQ(std::string(mb.data() + 37, 6), "7/4/91");
}
