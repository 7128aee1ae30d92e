// session_state_test.cpp: every flag that lives for one call is started again
// by reset_session through its own subsystem, and the world's record with it.
#include "contests/contests.h"
#include "intrigue/intrigue.h"
#include "justice/justice.h"
#include "kit/in_kingdom.h"
#include "league/league.h"
#include "roads/roads.h"
#include "term/term.h"
#include "war/war.h"
#include "world/calendar.h"
#include "world/world.h"

#include <cstring>
#include <functional>

using session_state = in_kingdom;

// Each row pairs a setter that disturbs some state with a predicate that holds only at its
// starting value. The loop checks the predicate both before and after reset_session, so a
// predicate that is true whatever happens fails at the first check instead of passing unnoticed.
TEST_F(session_state, a_new_call_starts_every_subsystems_flags_afresh) {
    struct flag {
        const char* name;
        std::function<void()> set;
        std::function<bool()> is_start;
    };
    // The lambdas capture nothing and work straight on the globals. A setter must move its state
    // off the starting value, which is not zero everywhere: saving_blocked starts true, so its row
    // lowers it to false while raising new_day.
    const flag flags[] = {
        {"the contract", [] { intrigue_session.contract_state = 1; intrigue_session.pending_contract.band_size = 4; },
         [] { return intrigue_session.contract_state == 0 && intrigue_session.pending_contract.band_size == 0; }},
        {"the beggar", [] { intrigue_session.beggar_shown = true; }, [] { return !intrigue_session.beggar_shown; }},
        {"the league", [] { league_session.active = true; league_session.config.board = 7; },
         [] { return !league_active() && league_session.config.board == 0; }},
        {"the input's CR", [] { term_session.last_was_cr = true; }, [] { return !term_session.last_was_cr; }},
        {"the arena", [] { contests_session.compact_listing = true; },
         [] { return !contests_session.compact_listing; }},
        {"the wars", [] { war_session.rival_seen = true; }, [] { return !war_session.rival_seen; }},
        {"the court", [] { justice_session.hearing_done = true; }, [] { return !justice_session.hearing_done; }},
        {"the roads", [] { roads_session.desert_streak = 3; }, [] { return roads_session.desert_streak == 0; }},
        {"the crown", [] { monarch = 2; std::strcpy(monarch_name, "King Bors"); },
         [] { return monarch == MONARCH_NONE && monarch_name[0] == '\0'; }},
        {"the map", [] { counties[5].guards = 9; dragon_hoard = 100; },
         [] { return counties[5].guards == 0 && dragon_hoard == 0; }},
        {"the nobles", [] { player_count = 3; std::strcpy(current_player.game_name, "Bors"); },
         [] { return player_count == 0 && current_player.game_name[0] == '\0'; }},
        {"the world's flags", [] { world_session.saving_blocked = false; world_session.new_day = true; },
         [] { return world_session.saving_blocked && !world_session.new_day; }},
    };
    for (const flag& f : flags) {
        // Rows share one fixture, and the reset that ends each row also clears the ground for the
        // next. The checks are EXPECT, so one failing subsystem is named and the rest still run.
        f.set();
        EXPECT_FALSE(f.is_start()) << f.name;
        reset_session();
        EXPECT_TRUE(f.is_start()) << f.name;
    }
}

// The world's parts are its record's fields under the names the game uses,
// and the day the run took at its start outlives a fresh world.
TEST_F(session_state, the_world_is_one_record_and_keeps_its_day) {
    // Addresses are compared, not values, because a separate copy holding equal contents would
    // pass a value check.
    EXPECT_EQ(&counties[0], &world.counties[0]);
    EXPECT_EQ(&camelot, &world.counties[CAMELOT_INDEX]);
    EXPECT_EQ(&current_player, &world.current_player);
    EXPECT_EQ(&world_session, &world.session);
    // Written through the bare name and read back through the record, so this fails if today is a
    // separate buffer or if reset_world clears it.
    std::strcpy(today, "12/30/26");
    reset_world();
    EXPECT_STREQ(world.today, "12/30/26");
}
