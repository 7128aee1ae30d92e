// arrival_status.cpp: what a noble meets when his status is shown: the court's
// sentences (once a run), his forces, his fiefs kept in order, the day's pay
// and where he stands.
#include "justice/justice.h"

#include "call/call.h"
#include "intrigue/intrigue.h"
#include "world/record_file.h"
#include "term/kit.h"
#include "term/term.h"
#include "war/war.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/players.h"
#include "world/world_files.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One of the caller's own sentences: told, and his flags set while it runs.
void announce(const penalty_record& p, bool spent) {
    // Only the 'b' and 'c' kinds raise a flag, and only while unspent. apply_penalties has cleared
    // both flags beforehand, so a spent sentence needs no clearing here. Fines and ostracism are
    // told without touching the flags.
    switch (p.kind) {
    case 'b':
        print_fmt("Thou wast banished from Camelot for %d days from %s.\n", p.amount, p.imposed_on);
        if (spent)
            print_text("Thy banishment is now over.  Thou art free to enter Camelot.\n");
        else
            current_player.flags |= FLAG_BANISHED;
        break;
    case 'c':
        print_fmt("Thou wast confined to Camelot for %d days from %s.\n", p.amount, p.imposed_on);
        if (spent)
            print_text("Thy confinement is now over.  Thou art free to leave Camelot.\n");
        else
            current_player.flags |= FLAG_CONFINED;
        break;
    case 'f':
        print_fmt("You owe %d gold pieces for a fine which was levied on %s.\n", p.amount, p.imposed_on);
        break;
    case 'o':
        print_fmt("Thou wast ostracized from the game on %s for a period of %d days.\n", p.imposed_on,
                  p.amount);
        if (spent) print_text("Thy sentence is complete, welcome back to Torvasken!\n");
        break;
    // An unknown kind is logged for the sysop but not removed for that reason; apply_penalties
    // still keeps or drops the record by penalty_spent alone.
    default:
        sysop_log("Bug in penaltys.tvl.");
        break;
    }
}

// Shows the caller's strength from the counts as they stand before show_fiefs runs, so garrisons
// that thin or cities that fall there are still included in these totals. `title` is compared
// exactly, case included, with each city's owner.
void show_forces(const char* title) {
    clear_screen();
    print_text("\n");
    print_text("\n");
    set_color(12);
    char line[96];
    std::snprintf(line, sizeof line, "Status of %s", title);
    center(line);
    print_text("\n");
    set_color(14);
    if (current_player.flags & FLAG_AMULET_HIGHWAYMEN)
        print_text("You have an amulet to protect you from highwaymen.\n");
    if (current_player.flags & FLAG_AMULET_CUTPURSE)
        print_text("You have an amulet to protect you from cutpurses.\n");
    print_text("\n");
    int fief_guards = 0;
    for (const county_record& c : counties)
        if (c.city && std::strcmp(c.city->owner, title) == 0) fief_guards += c.guards;
    player_record& me = current_player;
    set_color(10);
    // The counts are shown as the kingdom has always added them, in 16 bits.
    print_fmt("Thy army consists of       : %u\n", unsigned(count_sum(int64_t(me.knights) + fief_guards)));
    print_fmt("Thy retinue consists of    : %u\n", unsigned(me.knights));
    print_fmt("Knights guarding thy fiefs : %u\n", unsigned(uint16_t(fief_guards)));
    print_fmt("Royal Guards in Camelot    : %d\n", camelot.guards);
    print_fmt("Thy potion inventory is    : %u\n", unsigned(me.potions));
    // Corrects the record itself, not just the display. Without it 23 moves used would give 20 -
    // 23 = -3, printed as a huge unsigned number; with it the line shows 0.
    if (me.moves_used > 20) me.moves_used = 20;
    print_fmt("Moves remaining today      : %u\n", unsigned(20 - me.moves_used));
    print_fmt("Jousts remaining today     : %u\n", unsigned(uint16_t(12 - me.jousts_used)));
    print_text("\n");
    set_color(13);
    std::snprintf(line, sizeof line, "Our Ruler is the Magnificent %s!", monarch_name);
    center(line);
    print_text("\n");
    press_a_key();
}

// One of the caller's fiefs: on his first visit of the day a spared city's
// garrison may thin; an empty garrison loses the city. Then its line.
void list_fief(county_record& c) {
    city_record& city = *c.city;
    char line[96];
    // The flag stays set until the end of arrival_status, so showing the status again in the same
    // run thins nothing more.
    if (world_session.first_visit_today && (city.city_flags & CITY_SPARED)) {
        int d = random_below(10) + 1;
        // d runs from 1 to 10, so two draws in ten cost knights: either 1 or 2 of them. The cap
        // keeps the garrison from going negative: with 1 guard and d = 2, one leaves and the city
        // falls just below.
        if (d < 3) {
            if (d > c.guards) d = c.guards;
            c.guards = int16_t(c.guards - d);
            std::snprintf(line, sizeof line, "%d of thy knights in %.20s hath disappeared!", d, c.county_name);
            center(line);
        }
    }
    // This must follow the thinning, which can take the last guard. The lost city still gets its
    // line this once, with 0 tax and 0 knights.
    if (c.guards == 0) {
        city.owner[0] = '\0';
        city.treasury = 0;
        std::snprintf(line, sizeof line, "** The peasants hath retaken %.20s!", c.county_name);
        center(line);
    }
    print_fmt("%-16.16s %3.3s    Tax accrued: %4d    Knights: %5d    Tax rate: %3d\n", c.county_name,
              c.location, city.treasury, c.guards, city.tax_rate);
}

// Every city of the kingdom is kept in order, whoever owns it: a lordless
// city keeps nothing, an unguarded one falls free, the monarch's former fiefs
// return to the peasants. The caller's own are listed.
void show_fiefs(const char* title) {
    set_color(9);
    clear_screen();
    char line[96];
    std::snprintf(line, sizeof line, "Here be the fiefs of %s", title);
    center(line);
    center(std::string(61, '~').c_str());
    set_color(15);
    bool any = false;
    for (int i = 0; i < COUNTY_COUNT; ++i) {
        county_record& c = counties[i];
        if (c.terrain != 0 || !c.city) continue;
        city_record& city = *c.city;
        // Camelot is exempt from all three clean-ups below, so it keeps its treasury and guards
        // whatever its owner text holds.
        bool elsewhere = i != CAMELOT_INDEX;
        // An owner's name is read from the sixth character on, as in "Lord Bran", where owner + 5
        // is "Bran". A text under six characters therefore holds no name and counts as lordless.
        // The lair is left out because its guards field holds a marker, not a garrison to be
        // zeroed.
        if (elsewhere && std::strlen(city.owner) < 6 && c.guards != DRAGON_LAIR) {
            city.treasury = 0;
            c.guards = 0;
        }
        if (elsewhere && c.guards == 0 && std::strlen(city.owner) > 5) {
            city.owner[0] = '\0';
            city.treasury = 0;
        }
        // The length test has to come before owner + 5, which would otherwise point past the end
        // of a short text. It also passes over a city that the step above has just freed.
        if (elsewhere && c.guards != DRAGON_LAIR && std::strlen(city.owner) > 5 &&
            std::strcmp(city.owner + 5, the_monarch().game_name) == 0) {
            city.owner[0] = '\0';
            c.guards = 0;
            city.treasury = 0;
        }
        // Compared after the clean-ups, so a city freed by them is no longer listed as the
        // caller's.
        if (std::strcmp(city.owner, title) == 0) {
            list_fief(c);
            any = true;
        }
    }
    if (!any) {
        print_text("\n");
        std::snprintf(line, sizeof line, "Thou hast no fiefs of thy own, m'%s.\n", player_title_word);
        center(line);
        print_text("\n");
    }
    press_a_key();
    set_color(15);
}

// The day's stipend into the vault, less the retinue's wages; debts are
// settled from the purse, then in knights. True when knights walked out.
bool daily_pay() {
    player_record& me = current_player;
    // Pay comes once a day: arrival_status stamps last_date only after this call, and stamping it
    // earlier would cancel the stipend. While saving is blocked nothing is paid or charged.
    if (std::strcmp(me.last_date, today) == 0 || world_session.saving_blocked) return false;
    print_text("\n");
    print_fmt("Gold pieces in the vault   :  %5ld\n", long(me.vault));
    print_text("Thy daily stipend is       :    200\n");
    print_fmt("Wages for thy retinue      :- %5ld\n", long(me.knights) * 10);
    // With 500 in the vault and 80 knights this gives 500 + 200 - 800 = -100. A purse of 60 then
    // falls to -40 below, and 4 knights leave.
    me.vault = gold_sum(int64_t(me.vault) + 200 - int64_t(me.knights) * 10);
    print_fmt("The royal army numbers     :  %5u\n", unsigned(uint16_t(the_monarch().knights + camelot.guards)));
    print_fmt("The palace guard numbers   :  %5u\n", unsigned(uint16_t(camelot.guards)));
    print_fmt("The crown's tax rate is    :  %5d%%\n", camelot.city ? camelot.city->tax_rate : 0);
    print_text("\n");
    print_fmt("Final balance in the Vault :  %5ld\n", long(me.vault));
    if (me.vault < 0) {
        me.gold = gold_sum(int64_t(me.gold) + me.vault);
        print_text("Thou hast a deficit, therefore thou must settle from thy purse.\n");
        me.vault = 0;
    }
    // A purse that covered the deficit, even down to exactly 0, loses no knights.
    if (me.gold >= 0) return false;
    int32_t n = unpaid_knights_walk_out(me.gold);
    // No more can leave than there are.
    me.knights = n > me.knights ? 0 : uint16_t(me.knights - n);
    print_text("\n");
    return true;
}

// The county under a location; a location that names no square counts as
// Camelot rather than reading past the map.
county_record& county_at(const char* location) {
    int i = county_index(location);
    return counties[i >= 0 && i < COUNTY_COUNT ? i : CAMELOT_INDEX];
}

// Settles the caller's place before anything is shown: a confined noble found in another city is
// moved to Camelot, while one in open country stays where he is. The county is looked up only
// after that move, so the text and the city visit use the new square.
void where_thou_standest() {
    player_record& me = current_player;
    bool at_camelot = std::strcmp(me.location, "M5") == 0;
    if ((me.flags & FLAG_CONFINED) && !at_camelot && county_at(me.location).terrain == 0) {
        std::strcpy(me.location, "M5");
        at_camelot = true;
        print_text("\n");
        print_text("By Royal Decree, thou art confined to Camelot!\n");
    }
    const county_record& here = county_at(me.location);
    bool in_city = here.terrain == 0;
    char line[96];
    std::snprintf(line, sizeof line, "Thou art at %s which is %s%s", me.location, in_city ? "the city of " : "",
                  here.county_name);
    center(line);
    print_text("\n");
    press_a_key();
    set_color(15);
    world_session.new_day = false;
    if ((me.flags & FLAG_BANISHED) && at_camelot) {
        print_text("By Royal Decree, thou mayest not remain in Camelot!\n");
        press_a_key();
        set_color(15);
    }
    // The dragon's lair holds no city to visit: only its beast and its hoard.
    if (in_city && !at_camelot && here.guards != DRAGON_LAIR) city_visit();
}

}  // namespace

// Expects a debt, that is gold at or below zero, and clears it. Each knight stands for 10 coins
// and a part counts as a whole: -1 and -10 give 1, -11 gives 2. Negating in 64 bits keeps the
// lowest 32-bit value from overflowing. The count may exceed the knights present, so the caller
// must cap it, as daily_pay does.
int32_t unpaid_knights_walk_out(int32_t& gold) {
    int32_t n = int32_t((-int64_t(gold) + 9) / 10);
    gold = 0;
    print_text("\n");
    print_text("Thou hast not enough gold to pay all thy knights!\n");
    print_text("The royal vaults are empty, thy purse is empty,\n");
    print_fmt("and %d of thy knights walked out in disgust!\n", int(n));
    return n;
}

// Rebuilds the caller's confinement and banishment from the penalty file, and in the same pass
// drops the spent sentences of every noble. Returns true when at least one of his own was told, so
// that arrival_status knows to pause.
bool apply_penalties() {
    current_player.flags &= uint16_t(~(FLAG_CONFINED | FLAG_BANISHED));
    std::string path = std::string(DATA_DIR) + "penaltys.tvl";
    bool exists = false;
    std::vector<penalty_record> records = read_penalty_file(&exists);
    // The flags are already cleared here, so without a penalty file nobody stays confined or
    // banished.
    if (!exists) return false;
    std::string title = player_title(current_player).text;
    int16_t now = day_number(today);
    bool shown = false, removed = false;
    std::string kept;
    for (const penalty_record& r : records) {
        bool spent = penalty_spent(r, now);
        if (equal_nocase(r.name, title.c_str())) {
            announce(r, spent);
            shown = true;
        }
        // Applies to all records, not just the caller's; his own spent ones have been announced
        // above before they are left out. Those still running keep their order in the file.
        if (spent)
            removed = true;
        else
            kept += penalty_bytes(r);
    }
    print_text("\n");
    // With nothing spent the file is left untouched. When every sentence is spent, `kept` is empty
    // and the replacement holds no records.
    if (removed) replace_by_copy(path, std::string(DATA_DIR) + "penaltys.new", kept);
    return shown;
}

// The order matters: the penalties set the flags that where_thou_standest obeys, show_fiefs needs
// first_visit_today still set, and daily_pay must see the old last_date. Only the first block is
// limited to once; the rest runs at every status display.
void arrival_status() {
    if (justice_session.penalties_due) {
        find_contract_on_arrival();
        // show_forces clears the screen next, so the pause lets him read his sentences first.
        if (apply_penalties()) press_a_key();
        justice_session.penalties_due = false;
    }
    std::string title = player_title(current_player).text;
    show_forces(title.c_str());
    show_fiefs(title.c_str());
    bool walked_out = daily_pay();
    player_record& me = current_player;
    // After a walkout vault and purse are both 0 and the caller has been told so, so the balances
    // are skipped.
    if (!walked_out) {
        // Matters when daily_pay returned early, since a pay that was carried out never leaves the
        // vault negative.
        if (me.vault < 0) me.vault = 0;
        print_text("\n");
        print_fmt("Thou hast in the vaults : %ld pieces of gold.\n", long(me.vault));
        print_fmt("Thou hast in thy purse  : %ld pieces of gold.\n", long(me.gold));
        print_text("\n");
    }
    set_color(140);
    if (dragon_hoard != 0)
        print_fmt("The DRAGON is at %s\n\n", dragon_location);
    else
        print_text("The DRAGON hast been SLAIN!\n\n");
    set_color(15);
    where_thou_standest();
    std::strcpy(me.last_date, today);
    // Must read first_visit_today before the next line clears it. On the day's first visit the
    // hearing stays open unless saving is blocked; any later display in the run closes it.
    justice_session.hearing_done = world_session.first_visit_today ? world_session.saving_blocked : true;
    world_session.first_visit_today = false;
}
