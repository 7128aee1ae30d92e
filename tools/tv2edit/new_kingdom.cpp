// new_kingdom.cpp: tv2edit new: the shipped kingdom laid out in DIR/tv2/: the
// map, the placeholder king, the wizard's questions, the jousts, the texts.
#include "tv2edit.h"

#include "platform/files.h"
#include "platform/folders.h"
#include "world/calendar.h"
#include "world/players.h"
#include "world/world_files.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The files of a kingdom in play: a new kingdom starts without any of them.
const char* const PLAYED_FILES[] = {
    "users.bak", "counties.bak", "users.new", "counties.new", "messages.tvl", "thugs.tvl",
    "newthugs.tvl", "docket.tvl", "newdock.tvl", "judgment.tvl", "tempjudg.tvl", "penaltys.tvl",
    "penaltys.new", "monarchs.tvl", "bookings.tvl", "fines.tvl", "world.cmt", "world.cmt.new", "deleted.run",
    "history.txt", "history.txt.new"};

// The first monarch, whom the first conqueror or dragon-slayer overthrows. His
// last day lies in the past, so that the first caller turns the kingdom's day.
player_record placeholder_king() {
    std::strcpy(today, "1/1/91");
    player_record king;
    init_new_player(king, "Arthur the Impotent", "Arthur the Impotent", false, false, true);
    king.flags |= FLAG_MONARCH;
    king.knights = 50;
    king.gold = 1000;
    king.vault = 5000;
    return king;
}

bool write_file(const std::string& path, const std::string& bytes) {
    std::string why;
    if (platform_write_durable(path, bytes, &why)) return true;
    std::fprintf(stderr, "tv2edit: cannot write %s: %s\n", path.c_str(), why.c_str());
    return false;
}

// A text file of the kingdom: as shipped, or, when the sysop changed it and
// the season keeps it, as he left it.
bool text_file(const std::string& path, const std::string& shipped, bool keep_changed) {
    std::string there;
    if (keep_changed && platform_read_file(path, there) && there != shipped) return true;
    return write_file(path, shipped);
}

}  // namespace

int lay_out_kingdom(const std::string& tv2, bool keep_changed) {
    std::string source, why;
    std::string map_name = tv2 + SYSOP_MAP;
    bool own_map = keep_changed && platform_read_file(map_name, source);
    if (own_map ? !build_map(source, why, map_name) : !embedded_text("map/kingdom.txt", source) || !build_map(source, why)) {
        std::fprintf(stderr, "tv2edit: %s\n", why.empty() ? "no map source was built in" : why.c_str());
        return 1;
    }
    std::string questions;
    if (!embedded_text("question/questions.txt", source) || !build_questions(source, questions, why)) {
        std::fprintf(stderr, "tv2edit: %s\n", why.empty() ? "no questions were built in" : why.c_str());
        return 1;
    }

    std::error_code ec;
    for (const char* name : PLAYED_FILES) fs::remove(tv2 + name, ec);
    if (!keep_changed) fs::remove(tv2 + SYSOP_MAP, ec);   // the shipped kingdom is the shipped map
    bool ok = true;
    // Every text file the game reads, as shipped.
    for (const std::string& path : embedded_under("tv2/")) {
        std::string bytes;
        embedded_text(path, bytes);
        ok = ok && text_file(tv2 + path.substr(4), bytes, keep_changed);
    }
    ok = ok && text_file(tv2 + "textmsg.tvl", assemble_messages("textmsg/"), keep_changed);
    ok = ok && text_file(tv2 + "textmsg1.tvl", assemble_messages("textmsg1/"), keep_changed);
    ok = ok && text_file(tv2 + "question.tvl", questions, keep_changed);
    platform_crash_point("layout-texts");

    std::string users;
    put_player(users, placeholder_king());
    ok = ok && write_file(tv2 + "users.tvl", users);
    // The map last: a kingdom without its counties file is never taken for whole.
    ok = ok && write_file(tv2 + "counties.tvl", counties_file_bytes());
    return ok ? 0 : 1;
}

int new_kingdom(const std::string& dir, bool force) {
    std::string tv2 = dir + "/tv2/";
    if (!force && (fs::exists(tv2 + "counties.tvl") || fs::exists(tv2 + "users.tvl"))) {
        std::fprintf(stderr,
                     "tv2edit: %s already holds a kingdom; give --force to replace it with a new one\n",
                     dir.c_str());
        return 1;
    }
    std::error_code ec;
    fs::create_directories(tv2, ec);
    if (ec) {
        std::fprintf(stderr, "tv2edit: cannot make %s: %s\n", tv2.c_str(), ec.message().c_str());
        return 1;
    }
    if (lay_out_kingdom(tv2, false) != 0) return 1;
    fs::remove(tv2 + SEASON_MARK, ec);   // a season cut off ends with the old kingdom
    std::printf("A new kingdom of Torvasken lies in %s\n", tv2.c_str());
    return 0;
}
