// leave_door.cpp: the saving exit that ends every normal call: the goodbye,
// the bulletins, the counties and users files, the contracts pruned.
#include "kingdom/kingdom.h"

#include "call/call.h"
#include "chronicle/chronicle.h"
#include "intrigue/intrigue.h"
#include "term/term.h"
#include "world/players.h"
#include "world/rankings.h"
#include "world/thugs.h"
#include "world/world_files.h"

void leave_door() {
    if (door.leaving) quit_door();   // never entered twice
    print_text("\n\n\nReturning you to your BBS...\n\n");
    door.leaving = true;
    if (!world_session.saving_blocked && player_count != 0) {
        rankings(true);
        // A failed save keeps yesterday's world; the contracts stay with it.
        if (save_world()) {
            prune_thugs_file(intrigue_session.pending_contract, intrigue_session.contract_state);
            chronicle_world_saved();
        } else {
            // The caller is told, and the line stays on his screen for the BBS to follow.
            print_text("Alas! The royal scribes could not record this visit in the chronicles of Torvasken.\n");
            quit_door();
        }
    }
    clear_screen();
    quit_door();
}
