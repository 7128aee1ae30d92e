// main.cpp: tv2edit's command line: new, check, dump and league, the help and
// the version.
#include "tv2edit.h"

#include "call/call.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Picks the command from the first argument and turns its result into the exit status. main tries
// help and version first, then the table of kingdom commands, which receive the arguments
// untouched, and only then screens options for new, league, check and dump. That order matters:
// refused_option would turn away options such as --idle before purge could read them. Help that
// was asked for goes to stdout; a wrong command line gets its message on stderr and status 2.
const char* const USAGE =
    "usage: tv2edit new DIR [--force]        lay out the shipped kingdom in DIR/tv2/\n"
    "       tv2edit check DIR [--as USER]    check every data file of DIR/tv2/, and\n"
    "                      that USER (else DIR's owner) may write them\n"
    "       tv2edit dump KIND DIR            list a file's records, KIND one of users\n"
    "                      counties messages thugs docket judgment penalties monarchs\n"
    "       tv2edit players DIR | player DIR NAME [FIELD=VALUE ...]\n"
    "       tv2edit delete DIR NAME | crown DIR NAME\n"
    "       tv2edit purge DIR --idle DAYS [--dry-run]\n"
    "       tv2edit season DIR | bulletins DIR\n"
    "       tv2edit map DIR FILE [--force] | questions DIR FILE\n"
    "       tv2edit league init|keygen|export|import DIR [options]\n"
    "       tv2edit web DIR OUT [--every-call]   the kingdom's web page into OUT\n"
    "       tv2edit --help [COMMAND] | --version   (more in man tv2edit)\n"
    "Commands that change a kingdom wait --wait SECONDS for a caller to leave (0).\n"
    "Exit status: 0 done, 1 a fault, nothing written; 2 usage; 3 a caller plays.\n";

// One command told whole, with an example: tv2edit --help COMMAND.
struct command_help {
    // Compared with strcmp, so it must equal the word typed after --help, case included.
    const char* name;
    // Printed with fputs, which adds no line break, so each text ends with its own.
    const char* text;
};
// Neighbouring string literals join into one text, and the comma after the name is what parts the
// two fields. Some facts here are also set in code, such as the hour that league export and import
// wait (3600 seconds in league_run); change both together.
const command_help COMMAND_HELP[] = {
    {"league", "tv2edit league init DIR --league N --board N --name NAME --address Z:N/N\n"
               "                   --inbound PATH --outbound PATH [--notices-at-login N]\n"
               "                   [--pigeons-per-noble N] [--force]\n"
               "  writes DIR/tv2/league.cfg for this board; --force rewrites the settings\n"
               "  named and keeps the roster and this board's key\n"
               "tv2edit league keygen DIR [--force]\n"
               "  makes this board's signing key pair\n"
               "tv2edit league export DIR [--wait SECONDS]\n"
               "tv2edit league import DIR [--wait SECONDS]\n"
               "  the nightly packets out and in (waiting an hour for a caller by default);\n"
               "  status 1 when anything could not be sent or applied (the cause on stderr)\n"
               "  example: tv2edit league export /bbs/doors/tv2 --wait 600\n"},
    {"players", "tv2edit players DIR [--wait SECONDS]\n"
                "  One line a noble: number (* the monarch), title and name, BBS name, square,\n"
                "  knights, gold, vault, last call.\n"
                "  example: tv2edit players /bbs/doors/tv2\n"},
    {"player", "tv2edit player DIR NAME [FIELD=VALUE ...] [--wait SECONDS]\n"
               "  NAME is the noble's kingdom name, BBS name or title, in any case. Without\n"
               "  edits every field is shown as FIELD=VALUE; with them those fields are set\n"
               "  (gold vault knights potions good_deeds location sex moves_used jousts_used\n"
               "  joust_losses last_date day_mark game_name ansi narrow expert confined\n"
               "  banished ...). A value the door would refuse (no square, a negative count,\n"
               "  a second crown) is named, and nothing is written (status 1).\n"
               "  example: tv2edit player . \"Jane Roe\" gold=500 location=M5\n"},
    {"delete", "tv2edit delete DIR NAME [--wait SECONDS]\n"
               "  Removes the noble with his contracts (on him or hired by him), his court\n"
               "  cases and judgments, the fines and sentences he owes and the pigeons\n"
               "  waiting for him; his cities stand without a lord. Never the monarch:\n"
               "  crown another first.\n"
               "  example: tv2edit delete . \"Test Knight\"\n"},
    {"purge", "tv2edit purge DIR --idle DAYS [--dry-run] [--wait SECONDS]\n"
              "  Deletes, as delete does, every noble whose last call is DAYS days ago or\n"
              "  more, never the monarch, and names each; --dry-run only names them.\n"
              "  example: tv2edit purge . --idle 60 --dry-run\n"},
    {"crown", "tv2edit crown DIR NAME [--wait SECONDS]\n"
              "  Passes the crown to NAME: Camelot is held in his name, the rulers' roll\n"
              "  gains him, all sentences of confinement and banishment are lifted.\n"
              "  example: tv2edit crown . \"Bors\"\n"},
    {"season", "tv2edit season DIR [--wait SECONDS]\n"
               "  Ends the season: its pecking order, rulers and date go to the hall of fame\n"
               "  (tv2/fame.tsv, shown as tv2fame.txt and tv2fame.ans); a new kingdom is laid\n"
               "  out keeping every text file changed from the shipped one, the map of\n"
               "  tv2edit map, the league's settings and keys; the bulletins are rewritten.\n"
               "  example: tv2edit season /bbs/doors/tv2\n"},
    {"bulletins", "tv2edit bulletins DIR [--wait SECONDS]\n"
                  "  Writes tv2stats.ans and tv2stats.txt now, as the end of a call does.\n"
                  "  example: tv2edit bulletins .\n"},
    {"check", "tv2edit check DIR [--as USER]\n"
              "  Reads every data file of DIR/tv2/ as the door does and names the first fault\n"
              "  of each; then the first folder or file of the kingdom USER could not write.\n"
              "  USER is the one the BBS runs its doors as (without --as, DIR's owner): the\n"
              "  door and tv2edit must run as the same user, or the kingdom is closed.\n"
              "  example: tv2edit check /bbs/doors/torvasken --as bbs\n"},
    {"map", "tv2edit map DIR FILE [--force] [--wait SECONDS]\n"
            "  A new map from FILE, written as data/map/kingdom.txt is (docs/kingdom.md),\n"
            "  checked as the build checks it; cities that stay cities keep their lords.\n"
            "  Refused while a noble stands away from Camelot on a square whose kind the\n"
            "  new map changes; --force moves such nobles to Camelot. Later seasons keep it.\n"
            "  example: tv2edit map . mymap.txt\n"},
    {"web", "tv2edit web DIR OUT [--every-call] [--wait SECONDS]\n"
            "  Writes the kingdom's chronicle for the board's web site into the folder OUT:\n"
            "  index.html with map.svg and season.svg beside it, and kingdom.json\n"
            "  (docs/web.md). Only what the game makes public is in it. --every-call\n"
            "  also writes tv2/web.cfg, so that the end of every call writes it anew.\n"
            "  example: tv2edit web /bbs/doors/tv2 /var/www/html/kingdom --every-call\n"},
    {"questions", "tv2edit questions DIR FILE [--wait SECONDS]\n"
                  "  The wizard's questions from FILE, written as data/question/questions.txt\n"
                  "  is (a question, a bar, an answer), checked as the build checks it.\n"
                  "  example: tv2edit questions . riddles.txt\n"},
};

// Returns the exit status: 0 when the text was printed, 1 when stdout could not take it, 2 for a
// command without an entry in COMMAND_HELP.
int help(const char* command) {
    // fputs gives a negative number on failure, so the comparison itself yields 1 for a fault and
    // 0 for success.
    if (!command) return std::fputs(USAGE, stdout) < 0;
    for (const command_help& h : COMMAND_HELP)
        if (std::strcmp(command, h.name) == 0) return std::fputs(h.text, stdout) < 0;
    std::fprintf(stderr, "tv2edit: no command %s (tv2edit --help lists them)\n", command);
    return 2;
}

// Returns 2 so that main can end with it directly; stderr keeps the text out of output that is
// piped on.
int usage() {
    std::fputs(USAGE, stderr);
    return 2;
}

// An option the tool does not know is named, never taken for a directory.
int unknown_option(const char* option) {
    std::fprintf(stderr, "tv2edit: unknown option '%s' (tv2edit --help lists what it takes)\n",
                 option);
    // Must stay nonzero: refused_option passes it on, and main takes 0 to mean that nothing was
    // refused.
    return 2;
}

// new, check and dump take no option but new's --force and check's --as; the
// league's commands read their own.
int refused_option(int argc, char** argv) {
    // Starting at 1 also catches an unknown option standing where the command belongs. With no
    // arguments the loop never runs, so argv[1] is not read.
    for (int i = 1; i < argc; ++i) {
        if (i > 1 && std::strcmp(argv[1], "league") == 0) return 0;
        // --force passes here for every command, not just new. For check DIR --force the refusal
        // comes later: its four arguments match neither form of check, and main falls through to
        // usage.
        bool known = std::strcmp(argv[i], "--force") == 0 ||
                     (std::strcmp(argv[1], "check") == 0 && std::strcmp(argv[i], "--as") == 0);
        // A single dash is enough, so a folder named -old is taken for an option; written ./-old
        // it passes.
        if (argv[i][0] == '-' && !known) return unknown_option(argv[i]);
    }
    return 0;
}

}  // namespace

// Each branch returns its command's status, and whatever matches no branch ends in usage.
int main(int argc, char** argv) {
    // What the kingdom's own code logs (a save finished, a record mended) is for the sysop here.
    log_to_stderr_as("tv2edit");
    // Stands before the argument count is tested, since --help alone makes argc only 2.
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
        return help(argc >= 3 ? argv[2] : nullptr);
    // printf returns the number of characters written, or a negative number on failure, so this
    // gives 0 or 1.
    if (argc >= 2 && std::strcmp(argv[1], "--version") == 0)
        return std::printf("tv2edit (Torvasken! II) %s\n", DOOR_VERSION) < 0;
    if (argc >= 2) {
        // The kingdom's own commands read their options themselves.
        static const struct {
            const char* name;
            // Takes the whole command line, so the program's name is still argv[0] and the command
            // argv[1]; the player commands start reading their words at index 2.
            int (*run)(int, char**);
        } commands[] = {
            {"players", players_command},     {"player", player_command},   {"delete", delete_command},
            {"purge", purge_command},         {"crown", crown_command},     {"season", season_command},
            {"bulletins", bulletins_command}, {"map", map_command},         {"questions", questions_command},
            {"web", web_command},
        };
        // The match is exact, and the command's status is returned unchanged. A new command of
        // this kind needs a row in the table, and an entry in COMMAND_HELP for --help to find it.
        for (const auto& c : commands)
            if (std::strcmp(argv[1], c.name) == 0) return c.run(argc, argv);
    }
    // Runs before the count is tested, so a lone unknown option is named instead of getting the
    // general usage text.
    if (int refused = refused_option(argc, argv)) return refused;
    // Every command left needs at least one word after its name; past this point argv[1] and
    // argv[2] both exist.
    if (argc < 3) return usage();
    std::string command = argv[1];
    // --force may stand on either side of the folder: new --force k and new k --force both give
    // dir k. A second folder ends in usage.
    if (command == "new") {
        bool force = false;
        std::string dir;
        for (int i = 2; i < argc; ++i) {
            if (std::strcmp(argv[i], "--force") == 0)
                force = true;
            else if (dir.empty())
                dir = argv[i];
            else
                return usage();
        }
        // new --force has three arguments and passes the count above, yet names no folder.
        if (dir.empty()) return usage();
        return new_kingdom(dir, force);
    }
    if (command == "league") {
        int status = league_command(argc, argv);
        // league_command returns 2 for a wrong command line, sometimes after naming the bad option
        // itself; the usage text then follows. Its other statuses pass through, such as 3 when the
        // kingdom stayed in use.
        return status == 2 ? usage() : status;
    }
    if (command == "check" && argc == 3) return check_kingdom(argv[2]);
    // The count is exact and --as must follow the folder: check DIR --as USER makes five arguments
    // with the program's name.
    if (command == "check" && argc == 5 && std::strcmp(argv[3], "--as") == 0) return check_kingdom(argv[2], argv[4]);
    if (command == "dump" && argc == 4) return dump_file(argv[2], argv[3]);
    // Reached by an unknown command, and by check or dump with the wrong number of words.
    return usage();
}
