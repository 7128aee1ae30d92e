// league_import.cpp: the packets the mailer brought: each checked as hostile,
// refused ones moved aside, good ones applied in batches under a journal so
// that a kill at any byte leaves nothing applied twice and nothing half
// applied. A packet is known by its identity (its sender and a digest of its
// signed body), never by a high mark: one sent late, sent again, or numbered
// anew after its sender's state went back is applied exactly once.
#include "league/league.h"

#include "platform/files.h"
#include "platform/folders.h"
#include "term/kit.h"
#include "term/term.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/players.h"
#include "world/rankings.h"
#include "world/record_file.h"
#include "world/record_io.h"
#include "world/world_files.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <set>

namespace {

const std::string JOURNAL = league_file("journal.txt");
const std::string APPLIED = league_file("applied.tvl");
const std::string BAD_DIR = league_file("bad/");
const std::string MESSAGES = std::string(DATA_DIR) + "messages.tvl";
constexpr const char* PIGEON_MASTER = "The Pigeon Master";

// A packet is remembered this many days after the day it was made; an older
// one is refused, so a copy that comes back after its identity was forgotten
// is never applied twice.
constexpr int REMEMBERED_DAYS = 60;
// What one batch may hold before it is committed: the appends go out whole.
constexpr int BATCH_PACKETS = 64;
constexpr size_t BATCH_BYTES = 2u << 20;

// One packet applied: its sender, number, the day it was made and the
// digest of its signed body. 24 bytes in applied.tvl.
constexpr size_t APPLIED_RECORD_SIZE = 24;
struct packet_identity {
    int      board = 0;
    uint32_t seq = 0;
    int      day = 0;
    std::array<unsigned char, 16> digest{};
};

std::string identity_bytes(const packet_identity& id) {
    std::string out;
    put_u16(out, uint16_t(id.board));
    put_u32(out, id.seq);
    put_i16(out, int16_t(id.day));
    out.append((const char*)id.digest.data(), id.digest.size());
    return out;
}

packet_identity identity_from(const char* b) {
    auto le = [&](int at, int n) {
        uint32_t v = 0;
        for (int i = n - 1; i >= 0; --i) v = (v << 8) | (unsigned char)b[at + i];
        return v;
    };
    packet_identity id;
    id.board = int(le(0, 2));
    id.seq = le(2, 4);
    id.day = int16_t(le(6, 2));
    std::memcpy(id.digest.data(), b + 8, id.digest.size());
    return id;
}

bool by_digest(const packet_identity& a, const packet_identity& b) { return a.digest < b.digest; }

// What the imports have applied: those read from the file sorted by digest
// and by number for the look-ups, those of this run in sets of their own, so
// that a night of thousands of packets costs no more than their count.
struct applied_set {
    std::vector<packet_identity> known;
    std::vector<std::pair<int, uint32_t>> numbers;   // of `known`, sorted
    std::set<std::array<unsigned char, 16>> fresh;
    std::set<std::pair<int, uint32_t>> fresh_numbers;
    bool has(const packet_identity& id) const {
        return fresh.count(id.digest) || std::binary_search(known.begin(), known.end(), id, by_digest);
    }
    // Another body applied under the same sender and number: the sender's
    // numbers went back.
    bool number_reused(const packet_identity& id) const {
        std::pair<int, uint32_t> n{id.board, id.seq};
        return fresh_numbers.count(n) || std::binary_search(numbers.begin(), numbers.end(), n);
    }
    void add(const packet_identity& id) {
        fresh.insert(id.digest);
        fresh_numbers.insert({id.board, id.seq});
    }
};

// The identities still remembered; those past their days are written out of
// the file (only with no batch open, so the journal's lengths stay true).
applied_set read_applied(int today_day) {
    applied_set s;
    std::string bytes = whole_file(APPLIED);
    bool dropped = bytes.size() % APPLIED_RECORD_SIZE != 0;
    std::string kept;
    for (size_t at = 0; at + APPLIED_RECORD_SIZE <= bytes.size(); at += APPLIED_RECORD_SIZE) {
        packet_identity id = identity_from(bytes.data() + at);
        if (today_day - id.day > REMEMBERED_DAYS + 1) {
            dropped = true;
            continue;
        }
        kept.append(bytes, at, APPLIED_RECORD_SIZE);
        s.known.push_back(id);
    }
    std::string why;
    if (dropped && !platform_file_exists(JOURNAL) && !replace_file(APPLIED, kept, &why))
        league_log("Could not write " + APPLIED + ": " + why);
    std::sort(s.known.begin(), s.known.end(), by_digest);
    for (const packet_identity& id : s.known) s.numbers.push_back({id.board, id.seq});
    std::sort(s.numbers.begin(), s.numbers.end());
    return s;
}

// ---- the journal --------------------------------------------------------------------

// The append-only files a batch adds to, each with its whole length before.
struct appended_file {
    const std::string* path;
    size_t      record;
    long        before = 0;
    std::string bytes;   // what the batch adds
};

bool write_journal(const std::string& token, const std::vector<appended_file>& files, std::string& why) {
    std::string out = "batch " + token + "\n";
    for (const appended_file& j : files)
        out += "file " + *j.path + " " + std::to_string(j.before) + " " +
               std::to_string(j.before + long(j.bytes.size())) + "\n";
    return replace_file(JOURNAL, out, &why);
}

// Only the files an import adds to are ever cut.
bool is_appended_file(const std::string& path) { return path == MESSAGES || path == LEAGUE_OUTBOX || path == APPLIED; }

// The whole records of a file, a torn tail cut back first so the new ones are
// not read out of step. Its length afterwards.
long whole_records(const std::string& path, size_t size) {
    long length = platform_file_size(path);
    if (length < 0) return 0;
    if (length % long(size) != 0) platform_truncate(path, length - length % long(size));
    return length - length % long(size);
}

}  // namespace

void league_recover_import() {
    std::FILE* f = std::fopen(JOURNAL.c_str(), "rb");
    if (!f) return;
    std::string token;
    long board = 0, seq = 0;
    std::vector<std::pair<std::string, std::pair<long, long>>> files;
    char buf[512], word[128], path[256];
    long before = 0, after = 0;
    while (std::fgets(buf, sizeof buf, f)) {
        if (std::sscanf(buf, "batch %127s", word) == 1) token = word;
        else if (std::sscanf(buf, "packet %ld %ld", &board, &seq) == 2) continue;
        else if (std::sscanf(buf, "file %255s %ld %ld", path, &before, &after) == 3)
            files.push_back({path, {before, after}});
    }
    std::fclose(f);
    league_table table = read_league_table_file();
    bool committed = !token.empty() && table.batch == token;
    if (token.empty())   // a journal of the single-packet kind: its mark is the table's number
        for (const kingdom_standing& k : table.kingdoms)
            committed = committed || (k.board == board && k.seq >= uint32_t(seq));
    if (!committed) {
        // Whatever of the batch reached a file, a torn record or many whole
        // ones, is cut back; its packets are still in the inbound.
        for (const auto& [p, len] : files) {
            if (!is_appended_file(p)) continue;
            long size = platform_file_size(p);
            if (size > len.first && size <= len.second) platform_truncate(p, len.first);
            else if (size > len.second)
                league_log("League import cut short; " + p + " has grown since, and is left as it is");
        }
        league_log("League import cut short; what it began is undone, and its packets are applied again");
    }
    platform_remove(JOURNAL);
}

namespace {

struct waiting_packet {
    std::string name;
    int         from = 0;
    unsigned long seq = 0;
};

std::string unique_in(const std::string& dir, const std::string& name) {
    std::string target = dir + name;
    for (int i = 1; i < 1000 && platform_file_exists(target); ++i) target = dir + name + "." + std::to_string(i);
    return target;
}

// False when the packet could not be moved out of the inbound.
bool refuse(const std::string& inbound, const std::string& name, const std::string& why) {
    league_log("League packet " + name + " refused: " + why + "; moved to " + BAD_DIR);
    std::string move_why;
    platform_make_dir(BAD_DIR);
    if (platform_move_file(inbound + "/" + name, unique_in(BAD_DIR, name), &move_why)) return true;
    league_log("League packet " + name + " could not be moved aside: " + move_why);
    return false;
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

// A date no later than tomorrow: a letter dated years ahead would never age
// out of the loft, so it is taken as written today.
std::string sound_date(const std::string& date) {
    return day_number(date.c_str()) > day_number(today) + 1 ? std::string(today) : date;
}

message_record record_of(const std::string& to, const league_letter& l, const std::string& sender) {
    message_record m{};
    set_recipient(m, to.c_str());
    set_date(m, sound_date(l.date).c_str());
    for (int i = 0; i < 4; ++i) set_line(m, i, l.lines[i].c_str());
    set_far_sender(m, sender.c_str());
    return m;
}

// A note from the Pigeon Master to a far sender.
message_record note_home(const std::string& to, const std::string& l0, const std::string& l1, const std::string& l2,
                         const std::string& l3) {
    league_letter back;
    back.date = today;
    back.lines[0] = l0, back.lines[1] = l1, back.lines[2] = l2, back.lines[3] = l3;
    return record_of(to, back, PIGEON_MASTER);
}

std::string upper_of(std::string s) {
    to_upper(s.data());
    return s;
}

int& share_of(league_table& t, int board, const std::string& noble) {
    std::string key = std::to_string(board) + " " + upper_of(noble);
    for (auto& [k, n] : t.shares)
        if (k == key) return n;
    t.shares.push_back({key, 0});
    return t.shares.back().second;
}

// One batch: the packets applied in it and what they add.
struct batch {
    std::vector<appended_file> files;
    std::vector<std::string>   names;   // inbound files to remove once committed
    std::vector<std::string>   told;    // one log line for each packet applied
    int packets = 0;
    batch() {
        files.push_back({&MESSAGES, MESSAGE_RECORD_SIZE, 0, {}});
        files.push_back({&LEAGUE_OUTBOX, OUTBOX_RECORD_SIZE, 0, {}});
        files.push_back({&APPLIED, APPLIED_RECORD_SIZE, 0, {}});
    }
    std::string& messages() { return files[0].bytes; }
    std::string& returns() { return files[1].bytes; }
    std::string& identities() { return files[2].bytes; }
};

// What one packet adds: its notices and pigeons (within each board's share)
// into the messages, returned ones into the queue, its standing into the table.
void apply_packet(const league_config& cfg, const league_packet& p, const std::string& name,
                  const std::vector<player_record>& nobles, league_table& table, batch& b) {
    const league_member* from = league_member_of(cfg, p.from);
    const league_member* me = league_member_of(cfg, cfg.board);
    int notices = 0, delivered = 0, back = 0;
    for (const league_letter& l : p.notices) {
        b.messages() += message_bytes(record_of("PUBLIC NOTICE", l, FAR_NOTICE_SENDER + from->name));
        ++notices;
    }
    // Pigeons over a noble's share, and those for no one, by sender and addressee.
    struct unread {
        std::string sender, recipient;
        bool        found;
        int         count;
    };
    std::vector<unread> over;
    for (const league_letter& l : p.pigeons) {
        const player_record* to = addressee(nobles, l.recipient);
        if (!to && l.sender == PIGEON_MASTER) {
            league_log("A pigeon the Pigeon Master of board " + std::to_string(p.from) + " sent home to \"" +
                       l.recipient + "\" finds no one here either; it is dropped");
            continue;
        }
        std::string title = to ? player_title(*to).text : l.recipient;
        if (to && share_of(table, p.from, title) < cfg.pigeons_per_noble) {
            ++share_of(table, p.from, title);
            b.messages() += message_bytes(record_of(title, l, far_sender_name(l.sender, p.from)));
            ++delivered;
            continue;
        }
        auto at = std::find_if(over.begin(), over.end(),
                               [&](const unread& u) { return u.sender == l.sender && u.recipient == title; });
        if (at == over.end()) over.push_back({l.sender, title, to != nullptr, 0}), at = over.end() - 1;
        ++at->count;
        ++back;
    }
    // One note home for each sender and addressee: his pigeons unread, and why.
    for (const unread& u : over) {
        std::string many = u.count > 1 ? " (" + std::to_string(u.count) + " of them)" : "";
        if (u.found) {
            b.returns() += outbox_bytes({p.from, note_home(u.sender, std::to_string(u.count) + " of thy pigeons came home:",
                                                           u.recipient + " takes but " + std::to_string(cfg.pigeons_per_noble),
                                                           "a day from thy kingdom. Thy words", "flew back unread.")});
            league_log("Board " + std::to_string(p.from) + " is over its share: pigeons from \"" + u.sender + "\" for " +
                       u.recipient + " fly back" + many + "; " + std::to_string(cfg.pigeons_per_noble) +
                       " a day reach one noble");
        } else {
            b.returns() += outbox_bytes({p.from, note_home(u.sender, "Thy pigeon found no such noble as", u.recipient,
                                                           "in the kingdom of " + me->name + ".",
                                                           "It flew home with thy words unread.")});
            league_log("A pigeon from board " + std::to_string(p.from) + " for \"" + u.recipient +
                       "\" found no one; it flies back" + many);
        }
    }
    kingdom_standing k{p.from, p.seq, p.date, p.kingdom, p.monarch, p.nobles};
    auto at = std::find_if(table.kingdoms.begin(), table.kingdoms.end(),
                           [&](const kingdom_standing& t) { return t.board == p.from; });
    // A packet sent late tells its letters, never an older standing.
    if (at == table.kingdoms.end()) table.kingdoms.push_back(k);
    else if (at->seq <= p.seq) *at = k;
    std::sort(table.kingdoms.begin(), table.kingdoms.end(),
              [](const kingdom_standing& a, const kingdom_standing& c) { return a.board < c.board; });
    b.told.push_back("League packet " + name + " from board " + std::to_string(p.from) + " applied: number " +
                     std::to_string(p.seq) + ", " + std::to_string(delivered) + " pigeons, " + std::to_string(notices) +
                     " notices, " + std::to_string(back) + " flew back");
    ++b.packets;
}

std::string random_token() {
    unsigned char r[12];
    randombytes_buf(r, sizeof r);
    return hex_of(r, sizeof r);
}

// Commits a batch: the journal first, then every append, then the table
// with the batch's mark (the one point of commit), then the inbound is cleared.
bool commit(const std::string& inbound, league_table& table, batch& b, std::string& why) {
    std::string token = random_token();
    for (appended_file& f : b.files) f.before = whole_records(*f.path, f.record);
    bool created[3];
    for (size_t i = 0; i < b.files.size(); ++i) created[i] = !platform_file_exists(*b.files[i].path);
    if (!write_journal(token, b.files, why)) return false;
    for (size_t i = 0; i < b.files.size(); ++i) {
        const appended_file& f = b.files[i];
        if (f.bytes.empty()) continue;
        if (!platform_append_durable(*f.path, f.bytes, &why)) return false;
        if (created[i]) platform_sync_dir_of(*f.path);   // a new file must be found after a power cut too
        if (i == 0) platform_crash_point("league-import-appended");
    }
    table.batch = token;
    if (!write_league_table_file(table, why)) return false;
    platform_crash_point("league-import-table");
    platform_remove(JOURNAL);
    for (const std::string& name : b.names) platform_remove(inbound + "/" + name);
    for (const std::string& line : b.told) league_log(line);
    return true;
}

}  // namespace

bool league_import_due(const league_config& cfg) {
    if (platform_file_exists(JOURNAL)) return true;
    for (const std::string& name : platform_list_dir(cfg.inbound))
        if (is_packet_file_name(name)) return true;
    return false;
}

int league_import(const league_config& cfg, bool* fault) {
    bool failed = false;
    league_recover_import();
    platform_make_dir(LEAGUE_DIR);
    if (!platform_is_dir(cfg.inbound)) {
        league_log("The league's inbound " + cfg.inbound + " cannot be read");
        failed = true;
    }
    // In the order the senders numbered them, read one at a time.
    std::vector<waiting_packet> waiting;
    for (const std::string& name : platform_list_dir(cfg.inbound)) {
        if (!is_packet_file_name(name)) continue;   // not ours, or still arriving
        waiting_packet w{name, 0, 0};
        int league = 0, to = 0;
        if (std::sscanf(name.c_str(), "tv2-L%d-%dto%d-%lu.tvp", &league, &w.from, &to, &w.seq) != 4) w.from = 1 << 30;
        waiting.push_back(w);
    }
    std::sort(waiting.begin(), waiting.end(), [](const waiting_packet& a, const waiting_packet& b) {
        return a.from != b.from ? a.from < b.from : a.seq != b.seq ? a.seq < b.seq : a.name < b.name;
    });
    int today_day = day_number(today);
    applied_set applied = read_applied(today_day);
    league_table table = read_league_table_file();
    if (table.share_day != today_day) table.shares.clear(), table.share_day = today_day;
    std::vector<player_record> nobles = kingdom_nobles();
    int applied_count = 0;
    batch b;
    for (size_t i = 0; i <= waiting.size() && !failed; ++i) {
        if (i < waiting.size()) {
            const waiting_packet& w = waiting[i];
            std::string path = cfg.inbound + "/" + w.name, why, bytes;
            long size = platform_file_size(path);
            league_packet p;
            if (!platform_is_plain_file(path)) why = "not a plain file";
            else if (size < 0 || size > LEAGUE_PACKET_MAX) why = "an impossible length of " + std::to_string(size) + " bytes";
            else if (!platform_read_file(path, bytes)) why = "it cannot be read";
            bool sound = why.empty() && read_packet(bytes, cfg, p, why);
            packet_identity id;
            if (sound) {
                id.board = p.from, id.seq = p.seq, id.day = day_number(p.date.c_str());
                std::string body = bytes.substr(0, bytes.rfind("sig\t"));
                crypto_generichash(id.digest.data(), id.digest.size(), (const unsigned char*)body.data(), body.size(),
                                   nullptr, 0);
                if (today_day - id.day > REMEMBERED_DAYS) {
                    why = "made " + p.date + ", longer ago than the " + std::to_string(REMEMBERED_DAYS) +
                          " days an import remembers";
                    sound = false;
                }
            }
            if (!sound) {
                if (!refuse(cfg.inbound, w.name, why)) failed = true;
            } else if (applied.has(id)) {
                league_log("League packet " + w.name + " from board " + std::to_string(p.from) +
                           " was applied before; skipped");
                b.names.push_back(w.name);
            } else {
                if (applied.number_reused(id))
                    league_log("League packet " + w.name + " from board " + std::to_string(p.from) + " bears number " +
                               std::to_string(p.seq) + " of another packet applied before: its numbers went back; "
                               "it is applied as the new packet it is");
                apply_packet(cfg, p, w.name, nobles, table, b);
                b.identities() += identity_bytes(id);
                applied.add(id);
                b.names.push_back(w.name);
            }
        }
        bool last = i + 1 > waiting.size();
        if (b.names.empty() || (!last && b.packets < BATCH_PACKETS && b.messages().size() < BATCH_BYTES)) continue;
        std::string why;
        int packets = b.packets;
        if (packets == 0) {   // only copies of packets applied before
            for (const std::string& name : b.names) platform_remove(cfg.inbound + "/" + name);
        } else if (!commit(cfg.inbound, table, b, why)) {
            // Left for the next import, which undoes what this one began.
            league_log("League packet " + b.names.front() + " could not be applied" +
                       (b.names.size() > 1 ? " (nor the " + std::to_string(b.names.size() - 1) + " after it)" : "") +
                       ": " + why);
            failed = true;
            break;
        }
        applied_count += packets;
        b = batch{};
    }
    if (applied_count > 0 || !platform_file_exists("tv2league.txt")) {
        kingdom_standing own;
        if (load_kingdom_files()) own = own_standing(cfg);
        reset_world();
        write_league_bulletins(cfg, own);
    }
    if (fault) *fault = failed;
    return applied_count;
}
