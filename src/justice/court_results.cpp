// court_results.cpp: Camelot's C: the recently decided cases read out, each
// on its own screen; judgments older than eleven days are then struck.
#include "justice/justice.h"

#include "messages/record_file.h"
#include "term/term.h"
#include "world/calendar.h"
#include "world/players.h"

#include <cstdlib>
#include <string>

namespace {

void centred_lines(const char (&lines)[4][76]) {
    set_color(11);
    for (const auto& line : lines) center(line);
}

void show_judgment(const judgment_record& j) {
    const docket_record& d = j.docket;
    set_color(14);
    center_fmt("%s vs %s   %s", d.accuser, d.accused, j.decided_on);
    set_color(10);
    print_fmt("%s alleged the following :\n", d.accuser);
    centred_lines(d.accusation);
    print_text("\n");
    set_color(10);
    // A dismissal carries no statement, plea or votes: only its own words.
    if (j.verdict[0] == '*') {
        print_text(j.verdict + 1);
        print_text("\n");
    } else {
        print_fmt("%s added the following comment :\n", monarch_name);
        centred_lines(d.prosecution);
        print_text("\n");
        set_color(10);
        print_fmt("%s spake in defense the following :\n", d.accused);
        centred_lines(d.defence);
        set_color(14);
        center_fmt("There were %d guilty votes and %d innocent votes cast.\n", d.guilty_votes, d.innocent_votes);
        set_color(13);
        if (std::string(j.verdict) == "innocent") {
            print_text("The accused was found innocent of all charges.\n");
        } else {
            center(j.summary[0]);
            center(j.summary[1]);
        }
    }
    press_a_key();
    clear_screen();
}

}  // namespace

void court_results() {
    bool exists = false;
    std::vector<judgment_record> judgments = read_judgment_file(&exists);
    if (!exists) {
        print_text("There are no cases currently in the records.\n");
        press_a_key();
        return;
    }
    set_color(9);
    center("Here are the results of the recently completed court cases :");
    print_text("\n");
    for (const judgment_record& j : judgments) show_judgment(j);
    // A judgment is kept while its vote lies within eleven days of today.
    int now = day_number(today);
    std::string kept;
    for (const judgment_record& j : judgments)
        if (std::abs(j.docket.vote_day - now) < 12) kept += judgment_bytes(j);
    replace_by_copy(std::string(DATA_DIR) + "judgment.tvl", std::string(DATA_DIR) + "tempjudg.tvl", kept);
}
