// packet.cpp: the league packet: its text form, its ed25519 signature over the
// whole, and the reading that treats every packet from outside as hostile.
#include "league/league.h"

#include "term/kit.h"

#include <sodium.h>

#include <cctype>
#include <cstdio>

namespace {

// Writes and reads the signed text that boards exchange. packet_text lays out a version line,
// seven header lines, the nobles, notices and pigeons, then "end", and signs all of it;
// read_packet takes the same layout apart, proving the sender's signature before it fills the
// packet from header and body. Writer and reader rely on one fixed order of lines and fields, so a
// change to either needs the same change in the other and a new version number. The writer cuts
// fields to their widths, while the reader refuses longer ones.
constexpr const char* MAGIC = "TV2LEAGUE";

// What may stand in one field of a packet: no control characters (a tab or a
// line end would break the packet's lines), cut to its width.
std::string field(const std::string& s, size_t width) { return strip_controls(s).substr(0, width); }

bool bytes_of_hex(const std::string& hex, unsigned char* out, size_t n) {
    // The length must match exactly, so the caller's n bytes are filled whole or the text is
    // refused.
    if (hex.size() != 2 * n) return false;
    for (size_t i = 0; i < n; ++i) {
        int v = 0;
        for (int k = 0; k < 2; ++k) {
            char c = char(std::tolower((unsigned char)hex[2 * i + k]));
            int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (d < 0) return false;
            // The high digit comes first: "a3" gives 10, then 10 * 16 + 3 = 163.
            v = v * 16 + d;
        }
        out[i] = (unsigned char)v;
    }
    return true;
}

void add_line(std::string& out, std::initializer_list<std::string> fields) {
    bool first = true;
    for (const std::string& f : fields) {
        if (!first) out += '\t';
        out += f;
        first = false;
    }
    out += '\n';
}

// A date as the kingdom writes them: M/D/YY without leading zeros needed.
bool is_date(const std::string& d) {
    // The first and last slash must differ. In "3/14/99" they stand at 1 and 4, which leaves 7 - 4
    // - 1 = 2 digits for the year.
    size_t a = d.find('/'), b = d.rfind('/');
    if (a == std::string::npos || a == b) return false;
    return whole_number(d.substr(0, a), 1, 12) > 0 && whole_number(d.substr(a + 1, b - a - 1), 1, 31) > 0 &&
           d.size() - b - 1 == 2 && whole_number(d.substr(b + 1), 0, 99) >= 0;
}

// Reads the packet's fields in turn; the first fault is kept and every later
// read answers empty, so one check at the end is enough.
struct packet_fields {
    // The line split at its tabs; f[0] is the line's kind and also names it in the fault texts, so
    // it must exist.
    std::vector<std::string> f;
    // Starts past the kind, at the first value.
    size_t next = 1;
    std::string fault;

    std::string text(const char* name, size_t width, bool may_be_empty = true) {
        if (!fault.empty()) return "";
        if (next >= f.size()) {
            fault = std::string("a short ") + f[0] + " line";
            return "";
        }
        std::string clean = strip_controls(f[next++]);   // stored without control characters
        // The width is measured after control characters are gone, and a field that is too long is
        // a fault, not cut.
        if (clean.size() > width) fault = std::string("the ") + name + " is too long";
        else if (clean.empty() && !may_be_empty) fault = std::string("the ") + name + " is empty";
        return clean;
    }
    // Reads a whole number, taking a minus sign only where low is below zero. "-5" is checked as 5
    // against -low and its sign put back on return, so a negative result from whole_number can
    // still mean refusal. Eleven characters are enough for "-2147483647".
    long number(const char* name, long low, long high) {
        std::string t = text(name, 11, false);
        bool negative = !t.empty() && t[0] == '-' && low < 0;
        long v = whole_number(negative ? t.substr(1) : t, 0, negative ? -low : high);
        if (fault.empty() && v < 0) fault = std::string("the ") + name + " is not a number in range";
        return negative ? -v : v;
    }
    std::string date() {
        std::string d = text("date", 8, false);
        if (fault.empty() && !is_date(d)) fault = "a date is not M/D/YY";
        return d;
    }
    void done() {
        // Fields left over are a fault too, so a line must have exactly the fields its kind calls
        // for.
        if (fault.empty() && next != f.size()) fault = std::string("a long ") + f[0] + " line";
    }
};

// A notice carries no addressee, so only a pigeon reads one, and it must come first to match
// write_letter.
league_letter read_letter(packet_fields& in, bool pigeon) {
    league_letter l;
    if (pigeon) l.recipient = in.text("addressee", 36, false);
    l.date = in.date();
    l.sender = in.text("sender", 36, false);
    for (std::string& line : l.lines) line = in.text("line", 40);
    in.done();
    return l;
}

// The addressee is written only when there is one. A pigeon must have it, or read_letter would
// take the date for the addressee; a notice must leave it empty.
void write_letter(std::string& out, const char* kind, const league_letter& l) {
    std::string line = kind;
    if (!l.recipient.empty()) line += "\t" + field(l.recipient, 36);
    line += "\t" + field(l.date, 8) + "\t" + field(l.sender, 36);
    for (const std::string& text : l.lines) line += "\t" + field(text, 40);
    out += line + "\n";
}

// The header's seven lines in their order: a name and one value each.
bool read_header(const std::vector<std::string>& lines, std::vector<std::string>& values, std::string& why) {
    static const char* const names[] = {"league", "from", "to", "seq", "date", "kingdom", "monarch"};
    // Nine lines are the least possible: the version line, seven header lines and "end".
    if (lines.size() < 9 || lines[0] != std::string(MAGIC) + "\t" + std::to_string(LEAGUE_PACKET_VERSION)) {
        why = "not a league packet of version " + std::to_string(LEAGUE_PACKET_VERSION);
        return false;
    }
    for (int i = 0; i < 7; ++i) {
        std::vector<std::string> f = split_tabs(lines[size_t(i) + 1]);
        if (f.size() != 2 || f[0] != names[i]) {
            why = std::string("no ") + names[i] + " line";
            return false;
        }
        // Values are kept in the order of names, and read_packet picks them by position: 0 league,
        // 1 from, 2 to, 3 seq, 4 date, 5 kingdom, 6 monarch.
        values.push_back(f[1]);
    }
    return true;
}

// Checks the detached signature over the exact bytes of body. Hex of the wrong length or with a
// stray character counts as a signature that fails.
bool signature_holds(const std::string& body, const std::string& sig_hex, const std::string& key_hex) {
    unsigned char sig[crypto_sign_BYTES], key[crypto_sign_PUBLICKEYBYTES];
    if (!bytes_of_hex(sig_hex, sig, sizeof sig) || !bytes_of_hex(key_hex, key, sizeof key)) return false;
    return crypto_sign_verify_detached(sig, (const unsigned char*)body.data(), body.size(), key) == 0;
}

// The body after the header, once the signature has shown who wrote it.
bool read_body(const std::vector<std::string>& lines, league_packet& p, std::string& why) {
    for (size_t i = 8; i + 1 < lines.size(); ++i) {
        packet_fields in{split_tabs(lines[i]), 1, {}};
        const std::string& kind = in.f[0];
        if (kind == "noble") {
            league_noble n;
            n.title = in.text("noble's name", 36, false);
            n.knights = uint16_t(in.number("knights", 0, 65535));
            n.cities = int(in.number("cities", 0, 260));
            n.worth = int32_t(in.number("worth", -2147483647L, 2147483647L));
            in.done();
            p.nobles.push_back(n);
        } else if (kind == "notice" || kind == "pigeon") {
            (kind == "notice" ? p.notices : p.pigeons).push_back(read_letter(in, kind == "pigeon"));
        } else {
            in.fault = "an unknown line \"" + field(kind, 12) + "\"";
        }
        // One look at the fault covers every read of the line; the number reported counts from 1,
        // as a text editor does.
        if (!in.fault.empty()) {
            why = in.fault + " (line " + std::to_string(i + 1) + ")";
            return false;
        }
    }
    // The counts are checked once the whole body is read; until then the packet's size limit,
    // checked earlier, bounds them.
    if (p.nobles.size() > size_t(LEAGUE_MAX_NOBLES) || p.notices.size() > size_t(LEAGUE_MAX_NOTICES) ||
        p.pigeons.size() > size_t(LEAGUE_MAX_PIGEONS)) {
        why = "more nobles, notices or pigeons than a packet carries";
        return false;
    }
    return true;
}

}  // namespace

// Two lower-case digits a byte, high half first: 163 gives 163 >> 4 = 10, "a", and 163 & 15 = 3,
// "3". bytes_of_hex reads this back.
std::string hex_of(const unsigned char* b, size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out += digits[b[i] >> 4];
        out += digits[b[i] & 15];
    }
    return out;
}

// Builds the whole packet and signs it. The secret must be the full key as read_secret_key returns
// it, since its length is not checked here. An empty string means the signing library could not
// start.
std::string packet_text(const league_packet& p, const std::string& secret) {
    std::string out;
    add_line(out, {MAGIC, std::to_string(LEAGUE_PACKET_VERSION)});
    add_line(out, {"league", std::to_string(p.league)});
    add_line(out, {"from", std::to_string(p.from)});
    add_line(out, {"to", std::to_string(p.to)});
    add_line(out, {"seq", std::to_string(p.seq)});
    add_line(out, {"date", field(p.date, 8)});
    add_line(out, {"kingdom", field(p.kingdom, 40)});
    add_line(out, {"monarch", field(p.monarch, 36)});
    for (const league_noble& n : p.nobles)
        add_line(out, {"noble", field(n.title, 36), std::to_string(n.knights), std::to_string(n.cities),
                       std::to_string(long(n.worth))});
    for (const league_letter& l : p.notices) write_letter(out, "notice", l);
    for (const league_letter& l : p.pigeons) write_letter(out, "pigeon", l);
    // "end" is part of the signed text, and read_packet finds the signature by this line.
    out += "end\n";
    if (sodium_init() < 0) return "";
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, (const unsigned char*)out.data(), out.size(),
                         (const unsigned char*)secret.data());
    return out + "sig\t" + hex_of(sig, sizeof sig) + "\n";
}

// Checks run from cheap to costly: length, shape, header, league, sender, signature, addressee,
// then the contents. The packet is emptied at the start and may be partly filled on a refusal, so
// p is to be used only when the answer is true.
bool read_packet(const std::string& bytes, const league_config& cfg, league_packet& p, std::string& why) {
    p = league_packet{};
    if (sodium_init() < 0) {
        why = "the signing library cannot start";
        return false;
    }
    if (bytes.size() > size_t(LEAGUE_PACKET_MAX) || bytes.size() < 32) {
        why = "an impossible length of " + std::to_string(bytes.size()) + " bytes";
        return false;
    }
    // The signature is the last line; what stands before it is what it signs.
    size_t sig_at = bytes.rfind("end\nsig\t");
    size_t sig_len = 2 * crypto_sign_BYTES;
    // The marker is 8 bytes, the signature 128 hex digits and the line end 1, so the packet must
    // end exactly 137 bytes after sig_at. The byte before must be a line end, so that "end" is a
    // line of its own.
    if (sig_at == std::string::npos || sig_at == 0 || bytes[sig_at - 1] != '\n' ||
        bytes.size() != sig_at + 8 + sig_len + 1 || bytes.back() != '\n') {
        why = "truncated: no signature at its end";
        return false;
    }
    // Four bytes past sig_at take in "end" and its line end, just what packet_text signed.
    std::string body = bytes.substr(0, sig_at + 4);
    std::string sig = bytes.substr(sig_at + 8, sig_len);
    std::vector<std::string> lines;
    // The body ends in a line end, so every find succeeds and no empty last line is added.
    for (size_t start = 0; start < body.size();) {
        size_t end = body.find('\n', start);
        lines.push_back(body.substr(start, end - start));
        start = end + 1;
    }
    std::vector<std::string> h;
    if (!read_header(lines, h, why)) return false;
    long league = whole_number(h[0], 1, 32767), from = whole_number(h[1], 1, 32767);
    long to = whole_number(h[2], 1, 32767), seq = whole_number(h[3], 1, 4294967295L);
    if (league < 0 || from < 0 || to < 0 || seq < 0) {
        why = "a malformed header";
        return false;
    }
    if (league != cfg.league) {
        why = "from another league (" + std::to_string(league) + ")";
        return false;
    }
    // The key comes from this board's own roster by the claimed number; the packet cannot supply
    // one.
    const league_member* sender = league_member_of(cfg, int(from));
    if (!sender || from == cfg.board) {
        why = "from board " + std::to_string(from) + ", not another board of the roster";
        return false;
    }
    // A "-" in the roster stands for no key, and nothing from that board is accepted.
    if (sender->public_key == "-" || !signature_holds(body, sig, sender->public_key)) {
        why = "a bad signature for board " + std::to_string(from);
        return false;
    }
    // Stands after the signature check, so this reason is given only for a packet its sender
    // really signed.
    if (to != cfg.board) {
        why = "addressed to board " + std::to_string(to);
        return false;
    }
    p.league = int(league), p.from = int(from), p.to = int(to), p.seq = uint32_t(seq);
    // The header values are put in the form of one split line, with "header" as its kind, so they
    // pass the same checks as body fields.
    packet_fields header{{"header", h[4], h[5], h[6]}, 1, {}};
    p.date = header.date();
    p.kingdom = header.text("kingdom's name", 40, false);
    p.monarch = header.text("monarch", 36);
    if (!header.fault.empty()) {
        why = header.fault;
        return false;
    }
    return read_body(lines, p, why);
}

// Board 3 writing to board 7 in league 1 with sequence 12 gives "tv2-L1-3to7-12.tvp".
std::string packet_file_name(const league_packet& p) {
    char name[64];
    std::snprintf(name, sizeof name, "tv2-L%d-%dto%d-%lu.tvp", p.league, p.from, p.to, (unsigned long)p.seq);
    return name;
}

bool is_packet_file_name(const std::string& name) {
    // Nine characters are the four of "tv2-", at least one more, and the four of ".tvp".
    if (name.size() < 9 || name.size() > 60 || name.compare(0, 4, "tv2-") != 0 ||
        name.compare(name.size() - 4, 4, ".tvp") != 0)
        return false;
    // With only letters, digits and hyphens between, the name can hold no slash or second dot and
    // so cannot point into another directory.
    for (size_t i = 4; i + 4 < name.size(); ++i)
        if (!std::isalnum((unsigned char)name[i]) && name[i] != '-') return false;
    return true;
}
