// league_post.cpp: the league at the start of a call, the pigeons queued for
// distant kingdoms, and the league's own log.
#include "league/league.h"

#include "door/door.h"
#include "platform/folders.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/players.h"
#include "world/rankings.h"
#include "world/record_file.h"
#include "world/record_io.h"
#include "world/world_files.h"

#include <cstdio>

void (*league_echo)(const char* line) = nullptr;

namespace {

league_config active;
bool is_active = false;

int find_board(const char* board) {
    const league_member* m = league_member_named(active, board);
    if (!m) return -1;
    return m->board == active.board ? 0 : m->board;
}

bool send_far(int board, const message_record& m) {
    outbox_pigeon p{board, m};
    if (!platform_make_dir(LEAGUE_DIR)) return false;
    return append_record(LEAGUE_OUTBOX, OUTBOX_RECORD_SIZE, outbox_bytes(p));
}

const distant_post league_post{find_board, send_far};

}  // namespace

void league_log(const std::string& line) {
    sysop_log(line.c_str());
    if (league_echo) league_echo(line.c_str());
    if (!platform_make_dir(LEAGUE_DIR)) return;
    std::FILE* f = std::fopen("tv2/league/league.log", "a");
    if (!f) return;
    std::fprintf(f, "%s %s\n", today, line.c_str());
    std::fclose(f);
}

std::string outbox_bytes(const outbox_pigeon& p) {
    std::string out;
    put_u16(out, uint16_t(p.board));
    return out + message_bytes(p.message);
}

std::vector<outbox_pigeon> outbox_from_bytes(const std::string& bytes) {
    std::vector<outbox_pigeon> out;
    for (size_t at = 0; at + OUTBOX_RECORD_SIZE <= bytes.size(); at += OUTBOX_RECORD_SIZE) {
        const char* b = bytes.data() + at;
        outbox_pigeon p{};
        p.board = int((unsigned char)b[0] | (unsigned char)b[1] << 8);
        // Each text field of the record, taken up to its NUL and cut to its width.
        auto text = [&](size_t offset, size_t width) { return std::string(b + 2 + offset, width - 1); };
        set_recipient(p.message, text(0, 37).c_str());
        set_date(p.message, text(37, 9).c_str());
        for (int i = 0; i < 4; ++i) set_line(p.message, i, text(46 + 41 * size_t(i), 41).c_str());
        set_sender(p.message, text(210, 37).c_str());
        out.push_back(p);
    }
    return out;
}

bool league_active() { return is_active; }

void league_start_of_call() {
    is_active = false;
    distant_pigeons = nullptr;
    if (!league_configured()) return;
    std::string why;
    if (!read_league_config(LEAGUE_CONFIG, active, why)) {
        // A broken settings file leaves the kingdom playing alone tonight.
        league_log("League settings refused: " + why);
        return;
    }
    is_active = true;
    distant_pigeons = &league_post;
    if (league_import_due(active)) league_import(active);
}
