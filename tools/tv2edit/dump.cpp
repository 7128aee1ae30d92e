// dump.cpp: tv2edit dump: the records of one data file as readable text, one
// line (or one block) a record.
#include "tv2edit.h"

#include "call/call.h"
#include "messages/messages.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "world/counties.h"
#include "world/monarchs.h"
#include "world/players.h"
#include "world/record_io.h"
#include "world/thugs.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Binary mode keeps the record bytes as they lie on disk, with no line-end translation. On failure
// the full path goes to stderr and null comes back; on success the caller owns the handle and must
// close it.
std::FILE* open_data(const std::string& dir, const char* name) {
    std::string path = dir + "/tv2/" + name;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) std::fprintf(stderr, "tv2edit: cannot open %s\n", path.c_str());
    return f;
}

// Bit n of the flags takes the name at names[n], so the table's order is the bit order: 0x0005 has
// bits 0 and 2 set and gives "ansi,male". Bits 12 to 15 have no name and are passed over, so
// 0x1000 gives "-" just as 0 does.
std::string flag_names(uint16_t flags) {
    static const char* const names[] = {"ansi", "narrow", "male", "monarch", "expert", "highwaymen-hired",
                                        "cutpurse-hired", "amulet-highwaymen", "amulet-cutpurse", "day-mark",
                                        "confined", "banished"};
    std::string out;
    // The bound must match the length of the names table; a larger one would read past its end.
    for (int bit = 0; bit < 12; ++bit)
        if (flags & (1u << bit)) out += std::string(out.empty() ? "" : ",") + names[bit];
    return out.empty() ? "-" : out;
}

// A field of a record as the sysop's terminal may show it.
std::string safe(const char* field) { return shown_safe(field); }

// Counts set bits over the rows of the map, taking only the low 26 bits of each: a row of
// 0xFC000003 is masked to 3 and adds 2.
int known_squares(const player_record& p) {
    int n = 0;
    for (uint32_t row : p.map_known) n += std::popcount(row & 0x3FFFFFFu);
    return n;
}

// The listing ends at the first record read_player refuses, and the status is 0 whatever ended it.
// Each safe() here yields a temporary string that lives until the printf statement ends, so its
// c_str() must be used inside that call and not kept.
int dump_users(std::FILE* f) {
    player_record p{};
    for (int i = 0; read_player(f, p); ++i)
        std::printf("%2d %-30s bbs \"%s\" last %s at %s knights %u potions %u deeds %d gold %ld vault %ld "
                    "moves %u jousts %u losses %u known %d flags %s\n",
                    i, safe(player_title(p).text).c_str(), safe(p.bbs_name).c_str(), safe(p.last_date).c_str(),
                    safe(p.location).c_str(), p.knights, p.potions, p.good_deeds,
                    long(p.gold), long(p.vault), p.moves_used, p.jousts_used, p.joust_losses, known_squares(p),
                    flag_names(p.flags).c_str());
    return 0;
}

// Counties have no fixed offset in the file: a city record follows a county only where its terrain
// is 0, and the hoard comes after the last county. Everything is therefore read in sequence, and a
// short read of a county or city gives up with status 1, since nothing after it could be placed.
int dump_counties(std::FILE* f) {
    for (int i = 0; i < COUNTY_COUNT; ++i) {
        county_record c{};
        if (!read_county(f, c)) {
            std::printf("(the file ends before county %d)\n", i);
            return 1;
        }
        char letter = terrain_letter(c);
        std::printf("%3d %-2s %c %-20s guards %d", i, safe(c.location).c_str(), letter ? letter : '?',
                    safe(c.county_name).c_str(), c.guards);
        // The city must be read even if its details were not wanted, or the next read_county would
        // start in the middle of it.
        if (c.terrain == 0) {
            city_record city{};
            if (!read_city(f, city)) {
                // The county's line is still open at this point, hence the leading newline.
                std::printf("\n(the file ends in the city of county %d)\n", i);
                return 1;
            }
            std::printf(" | owner \"%s\" tax %d treasury %d flags 0x%X", safe(city.owner).c_str(), city.tax_rate, city.treasury,
                        city.city_flags);
        }
        std::printf("\n");
    }
    unsigned char b[4];
    // Four bytes, lowest first, make a signed 32-bit number: 10 27 00 00 in hex is 10000, and FF
    // FF FF FF is -1. Each byte is widened to uint32_t before its shift so that the top one cannot
    // overflow an int. A missing hoard is reported but leaves the status at 0.
    if (std::fread(b, 1, 4, f) == 4)
        std::printf("dragon's hoard %ld\n",
                    long(int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24)));
    else
        std::printf("dragon's hoard: none in the file\n");
    return 0;
}

int dump_messages(std::FILE* f) {
    message_record m{};
    for (int i = 0; read_message(f, m); ++i) {
        std::printf("%d: to \"%s\" from \"%s\" on %s\n", i, safe(m.recipient).c_str(), safe(m.sender).c_str(),
                    safe(m.date).c_str());
        // Blank lines are printed too, so a message keeps its layout.
        for (const auto& line : m.lines) std::printf("    %s\n", safe(line).c_str());
    }
    return 0;
}

int dump_thugs(std::FILE* f) {
    thug_record t{};
    for (int i = 0; read_thug_record(f, t); ++i)
        std::printf("%d: %s on \"%s\" hired %s by \"%s\" band %d strikes at moves %d and %d: \"%s\"\n", i,
                    t.kind == 't' ? "highwaymen" : t.kind == 'c' ? "cutpurse" : "?", safe(t.victim).c_str(),
                    safe(t.hired_on).c_str(), safe(t.hirer).c_str(), t.band_size, t.strike_moves[0], t.strike_moves[1],
                    safe(t.parting_words).c_str());
    return 0;
}

int dump_monarchs(std::FILE* f) {
    monarch_record m{};
    for (int i = 0; read_monarch_record(f, m); ++i)
        std::printf("%d: %s crowned %s\n", i, safe(m.monarch_name_field).c_str(), safe(m.crowned_on).c_str());
    return 0;
}

// The court's records, read here field by field for the listing alone.
struct case_record {
    int16_t stage_day, vote_day;
    char accused[37], accuser[37];
    char statements[3][4][76];   // accusation, prosecution, defence
    int16_t guilty_votes, innocent_votes;
};

// The order of these reads is the record's layout on disk, and each width equals the size of its
// array. Success is judged once, after the last field, so on false the contents of c are not to be
// used.
bool read_case(std::FILE* f, case_record& c) {
    field_reader in{f};
    c.stage_day = in.i16();
    c.vote_day = in.i16();
    in.text(c.accused, 37);
    in.text(c.accuser, 37);
    for (auto& statement : c.statements)
        for (auto& line : statement) in.text(line, 76);
    c.guilty_votes = in.i16();
    c.innocent_votes = in.i16();
    return in.ok;
}

void print_case(int i, const case_record& c) {
    static const char* const parts[] = {"accusation", "prosecution", "defence"};
    std::printf("%d: \"%s\" accused by \"%s\", stage day %d, vote day %d, votes %d guilty %d innocent\n", i,
                safe(c.accused).c_str(), safe(c.accuser).c_str(), c.stage_day, c.vote_day, c.guilty_votes, c.innocent_votes);
    for (int s = 0; s < 3; ++s) {
        std::printf("    %s:\n", parts[s]);
        // Blank lines are left out, but the heading above appears even for an empty statement.
        for (const auto& line : c.statements[s])
            if (line[0]) std::printf("        %s\n", safe(line).c_str());
    }
}

int dump_docket(std::FILE* f) {
    case_record c{};
    for (int i = 0; read_case(f, c); ++i) print_case(i, c);
    return 0;
}

// A judgment is a case followed by the date, two summary lines and the verdict. The second reader
// carries on from where read_case left the file, and nothing is printed until the whole record is
// in, so a cut-off tail shows no half judgment.
int dump_judgments(std::FILE* f) {
    case_record c{};
    for (int i = 0; read_case(f, c); ++i) {
        field_reader in{f};
        char decided[9], summary[2][76], verdict[49];
        in.text(decided, 9);
        in.text(summary[0], 76);
        in.text(summary[1], 76);
        in.text(verdict, 49);
        if (!in.ok) break;
        print_case(i, c);
        std::printf("    decided %s: %s\n", safe(decided).c_str(), safe(verdict).c_str());
        for (const auto& line : summary)
            if (line[0]) std::printf("        %s\n", safe(line).c_str());
    }
    return 0;
}

// The amount's unit depends on the kind: 'f' with 500 prints "fine, gold owed 500", while 'b' with
// 3 prints "banished, days 3".
int dump_penalties(std::FILE* f) {
    for (int i = 0;; ++i) {
        field_reader in{f};
        char name[37], kind, imposed[9], reserved;
        in.text(name, 37);
        in.raw(&kind, 1);
        in.text(imposed, 9);
        // Read only to step over the byte, so that the amount after it lines up.
        in.raw(&reserved, 1);
        int16_t amount = in.i16();
        if (!in.ok) return 0;
        const char* what = kind == 'f' ? "fine, gold owed" : kind == 'b' ? "banished, days" :
                           kind == 'c' ? "confined, days" : kind == 'o' ? "ostracised, days" : "?";
        std::printf("%d: \"%s\" %s %d, imposed %s\n", i, safe(name).c_str(), what, amount, safe(imposed).c_str());
    }
}

}  // namespace

// Returns 2 for an unknown kind, 1 when the file cannot be opened, and otherwise the dumper's own
// status. The file is opened and closed here alone; the dumpers only read from it.
int dump_file(const std::string& kind, const std::string& dir) {
    struct dumper {
        const char* kind;
        const char* file;
        int (*dump)(std::FILE*);
    };
    static const dumper dumpers[] = {
        {"users", "users.tvl", dump_users},        {"counties", "counties.tvl", dump_counties},
        {"messages", "messages.tvl", dump_messages}, {"thugs", "thugs.tvl", dump_thugs},
        {"docket", "docket.tvl", dump_docket},     {"judgment", "judgment.tvl", dump_judgments},
        {"penalties", "penaltys.tvl", dump_penalties}, {"monarchs", "monarchs.tvl", dump_monarchs},
    };
    for (const dumper& d : dumpers)
        if (kind == d.kind) {
            // A file the kingdom has not written yet (no coronation, no contract) holds nothing.
            if (platform_is_dir(dir + "/tv2") && !platform_file_exists(dir + "/tv2/" + d.file)) return 0;
            // A missing tv2 folder also gets this far, so a mistyped directory ends in an error
            // and not in an empty listing.
            std::FILE* f = open_data(dir, d.file);
            if (!f) return 1;
            int status = d.dump(f);
            std::fclose(f);
            return status;
        }
    std::fprintf(stderr, "tv2edit: no such kind of file: %s\n", kind.c_str());
    return 2;
}
