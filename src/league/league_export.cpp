// league_export.cpp: tonight's packets: this kingdom's standing, the public
// notices since the last export and the pigeons for distant nobles, one signed
// packet for every other board, handed to the mailer through its flow files.
#include "league/league.h"

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "term/kit.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/players.h"
#include "world/rankings.h"
#include "world/record_file.h"
#include "world/world_files.h"

#include <sodium.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

namespace {

constexpr const char* STATE_FILE = "tv2/league/state.txt";
constexpr const char* OUT_DIR = "tv2/league/out/";
constexpr const char* FAR_NOTICE = "from the kingdom of ";

// What the exports so far have sent: the next number for each board, the
// notices already told, and the front of the pigeon queue already packed.
struct export_state {
    std::map<int, uint32_t> next;
    std::set<std::string>   sent;
    long        packed_length = 0;
    std::string packed_digest;
};

std::string digest_of(const std::string& bytes) {
    unsigned char d[16];
    crypto_generichash(d, sizeof d, (const unsigned char*)bytes.data(), bytes.size(), nullptr, 0);
    return hex_of(d, sizeof d);
}

export_state read_state() {
    export_state s;
    std::FILE* f = std::fopen(STATE_FILE, "rb");
    if (!f) return s;
    char key[16], a[80], b[80];
    char buf[256];
    while (std::fgets(buf, sizeof buf, f)) {
        int n = std::sscanf(buf, "%15s %79s %79s", key, a, b);
        std::string k = n >= 1 ? key : "";
        if (k == "next" && n == 3) s.next[int(whole_number(a, 1, 32767))] = uint32_t(whole_number(b, 1, 4294967295L));
        else if (k == "sent" && n == 2) s.sent.insert(a);
        else if (k == "packed" && n == 3) s.packed_length = whole_number(a, 0, 1L << 30), s.packed_digest = b;
    }
    std::fclose(f);
    return s;
}

bool write_state(const export_state& s, std::string& why) {
    std::string out;
    for (const auto& [board, seq] : s.next) out += "next " + std::to_string(board) + " " + std::to_string(seq) + "\n";
    for (const std::string& d : s.sent) out += "sent " + d + "\n";
    if (s.packed_length > 0) out += "packed " + std::to_string(s.packed_length) + " " + s.packed_digest + "\n";
    return write_league_file(STATE_FILE, out, why);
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
// on again), each with its digest.
std::vector<std::pair<std::string, league_letter>> own_notices() {
    std::vector<std::pair<std::string, league_letter>> out;
    std::FILE* f = std::fopen("tv2/messages.tvl", "rb");
    if (!f) return out;
    message_record m;
    while (read_message(f, m)) {
        std::string to = m.recipient;
        to_upper(to.data());
        if (to != "PUBLIC NOTICE" || std::string(m.sender).rfind(FAR_NOTICE, 0) == 0) continue;
        league_letter l = letter_of(m);
        l.recipient.clear();
        out.push_back({digest_of(message_bytes(m)), l});
    }
    std::fclose(f);
    return out;
}

// The pigeons queued since the last export; the front that the last export
// packed (and then could not clear) is left out.
std::string queued_pigeons(const export_state& s) {
    std::string bytes = whole_file(LEAGUE_OUTBOX);
    bytes.resize(bytes.size() - bytes.size() % OUTBOX_RECORD_SIZE);
    if (s.packed_length > 0 && long(bytes.size()) >= s.packed_length &&
        digest_of(bytes.substr(0, size_t(s.packed_length))) == s.packed_digest)
        bytes = bytes.substr(size_t(s.packed_length));
    return bytes;
}

// Lists a packet in the flow file of the board it is for, under the mailer's
// busy flag, unless it is listed there already.
bool hand_to_mailer(const league_config& cfg, const league_member& m, const std::string& packet, std::string& why) {
    char base[16];
    std::snprintf(base, sizeof base, "%04x%04x", unsigned(m.net), unsigned(m.node));
    std::string flo = cfg.outbound + "/" + base + ".flo", bsy = cfg.outbound + "/" + base + ".bsy";
    if (!platform_make_dir(cfg.outbound)) {
        why = "cannot make the outbound " + cfg.outbound;
        return false;
    }
    bool busy = true;
    for (int tries = 0; tries < 100 && busy; ++tries) {
        busy = !platform_create_exclusive(bsy);
        if (busy) platform_pause_ms(100);
    }
    if (busy) {
        why = "the mailer keeps " + bsy + " busy";
        return false;
    }
    std::string entry = "^" + platform_absolute_path(packet);
    std::string listed = whole_file(flo);
    bool ok = true;
    if (("\n" + listed).find("\n" + entry + "\n") == std::string::npos) {
        if (!listed.empty() && listed.back() != '\n') entry = "\n" + entry;
        ok = platform_append_durable(flo, entry + "\n", &why);
    }
    platform_remove(bsy);
    return ok;
}

// Every packet waiting in tv2/league/out/, tonight's and any an earlier run
// wrote but could not hand over, goes to the mailer. A packet listed twice is
// only skipped as a duplicate by the board that gets it.
bool hand_over_waiting(const league_config& cfg, std::string& why) {
    bool all = true;
    for (const std::string& name : platform_list_dir(OUT_DIR)) {
        if (!is_packet_file_name(name)) continue;
        int from = 0, to = 0, league = 0;
        unsigned long seq = 0;
        if (std::sscanf(name.c_str(), "tv2-L%d-%dto%d-%lu.tvp", &league, &from, &to, &seq) != 4) continue;
        const league_member* m = league_member_of(cfg, to);
        if (!m || league != cfg.league) {
            league_log("League packet " + name + " is for no board of the roster; left in " + OUT_DIR);
            continue;
        }
        if (!hand_to_mailer(cfg, *m, OUT_DIR + name, why)) all = false;
    }
    return all;
}

// The part-th run of `per` letters.
std::vector<league_letter> slice(const std::vector<league_letter>& all, size_t part, int per) {
    size_t from = std::min(all.size(), part * size_t(per)), to = std::min(all.size(), from + size_t(per));
    return std::vector<league_letter>(all.begin() + long(from), all.begin() + long(to));
}

bool key_matches_roster(const league_config& cfg, const std::string& secret) {
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    crypto_sign_ed25519_sk_to_pk(pk, (const unsigned char*)secret.data());
    return league_member_of(cfg, cfg.board)->public_key == hex_of(pk, sizeof pk);
}

}  // namespace

bool league_export(const league_config& cfg, std::string& why) {
    std::string secret;
    if (sodium_init() < 0 || !read_secret_key(secret, why)) return false;
    if (!key_matches_roster(cfg, secret)) {
        sodium_memzero(secret.data(), secret.size());
        why = "this board's public key on the roster is not the one of tv2/league/secret.key";
        return false;
    }
    if (!load_kingdom_files()) {
        why = "the kingdom's users or counties file cannot be read";
        return false;
    }
    kingdom_standing own = own_standing(cfg);
    reset_world();
    export_state state = read_state();
    std::vector<std::pair<std::string, league_letter>> notices = own_notices();
    std::string queued = queued_pigeons(state);
    std::vector<outbox_pigeon> pigeons = outbox_from_bytes(queued);
    platform_make_dir(OUT_DIR);

    export_state next = state;
    next.sent.clear();
    for (const auto& [digest, letter] : notices) next.sent.insert(digest);
    std::vector<league_letter> fresh;
    for (const auto& [digest, letter] : notices)
        if (!state.sent.count(digest)) fresh.push_back(letter);
    for (const league_member& m : cfg.roster) {
        if (m.board == cfg.board) continue;
        std::vector<league_letter> for_them;
        for (const outbox_pigeon& q : pigeons)
            if (q.board == m.board) for_them.push_back(letter_of(q.message));
        // A night with more than one packet holds tells the rest in further
        // packets, each with the standing, numbered on.
        size_t count = std::max({size_t(1), (fresh.size() + LEAGUE_MAX_NOTICES - 1) / LEAGUE_MAX_NOTICES,
                                 (for_them.size() + LEAGUE_MAX_PIGEONS - 1) / LEAGUE_MAX_PIGEONS});
        uint32_t seq = state.next.count(m.board) ? state.next[m.board] : 1;
        for (size_t part = 0; part < count; ++part, ++seq) {
            league_packet p;
            p.league = cfg.league, p.from = cfg.board, p.to = m.board, p.seq = seq;
            p.date = today, p.kingdom = own.kingdom, p.monarch = own.monarch, p.nobles = own.nobles;
            p.notices = slice(fresh, part, LEAGUE_MAX_NOTICES);
            p.pigeons = slice(for_them, part, LEAGUE_MAX_PIGEONS);
            if (!write_league_file(OUT_DIR + packet_file_name(p), packet_text(p, secret), why)) {
                sodium_memzero(secret.data(), secret.size());
                return false;
            }
        }
        next.next[m.board] = seq;
    }
    sodium_memzero(secret.data(), secret.size());
    for (const outbox_pigeon& q : pigeons)
        if (!league_member_of(cfg, q.board) || q.board == cfg.board)
            league_log("A pigeon for board " + std::to_string(q.board) + ", no longer of the league, was dropped");

    // The state is the one point of commit: once it is written tonight's packets
    // are the ones sent, and the queue's front it names is never packed again.
    std::string all_queued = whole_file(LEAGUE_OUTBOX);
    next.packed_length = long(all_queued.size());
    next.packed_digest = digest_of(all_queued);
    if (!write_state(next, why)) return false;
    platform_crash_point("league-export-committed");
    if (platform_remove(LEAGUE_OUTBOX)) {
        next.packed_length = 0;
        write_state(next, why);
    }
    return hand_over_waiting(cfg, why);
}
