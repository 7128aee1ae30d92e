// league_commands.cpp: tv2edit league: the settings file laid out, this board's
// key pair made, and the nightly export and import run under the kingdom's lock.
#include "tv2edit.h"

#include "league/league.h"
#include "platform/platform.h"
#include "term/kit.h"
#include "term/term.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/players.h"
#include "world/rankings.h"
#include "world/world_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

void echo_to_sysop(const char* line) { std::fprintf(stderr, "tv2edit: %s\n", line); }

int fail(const std::string& why) {
    std::fprintf(stderr, "tv2edit: %s\n", why.c_str());
    return 1;
}

// --name VALUE pairs after the folder; false on a word that is not one.
bool options(int argc, char** argv, int first, std::map<std::string, std::string>& out) {
    for (int i = first; i < argc; ++i) {
        std::string word = argv[i];
        if (word == "--force") {
            out["force"] = "1";
        } else if (word.rfind("--", 0) == 0 && i + 1 < argc) {
            out[word.substr(2)] = argv[++i];
        } else {
            return false;
        }
    }
    return true;
}

int league_init(std::map<std::string, std::string>& opt) {
    if (league_configured() && !opt.count("force"))
        return fail(std::string(LEAGUE_CONFIG) + " is already there (--force writes it anew)");
    for (const char* needed : {"league", "board", "name", "address", "inbound", "outbound"})
        if (!opt.count(needed)) return fail(std::string("league init needs --") + needed);
    league_config cfg;
    cfg.league = int(whole_number(opt["league"], 1, 32767));
    cfg.board = int(whole_number(opt["board"], 1, 32767));
    cfg.inbound = opt["inbound"];
    cfg.outbound = opt["outbound"];
    league_member me;
    me.board = cfg.board;
    me.address = opt["address"];
    me.public_key = "-";
    me.name = opt["name"];
    cfg.roster.push_back(me);
    std::string text = league_config_text(cfg), why;
    if (!platform_make_dir(LEAGUE_DIR) || !write_league_file(LEAGUE_CONFIG, text, why))
        return fail("cannot write " + std::string(LEAGUE_CONFIG) + ": " + why);
    // Read back with the door's own reader, so that a bad value is named now.
    if (!read_league_config(LEAGUE_CONFIG, cfg, why)) {
        platform_remove(LEAGUE_CONFIG);
        return fail(why);
    }
    std::printf("Wrote %s. Next: tv2edit league keygen, then send the coordinator this board's line.\n",
                LEAGUE_CONFIG);
    return 0;
}

int league_keygen_command(std::map<std::string, std::string>& opt) {
    std::string public_hex, why;
    if (!league_keygen(opt.count("force") > 0, public_hex, why)) return fail(why);
    std::printf("Made this board's key pair; the secret half is %s (mode 0600).\n", LEAGUE_SECRET_KEY);
    league_config cfg;
    if (league_configured() && read_league_config(LEAGUE_CONFIG, cfg, why)) {
        for (league_member& m : cfg.roster)
            if (m.board == cfg.board) {
                m.public_key = public_hex;
                std::printf("member %d %s %s %s\n", m.board, m.address.c_str(), m.public_key.c_str(), m.name.c_str());
            }
        if (!write_league_file(LEAGUE_CONFIG, league_config_text(cfg), why))
            return fail("cannot write " + std::string(LEAGUE_CONFIG) + ": " + why);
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
    league_echo = echo_to_sysop;
    if (command == "export") {
        if (!league_export(cfg, why)) return fail("league export: " + why);
        std::printf("Packets for %d boards are with the mailer.\n", int(cfg.roster.size()) - 1);
        return 0;
    }
    int applied = league_import(cfg);
    std::printf("%d league packets applied.\n", applied);
    return 0;
}

}  // namespace

// Into the kingdom's folder: every path of the league is relative to it.
bool enter_kingdom(const std::string& dir) {
    if (platform_change_dir(dir) && platform_is_dir("tv2")) return true;
    std::fprintf(stderr, "tv2edit: %s holds no kingdom (no tv2/ folder)\n", dir.c_str());
    return false;
}

int league_command(int argc, char** argv) {
    if (argc < 4) return 2;
    std::string command = argv[2];
    std::map<std::string, std::string> opt;
    if (!options(argc, argv, 4, opt)) return 2;
    // Folders are named from where the sysop stands, not from inside the kingdom.
    for (const char* folder : {"inbound", "outbound"})
        if (opt.count(folder)) opt[folder] = platform_absolute_path(opt[folder]);
    if (command != "init" && command != "keygen" && command != "export" && command != "import") return 2;
    if (!enter_kingdom(argv[3])) return 1;
    if (command == "init") return league_init(opt);
    if (command == "keygen") return league_keygen_command(opt);
    return league_run(command, opt);
}
