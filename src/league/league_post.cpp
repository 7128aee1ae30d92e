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

#include "term/kit.h"

#include <algorithm>
#include <cstdio>

// Ties one call to the league. league_start_of_call reads the settings into active and, if they
// hold, points distant_pigeons at find_board and send_far, through which a pigeon is addressed and
// queued in the outbox file. outbox_bytes and outbox_from_bytes are the two directions of that
// file's record and must change together.
void (*league_echo)(const char* line) = nullptr;

namespace {

int find_board(const char* board) {
    const league_member* m = league_member_named(league_session.config, board);
    if (!m) return -1;
    return m->board == league_session.config.board ? 0 : m->board;
}

// The largest name that leaves room for "@" and the board's number.
size_t room_before_board(int board) { return sizeof(message_record{}.sender) - 1 - 1 - std::to_string(board).size(); }

bool send_far(int board, const message_record& m) {
    outbox_pigeon p{board, m};
    if (!platform_make_dir(LEAGUE_DIR)) return false;
    return append_record(LEAGUE_OUTBOX, OUTBOX_RECORD_SIZE, outbox_bytes(p));
}

const distant_post league_post{find_board, send_far};

}  // namespace

std::string far_sender_name(const std::string& sender, int board) {
    std::string name;
    for (char c : strip_controls(sender))
        if (c != '@') name += c;
    name = trim_both(name.substr(0, std::min(name.size(), room_before_board(board))));
    if (name.empty()) name = "A noble";
    return name + "@" + std::to_string(board);
}

league_state league_session;

void reset_league_session() {
    league_session = league_state{};
    distant_pigeons = nullptr;
    far_notices_at_login = -1;
}

void league_log(const std::string& line) {
    sysop_log(line.c_str());
    if (league_echo) league_echo(line.c_str());
    if (!platform_make_dir(LEAGUE_DIR)) return;
    std::FILE* f = std::fopen(league_file("league.log").c_str(), "a");
    if (!f) return;
    std::fprintf(f, "%s %s\n", today, line.c_str());
    std::fclose(f);
}

std::string outbox_bytes(const outbox_pigeon& p) {
    std::string out;
    put_u16(out, uint16_t(p.board));
    return out + message_bytes(p.message);
}

outbox_pigeon outbox_from_record(const char* b) {
    outbox_pigeon p{};
    p.board = int((unsigned char)b[0] | (unsigned char)b[1] << 8);
    message_from_bytes(b + 2, p.message);
    return p;
}

std::vector<outbox_pigeon> outbox_from_bytes(const std::string& bytes) {
    std::vector<outbox_pigeon> out;
    for (size_t at = 0; at + OUTBOX_RECORD_SIZE <= bytes.size(); at += OUTBOX_RECORD_SIZE)
        out.push_back(outbox_from_record(bytes.data() + at));
    return out;
}

bool league_active() { return league_session.active; }

void league_start_of_call() {
    reset_league_session();
    // An import cut short is finished or undone before anything else may
    // add to the messages, even on a night the settings are broken.
    league_recover_import();
    if (!league_configured()) return;
    std::string why;
    if (!read_league_config(LEAGUE_CONFIG, league_session.config, why)) {
        // A broken settings file leaves the kingdom playing alone tonight.
        league_log("League settings refused: " + why);
        return;
    }
    league_session.active = true;
    distant_pigeons = &league_post;
    far_notices_at_login = league_session.config.notices_at_login;
    if (league_import_due(league_session.config)) league_import(league_session.config);
}
