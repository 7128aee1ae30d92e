// league_commands.cpp: tv2edit league: the settings file laid out, this board's
// key pair made, and the nightly export and import run under the kingdom's lock.
#include "tv2edit.h"

#include "league/league.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "term/kit.h"
#include "term/term.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/record_file.h"
#include "world/players.h"
#include "world/rankings.h"
#include "world/world_files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// Returns 1 so that a caller can report and leave in one statement.
int fail(const std::string& why) {
    std::fprintf(stderr, "tv2edit: %s\n", why.c_str());
    return 1;
}

// The options each command takes; `flag` ones take no value.
struct option_kind {
    const char* command;
    const char* name;
    bool        flag;
};
const option_kind OPTIONS[] = {
    {"init", "league", false},   {"init", "board", false},    {"init", "name", false},
    {"init", "address", false},  {"init", "inbound", false},  {"init", "outbound", false},
    {"init", "notices-at-login", false}, {"init", "pigeons-per-noble", false}, {"init", "force", true},
    {"keygen", "force", true},   {"export", "wait", false},   {"import", "wait", false},
};

// --name VALUE pairs after the folder; a word that is none of the command's
// options is named and refused (status 2).
bool options(const std::string& command, int argc, char** argv, int first, std::map<std::string, std::string>& out) {
    for (int i = first; i < argc; ++i) {
        std::string word = argv[i];
        const option_kind* kind = nullptr;
        for (const option_kind& o : OPTIONS)
            if (command == o.command && word == std::string("--") + o.name) kind = &o;
        if (!kind) {
            std::fprintf(stderr, "tv2edit: league %s takes no option '%s'\n", command.c_str(), word.c_str());
            return false;
        }
        if (!kind->flag && i + 1 >= argc) {
            std::fprintf(stderr, "tv2edit: %s needs a value\n", word.c_str());
            return false;
        }
        out[kind->name] = kind->flag ? "1" : argv[++i];
    }
    return true;
}

// One option's value checked as the settings file's reader would: the fault
// named by the option, never by a line of a file the sysop did not write.
bool number_option(std::map<std::string, std::string>& opt, const char* name, long high, int& into, std::string& why) {
    if (!opt.count(name)) return true;
    long v = whole_number(opt[name], std::string(name) == "league" || std::string(name) == "board" ? 1 : 0, high);
    if (v < 0) why = std::string("--") + name + " takes a whole number up to " + std::to_string(high);
    else into = int(v);
    return v >= 0;
}

// init writes the settings, or with --force rewrites those named and keeps
// the rest: the roster, this board's key, the other settings. Nothing is
// written unless the result reads back sound; a failure leaves the old file.
int league_init(std::map<std::string, std::string>& opt) {
    league_config cfg;
    std::string why;
    bool had = league_configured();
    if (had && !opt.count("force"))
        return fail(LEAGUE_CONFIG + " is already there (--force rewrites the settings named and keeps the rest)");
    if (had && !read_league_config(LEAGUE_CONFIG, cfg, why))
        return fail(why + " (mend it by hand: --force keeps the roster, so it must be read)");
    if (!had)
        for (const char* needed : {"league", "board", "name", "address", "inbound", "outbound"})
            if (!opt.count(needed)) return fail(std::string("league init needs --") + needed);
    int board = cfg.board;
    if (!number_option(opt, "league", 32767, cfg.league, why) || !number_option(opt, "board", 32767, board, why) ||
        !number_option(opt, "notices-at-login", LEAGUE_SETTING_MAX, cfg.notices_at_login, why) ||
        !number_option(opt, "pigeons-per-noble", LEAGUE_SETTING_MAX, cfg.pigeons_per_noble, why))
        return fail(why);
    if (opt.count("inbound")) cfg.inbound = opt["inbound"];
    if (opt.count("outbound")) cfg.outbound = opt["outbound"];
    // This board's roster line: renumbered, readdressed or renamed, its key kept.
    league_member me;
    if (const league_member* old = league_member_of(cfg, cfg.board)) me = *old;
    else me.public_key = "-";
    auto mine = std::find_if(cfg.roster.begin(), cfg.roster.end(), [&](const league_member& m) { return m.board == cfg.board; });
    if (mine != cfg.roster.end()) cfg.roster.erase(mine);
    me.board = cfg.board = board;
    if (opt.count("address")) me.address = opt["address"];
    if (opt.count("name")) me.name = opt["name"];
    if (league_member_of(cfg, me.board)) return fail("--board " + std::to_string(me.board) + " is another board's on the roster");
    cfg.roster.insert(cfg.roster.begin(), me);
    std::string text = league_config_text(cfg);
    // Read back with the door's own reader before anything is written.
    std::string trial = LEAGUE_DIR + "league.cfg.trial";
    league_config back;
    if (!platform_make_dir(LEAGUE_DIR) || !replace_file(trial, text, &why))
        return fail("cannot write " + trial + ": " + why);
    bool sound = read_league_config(trial, back, why);
    platform_remove(trial);
    if (!sound) {
        // The fault as an option: the reader names a line of the trial file.
        std::string fault = why.substr(why.find(": ") + 2);
        const std::pair<const char*, const char*> blame[] = {
            {"address", "address"}, {"name", "name"}, {"inbound", "inbound"}, {"outbound", "outbound"}};
        for (const auto& [word, option] : blame)
            if (opt.count(option) && fault.find(word) != std::string::npos)
                return fail("--" + std::string(option) + " '" + opt[option] + "': " + fault);
        return fail(fault);
    }
    if (!replace_file(LEAGUE_CONFIG, text, &why)) return fail("cannot write " + LEAGUE_CONFIG + ": " + why);
    if (had)
        std::printf("Rewrote %s; the roster and this board's key are kept.\n", LEAGUE_CONFIG.c_str());
    else
        std::printf("Wrote %s. Next: tv2edit league keygen, then send the coordinator this board's line.\n",
                    LEAGUE_CONFIG.c_str());
    return 0;
}

int league_keygen_command(std::map<std::string, std::string>& opt) {
    std::string public_hex, why;
    if (!league_keygen(opt.count("force") > 0, public_hex, why)) return fail(why);
    std::printf("Made this board's key pair; the secret half is %s (mode 0600).\n", LEAGUE_SECRET_KEY.c_str());
    league_config cfg;
    if (league_configured() && read_league_config(LEAGUE_CONFIG, cfg, why)) {
        for (league_member& m : cfg.roster)
            if (m.board == cfg.board) {
                m.public_key = public_hex;
                std::printf("member %d %s %s %s\n", m.board, m.address.c_str(), m.public_key.c_str(), m.name.c_str());
            }
        if (!replace_file(LEAGUE_CONFIG, league_config_text(cfg), &why))
            return fail("cannot write " + LEAGUE_CONFIG + ": " + why);
        std::printf("That line is on this board's roster now; the coordinator adds it to everyone's.\n");
    } else {
        std::printf("public key %s\n", public_hex.c_str());
    }
    return 0;
}

// Export and import wait for a caller who holds the kingdom to leave.
int league_run(const std::string& command, std::map<std::string, std::string>& opt) {
    league_config cfg;
    std::string why;
    if (!read_league_config(LEAGUE_CONFIG, cfg, why)) return fail(why);
    long wait_s = opt.count("wait") ? whole_number(opt["wait"], 0, 86400) : 3600;
    if (wait_s < 0) return fail("--wait takes seconds, 0 to 86400");
    if (!platform_lock_for_life(DATA_DIR, int(wait_s * 1000))) {
        std::fprintf(stderr, "tv2edit: the kingdom stayed in use for %ld seconds; nothing was done\n", wait_s);
        return 3;
    }
    std::strcpy(today, system_date_string().c_str());
    if (command == "export") {
        if (!league_export(cfg, why)) return fail("league export: " + why);
        int boards = int(cfg.roster.size()) - 1;
        std::printf("Packets for %d board%s are with the mailer.\n", boards, boards == 1 ? "" : "s");
        return 0;
    }
    bool fault = false;
    int applied = league_import(cfg, &fault);
    std::printf("%d league packets applied.\n", applied);
    // A packet rightly refused is no fault; one that could not be applied or
    // set aside is, and the log says which.
    if (fault) return fail("league import: not everything waiting could be applied (see " + league_file("league.log") + ")");
    return 0;
}

}  // namespace

int league_command(int argc, char** argv) {
    if (argc < 4) return 2;
    std::string command = argv[2];
    std::map<std::string, std::string> opt;
    if (command != "init" && command != "keygen" && command != "export" && command != "import") return 2;
    if (!options(command, argc, argv, 4, opt)) return 2;
    // Folders are named from where the sysop stands, not from inside the kingdom.
    for (const char* folder : {"inbound", "outbound"})
        if (opt.count(folder)) opt[folder] = platform_absolute_path(opt[folder]);
    if (!enter_kingdom(argv[3])) return 1;
    if (command == "init") return league_init(opt);
    if (command == "keygen") return league_keygen_command(opt);
    return league_run(command, opt);
}
