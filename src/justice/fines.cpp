// fines.cpp: Camelot's F: a noble pays what the court fined him into the
// crown's vault, and the monarch reads the roll of fines still unpaid.
#include "justice/justice.h"

#include "call/call.h"
#include "platform/files.h"
#include "term/kit.h"
#include "term/term.h"
#include "world/players.h"
#include "world/record_file.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

const char* const NO_FINES = "Good citizen, there is no record of any fines levied upon thee.\n";

// One of the caller's fines offered for payment. False when he offered what
// he has not got: the clerk will hear no more of his fines this visit.
bool offer_payment(penalty_record& p, bool& paid) {
    player_record& me = current_player;
    print_fmt("Thou hast a fine of %d.  Thou hast %ld gold pieces with thee.\n", p.amount, long(me.gold));
    print_text("How much dost thou wish to pay this day? ");
    long payment = read_number(5);
    // The clerk counts in 16 bits: a sum past them is no sum at all.
    if (payment < 0 || payment > INT16_MAX || payment > me.gold) {
        rogue_rebuke();
        return false;
    }
    if (payment > p.amount) print_text("Sorry, we cannot make change.  Thank you for the overpayment.\n");
    int16_t owed = p.amount;
    add_to(me.gold, -int64_t(payment));
    add_to(the_monarch().vault, payment);
    p.amount = int16_t(payment >= owed ? 0 : owed - payment);
    if (payment == 0) return true;
    print_fmt("Your payment is being recorded.  Your balance due is %d.\n", p.amount);
    print_text("The royal treasury thanks you.\n");
    paid = true;
    char line[48];
    std::snprintf(line, sizeof line, "Original balance: %d,  payment: %ld", owed, payment);
    char left[48];
    std::snprintf(left, sizeof left, "Balance remaining due: %d", p.amount);
    court_pigeon(monarch_name, monarch_name, player_title(me).text, "hast made payment on a fine.", line, left);
    return true;
}

// A noble's visit to the clerk: his fines offered in file order, each record
// left as it stands after his payment; `paid` tells whether one was made.
void noble_pays(std::vector<penalty_record>& records, bool& paid) {
    std::string title = player_title(current_player).text;
    bool found = false, listening = true;
    for (penalty_record& p : records) {
        if (listening && p.kind == 'f' && equal_nocase(p.name, title.c_str())) {
            found = true;
            listening = offer_payment(p, paid);
        }
    }
    if (!found) print_text(NO_FINES);
}

// What the file holds after a visit: every record still owing.
std::string still_owing(const std::vector<penalty_record>& records) {
    std::string kept;
    for (const penalty_record& p : records)
        if (p.amount != 0) kept += penalty_bytes(p);
    return kept;
}

void list_unpaid(const std::vector<penalty_record>& records) {
    bool any = false;
    for (const penalty_record& p : records) {
        if (p.kind != 'f') continue;
        if (!any) show_text_message(1, "MONIES", false);
        any = true;
        print_fmt("%-33.33s %4d              %s\n", p.name, p.amount, p.imposed_on);
    }
    if (!any) print_text("Your Majesty, there are no unpaid fines on record.\n\n");
}

}  // namespace

void pay_fines() {
    print_text("\n");
    print_text("\n");
    std::string live = std::string(DATA_DIR) + "penaltys.tvl";
    bool exists = false;
    std::vector<penalty_record> records = read_penalty_file(&exists);
    std::string copy = std::string(DATA_DIR) + "penaltys.new";
    bool paid = false;
    if (is_monarch(current_player)) {
        if (exists)
            list_unpaid(records);
        else
            print_text("Your Majesty, there are no unpaid fines on record.\n\n");
    } else if (!exists) {
        print_text(NO_FINES);
    } else if (copy_can_be_made(live, copy)) {
        // Without a copy to record them in, payments would take the gold and
        // leave the fines as they were.
        try {
            noble_pays(records, paid);
        } catch (const call_ended&) {
            // Gold already handed over is on the books before the save, or
            // the fine would be owed, and paid, again.
            if (paid) replace_by_copy(live, copy, still_owing(records));
            throw;
        }
    }
    print_text("\n");
    // The payments are recorded before the last key, for the same reason.
    if (paid) replace_by_copy(live, copy, still_owing(records));
    press_a_key();
    if (exists && records.empty()) platform_remove(std::string(DATA_DIR) + "fines.tvl");
}
