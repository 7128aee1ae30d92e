// hearing.cpp: the nobles' hearing: the court crier reads every case on the
// docket to a noble's first visit of the day at Camelot; the accused pleads,
// the others vote on the day set, and cases the crown ignored for a week fall.
#include "justice/justice.h"

#include "platform/files.h"
#include "term/kit.h"
#include "term/term.h"
#include "world/calendar.h"
#include "world/players.h"
#include "world/record_io.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

void read_out(const docket_record& d) {
    clear_screen();
    set_color(14);
    center("HEAR YE!  HEAR YE!!  HEAR YE!");
    set_color(10);
    center("The following case is under consideration by the Royal Court of Camelot:");
    print_text("\n");
    print_text("\n");
    set_color(11);
    center(d.accused);
    print_text("\n");
    set_color(15);
    center_fmt("hast been charged with crimes against the State!  %s accuser :",
               find_nocase(d.accused, "lord") == 0 ? "His" : "Her");
    print_text("\n");
    set_color(12);
    center(d.accuser);
    print_text("\n");
    set_color(15);
    center("hast filed the following statement :");
    set_color(3);
    for (const auto& line : d.accusation) center(line);
    print_text("\n");
    set_color(15);
}

// A case the crown left alone for more than a week is dismissed, and its
// accuser told so.
void dismiss_for_inaction(const docket_record& d) {
    set_color(15);
    judgment_record j{};
    j.docket = d;
    set_field(j.decided_on, sizeof j.decided_on, today);
    set_field(j.summary[0], sizeof j.summary[0], "Our ruler hast not responded to this case,");
    set_field(j.summary[1], sizeof j.summary[1], "therefore the accused hast been acquitted.");
    std::snprintf(j.verdict, sizeof j.verdict, "*Case dismissed for lack of action by the %s.", monarch_title);
    court_pigeon(d.accuser, monarch_name, "We dismissed the charges thou hast made",
                 std::string("against ") + d.accused, "Our ruler hath serious matters of state to",
                 "consider and cannot be bothered with trifles!");
    record_judgment(j);
    press_a_key();
}

// A case the crown has not yet taken up. True when it is to be dropped.
bool awaiting_the_crown(const docket_record& d) {
    bool stale = d.stage_day < day_number(today) - 7;
    if (stale) {
        print_text("We have waited over a week, so we assume our monarch hast no interest\n");
        print_text("in pursuing this case further.  The charges hath been dropped.\n");
    } else {
        print_fmt("We await the decision of the %s on whether to prosecute.\n", monarch_title);
    }
    press_a_key();
    set_color(15);
    return stale;
}

void take_plea(docket_record& d) {
    print_text("Before thou art judged, thou mayest issue a brief plea in thine own defense.\n");
    print_text("It must be brief!  Four lines of no more than 75 characters each are allowed.\n");
    do {
        print_text("\n");
        type_statement(d.defence);
        print_text("\n");
        print_text("Here is thy statement for review :\n");
        print_text("\n");
        for (const auto& line : d.defence) print_fmt("%s\n", line);
        print_text("\n");
        print_text("Is this acceptable? (Y/n)   ");
    } while (get_choice("yn", 'y') != 'y');
    d.vote_day = int16_t(day_number(today) + 1);
    print_text("\n");
    print_fmt("It hast been thus recorded, m'%s", player_title_word);
}

void take_vote(docket_record& d) {
    print_text("The determination of guilt is the responsibility of the Lords and Ladies\n");
    print_text("of the realm!  You must choose!  And remember the words of a wise old sage:\n");
    center("`What cometh around, goeth around.'");
    print_text("\n");
    print_fmt(" Is %s (G)uilty or (I)nnocent?  ", d.accused);
    int vote = get_choice("gi", 0);
    print_text("\n");
    if (vote == 'g')
        ++d.guilty_votes;
    else
        ++d.innocent_votes;
    center_fmt("Thy vote hast been recorded, M'%s", player_title_word);
}

// A case the crown prosecutes: the plea, or the vote by the day.
void prosecuted(docket_record& d, bool accused) {
    center_fmt("%s hast chosen to prosecute, and sayeth:", monarch_name);
    set_color(13);
    for (const auto& line : d.prosecution) print_fmt("%s\n", line);
    print_text("\n");
    press_a_key();
    set_color(15);
    if (is_pending(d.defence)) {
        if (accused) {
            take_plea(d);
        } else {
            print_text("We await a statement from the accused in\nthis matter before seeking a verdict.\n");
            press_a_key();
        }
        return;
    }
    center("Here is the defense of the accused :");
    set_color(14);
    for (const auto& line : d.defence) print_fmt("%s\n", line);
    print_text("\n");
    press_a_key();
    set_color(15);
    int16_t now = day_number(today);
    if (d.vote_day == now && !accused) {
        take_vote(d);
    } else if (d.vote_day == now) {
        print_text("Thy peers are passing judgement upon thee this very day!.\n");
        press_a_key();
    } else if (d.vote_day < now) {
        print_fmt("The results of this case are being reviewed by the %s\n", monarch_title);
        print_text("and will be announced very soon.\n");
        print_text("\n");
        press_a_key();
    } else {
        print_text("Nobles will vote their decisions in this case on the morrow.\n");
        print_text("\n");
        press_a_key();
    }
}

}  // namespace

void royal_hearing() {
    justice_session.hearing_done = true;
    if (!platform_file_exists(std::string(DATA_DIR) + "docket.tvl")) return;
    // A docket that could not be rewritten would meet every dropped case, its
    // judgment and its pigeon again at the next hearing.
    if (!docket_can_be_rewritten()) return;
    std::vector<docket_record> cases = read_docket_file();
    std::string title = player_title(current_player).text;
    // The docket is rewritten after every case, so that a caller who goes in
    // the middle leaves it whole, with what he did up to then.
    for (size_t i = 0; i < cases.size();) {
        docket_record& d = cases[i];
        read_out(d);
        bool dropped = false;
        if (is_pending(d.prosecution))
            dropped = awaiting_the_crown(d);
        else
            prosecuted(d, equal_nocase(d.accused, title.c_str()));
        if (dropped) {
            // Off the docket before its dismissal is recorded: a caller who
            // goes at the dismissal's key never has it dismissed twice.
            docket_record gone = d;
            cases.erase(cases.begin() + long(i));
            rewrite_docket(cases);
            dismiss_for_inaction(gone);
        } else {
            ++i;
            rewrite_docket(cases);
        }
    }
    // A docket of no whole case is rewritten too: a torn tail goes.
    if (cases.empty()) rewrite_docket(cases);
    clear_screen();
}
