// league_import.cpp: the packets the mailer brought: each checked as hostile,
// refused ones moved aside, good ones applied under a journal so that a crash
// at any moment leaves nothing applied twice and nothing half applied.
#include "league/league.h"

#include "platform/files.h"
#include "platform/folders.h"
#include "term/kit.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/players.h"
#include "world/rankings.h"
#include "world/record_file.h"
#include "world/world_files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* JOURNAL = "tv2/league/journal.txt";
constexpr const char* BAD_DIR = "tv2/league/bad/";
constexpr const char* MESSAGES = "tv2/messages.tvl";
constexpr const char* PIGEON_MASTER = "The Pigeon Master";

struct waiting_packet {
    std::string   name;
    league_packet packet;
};

// The append-only files a packet adds to, with their lengths before and after.
struct journal_file {
    const char* path;
    long before, after;
};

bool write_journal(int board, uint32_t seq, const std::vector<journal_file>& files, std::string& why) {
    std::string out = "packet " + std::to_string(board) + " " + std::to_string(seq) + "\n";
    for (const journal_file& j : files)
        out += std::string("file ") + j.path + " " + std::to_string(j.before) + " " + std::to_string(j.after) + "\n";
    return write_league_file(JOURNAL, out, why);
}

uint32_t applied_seq(const std::vector<kingdom_standing>& table, int board) {
    for (const kingdom_standing& k : table)
        if (k.board == board) return k.seq;
    return 0;
}

// An import cut short: if its packet never reached the table, what it added
// to the messages and the pigeon queue is cut off again; the packet itself is
// still in the inbound and is applied afresh.
void recover_journal() {
    std::FILE* f = std::fopen(JOURNAL, "rb");
    if (!f) return;
    long board = 0, seq = 0;
    std::vector<std::pair<std::string, std::pair<long, long>>> files;
    char buf[256], path[128];
    long before = 0, after = 0;
    if (std::fgets(buf, sizeof buf, f)) std::sscanf(buf, "packet %ld %ld", &board, &seq);
    while (std::fgets(buf, sizeof buf, f))
        if (std::sscanf(buf, "file %127s %ld %ld", path, &before, &after) == 3) files.push_back({path, {before, after}});
    std::fclose(f);
    if (applied_seq(read_league_table(), int(board)) < uint32_t(seq)) {
        for (const auto& [p, len] : files) {
            // Only the two files an import adds to are ever cut.
            if (p != MESSAGES && p != LEAGUE_OUTBOX) continue;
            long size = platform_file_size(p);
            if (size == len.second) platform_truncate(p, len.first);
            else if (size != len.first && size >= 0)
                league_log("League import of board " + std::to_string(board) + " cut short; " + p + " has changed since");
        }
        league_log("League import of packet " + std::to_string(seq) + " from board " + std::to_string(board) +
                   " was cut short; it is applied again");
    }
    platform_remove(JOURNAL);
}

std::string unique_in(const std::string& dir, const std::string& name) {
    std::string target = dir + name;
    for (int i = 1; i < 1000 && platform_file_exists(target); ++i) target = dir + name + "." + std::to_string(i);
    return target;
}

void refuse(const std::string& inbound, const std::string& name, const std::string& why) {
    league_log("League packet " + name + " refused: " + why + "; moved to " + BAD_DIR);
    std::string move_why;
    platform_make_dir(BAD_DIR);
    if (!platform_move_file(inbound + "/" + name, unique_in(BAD_DIR, name), &move_why))
        league_log("League packet " + name + " could not be moved aside: " + move_why);
}

// The nobles as the door would load them; the world is left as it was found.
std::vector<player_record> kingdom_nobles() {
    std::vector<player_record> out;
    std::string why;
    reset_world();
    if (!read_kingdom(out, why)) league_log("The league cannot read the kingdom: " + why);
    reset_world();
    return out;
}

// The noble a distant pigeon names, without regard to case: by his title, or
// by his name under any title (a King still gets what was sent to a Lord).
const player_record* addressee(const std::vector<player_record>& nobles, const std::string& name) {
    std::string bare = name;
    for (const char* title : {"LORD ", "LADY ", "KING ", "QUEEN "})
        if (find_nocase(name.c_str(), title) == 0) bare = trim_both(name.substr(std::strlen(title)));
    for (const player_record& p : nobles)
        if (equal_nocase(player_title(p).text, name.c_str()) || equal_nocase(p.game_name, bare.c_str())) return &p;
    return nullptr;
}

message_record record_of(const std::string& to, const league_letter& l, const std::string& sender) {
    message_record m{};
    set_recipient(m, to.c_str());
    set_date(m, l.date.c_str());
    for (int i = 0; i < 4; ++i) set_line(m, i, l.lines[i].c_str());
    set_sender(m, sender.c_str());
    return m;
}

// A pigeon that found no one flies home to its sender with a note.
message_record returned_pigeon(const league_letter& l, const std::string& kingdom) {
    league_letter back;
    back.date = today;
    back.lines[0] = "Thy pigeon found no such noble as";
    back.lines[1] = l.recipient;
    back.lines[2] = "in the kingdom of " + kingdom + ".";
    back.lines[3] = "It flew home with thy words unread.";
    return record_of(l.sender, back, PIGEON_MASTER);
}

// The whole records of a file, a torn tail cut back first so the new ones are
// not read out of step. Its length afterwards.
long whole_records(const char* path, long size) {
    long length = platform_file_size(path);
    if (length < 0) return 0;
    if (length % size != 0) platform_truncate(path, length - length % size);
    return length - length % size;
}

bool apply_packet(const league_config& cfg, const std::string& inbound, const waiting_packet& w) {
    const league_packet& p = w.packet;
    const league_member* from = league_member_of(cfg, p.from);
    const league_member* me = league_member_of(cfg, cfg.board);
    std::vector<player_record> nobles = kingdom_nobles();
    std::string messages, returns;
    for (const league_letter& l : p.notices)
        messages += message_bytes(record_of("PUBLIC NOTICE", l, "from the kingdom of " + from->name));
    for (const league_letter& l : p.pigeons) {
        const player_record* to = addressee(nobles, l.recipient);
        std::string sender = l.sender + "@" + std::to_string(p.from);
        if (to) {
            messages += message_bytes(record_of(player_title(*to).text, l, sender));
        } else if (l.sender != PIGEON_MASTER) {
            returns += outbox_bytes({p.from, returned_pigeon(l, me->name)});
            league_log("A pigeon from board " + std::to_string(p.from) + " for \"" + l.recipient +
                       "\" found no one; it flies back");
        }
    }
    std::string why;
    platform_make_dir(LEAGUE_DIR);
    long msg_before = whole_records(MESSAGES, MESSAGE_RECORD_SIZE);
    long out_before = whole_records(LEAGUE_OUTBOX, OUTBOX_RECORD_SIZE);
    std::vector<journal_file> files{{MESSAGES, msg_before, msg_before + long(messages.size())},
                                    {LEAGUE_OUTBOX, out_before, out_before + long(returns.size())}};
    bool ok = write_journal(p.from, p.seq, files, why);
    if (ok && !messages.empty()) ok = platform_append_durable(MESSAGES, messages, &why);
    platform_crash_point("league-import-appended");
    if (ok && !returns.empty()) ok = platform_append_durable(LEAGUE_OUTBOX, returns, &why);
    // A file the appends created must be found after a power cut too.
    platform_sync_dir_of(MESSAGES);
    platform_sync_dir_of(LEAGUE_OUTBOX);
    std::vector<kingdom_standing> table = read_league_table();
    kingdom_standing k{p.from, p.seq, p.date, p.kingdom, p.monarch, p.nobles};
    auto at = std::find_if(table.begin(), table.end(), [&](const kingdom_standing& t) { return t.board == p.from; });
    if (at != table.end()) *at = k;
    else table.push_back(k);
    std::sort(table.begin(), table.end(), [](const kingdom_standing& a, const kingdom_standing& b) { return a.board < b.board; });
    if (ok) ok = write_league_table(table, why);
    platform_crash_point("league-import-table");
    if (!ok) {
        // Left for the next import, which undoes what this one began.
        league_log("League packet " + w.name + " could not be applied: " + why);
        return false;
    }
    platform_remove(JOURNAL);
    platform_remove(inbound + "/" + w.name);
    return true;
}

}  // namespace

bool league_import_due(const league_config& cfg) {
    if (platform_file_exists(JOURNAL)) return true;
    for (const std::string& name : platform_list_dir(cfg.inbound))
        if (is_packet_file_name(name)) return true;
    return false;
}

int league_import(const league_config& cfg) {
    recover_journal();
    std::vector<waiting_packet> good;
    for (const std::string& name : platform_list_dir(cfg.inbound)) {
        if (!is_packet_file_name(name)) continue;   // not ours, or still arriving
        std::string path = cfg.inbound + "/" + name, why;
        long size = platform_file_size(path);
        waiting_packet w{name, {}};
        if (!platform_is_plain_file(path)) why = "not a plain file";
        else if (size < 0 || size > LEAGUE_PACKET_MAX) why = "an impossible length of " + std::to_string(size) + " bytes";
        if (why.empty() && read_packet(whole_file(path), cfg, w.packet, why)) good.push_back(w);
        else refuse(cfg.inbound, name, why);
    }
    std::sort(good.begin(), good.end(), [](const waiting_packet& a, const waiting_packet& b) {
        return a.packet.from != b.packet.from ? a.packet.from < b.packet.from : a.packet.seq < b.packet.seq;
    });
    int applied = 0;
    for (const waiting_packet& w : good) {
        uint32_t last = applied_seq(read_league_table(), w.packet.from);
        std::string from = " from board " + std::to_string(w.packet.from);
        if (w.packet.seq <= last) {
            league_log("League packet " + w.name + from + " was applied before; skipped");
            platform_remove(cfg.inbound + "/" + w.name);
            continue;
        }
        if (w.packet.seq > last + 1)
            league_log("League packets " + std::to_string(last + 1) + " to " + std::to_string(w.packet.seq - 1) + from +
                       " never came");
        // A packet that could not be applied stops the import: the next one
        // undoes what it began, and the later packets wait their turn.
        if (!apply_packet(cfg, cfg.inbound, w)) break;
        ++applied;
    }
    if (applied > 0 || !platform_file_exists("tv2league.txt")) {
        kingdom_standing own;
        if (load_kingdom_files()) own = own_standing(cfg);
        reset_world();
        write_league_bulletins(cfg, own);
    }
    return applied;
}
