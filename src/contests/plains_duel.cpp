// plains_duel.cpp: the gauntlet flung into a rival's pavilion on the plains:
// the wager of all the caller carries, the absent rival's matching stake, and
// the best of three bouts, jousts or arms, for both.
#include "contests/contests.h"

#include "call/call.h"
#include "messages/messages.h"
#include "term/term.h"
#include "war/war_kit.h"
#include "world/calendar.h"
#include "world/players.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t POTION_GOLD = 25;   // a potion is worth five and twenty gold

// Gold and potions put up by one side of a duel.
struct stake {
    // Both start at zero because all_he_has clears the caller's stake by assigning a fresh one,
    // and substituted_stake fills in a new one.
    int32_t gold = 0;
    uint16_t potions = 0;
};

// The common measure by which settle_wager compares two purses: 150 gold and 2 potions are worth
// 200. The sum is made in 64 bits before gold_sum brings it back to 32.
int32_t worth(int32_t gold, uint16_t potions) { return gold_sum(int64_t(gold) + int64_t(POTION_GOLD) * potions); }

// Within one duel no joust outcome comes twice: three wins and three falls.
bool joust_outcomes_used[6];

// The order matters: arms_bout uses the position both for the key pressed, 1 to 3, and for the
// code that decides the fight.
const char* const WEAPONS[3] = {"a mace and dagger", "a net and trident", "a sword and shield"};

// The rival's words to the caller and his pronouns.
struct opponent_view {
    // Points at the rival's live record, so stakes taken or given through it change his real
    // purse. The title beside it is a copy, cut to 36 characters if longer.
    player_record* r;
    char title[37];
    const char* him;
    const char* he;
    const char* his;
};

// The pronouns rest on the title alone: one that starts with exactly "Lord" is a man's, any other
// a woman's.
opponent_view view_of(player_record& r) {
    opponent_view o{};
    o.r = &r;
    std::snprintf(o.title, sizeof o.title, "%s", player_title(r).text);
    bool lord = std::strncmp(o.title, "Lord", 4) == 0;
    o.him = lord ? "him" : "her";
    o.he = lord ? "he" : "she";
    o.his = lord ? "his" : "her";
    return o;
}

// The first noble but the monarch camped on the caller's square, or nullptr.
player_record* opponent_here() {
    // The search stops at the first match, so when several nobles share the square the lowest
    // index is always the one challenged. The record at player_count - 1 is left out.
    for (int i = 0; i < player_count - 1; ++i) {
        player_record& p = players[i];
        if (!(p.flags & FLAG_MONARCH) && std::strcmp(p.location, current_player.location) == 0) return &p;
    }
    return nullptr;
}

// Shows the scene and returns the companion's name, which plains_duel keeps so that victory or
// defeat can speak of the same person at the end.
const char* companion() {
    bool lord = std::strcmp(player_title_word, "Lord") == 0 || std::strcmp(player_title_word, "King") == 0;
    show_text_message(1, lord ? "FARMERS_DAUGHTER" : "STRAPPING_FARM_LAD", false);
    return lord ? "farmer's daughter" : "strapping farm lad";
}

void challenge(const opponent_view& o) {
    center(o.title);
    print_fmt("\nHurling your gauntlet into the pavilion, you challenge %s to test steel with\n", o.him);
    print_fmt("thee, if %s hast the courage.\n\n", o.he);
    print_fmt("%s comes stumbling out of %s tent, blinking\n", o.title, o.his);
    print_text("at the bright sunlight.  From behind the tent flap you hear a squeal and catch\n");
    print_fmt("a glimpse of bare flesh, and you realize that %s, too, has been sampling the\n", o.he);
    print_text("local delights.  ");
    set_color(14);
    print_text("\"Courage?\" ");
    set_color(3);
    print_text("booms thy adversary, ");
    set_color(14);
    print_text("\"It takes no courage\n");
    print_fmt("to face THEE, %s!\"\n\n", player_title(current_player).text);
    set_color(3);
    show_text_message(1, "TITTERING", false);
    // The boast reads the purse directly, so challenge must run before settle_wager, which empties
    // the purse into the stake.
    print_fmt("\"I have in my purse %ld pieces of gold, and I have also %u potions in my\n",
              long(current_player.gold), unsigned(current_player.potions));
    print_text("possession.  I offer this as a wager to prove that my boast is not idle!\n\n");
    press_a_key();
    set_color(3);
}

// Moves goods out of a record; until give puts them somewhere, the stake is the only place they
// are held. Every take therefore needs a matching give on each way out. It checks no balance: the
// callers work out stakes that the purse can cover.
void take(player_record& r, const stake& s) {
    add_to(r.gold, -int64_t(s.gold));
    add_to(r.potions, -int64_t(s.potions));
}

void give(player_record& r, const stake& s) {
    add_to(r.gold, s.gold);
    add_to(r.potions, s.potions);
}

// Potions put up for a shortfall of gold, one for every 25 gold or part of it
// missing; what the last potion is worth beyond the shortfall comes back as change.
int32_t cover_in_potions(int32_t shortfall, stake& s) {
    // With nothing missing, no potions are added and the surplus is returned as change.
    if (shortfall <= 0) return -shortfall;
    // Rounds up: a shortfall of 110 gives (110 + 24) / 25 = 5 potions, worth 125, and 15 gold
    // comes back as change. The caller must pay that change out, as it is not part of the stake.
    int32_t potions = (shortfall + POTION_GOLD - 1) / POTION_GOLD;
    add_to(s.potions, potions);
    return int32_t(int64_t(potions) * POTION_GOLD - shortfall);
}

// The rival is rich enough but not in the same coin.
stake substituted_stake(player_record& r, const stake& wager) {
    stake his;
    set_color(14);
    // settle_wager has already ruled out a rival who can match both coins, so he is short of
    // exactly one. As his total worth is at least the wager's, what he has more of will cover the
    // gap.
    if (r.potions < wager.potions) {
        print_text("\"I have not enough potions to match thee, but I will substitute five and twenty\n");
        print_text("pieces of gold for each potion that I am shy,\" ");
        set_color(3);
        print_text("saith thy opponent.  ");
        his.potions = r.potions;
        // Against 300 gold and 10 potions, a rival with 600 gold and 4 potions puts up 4 potions
        // and 300 + 25 * 6 = 450 gold.
        his.gold = gold_sum(int64_t(wager.gold) + int64_t(POTION_GOLD) * (wager.potions - r.potions));
        take(r, his);
    } else {
        print_text("\"I have not enough gold to match thee, but I will substitute one potion\n");
        print_text("for every five and twenty pieces of gold that I am shy,\" ");
        set_color(3);
        print_text("saith thy opponent.\n");
        his.gold = r.gold;
        his.potions = wager.potions;
        // Against 510 gold and 2 potions, a rival with 400 gold and 10 potions puts up all 400
        // gold and 2 + 5 = 7 potions, then gets 15 gold as change. Less the change, that is 560,
        // the worth of the wager.
        int32_t change = cover_in_potions(wager.gold - r.gold, his);
        take(r, his);
        // Paid after the take, which has just removed all his gold; this is what he has left in
        // hand during the duel.
        add_to(r.gold, change);
    }
    set_color(14);
    print_fmt("\"Therefore I am putting up %u potions and %ld pieces of gold.\"\n", unsigned(his.potions),
              long(his.gold));
    return his;
}

// The rival offers all he has; the caller, if he takes it, puts up as much.
bool all_he_has(player_record& r, stake& mine, stake& his) {
    set_color(14);
    print_text("\"I came unprepared for such a challenge, and have not enough wealth upon my\n");
    print_text("person to match such a wager,\" ");
    set_color(3);
    print_text("saith thy opponent, ");
    set_color(14);
    print_text("\"but if thou wouldst\n");
    print_fmt("accept, I offer all I have, %ld pieces of gold and %u potions, as a prize\n", long(r.gold),
              unsigned(r.potions));
    print_text("in the unlikely event thou shouldst best me.  Is this good enough?\" (y/N)  ");
    // The whole wager goes back before the question is put, so a refusal needs no refund and the
    // smaller stake below can be worked out from a full purse.
    give(current_player, mine);
    if (get_choice("yn", 'n') == 'n') {
        set_color(14);
        print_text("'Tis as I suspected, thou art a greedy knave without honor!");
        set_color(3);
        print_text(" your adversary\nsays, dismissing you.\n");
        press_a_key();
        return false;
    }
    his.gold = r.gold;
    his.potions = r.potions;
    take(r, his);
    player_record& me = current_player;
    // The first stake has been handed back, so it must be cleared; left as it was, it could be
    // paid out a second time at the end of the duel.
    mine = stake{};
    mine.potions = me.potions < his.potions ? me.potions : his.potions;
    mine.gold = me.gold < his.gold ? me.gold : his.gold;
    // The rival is worth less than the caller here, so the caller can be short of one coin at
    // most. With 1000 gold and 2 potions against 500 gold and 6 potions he puts up 2 potions and
    // 500 + 25 * 4 = 600 gold.
    if (me.potions < his.potions) add_to(mine.gold, int64_t(POTION_GOLD) * (his.potions - me.potions));
    int32_t change = 0;
    // The opposite case: with 100 gold and 30 potions against 210 gold and 4 potions, the caller
    // puts up 100 gold and 4 + 5 = 9 potions. The 15 gold of change is added to his purse after
    // the take.
    if (me.gold < his.gold) change = cover_in_potions(his.gold - me.gold, mine);
    take(me, mine);
    add_to(me.gold, change);
    return true;
}

// The wager and the rival's answer; false when no duel is fought (every good
// of the caller's is then back in his purse).
bool settle_wager(const opponent_view& o, stake& mine, stake& his) {
    player_record& r = *o.r;
    mine.gold = current_player.gold;
    mine.potions = current_player.potions;
    // From here until a give, the caller's purse is empty. Each path that returns false has to
    // hand the stake back, and all_he_has does so itself.
    take(current_player, mine);
    int32_t value = worth(mine.gold, mine.potions);
    int32_t his_value = worth(r.gold, r.potions);
    // The limit is on total worth, not on gold: 8 potions and no gold make 200 and pass, while 199
    // gold alone is scorned.
    if (value < 200) {
        show_text_message(1, "SCORNED", false);
        give(current_player, mine);
        press_a_key();
        set_color(3);
        return false;
    }
    // The rival can match coin for coin, so both stakes are equal and no change arises. The cases
    // below run from here in order: nothing at all, enough worth in another mix, and too little
    // worth.
    if (r.gold >= mine.gold && r.potions >= mine.potions) {
        his = mine;
        take(r, his);
        print_text("Your opponent makes no reply to your challenge, but only snarls at you and\n");
        print_fmt("begins donning %s battle trappings.  You interpret this as acceptance.\n",
                  o.his);
        return true;
    }
    // Tested before the offers below, since otherwise a penniless rival would end up in all_he_has
    // offering a prize of nothing.
    if (his_value == 0) {
        print_text("Thy opponent wanders about the camp, opening packs and purses, and says,\n");
        set_color(14);
        print_text("\"I would be happy to take you up on your wager, but alas, I have no gold or\n");
        print_text("potions upon me at this time.  Perhaps I can take thy gold on another day.\"\n");
        give(current_player, mine);
        press_a_key();
        return false;
    }
    if (his_value >= value) {
        his = substituted_stake(r, mine);
        return true;
    }
    return all_he_has(r, mine, his);
}

// The rival's loss was already taken from his record when the stakes were set, so only the
// caller's purse changes here. The parameter has its underscore because friend is a C++ keyword.
void victory(const opponent_view& o, const stake& mine, const stake& his, const char* friend_) {
    print_text("\n\n\n");
    set_color(138);
    center("CONGRATULATIONS!!!  YOU WON!!!");
    set_color(14);
    center_fmt("Thou hast defeated %s!", o.title);
    center_fmt("Thou receivest thy own wager of %ld gold pieces and %u potions,", long(mine.gold),
               unsigned(mine.potions));
    center_fmt("as well as thy opponent's bet of %ld gold pieces and %u potions.", long(his.gold),
               unsigned(his.potions));
    // Both stakes must be given before the purse is printed below, or the totals shown would lack
    // the winnings.
    give(current_player, mine);
    give(current_player, his);
    print_text("\n\n");
    set_color(15);
    print_fmt("Thy purse containest %ld gp's, and thou hast %u potions.  Thy charming\n",
              long(current_player.gold), unsigned(current_player.potions));
    print_fmt("companion, the %s, beams up at you and winks, so you\n", friend_);
    print_text("return to your tent, deciding to dally a bit longer upon the plain.\n\n");
    message_record m = war_notice(o.title, "Such is the price of intemperance!");
    notice_line(m, 0, "%s", "Thy aide informs thee that while thou");
    notice_line(m, 1, "%s", "wast tippling in the plains, thou lost");
    notice_line(m, 2, "a duel to %s", player_title(current_player).text);
    notice_line(m, 3, "costing thee %ld gp's and %u Potions.", long(his.gold), unsigned(his.potions));
    post_message(m);
    press_a_key();
    set_color(14);
}

// The mirror of victory: both stakes go to the rival's record, while the caller's purse needs no
// change because his stake left it before the first bout.
void defeat(const opponent_view& o, const stake& mine, const stake& his, const char* friend_) {
    print_text("\n\n\n");
    set_color(140);
    center("THY OPPONENT HAST DEFEATED THEE!!!!");
    set_color(14);
    if (current_player.knights > 0) center("Thou hast been shamed before thy knights!");
    center_fmt("Thy opponent rides off with %ld of thy gold pieces and %u of thy Potions!", long(mine.gold),
               unsigned(mine.potions));
    give(*o.r, mine);
    give(*o.r, his);
    print_text("\n\n");
    message_record m = war_notice(o.title, "Thy honor is unsullied!");
    notice_line(m, 0, "%s", "Whilst in the plains, a besotted");
    notice_line(m, 1, "%s", player_title(current_player).text);
    notice_line(m, 2, "%s", "challenged thee to a duel and lost. Thou");
    // The rival's winnings are the caller's stake alone; his own stake merely returned to him and
    // is not counted as gain.
    notice_line(m, 3, "hast thus won %ld gp's and %u potions.", long(mine.gold), unsigned(mine.potions));
    post_message(m);
    print_fmt("Thy purse containest %ld gp's, and thou hast %u potions.  Thy charming\n",
              long(current_player.gold), unsigned(current_player.potions));
    print_fmt("companion, the %s, spits in your face and runs away, you\n", friend_);
    print_text("return to your tent, lest anyone should notice the anguish you are suffering.\n\n");
    press_a_key();
    set_color(14);
}

}  // namespace

bool joust_bout(bool first_bout) {
    clear_screen();
    // A new duel must pass true for its first bout. The marks outlive a duel, and once all six
    // were set the draw below would never end; a best of three uses three at most.
    if (first_bout) std::memset(joust_outcomes_used, 0, sizeof joust_outcomes_used);
    print_text("\n\n\n");
    int o;
    // Draws again until an outcome not yet seen in this duel turns up, so no scene is shown twice.
    do o = random_below(6);
    while (joust_outcomes_used[o]);
    joust_outcomes_used[o] = true;
    set_color(10);
    char key[8];
    std::snprintf(key, sizeof key, "JOUST%d", o);
    show_text_message(1, key, true);
    press_a_key();
    // Outcomes 0 to 2 are the caller's wins and 3 to 5 his falls, so the JOUST texts must keep to
    // that order. The first bout is an even chance; later ones lean towards the side that has won
    // less, as used outcomes are gone.
    return o < 3;
}

bool arms_bout() {
    clear_screen();
    set_color(10);
    show_text_message(0, "ARMS", false);
    set_color(14);
    for (;;) {
        print_text("\n\n");
        show_text_message(0, "CHOOSE", false);
        // Turns the keys 1 to 3 into 0 to 2, the index into WEAPONS.
        int w = get_choice("123", 0) - '1';
        int t = random_below(3);
        set_color(11);
        print_fmt("\n\nThou art standing upon an open plain with %s.\n", WEAPONS[w]);
        print_fmt("\nThy opponent, carrying %s, emerges from the camp.\n", WEAPONS[t]);
        if (w == t) {
            show_text_message(1, "DUELTIE", false);
            press_a_key();
            // A tie goes back to the choice of arms within the same call, so bouts_won never
            // counts it as a bout.
            continue;
        }
        // One number for each pairing, the caller's weapon times three plus the rival's. Ties
        // would be 0, 4 and 8 and have been dealt with above, which leaves 1, 2, 3, 5, 6 and 7.
        int code = 3 * w + t;
        // Picks among the texts for the pairing: no suffix, A or B. For code 7, sword against net,
        // the draw also settles the winner; for the others it changes the wording only.
        int v = code == 7 ? random_below(3) : random_below(2);
        char key[8];
        std::snprintf(key, sizeof key, "DUEL%d%s", code, v == 1 ? "A" : v == 2 ? "B" : "");
        show_text_message(1, key, false);
        press_a_key();
        // Net beats mace (1), sword beats net (5) and mace beats sword (6) when the rival holds
        // the first named. Code 7 is the caller's sword against a net, won on two draws of three
        // and lost on the B text.
        bool lost = code == 1 || code == 5 || code == 6 || (code == 7 && v == 2);
        return !lost;
    }
}

namespace {

// The terms agreed, the bouts until one side has two; the caller's wins.
int bouts_won() {
    set_color(15);
    show_text_message(0, "OKTERMS", false);
    set_color(14);
    print_text("Which do you choose?  ");
    bool jousts = get_choice("jh", 0) == 'j';
    int won = 0, fought = 0;
    // The losses are fought - won, so the loop ends as soon as either side has two. It takes two
    // bouts or three, and the result is 2 for a won duel and 0 or 1 for a lost one.
    while (won < 2 && fought - won < 2) {
        // Passing true only while nothing has been fought clears the joust outcomes once for each
        // duel.
        bool bout = jousts ? joust_bout(fought == 0) : arms_bout();
        ++fought;
        if (bout) ++won;
        // The running score is shown only while the duel is open. With no win yet, that can only
        // be after one lost bout; at one each it reads "won 1 out of 2".
        if (won < 2 && fought - won < 2) {
            if (won == 0)
                center_fmt("\nThou hast thus far lost %d out of %d.", fought, fought);
            else
                center_fmt("\nThou hast thus far won %d out of %d.", won, fought);
            press_a_key();
        }
        set_color(15);
    }
    return won;
}

}  // namespace

void plains_duel() {
    player_record* r = opponent_here();
    // With no rival on the square nothing is shown and nothing changes.
    if (!r) return;
    opponent_view o = view_of(*r);
    set_color(3);
    const char* friend_ = companion();
    challenge(o);
    stake mine, his;
    // A false result means that the caller's goods are already back with him, so there is nothing
    // to undo here.
    if (!settle_wager(o, mine, his)) return;
    int won = 0;
    try {
        // During the bouts both stakes exist only in mine and his, not in either record, which is
        // why this call alone stands inside the try block.
        won = bouts_won();
    } catch (const call_ended&) {
        // A call that ends before the duel is decided settles nothing: both
        // stakes go back to their owners before the kingdom is saved.
        give(current_player, mine);
        give(*o.r, his);
        // Rethrown so that the end of the call still reaches whoever handles it further up;
        // swallowing it would let the code go on to defeat and pay the stakes out again.
        throw;
    }
    if (won == 2)
        victory(o, mine, his, friend_);
    else
        defeat(o, mine, his, friend_);
}
