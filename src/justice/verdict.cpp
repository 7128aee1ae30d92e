// verdict.cpp: the will of the people on a case whose vote is past, and the
// monarch's sentence on the guilty: a fine, banishment, confinement,
// ostracism, or for the overwhelmingly guilty a fresh start as a beginner.
#include "justice/justice.h"

#include "term/kit.h"
#include "term/term.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/players.h"
#include "world/record_io.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Both percentages are whole numbers rounded down, so they can add up to 99: two guilty votes and
// one innocent give 66 and 33.
struct tally {
    int total, guilty_percent, innocent_percent;
};

tally count_votes(const docket_record& d) {
    tally t{d.guilty_votes + d.innocent_votes, 0, 0};
    // With no votes both percentages stay 0, which avoids a division by zero and leaves
    // pass_verdict to find the accused innocent.
    if (t.total > 0) {
        t.guilty_percent = d.guilty_votes * 100 / t.total;
        t.innocent_percent = d.innocent_votes * 100 / t.total;
    }
    return t;
}

void show_the_peoples_will(const docket_record& d, const tally& t) {
    // The monarch is left out of the count, since only the other nobles are polled: 3 votes among
    // 9 players is 3 of 8, shown as 37%.
    int others = player_count - 1;
    // With no noble but the monarch there is no share to speak of: it reads 0.
    int share = others > 0 ? t.total * 100 / others : 0;
    print_text("This is the will of thy people on this case, Your Highness : \n");
    print_text("\n");
    print_fmt("                Total Votes : %d%%  of all players   (%d of %d)\n", share, t.total, others);
    if (t.total <= 0) return;
    print_fmt("                        Innocent : %d%%   = ", t.innocent_percent);
    print_fmt("%d \n", d.innocent_votes);
    print_fmt("                          Guilty : %d%%   = ", t.guilty_percent);
    print_fmt("%d \n", d.guilty_votes);
    print_text("\n");
    press_a_key();
}

// The judgment holds two summary lines, so i must be 0 or 1.
void summary_line(judgment_record& j, int i, const char* text) { set_field(j.summary[i], sizeof j.summary[i], text); }

// A number typed at a prompt until it lies within low..high.
long ask_within(const char* prompt, int width, long low, long high) {
    // A number out of range simply brings the prompt back; callers rely on the bounds to keep the
    // result within the int16_t of a penalty record.
    for (;;) {
        print_text("\n");
        print_text(prompt);
        long n = read_number(width);
        if (n >= low && n <= high) return n;
    }
}

// The plaintiff's advance comes out of the monarch's purse, then his vault,
// then his knights at twenty gold a man, then the Royal Guards.
void pay_the_advance(player_record* accuser, int32_t advance) {
    // Without an accuser to pay, this returns before any purse is touched; the fine is already on
    // file by then.
    if (!accuser) {
        print_text("\n");
        print_text("The guttersnipe deserted Torvasken! after wasting thy time!  The fine\n");
        print_text("is levied, but thou keepest thy offering to thyself.\n");
        return;
    }
    player_record& me = current_player;
    // Taken before any gold moves, because the message further down quotes what the monarch held
    // at the start.
    long held = long(me.gold) + me.vault;
    // The plaintiff is credited in full first, however the monarch then makes up the sum.
    add_to(accuser->vault, advance);
    add_to(me.gold, -int64_t(advance));
    if (me.gold >= 0) return;
    // The purse is negative here, so adding it takes the shortfall out of the vault: purse 100,
    // vault 300 and advance 1000 leave the purse at -900, then the vault at -600.
    add_to(me.vault, me.gold);
    me.gold = 0;
    if (me.vault >= 0) return;
    // The vault is negative here, so this subtracts men: -600 costs 30 knights. The division drops
    // the remainder, so -610 also costs 30.
    int32_t n = int32_t(me.knights) + me.vault / 20;
    print_fmt("Thou hadst but %ld gold pieces in thy purse and in the vault, combined,\n", held);
    print_text("so you make up the difference by giving up a few of thy knights.\n");
    // A negative n is the number of men the knights could not cover: 10 knights against 30 owed
    // give -20, and 20 guards go instead, never below zero.
    if (n < 0) {
        int32_t guards = camelot.guards + n;
        camelot.guards = int16_t(guards < 0 ? 0 : guards);
        me.knights = 0;
    } else {
        me.knights = uint16_t(n);
    }
    // The debt is settled in men by now, so the vault restarts at zero instead of staying
    // negative.
    me.vault = 0;
}

void sentence_fine(judgment_record& j) {
    docket_record& d = j.docket;
    long fine = ask_within("Please input the amount of the fine, Your Majesty (0-5000) : ", 4, 0, 5000);
    long share = 100;
    // A fine of 0 skips this question and leaves the share at 100; the advance is then 0, but the
    // penalty and the pigeon are still written.
    if (fine > 0) share = ask_within("What percentage will be paid to the plaintiff? (0-100) : ", 3, 0, 100);
    print_text("\n");
    // Rounded down to whole gold: 50 percent of 333 advances 166.
    int32_t advance = int32_t(fine * share / 100);
    print_fmt("Very well, your Majesty.  The knave %s\n", d.accused);
    print_fmt("shall be notified to pay the Crown %u pieces of gold.  To demonstrate\n", unsigned(fine));
    print_fmt("your generosity, you advance %d gold pieces from your own pocket to the\n", int(advance));
    print_fmt("account of %s.", d.accuser);
    print_text("\n");
    // The fine is on file before anything else moves: a court that cannot
    // record it ends the call with nothing written.
    record_penalty(d.accused, 'f', int16_t(fine));
    pay_the_advance(find_noble(d.accuser, false), advance);
    char line[128];
    std::snprintf(line, sizeof line, "On %s, the %s levied a fine of", today, monarch_title);
    char sum[48];
    std::snprintf(sum, sizeof sum, "%ld gold pieces upon thee.  Failure to", fine);
    court_pigeon(d.accused, monarch_name, "Thou art guilty of crimes in Torvasken!", line, sum,
                 "pay promptly may result in stern action!");
    std::snprintf(line, sizeof line, "On %s the %s levied a fine of %ld gold pieces.", today, monarch_name, fine);
    summary_line(j, 0, line);
    std::snprintf(line, sizeof line, "%ld percent goeth to the plaintiff, and the remainder to the Crown.", share);
    summary_line(j, 1, line);
    // The summary is filled before this pause because monarch_court still files the judgment if
    // the call ends here.
    press_a_key();
}

// The sentence runs across the pigeon's lines: it continues "guilty of serious" and is finished by
// "agree." on the next one.
std::string peers_line(const tally& t) {
    return "crimes in Torvasken!  " + std::to_string(t.guilty_percent) + "% of your peers";
}

void not_among_the_nobles(const char* accused) {
    print_fmt("Your Majesty, it would appear that %s\n", accused);
    print_text("is deceased, for that person is no longer among the nobles of thy kingdom.\n");
}

// Sentences 2, 3 and 4: days of banishment from Camelot, of confinement to
// it, or of banishment from the game.
void sentence_days(judgment_record& j, int sentence, const tally& t) {
    docket_record& d = j.docket;
    // The limit is 5 days for banishment from the game and 10 for the other two sentences.
    long days = ask_within("For how many days (including today) ? ", 2, 1, sentence == 4 ? 5 : 10);
    // These three arrays run in step, one entry each for sentences 2, 3 and 4; a change to one
    // needs the same change in the others.
    static const char kinds[] = {'b', 'c', 'o'};
    static const char* const summaries[] = {"The knave hast been banished from Camelot for %ld days!",
                                            "The rascal hast been confined to Camelot for %ld days!",
                                            "The scoundrel hast been banished from the kingdom for %ld days!"};
    static const char* const endings[] = {"banishment from Camelot for %ld days!", "confinement to Camelot for %ld days!",
                                          "banishment from the game for %ld days!"};
    // Sentence 2 becomes index 0 and sentence 4 index 2; any other sentence would read outside the
    // arrays, and pass_verdict sends none here.
    int k = sentence - 2;
    char line[128];
    std::snprintf(line, sizeof line, summaries[k], days);
    summary_line(j, 0, line);
    // Written before the accused is moved or told, since a penalty that cannot be recorded ends
    // the call. Once written, monarch_court treats the case as decided.
    record_penalty(d.accused, kinds[k], int16_t(days));
    print_text("\n");
    if (sentence == 3) {
        // Confinement begins at once: the guards fetch him to Camelot.
        if (player_record* p = find_noble(d.accused, true))
            std::strcpy(p->location, "M5");
        else
            not_among_the_nobles(d.accused);
    }
    std::snprintf(line, sizeof line, endings[k], days);
    court_pigeon(d.accused, monarch_name, "I have found thee guilty of serious", peers_line(t),
                 "agree.  I therefore sentence thee to", line);
    press_a_key();
}

// Sentence 5: all assets taken, the map kept.
void reduce_to_beginner(judgment_record& j, const tally& t) {
    docket_record& d = j.docket;
    print_text("\n");
    print_text("Thy wrath is terrible, Your Highness.  May God have mercy on thy victim!\n");
    print_text("Please be patient whilst the deed is done.\n");
    // The accused's name was typed by the accuser, so it is matched without regard to case.
    if (player_record* p = find_noble(d.accused, true)) {
        p->knights = 20;
        p->vault = 100;
        p->gold = 200;
        p->potions = 0;
        // Each city the accused owns loses its owner and its treasury; a county without a city is
        // passed over.
        for (county_record& c : counties)
            if (c.city && equal_nocase(c.city->owner, d.accused)) {
                c.city->owner[0] = '\0';
                c.city->treasury = 0;
            }
        court_pigeon(d.accused, monarch_name, "I have found thee guilty of serious", peers_line(t),
                     "agree.  I therefore sentence thee to", "begin anew.  Thou mayest keep thy map.");
    } else {
        not_among_the_nobles(d.accused);
    }
    summary_line(j, 0, "The wretch hast lost all assets and hast been reduced to a beginner!");
    print_text("It is done!\n");
    press_a_key();
}

}  // namespace

void pass_verdict(judgment_record& j) {
    // The rounded percentages cannot hide a majority: 101 guilty votes against 100 innocent still
    // compare as 50 to 49.
    tally t = count_votes(j.docket);
    show_the_peoples_will(j.docket, t);
    // A tie, or a case nobody voted on, is no proof of guilt.
    if (t.guilty_percent <= t.innocent_percent) {
        set_field(j.verdict, sizeof j.verdict, "innocent");
        summary_line(j, 0, "The case hast been dismissed.");
        summary_line(j, 1, "The accused is absolved of all blame.");
        return;
    }
    // Set before the sentence is chosen, so that a judgment filed after an interrupted sentencing
    // already carries its verdict.
    set_field(j.verdict, sizeof j.verdict, "guilty");
    show_text_message(1, "GUILTY", false);
    print_text("\n");
    int sentence;
    // Sentence 5 needs at least 80 percent guilty: 4 votes of 5 suffice, while 7 of 9 make 77 and
    // the question is asked again.
    for (;;) {
        print_text("Make thy selection, Highness.  1,2,3,4, or 5? ");
        sentence = get_choice("12345", 0) - '0';
        if (sentence != 5 || t.guilty_percent >= 80) break;
        print_text("Not enough guilty votes were cast to justify this verdict.\n");
        print_text("Try again, and this time be more humane!\n");
    }
    if (sentence == 1)
        sentence_fine(j);
    else if (sentence == 5)
        reduce_to_beginner(j, t);
    else
        sentence_days(j, sentence, t);
}
