// contracts.cpp: the contract that waits in the thugs file for its victim is
// armed when he arrives.
#include "intrigue/intrigue.h"

#include "term/kit.h"
#include "term/term.h"
#include "world/players.h"
#include "world/thugs.h"

#include <cstdio>
#include <cstring>
#include <string>

void find_contract_on_arrival() {
    intrigue_session.contract_state = 0;
    intrigue_session.first_attempt_deferred = false;
    current_player.flags &= uint16_t(~(FLAG_HIGHWAYMEN_HIRED | FLAG_CUTPURSE_HIRED));
    std::FILE* f = std::fopen((std::string(DATA_DIR) + "thugs.tvl").c_str(), "rb");
    if (!f) return;
    // Only the first contract on him is live; the others wait their turn.
    while (read_thug_record(f, intrigue_session.pending_contract)) {
        if (!equal_nocase(intrigue_session.pending_contract.victim, current_player.game_name)) continue;
        thug_record& t = intrigue_session.pending_contract;
        if (t.kind == 'c' || (t.kind == 't' && t.band_size >= 1 && t.band_size <= 15))
            intrigue_session.contract_state = 1;
        else
            t.band_size = -1;
        current_player.flags |= t.kind == 't' ? FLAG_HIGHWAYMEN_HIRED : FLAG_CUTPURSE_HIRED;
        break;
    }
    std::fclose(f);
}
