// league_export.cpp: tonight's packets: this kingdom's standing, the public
// notices since the last export and the pigeons for distant nobles, one signed
// packet for every other board (more on a busy night), handed to the mailer
// through its flow files. The pigeon queue is read a record at a time and a
// packet is written as soon as it is full, so a night of any size costs the
// same memory.
#include "league/league.h"

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "term/kit.h"
#include "term/term.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/players.h"
#include "world/rankings.h"
#include "world/record_file.h"
#include "world/world_files.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

const std::string STATE_FILE = league_file("state.txt");
const std::string OUT_DIR = league_file("out/");

// Packet numbers carry the day they were made: a day's packets count on from
// its first number, so a state that was lost or went back never numbers a
// packet below what the board sent before that day.
constexpr uint32_t NUMBERS_A_DAY = 100000;

// A busy flag older than this was left by a mailer that was killed.
constexpr long STALE_BUSY_S = 30 * 60;

using digest = std::array<unsigned char, 16>;

// What the exports so far have sent: the last packet number, the notices
// already told, and the front of the pigeon queue already packed.
struct export_state {
    bool        found = false;
    uint32_t    last = 0;
    std::vector<digest> sent;   // sorted
    long        packed_length = 0;
    std::string packed_digest;
};

digest digest_of(const std::string& bytes) {
    digest d;
    crypto_generichash(d.data(), d.size(), (const unsigned char*)bytes.data(), bytes.size(), nullptr, 0);
    return d;
}

bool digest_from_hex(const std::string& hex, digest& d) {
    if (hex.size() != 2 * d.size()) return false;
    for (size_t i = 0; i < d.size(); ++i) {
        long v = std::strtol(hex.substr(2 * i, 2).c_str(), nullptr, 16);
        d[i] = (unsigned char)v;
    }
    return hex_of(d.data(), d.size()) == hex;
}

export_state read_state() {
    export_state s;
    std::FILE* f = std::fopen(STATE_FILE.c_str(), "rb");
    if (!f) return s;
    s.found = true;
    char key[16], a[80], b[80];
    char buf[256];
    while (std::fgets(buf, sizeof buf, f)) {
        int n = std::sscanf(buf, "%15s %79s %79s", key, a, b);
        std::string k = n >= 1 ? key : "";
        digest d;
        if (k == "last" && n == 2) s.last = std::max(s.last, uint32_t(std::max(0L, whole_number(a, 0, 4294967295L))));
        // The numbers of an older export, kept for each board: the last is the highest but one.
        else if (k == "next" && n == 3) s.last = std::max(s.last, uint32_t(std::max(1L, whole_number(b, 1, 4294967295L)) - 1));
        else if (k == "sent" && n == 2 && digest_from_hex(a, d)) s.sent.push_back(d);
        else if (k == "packed" && n == 3) s.packed_length = whole_number(a, 0, 1L << 30), s.packed_digest = b;
    }
    std::fclose(f);
    std::sort(s.sent.begin(), s.sent.end());
    return s;
}

bool write_state(const export_state& s, std::string& why) {
    std::string out = "last " + std::to_string(s.last) + "\n";
    for (const digest& d : s.sent) out += "sent " + hex_of(d.data(), d.size()) + "\n";
    if (s.packed_length > 0) out += "packed " + std::to_string(s.packed_length) + " " + s.packed_digest + "\n";
    return replace_file(STATE_FILE, out, &why);
}

league_letter letter_of(const message_record& m) {
    league_letter l;
    l.recipient = m.recipient;
    l.sender = m.sender;
    l.date = m.date;
    for (int i = 0; i < 4; ++i) l.lines[i] = m.lines[i];
    return l;
}

// This kingdom's own public notices (those from distant kingdoms are not sent
// on again): the new ones into `fresh`, the digests of all into `all`.
void own_notices(const export_state& s, std::vector<league_letter>& fresh, std::vector<digest>& all) {
    std::FILE* f = std::fopen((std::string(DATA_DIR) + "messages.tvl").c_str(), "rb");
    if (!f) return;
    message_record m;
    while (read_message(f, m)) {
        std::string to = m.recipient;
        to_upper(to.data());
        if (to != "PUBLIC NOTICE" || std::string(m.sender).rfind(FAR_NOTICE_SENDER, 0) == 0) continue;
        digest d = digest_of(message_bytes(m));
        all.push_back(d);
        if (std::binary_search(s.sent.begin(), s.sent.end(), d)) continue;
        league_letter l = letter_of(m);
        l.recipient.clear();
        fresh.push_back(l);
    }
    std::fclose(f);
    std::sort(all.begin(), all.end());
}

// The pigeon queue, read a record at a time; the front that the last export
// packed (and then could not clear) is passed over. The length and digest of
// all of it read, for the state.
struct queue_reader {
    std::FILE* f = nullptr;
    long length = 0;
    crypto_generichash_state whole;
    explicit queue_reader(const export_state& s) {
        crypto_generichash_init(&whole, nullptr, 0, 16);
        f = std::fopen(LEAGUE_OUTBOX.c_str(), "rb");
        if (!f || s.packed_length <= 0) return;
        // The front is passed over only when it is what the state says it was.
        crypto_generichash_state front;
        crypto_generichash_init(&front, nullptr, 0, 16);
        char buf[OUTBOX_RECORD_SIZE];
        long read = 0;
        while (read < s.packed_length && std::fread(buf, 1, sizeof buf, f) == sizeof buf) {
            crypto_generichash_update(&front, (const unsigned char*)buf, sizeof buf);
            crypto_generichash_update(&whole, (const unsigned char*)buf, sizeof buf);
            read += long(sizeof buf);
        }
        unsigned char d[16];
        crypto_generichash_final(&front, d, sizeof d);
        length = read;
        if (read != s.packed_length || hex_of(d, sizeof d) != s.packed_digest) {
            std::rewind(f);
            length = 0;
            crypto_generichash_init(&whole, nullptr, 0, 16);
        }
    }
    ~queue_reader() {
        if (f) std::fclose(f);
    }
    bool next(outbox_pigeon& p) {
        char buf[OUTBOX_RECORD_SIZE];
        if (!f || std::fread(buf, 1, sizeof buf, f) != sizeof buf) return false;
        crypto_generichash_update(&whole, (const unsigned char*)buf, sizeof buf);
        length += long(sizeof buf);
        p = outbox_from_record(buf);
        return true;
    }
    std::string digest_hex() {
        unsigned char d[16];
        crypto_generichash_final(&whole, d, sizeof d);
        return hex_of(d, sizeof d);
    }
};

// Lists packets in the flow file of the board they are for, under the
// mailer's busy flag, each unless it is listed there already.
bool hand_to_mailer(const league_config& cfg, const league_member& m, const std::vector<std::string>& packets,
                    std::string& why) {
    char base[16];
    std::snprintf(base, sizeof base, "%04x%04x", unsigned(m.net), unsigned(m.node));
    std::string flo = cfg.outbound + "/" + base + ".flo", bsy = cfg.outbound + "/" + base + ".bsy";
    if (!platform_make_dir(cfg.outbound)) {
        why = "cannot make the outbound " + cfg.outbound;
        return false;
    }
    // A flag the mailer holds now goes within seconds; one it left when it
    // was killed stays, and waiting on it gains nothing.
    std::string reason;
    bool there = false;
    for (int tries = 0; !platform_create_exclusive(bsy, &reason, &there); ++tries) {
        long age = platform_file_age_s(bsy);
        if (!there) {
            why = "cannot create the mailer's busy flag " + bsy + ": " + reason +
                  " (the door's user must be able to write the outbound: see docs/league.md)";
            return false;
        }
        if (age >= STALE_BUSY_S || tries >= 100) {
            why = "the mailer's busy flag " + bsy + " is " + std::to_string(age / 60) + " minutes old" +
                  (age >= STALE_BUSY_S ? ": a mailer that was killed left it; binkd's kill-old-bsy clears it, or "
                                         "remove it when no binkd runs"
                                       : ": binkd is busy with board " + std::to_string(m.board) + " now") +
                  "; the packets wait in " + OUT_DIR + " for the next export";
            return false;
        }
        platform_pause_ms(100);
    }
    std::string listed = whole_file(flo), add;
    for (const std::string& packet : packets) {
        std::string entry = "^" + platform_absolute_path(packet);
        if (("\n" + listed).find("\n" + entry + "\n") == std::string::npos) add += entry + "\n";
    }
    bool ok = true;
    if (!add.empty()) {
        if (!listed.empty() && listed.back() != '\n') add = "\n" + add;
        ok = platform_append_durable(flo, add, &reason);
        if (!ok) why = "cannot write " + flo + ": " + reason;
    }
    platform_remove(bsy);
    return ok;
}

// Every packet waiting in the league's out/ folder, tonight's and any an
// earlier run wrote but could not hand over, goes to the mailer, one flow
// file at a time. A packet listed twice is only skipped as a copy by the
// board that gets it.
bool hand_over_waiting(const league_config& cfg, std::string& why) {
    std::map<int, std::vector<std::string>> by_board;
    for (const std::string& name : platform_list_dir(OUT_DIR)) {
        if (!is_packet_file_name(name)) continue;
        int from = 0, to = 0, league = 0;
        unsigned long seq = 0;
        if (std::sscanf(name.c_str(), "tv2-L%d-%dto%d-%lu.tvp", &league, &from, &to, &seq) != 4) continue;
        if (!league_member_of(cfg, to) || league != cfg.league) {
            league_log("League packet " + name + " is for no board of the roster; left in " + OUT_DIR);
            continue;
        }
        by_board[to].push_back(OUT_DIR + name);
    }
    bool all = true;
    for (const auto& [board, packets] : by_board) {
        std::string fault;
        if (hand_to_mailer(cfg, *league_member_of(cfg, board), packets, fault)) continue;
        why += (all ? "" : "; ") + fault;
        all = false;
    }
    return all;
}

// The next packet number: never below the day's first, always above the last.
uint32_t first_number(const export_state& s, bool exported_before) {
    uint32_t day_first = uint32_t(std::max(0, int(day_number(today)))) * NUMBERS_A_DAY;
    if (!s.found && exported_before)
        league_log("League state " + STATE_FILE + " was missing: packet numbers go on from today's first, " +
                   std::to_string(std::max(day_first, s.last + 1)) + "; the far boards take every packet as new");
    if (s.last >= day_first + NUMBERS_A_DAY - 1)
        league_log("League packet numbers stand ahead of today's (the last was " + std::to_string(s.last) +
                   "; has the clock gone back?): they go on from there");
    return std::max(day_first, s.last + 1);
}

// A packet is written under a name the mailer is never given until the state
// that numbers it is committed; then it takes its own name.
constexpr const char* PENDING = "pending-";

// Packets a run left pending: those its state committed take their names;
// those of a run killed before its commit are dropped (their pigeons are still
// in the queue and go in tonight's packets).
void settle_pending(const export_state& s) {
    for (const std::string& name : platform_list_dir(OUT_DIR)) {
        if (name.rfind(PENDING, 0) != 0 || !is_packet_file_name(name.substr(std::strlen(PENDING)))) continue;
        int league = 0, from = 0, to = 0;
        unsigned long seq = 0;
        std::string packet = name.substr(std::strlen(PENDING));
        bool numbered = std::sscanf(packet.c_str(), "tv2-L%d-%dto%d-%lu.tvp", &league, &from, &to, &seq) == 4;
        if (numbered && s.found && seq <= s.last) platform_rename(OUT_DIR + name, OUT_DIR + packet);
        else platform_remove(OUT_DIR + name);
    }
}

// One board's packets for tonight, written as they fill.
struct board_packets {
    const league_member* member;
    std::vector<league_letter> pigeons;
    size_t parts = 0;
};

}  // namespace

bool league_export(const league_config& cfg, std::string& why) {
    secret_key secret;
    if (sodium_init() < 0 || !read_secret_key(secret, why)) return false;
    if (public_key_of(secret) != league_member_of(cfg, cfg.board)->public_key) {
        why = "this board's public key on the roster is not the one of " + LEAGUE_SECRET_KEY;
        return false;
    }
    if (!load_kingdom_files()) {
        why = "the kingdom's users or counties file cannot be read";
        return false;
    }
    kingdom_standing own = own_standing(cfg);
    reset_world();
    export_state state = read_state();
    export_state next = state;
    std::vector<league_letter> fresh;
    next.sent.clear();
    own_notices(state, fresh, next.sent);
    // A board that exported before has its out/ folder.
    bool exported_before = platform_is_dir(OUT_DIR);
    if (!platform_make_dir(OUT_DIR)) {
        why = "cannot make " + OUT_DIR;
        return false;
    }
    settle_pending(state);
    uint32_t seq = first_number(state, exported_before);

    std::vector<board_packets> boards;
    for (const league_member& m : cfg.roster)
        if (m.board != cfg.board) boards.push_back({&m, {}, 0});
    // Each packet carries the standing, the next run of the notices and up to
    // a packet's worth of the board's pigeons.
    auto write_packet = [&](board_packets& b) {
        league_packet p;
        p.league = cfg.league, p.from = cfg.board, p.to = b.member->board, p.seq = seq++;
        p.date = today, p.kingdom = own.kingdom, p.monarch = own.monarch, p.nobles = own.nobles;
        size_t from = std::min(fresh.size(), b.parts * size_t(LEAGUE_MAX_NOTICES));
        p.notices.assign(fresh.begin() + long(from), fresh.begin() + long(std::min(fresh.size(), from + LEAGUE_MAX_NOTICES)));
        p.pigeons.swap(b.pigeons);
        b.pigeons.clear();
        ++b.parts;
        return replace_file(OUT_DIR + PENDING + packet_file_name(p), packet_text(p, secret.bytes), &why);
    };
    std::map<int, long> dropped;
    queue_reader queue(state);
    outbox_pigeon q;
    while (queue.next(q)) {
        auto b = std::find_if(boards.begin(), boards.end(), [&](const board_packets& x) { return x.member->board == q.board; });
        if (b == boards.end()) {
            ++dropped[q.board];
            continue;
        }
        b->pigeons.push_back(letter_of(q.message));
        if (b->pigeons.size() == size_t(LEAGUE_MAX_PIGEONS) && !write_packet(*b)) return false;
    }
    // What is left, and the notices still untold; every board gets at least one.
    for (board_packets& b : boards)
        while (b.parts == 0 || !b.pigeons.empty() || b.parts * size_t(LEAGUE_MAX_NOTICES) < fresh.size())
            if (!write_packet(b)) return false;
    for (const auto& [board, count] : dropped)
        league_log(std::to_string(count) + " pigeons for board " + std::to_string(board) +
                   ", no longer of the league, were dropped");

    // The state is the one point of commit: once it is written tonight's packets
    // are the ones sent, and the queue's front it names is never packed again.
    next.last = seq - 1;
    next.found = true;
    next.packed_length = queue.length;
    next.packed_digest = queue.digest_hex();
    if (!write_state(next, why)) return false;
    platform_crash_point("league-export-committed");
    settle_pending(next);
    if (platform_remove(LEAGUE_OUTBOX)) {
        next.packed_length = 0;
        write_state(next, why);
    }
    return hand_over_waiting(cfg, why);
}
