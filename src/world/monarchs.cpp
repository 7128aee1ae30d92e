// monarchs.cpp: the roll of coronations (tv2/monarchs.tvl): its 46-byte record
// and the rulers of Camelot shown at key L.
#include "world/monarchs.h"

#include "term/term.h"
#include "world/calendar.h"
#include "world/record_io.h"

#include <cstdio>
#include <string>

void put_monarch_record(std::string& out, const monarch_record& m) {
    put_text(out, m.monarch_name_field, sizeof m.monarch_name_field);
    put_text(out, m.crowned_on, sizeof m.crowned_on);
}

bool read_monarch_record(std::FILE* f, monarch_record& m) {
    field_reader in{f};
    in.text(m.monarch_name_field, sizeof m.monarch_name_field);
    in.text(m.crowned_on, sizeof m.crowned_on);
    return in.ok;
}

bool write_monarch_record(std::FILE* f, const monarch_record& m) {
    std::string bytes;
    put_monarch_record(bytes, m);
    return put_file(f, bytes);
}

namespace {

void rulers_heading(const char* title) {
    print_text("\n");
    set_color(12);
    center(title);
    print_text("\n");
    set_color(9);
    print_text("                                      Coronation    Length of\n");
    print_text("     Monarch's Name                      Date      Reign (Days)\n");
    set_color(1);
    print_text("~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~  ~~~~~~~~    ~~~~~~~~~~~~\n");
    set_color(14);
}

void ruler_line(const monarch_record& m, int16_t until) {
    // Day numbers are 16 bits; the difference is taken as the file's dates count.
    int reign = int16_t(until - day_number(m.crowned_on));
    print_fmt("%-37.37s   %8.8s         %3d\n", m.monarch_name_field, m.crowned_on, reign);
}

}  // namespace

void rulers_list() {
    clear_screen();
    rulers_heading("RULERS of CAMELOT");
    std::FILE* f = std::fopen((std::string(DATA_DIR) + "monarchs.tvl").c_str(), "rb");
    int count = 0;
    bool have_roll = f != nullptr;
    if (!f) {
        print_text("No true king or queen has yet ascended the throne!\n\n");
        press_a_key();
    } else {
        // Each reign is known only when the next coronation has been read; a
        // partial record at the end is no coronation.
        monarch_record shown{}, next{};
        while (read_monarch_record(f, next)) {
            if (count > 0) ruler_line(shown, day_number(next.crowned_on));
            shown = next;
            ++count;
            if (count % 14 == 0) {
                press_a_key();
                clear_screen();
                rulers_heading("RULERS of CAMELOT (continued)");
            }
        }
        std::fclose(f);
        if (count > 0) ruler_line(shown, day_number(today));
    }
    print_text("\n");
    // A roll always ends with a pause: after exactly 14, 28, ... coronations the
    // reigning monarch stands alone on a fresh page, and the menu would clear
    // him unseen. Without a roll the pause above was the last.
    if (have_roll) press_a_key();
    set_color(15);
}
