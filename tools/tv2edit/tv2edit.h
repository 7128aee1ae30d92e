// tv2edit.h: the sysop's kingdom tool: laying out the shipped kingdom, checking
// every data file of one, and listing a file's records as text.
#pragma once

#include "world/players.h"

#include <string>
#include <vector>

// The embedded file at `path` (relative to data/), or false when it is absent.
bool embedded_text(const std::string& path, std::string& out);
// Every embedded path under `folder` ("textmsg/"), in name order.
std::vector<std::string> embedded_under(const std::string& folder);

// Reads the map source (data/map/kingdom.txt) into `counties` and `cities`;
// false with the source's name, the line and the fault in `why` when it is unsound.
bool build_map(const std::string& source, std::string& why, const std::string& name = "data/map/kingdom.txt");
// The question file's bytes from its source (data/question/questions.txt).
bool build_questions(const std::string& source, std::string& bytes, std::string& why,
                     const std::string& name = "data/question/questions.txt");
// Lays out a new kingdom in `tv2` (ending in '/'): the map, the placeholder
// king, the questions and every text file, the files of a game in play
// removed. With keep_changed (a new season) a text file the sysop changed from
// the shipped one stays as he left it, and his map source tv2/map.txt (laid
// down by tv2edit map) is the map. 0, or 1 with the fault told.
int lay_out_kingdom(const std::string& tv2, bool keep_changed);
// The season being ended, as its block in the hall of fame, from before the
// hall is written until the new kingdom is laid out: a run cut off part way
// leaves it for the next run to finish.
constexpr const char* SEASON_MARK = "season.run";
// The sysop's own map source, kept for the seasons to come.
constexpr const char* SYSOP_MAP = "map.txt";
// A text message file assembled from the fragments under `folder`, in name order.
std::string assemble_messages(const std::string& folder);

// tv2edit new DIR [--force]; the exit status.
int new_kingdom(const std::string& dir, bool force);
// tv2edit check DIR; 0 only when every file is sound.
// `as`: the BBS's door user, who must be able to write every file the door
// saves; empty: the game directory's owner.
int check_kingdom(const std::string& dir, const std::string& as = "");
// tv2edit league init|keygen|export|import DIR [options]; the exit status,
// 2 for a command line it does not know.
int league_command(int argc, char** argv);
// tv2edit dump KIND DIR; the exit status.
int dump_file(const std::string& kind, const std::string& dir);

// The first fault of a text message file (keys shadowed, blocks not closed,
// long lines), or empty when it is sound.
std::string text_message_fault(const std::string& text);

// ---- the commands that change a kingdom (kingdom_access.cpp) ----------------

// The options the kingdom's commands take, and the other words in order.
struct tool_options {
    long wait_s = 0;        // --wait SECONDS: how long to wait for a caller to leave
    long idle_days = -1;    // --idle DAYS
    bool dry_run = false;   // --dry-run
    bool force = false;     // --force
    bool every_call = false;  // --every-call (web)
    std::vector<std::string> words;
    // False, with the fault on stderr, for an option it does not know.
    bool read(int argc, char** argv, int first);
};

// "tv2edit: why" on stderr; the status 1.
int tool_fault(const std::string& why);
// Into DIR: every path of the kingdom is relative to it. False, told, when it holds no tv2/.
bool enter_kingdom(const std::string& dir);
// Into DIR under the kingdom's lock (waiting up to wait_s for a caller to
// leave), today's date taken and, when read_it, the kingdom read as the door
// reads it and its nobles seated. 0, or the exit status (1 fault, 3 busy).
int open_kingdom(const std::string& dir, long wait_s, bool read_it);
// The first fault the door's load would find in the world as it would now be
// saved, naming file, record and field; "" when there is none.
std::string world_fault();
// The world saved through the door's own save once world_fault finds
// nothing; 0, or 1 with the fault told and nothing written.
int save_kingdom();
// Every noble, in the order the save writes them.
std::vector<player_record*> all_nobles();
// The one noble whose game name, BBS name or title is `name` in any case;
// nullptr, told on stderr, for none or more than one.
player_record* noble_named(const std::string& name);
// Takes a noble out of the players table (the rest keep their order).
void remove_noble(const player_record* gone);

// players / player / delete / purge / crown (player_commands.cpp), season and
// bulletins (season.cpp), map and questions (replace_sources.cpp): each takes
// argv from the command's name on; the exit status.
int players_command(int argc, char** argv);
int player_command(int argc, char** argv);
int delete_command(int argc, char** argv);
int purge_command(int argc, char** argv);
int crown_command(int argc, char** argv);
int season_command(int argc, char** argv);
int bulletins_command(int argc, char** argv);
int map_command(int argc, char** argv);
int questions_command(int argc, char** argv);
// tv2edit web DIR OUT [--every-call] (web_command.cpp): the kingdom's web chronicle.
int web_command(int argc, char** argv);
