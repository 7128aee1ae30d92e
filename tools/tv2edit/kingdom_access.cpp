// kingdom_access.cpp: how every command that changes a kingdom comes to it:
// into its folder, under its lock, read as the door reads it, and written back
// through the door's own save after the load's own judgement of what is new.
#include "tv2edit.h"

#include "league/league.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "term/kit.h"
#include "term/letters.h"
#include "term/term.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/kingdom_check.h"
#include "world/players.h"
#include "world/world_files.h"

#include <cstdio>
#include <cstring>

// Brings a command into a kingdom and its changes back to disk. open_kingdom enters the folder,
// takes the lock, sets today and seats the nobles in the shared players and current_player;
// commands then edit those records in memory, and save_kingdom judges them before save_world
// writes. Faults are told on stderr, and the int results serve as exit statuses.
int tool_fault(const std::string& why) {
    std::fprintf(stderr, "tv2edit: %s\n", why.c_str());
    return 1;
}

// The move comes before the test for tv2/, so a false result can leave the process in another
// folder. Relative paths from the command line must be resolved before this call.
bool enter_kingdom(const std::string& dir) {
    if (platform_change_dir(dir) && platform_is_dir("tv2")) return true;
    std::fprintf(stderr, "tv2edit: %s holds no kingdom (no tv2/ folder)\n", dir.c_str());
    return false;
}

// Sorts the arguments from index first on into option fields and, in their order, words. On false
// the reason is already printed and some fields may be set.
bool tool_options::read(int argc, char** argv, int first) {
    std::vector<std::string> given;
    for (int i = first; i < argc; ++i) {
        std::string word = argv[i];
        if (word.rfind("--", 0) == 0) {
            // The same option twice is a slip, not a choice of the last one.
            for (const std::string& g : given)
                if (g == word) {
                    std::fprintf(stderr, "tv2edit: %s is given twice\n", word.c_str());
                    return false;
                }
            given.push_back(word);
        }
        if (word == "--force") {
            force = true;
        } else if (word == "--dry-run") {
            dry_run = true;
        } else if (word == "--every-call") {
            every_call = true;
        } else if ((word == "--wait" || word == "--idle") && i + 1 < argc) {
            // Taking the value with ++i keeps it out of words: for --wait 600 at index 3, the loop
            // goes on at 5. A negative result marks a refused value, so 0 stays usable.
            long value = whole_number(argv[++i], 0, word == "--wait" ? 86400 : 36500);
            if (value < 0) {
                std::fprintf(stderr, "tv2edit: %s takes a whole number of %s\n", word.c_str(),
                             word == "--wait" ? "seconds, 0 to 86400" : "days, 0 to 36500");
                return false;
            }
            (word == "--wait" ? wait_s : idle_days) = value;
        } else if (word.rfind("--", 0) == 0) {
            std::fprintf(stderr, "tv2edit: unknown option '%s' (tv2edit --help lists what it takes)\n", word.c_str());
            return false;
        } else {
            words.push_back(word);
        }
    }
    return true;
}

int open_kingdom(const std::string& dir, long wait_s, bool read_it) {
    if (!enter_kingdom(dir)) return 1;
    // The lock counts milliseconds: the longest wait read accepts, 86400 seconds, gives 86400000,
    // which fits a 32-bit int.
    if (!platform_lock_for_life(DATA_DIR, int(wait_s * 1000))) {
        std::fprintf(stderr,
                     "tv2edit: a caller is in the kingdom, or another tv2edit works on it (waited %ld seconds); "
                     "nothing was done\n",
                     wait_s);
        return 3;
    }
    // Set after the wait, which may run past midnight.
    std::strcpy(today, system_date_string().c_str());
    if (!read_it) return 0;
    std::vector<player_record> nobles;
    std::string why;
    if (!read_kingdom(nobles, why)) return tool_fault(why);
    seat_nobles(nobles);
    return 0;
}

// Returns the first fault, users before counties, or an empty string. It writes nothing, so
// callers can refuse a change while the files are untouched.
std::string world_fault() {
    std::string users = users_file_bytes();
    for (const users_finding& f : users_findings(users)) return std::string(DATA_DIR) + "users.tvl " + f.text;
    std::string map = counties_fault(counties_file_bytes());
    return map.empty() ? "" : std::string(DATA_DIR) + "counties.tvl " + map;
}

int save_kingdom() {
    std::string fault = world_fault();
    if (!fault.empty()) return tool_fault(fault + "; nothing was written");
    if (!save_world()) return tool_fault("the kingdom could not be saved (the log line above says why); its files are as they were");
    return 0;
}

// The last noble sits in current_player, not in players: with player_count 3 the result is
// players[0], players[1] and current_player.
std::vector<player_record*> all_nobles() {
    std::vector<player_record*> out;
    for (int i = 0; i + 1 < player_count; ++i) out.push_back(&players[i]);
    if (player_count > 0) out.push_back(&current_player);
    return out;
}

// A noble whose several names match still counts once. Null means none or more than one matched,
// and the message is already printed.
player_record* noble_named(const std::string& name) {
    std::vector<player_record*> found;
    for (player_record* p : all_nobles())
        if (equal_nocase(p->game_name, name.c_str()) || equal_nocase(p->bbs_name, name.c_str()) ||
            equal_nocase(player_title(*p).text, name.c_str()))
            found.push_back(p);
    if (found.size() == 1) return found[0];
    if (found.empty())
        std::fprintf(stderr, "tv2edit: no noble is called %s (tv2edit players lists them)\n",
                     readable_name(name.c_str(), false).c_str());
    else
        std::fprintf(stderr, "tv2edit: %s names more than one noble; give the other name of the one meant\n",
                     readable_name(name.c_str(), false).c_str());
    return nullptr;
}

// Compares addresses, so gone must point at a seated record. Reseating shifts the rest: pointers
// taken earlier may then show another noble.
void remove_noble(const player_record* gone) {
    std::vector<player_record> kept;
    for (player_record* p : all_nobles())
        if (p != gone) kept.push_back(*p);
    for (player_record& p : players) p = player_record{};
    current_player = player_record{};
    seat_nobles(kept);
}
