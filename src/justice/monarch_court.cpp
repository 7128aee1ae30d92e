// monarch_court.cpp: the monarch holds court at log-in: each case on the
// docket is dismissed, prosecuted, waited on, or brought to its verdict.
#include "justice/justice.h"

#include "call/call.h"
#include "term/term.h"
#include "world/calendar.h"
#include "world/players.h"
#include "world/record_io.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

void welcome() {
    clear_screen();
    set_color(14);
    center("Welcome your Majesty!");
    set_color(13);
    center_fmt("All Hail %s", monarch_name);
    set_color(14);
    print_text("\n");
}

void open_court(size_t cases) {
    center("Your Highness, there are petitioners awaiting thy judgement at court.");
    if (cases > 0)
        center_fmt("Thou hast %d case%s", int(cases), cases > 1 ? "s to consider." : " to consider.");
    else
        center("The docket is empty today, Your Highness.");
    press_a_key();
    print_text("\n");
    print_text("\n");
}

// D: the charges dropped, with a warning to the accuser.
void dismiss(judgment_record& j) {
    docket_record& d = j.docket;
    court_pigeon(d.accuser, monarch_name, "We dismissed the charges thou hast made",
                 std::string("against ") + d.accused, "We shall not fine thee this time, but be",
                 "wary lest we loseth the royal temper!");
    d.vote_day = day_number(today);
    set_field(j.verdict, sizeof j.verdict, "*Case dismissed");
}

// F: the charges dropped and the accuser fined the court's costs. The fine is
// on file before the pigeon flies: a court that cannot record it writes nothing.
void dismiss_with_costs(judgment_record& j) {
    docket_record& d = j.docket;
    print_text("\n");
    record_penalty(d.accuser, 'f', 500);
    char by[48];
    std::snprintf(by, sizeof by, "by %s", monarch_name);
    court_pigeon(d.accuser, monarch_name, "Thy accusations have been dismissed", by,
                 "Thou art assessed 500 gp's court costs.", "Pay promptly to avoid my wrath!");
    print_fmt("The scurrilous rogue %s shalt be apprised\n", d.accuser);
    print_text("of thy decision upon next arriving in thy kingdom, my Liege.\n");
    d.vote_day = day_number(today);
    set_field(j.verdict, sizeof j.verdict, "*Case dismissed, accuser fined 500 gold pieces.");
    press_a_key();
}

// I: the monarch's own statement, asked until he approves it.
void prosecute(docket_record& d) {
    show_text_message(0, "KINGSTATES", false);
    set_color(15);
    for (;;) {
        type_statement(d.prosecution);
        print_text("\n");
        print_text("\n");
        center_fmt("Here is thy statement to review, %s", player_title_word);
        print_text("\n");
        set_color(13);
        for (const auto& line : d.prosecution) print_fmt("%s\n", line);
        print_text("\n");
        set_color(14);
        center("Is this alright, my Liege?");
        if (get_choice("yn", 0) == 'y') break;
    }
    d.stage_day = day_number(today);
    print_text("\n");
    center("So shall it be, your Highness.");
    press_a_key();
}

// A case the crown has not yet taken up. True when it is decided here.
bool decide(judgment_record& j) {
    docket_record& d = j.docket;
    d.stage_day = day_number(today);
    d.vote_day = 0;
    show_text_message(0, "SENTENCE", false);
    switch (get_choice("dfi", 0)) {
    case 'd': dismiss(j); return true;
    case 'f': dismiss_with_costs(j); return true;
    default: prosecute(d); return false;
    }
}

// A prosecuted case: the plea, the forfeit of a plea a week late, and the
// vote's day. True when its vote is past and it is judged here.
bool follow_up(judgment_record& j) {
    docket_record& d = j.docket;
    int16_t earlier_vote = d.vote_day;
    int16_t now = day_number(today);
    center_fmt("Here is thy statement to review, my %s", player_title_word);
    set_color(13);
    for (const auto& line : d.prosecution) print_fmt("%s\n", line);
    set_color(14);
    print_text("\n");
    if (!is_pending(d.defence)) {
        print_fmt("Here is the varlet's defense, my %s\n", player_title_word);
        set_color(9);
        for (const auto& line : d.defence) print_fmt("%s\n", line);
        set_color(14);
        print_text("\n");
        press_a_key();
    } else {
        print_text("We are still awaiting the defendant to plead a defense, Majesty.\n");
        if (d.stage_day < now - 7) {
            print_text("It hast been a week with no defense from the accused, therefore\n");
            print_text("the right to a defense is forfeit!  The case shall continue.\n");
            std::memset(d.defence, 0, sizeof d.defence);
            std::strcpy(d.defence[0], "The accused spaketh naught in defense.\n");
            d.vote_day = int16_t(now + 1);
            print_text("\n");
        }
        press_a_key();
    }
    if (earlier_vote <= 0) return false;
    if (now < earlier_vote) {
        print_text("The citizens will vote upon this case on the morrow.\n");
        press_a_key();
        return false;
    }
    if (now == earlier_vote) {
        print_text("We are still polling thy nobles for a verdict in this case, Your Grace.\n");
        press_a_key();
        return false;
    }
    pass_verdict(j);
    return true;
}

// The decided case goes to the judgments file, dated today.
void close_case(judgment_record& j) {
    set_field(j.decided_on, sizeof j.decided_on, today);
    record_judgment(j);
}

}  // namespace

void monarch_court() {
    welcome();
    // The court sits only when it can strike its cases from the docket: else
    // every case sentenced today would come before the crown again.
    if (!docket_can_be_rewritten()) return;
    std::vector<docket_record> cases = read_docket_file();
    open_court(cases.size());
    // The docket is rewritten after every case: a monarch who goes in the
    // middle never has a judged case put before him again.
    int number = 0;
    for (size_t i = 0; i < cases.size();) {
        judgment_record j{};
        j.docket = cases[i];
        docket_record& d = j.docket;
        print_fmt("Case #%d : %s vs. %s\n", ++number, d.accuser, d.accused);
        print_text("\n");
        print_text("Here is the testimony of the plaintiff:\n");
        print_text("\n");
        set_color(9);
        for (const auto& line : d.accusation) center(line);
        set_color(14);
        print_text("\n");
        int writes = court_writes_so_far();
        bool decided;
        try {
            decided = d.vote_day < 0 ? decide(j) : follow_up(j);
            clear_screen();
        } catch (const call_ended&) {
            // A monarch who goes at the last key of a sentence has passed it:
            // its fine or its pigeon is written, so the judgment and the
            // docket follow, or the case would come before him again.
            if (court_writes_so_far() != writes) {
                close_case(j);
                cases.erase(cases.begin() + long(i));
                rewrite_docket(cases);
            }
            throw;
        }
        if (decided) {
            close_case(j);
            cases.erase(cases.begin() + long(i));
        } else {
            cases[i] = d;
            ++i;
        }
        rewrite_docket(cases);
    }
    if (cases.empty()) rewrite_docket(cases);
}
