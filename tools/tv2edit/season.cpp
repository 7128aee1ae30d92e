// season.cpp: tv2edit season and bulletins: the season's last standings put in
// the hall of fame and a new kingdom laid out keeping the sysop's own files;
// the bulletins written as the end of a call writes them.
#include "tv2edit.h"

#include "platform/files.h"
#include "platform/folders.h"
#include "term/term.h"
#include "world/calendar.h"
#include "world/fame.h"
#include "world/monarchs.h"
#include "world/players.h"
#include "world/rankings.h"
#include "world/world_files.h"

#include <cstdio>
#include <cstring>

namespace {

const char* const PLACEHOLDER = "Arthur the Impotent";

std::vector<fame_ruler> rulers_roll() {
    std::vector<fame_ruler> out;
    std::FILE* f = std::fopen((std::string(DATA_DIR) + "monarchs.tvl").c_str(), "rb");
    if (!f) return out;
    monarch_record m{};
    while (read_monarch_record(f, m)) {
        if (!out.empty()) out.back().days = int16_t(day_number(m.crowned_on) - day_number(out.back().crowned_on.c_str()));
        out.push_back({m.monarch_name_field, m.crowned_on, 0});
    }
    std::fclose(f);
    if (!out.empty()) out.back().days = int16_t(day_number(today) - day_number(out.back().crowned_on.c_str()));
    return out;
}

// The season as it ends: the pecking order, the rulers' roll, the day.
fame_season season_ending(int number) {
    fame_season s;
    s.number = number;
    s.ended_on = today;
    if (monarch != MONARCH_NONE && std::strcmp(the_monarch().game_name, PLACEHOLDER) != 0)
        s.monarch = player_title(the_monarch()).text;
    player_record* order[MAX_PLAYERS + 1];
    rank_stats stats[MAX_PLAYERS + 1];
    int n = pecking_order(order, stats);
    for (int i = 0; i < n; ++i)
        s.nobles.push_back({player_title(*order[i]).text, long(stats[i].worth), stats[i].cities, order[i]->knights});
    s.rulers = rulers_roll();
    return s;
}

// The hall as the BBS shows it, the newest season first, each season's top ten.
void fame_bulletins(const std::vector<fame_season>& hall) {
    std::string plain = "\n\n                           TORVASKEN HALL OF FAME\n";
    std::string ansi = "\n\n\033[0;1;31;40m                           TORVASKEN HALL OF FAME\n";
    for (size_t k = hall.size(); k-- > 0;) {
        const fame_season& s = hall[k];
        char line[160];
        std::snprintf(line, sizeof line, "\nSeason %d, ended %s%s%s\n", s.number, s.ended_on.c_str(),
                      s.monarch.empty() ? "" : ", in the reign of ", s.monarch.c_str());
        plain += line;
        ansi += std::string("\033[0;1;34;40m") + line + "\033[0;1;33;40m";
        for (size_t i = 0; i < s.nobles.size() && i < 10; ++i) {
            const fame_noble& n = s.nobles[i];
            std::snprintf(line, sizeof line, "  %2zu. %-36.36s %10ld gold  %3d fiefs  %5d knights\n", i + 1,
                          n.title.c_str(), n.worth, n.fiefs, n.knights);
            plain += line;
            ansi += line;
        }
        std::string rulers;
        for (const fame_ruler& r : s.rulers)
            if (r.name != std::string("King ") + PLACEHOLDER)
                rulers += (rulers.empty() ? "" : ", ") + r.name + " (" + std::to_string(r.days) + " days)";
        if (!rulers.empty()) {
            plain += "  Rulers of Camelot: " + rulers + "\n";
            ansi += "\033[0;36;40m  Rulers of Camelot: " + rulers + "\n";
        }
    }
    write_bulletin("tv2fame.txt", plain);
    write_bulletin("tv2fame.ans", ansi + "\033[0m\n");
}

// Appends the season whole, on a line of its own even after a torn append.
bool append_to_hall(const fame_season& s, std::string& why) {
    std::string path = std::string(DATA_DIR) + FAME_FILE, there;
    std::string block = fame_block(s);
    if (platform_read_file(path, there) && !there.empty() && there.back() != '\n') block = "\n" + block;
    return platform_append_durable(path, block, &why);
}

int write_bulletins_now() {
    return ranking_bulletins() ? 0 : tool_fault("the bulletins tv2stats.ans and tv2stats.txt could not be written");
}

}  // namespace

int season_command(int argc, char** argv) {
    tool_options opt;
    if (!opt.read(argc, argv, 2)) return 2;
    if (opt.words.size() != 1) {
        std::fputs("usage: tv2edit season DIR [--wait SECONDS]\n", stderr);
        return 2;
    }
    if (int status = open_kingdom(opt.words[0], opt.wait_s, false)) return status;
    // The season that ends is written down before anything else is: a run cut
    // off part way leaves it, and the next run finishes that season, whatever
    // of the new kingdom was laid out, and puts it in the hall once.
    std::string marked = std::string(DATA_DIR) + SEASON_MARK, text, why;
    std::vector<fame_season> hall = read_fame(), cut_off;
    if (platform_read_file(marked, text)) cut_off = parse_fame(text);
    fame_season ended;
    if (!cut_off.empty()) {
        ended = cut_off.back();
    } else {
        std::vector<player_record> nobles;
        if (!read_kingdom(nobles, why)) return tool_fault(why);
        seat_nobles(nobles);
        ended = season_ending(hall.empty() ? 1 : hall.back().number + 1);
        if (!platform_write_durable(marked, fame_block(ended), &why))
            return tool_fault(marked + " could not be written (" + why + "); the season goes on as it was");
        platform_crash_point("season-marked");
    }
    bool in_hall = false;
    for (const fame_season& s : hall) in_hall = in_hall || s.number == ended.number;
    if (!in_hall && !append_to_hall(ended, why))
        return tool_fault(std::string(DATA_DIR) + FAME_FILE + " could not be written (" + why +
                          "); run tv2edit season again to end the season");
    platform_crash_point("season-in-hall");
    // The season's course goes with it into the past, beside the new one.
    std::string course = std::string(DATA_DIR) + "history.txt";
    std::string kept = std::string(DATA_DIR) + "history-" + std::to_string(ended.number) + ".txt";
    if (platform_file_exists(course) && !platform_file_exists(kept) && !platform_rename(course, kept, &why))
        return tool_fault(course + " could not be kept as " + kept + " (" + why + "); run tv2edit season again");
    fame_bulletins(read_fame());
    std::string day = today;   // the placeholder's own day is laid out with him
    reset_world();
    if (lay_out_kingdom(DATA_DIR, true) != 0) return 1;
    std::snprintf(today, sizeof today, "%s", day.c_str());
    reset_world();
    std::vector<player_record> nobles;
    if (!read_kingdom(nobles, why)) return tool_fault(why);
    seat_nobles(nobles);
    if (int status = write_bulletins_now()) return status;
    if (!platform_remove(marked)) return tool_fault(marked + " could not be removed; run tv2edit season again");
    std::printf("Season %d is in the hall of fame (tv2fame.txt, tv2fame.ans); a new season begins.\n", ended.number);
    return 0;
}

int bulletins_command(int argc, char** argv) {
    tool_options opt;
    if (!opt.read(argc, argv, 2)) return 2;
    if (opt.words.size() != 1) {
        std::fputs("usage: tv2edit bulletins DIR [--wait SECONDS]\n", stderr);
        return 2;
    }
    if (int status = open_kingdom(opt.words[0], opt.wait_s, true)) return status;
    if (int status = write_bulletins_now()) return status;
    std::printf("Wrote tv2stats.ans and tv2stats.txt.\n");
    return 0;
}
