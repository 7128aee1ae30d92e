// battle.cpp: one battle, round by round: the attacker risks part of his
// retinue, both sides lose a random share of it, until one side is gone, the
// attacker runs, or his shamed knights desert him.
#include "term/term.h"
#include "war/war.h"
#include "war/war_kit.h"
#include "world/calendar.h"
#include "world/players.h"
#include "world/squares.h"

#include <cstring>

namespace {

struct battle_state {
    const char* location;       // the target's square
    uint16_t&   defenders;
    bool        target_is_monarch;
    int&        deserted;
    const char* target_name;
    uint16_t    their_losses = 0;
    uint16_t    our_losses = 0;
    int         cowardice = 0;
    bool        retreat = false;
};

bool against_monarch_afield(const battle_state& b) {
    return std::strcmp(b.target_name, monarch_name) == 0 && !caller_at_camelot();
}

void lose_knights(battle_state& b, uint16_t lost) {
    add_to(current_player.knights, -int64_t(lost));
    add_to(b.our_losses, lost);
}

// The retreat: a confined noble at Camelot has nowhere to run and may lose
// his whole retinue; anyone else loses fewer than a quarter to the roundup.
uint16_t run_away(battle_state& b) {
    b.retreat = true;
    uint16_t lost = 0;
    bool cornered = caller_at_camelot() && (current_player.flags & FLAG_CONFINED);
    if (cornered) {
        print_fmt("You have nowhere to run, therefore %s\n", monarch_name);
        print_text("sends his troops against thee once more as thy knights scatter in panic.\n");
        lost = uint16_t(random_below(current_player.knights + 1));
        lose_knights(b, lost);
        press_a_key();
        set_color(3);
    }
    print_text("\n");
    if (!cornered) {
        set_color(14);
        clear_screen();
        show_text_message(0, "ROUNDUP", false);
        lost = uint16_t(random_below((current_player.knights + 1) / 4));
        lose_knights(b, lost);
        press_a_key();
        set_color(3);
    }
    return lost;
}

// Run or fight, between rounds. Knights too few to face the monarch run.
// Returns the retreat's losses (0 when fighting on).
uint16_t run_or_fight(battle_state& b) {
    center("What do you do?");
    center("(R)un or (F)ight");
    int choice = get_choice("rf", 0);
    if (b.target_is_monarch && choice == 'f' && current_player.knights < 15) {
        print_text("\n");
        set_color(14);
        if (current_player.knights > 1) {
            print_text("Although you boldly order your forces to attack, they look about in panic,\n");
            print_fmt("realizing there are but %u of them left alive.  Like a flock of birds, they\n",
                      unsigned(current_player.knights));
            print_text("suddenly turn all at once and fly in one direction... away from the foe!\n");
        } else {
            show_text_message(0, "UPTHINE", false);
        }
        press_a_key();
        choice = 'r';
        set_color(3);
    }
    if (choice == 'f') {
        center("Thou art Merciless!");
        return 0;
    }
    return run_away(b);
}

// How many knights to risk, asked until a valid number; three refusals to
// fight make the whole retinue desert to the enemy. Returns the risk (0 after
// the desertion).
uint16_t ask_risk(battle_state& b) {
    for (;;) {
        print_fmt("How many of thy %d knights wilt thou risk this battle? ", int(current_player.knights));
        long answer = read_number(4);
        print_text("\n");
        if (answer != 0 && b.target_is_monarch && answer < 15 && caller_at_camelot()) {
            print_text("You must risk at LEAST fifteen knights if you expect to win the throne!\n");
            continue;
        }
        // Compared unsigned: a negative answer counts as too many.
        uint16_t risk = uint16_t(answer);
        if (risk > current_player.knights) {
            print_text("You don't HAVE that many!\n\n");
            continue;
        }
        if (risk != 0) return risk;
        ++b.cowardice;
        if (b.cowardice == 1) print_text("Your knights grow restive at your display of cowardice.\n");
        if (b.cowardice == 2)
            print_text("Your retinue threatens to abandon you it you continue to shame them.\n");
        if (b.cowardice >= 3) {
            print_text("Your knights have abandoned you and driven you away in disgrace!\n");
            print_fmt("They have joined the forces of %s!\n", b.target_name);
            add_to(b.defenders, current_player.knights);
            current_player.knights = 0;
            b.deserted = 1;
            return 0;
        }
    }
}

void print_report(const battle_state& b, uint16_t ours, uint16_t theirs) {
    print_text(b.retreat ? "     REPORT on the RETREAT\n" : "     STATUS of the BATTLE\n");
    print_text("    ~~~~~~~~~~~~~~~~~~~~~~\n");
    print_text("   YOU               THEM\n");
    print_fmt("%6u     dead    %6u\n", unsigned(ours), unsigned(theirs));
    print_fmt("%6d    remain   %6u", int(current_player.knights), unsigned(b.defenders));
    print_text("\n");
}

// The target hears how the coward fared.
void retreat_notice(const battle_state& b) {
    message_record note = war_notice(b.target_name, player_title(current_player).text);
    notice_line(note, 0, "Your Grace, thou wast attacked at %s", current_player.location);
    bool city_guard = county_here().city != nullptr &&
                      std::strcmp(b.location, current_player.location) != 0;
    notice_line(note, 1, city_guard ? "and %u of thy city guard were slain!"
                                    : "and %u of thy knights were slain!",
                unsigned(b.their_losses));
    notice_line(note, 2, "Thy knights slew %u of the vile enemy", unsigned(b.our_losses));
    notice_line(note, 3, "and the scurvy coward ran away!  It was");
    post_message(note);
}

void play_round(battle_state& b, bool first_round) {
    uint16_t ours = 0;
    uint16_t theirs = 0;
    if (!first_round) ours = run_or_fight(b);
    if (!b.retreat) {
        uint16_t risk = ask_risk(b);
        if (risk > b.defenders) {
            risk = b.defenders;
            if (!b.target_is_monarch) {
                print_fmt("That would be unchivalrous, therefore %d of\n", int(risk));
                print_text("thy knights are advancing upon the enemy.\n");
            }
        }
        theirs = uint16_t(random_below(risk + 1));
        ours = uint16_t(random_below(risk + 1));
        lose_knights(b, ours);
    }
    // Beyond Camelot's walls the monarch's own guard cannot fall.
    if (against_monarch_afield(b)) {
        if (!b.retreat) {
            theirs = 0;
            show_text_message(0, "FOLLY", false);
        }
        print_text("\n");
    }
    if (b.retreat) {
        print_text("\n");
        show_text_message(0, "RETREAT", false);
        print_text("\n");
        theirs = 0;
    }
    b.defenders = uint16_t(b.defenders - theirs);
    add_to(b.their_losses, theirs);
    print_report(b, ours, theirs);
    if (b.retreat) retreat_notice(b);
}

}  // namespace

int battle(const char* location, uint16_t& defenders, bool target_is_monarch, int& deserted,
           const char* target_name) {
    deserted = 0;
    uint16_t count = defenders;
    battle_state b{location, count, target_is_monarch, deserted, target_name};
    if (std::strcmp(target_name, monarch_name) == 0 && count > 0 && !caller_at_camelot()) {
        set_color(140);
        print_text("Be thou warned that the king's personal guards are INVINCIBLE!\n");
        set_color(3);
    }
    bool first_round = true;
    while (count > 0 && current_player.knights > 0 && !b.retreat) {
        play_round(b, first_round);
        first_round = false;
    }
    defenders = count;
    return count == 0 ? 1 : 0;
}
