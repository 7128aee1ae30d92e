// rankings.cpp: the royal pecking order, the monarch always first: on the
// screen (Camelot key R) and as the top-ten bulletins the BBS shows its callers.
#include "world/rankings.h"

#include "term/kit.h"
#include "term/letters.h"
#include "term/term.h"
#include "world/counties.h"
#include "world/players.h"
#include "world/record_file.h"

#include <cstdio>
#include <cstring>
#include <string>

int pecking_order(player_record** order, rank_stats* stats) {
    rank_players(order, stats);
    int n = player_count;
    for (int i = 1; i < n; ++i)
        if (is_monarch(*order[i])) {
            player_record* who = order[i];
            rank_stats his = stats[i];
            for (int j = i; j > 0; --j) {
                order[j] = order[j - 1];
                stats[j] = stats[j - 1];
            }
            order[0] = who;
            stats[0] = his;
            break;
        }
    return n;
}

namespace {

// A name field with any newline taken out, into `out` of the field's size.
template <size_t N>
const char* without_newlines(const char (&name)[N], char (&out)[N]) {
    size_t n = 0;
    for (size_t i = 0; i < N && name[i]; ++i)
        if (name[i] != '\n') out[n++] = name[i];
    out[n < N ? n : N - 1] = 0;
    return out;
}

// Whether a noble's game name is his BBS name: asked for every noble each time
// the roll is shown, and changed only with a name, so each pair of names is
// compared once a call. The answer is kept for each record of the roll (the
// players in file order, the caller last) with the names it was given for.
struct alike_answer {
    char game[sizeof player_record::game_name];
    char bbs[sizeof player_record::bbs_name];
    bool alike;
    bool known;
};

bool alike_names(const player_record& p) {
    static alike_answer answers[MAX_PLAYERS + 1];
    size_t slot = &p >= players && &p < players + MAX_PLAYERS ? size_t(&p - players) : MAX_PLAYERS;
    alike_answer& a = answers[slot];
    if (a.known && std::memcmp(a.game, p.game_name, sizeof a.game) == 0 &&
        std::memcmp(a.bbs, p.bbs_name, sizeof a.bbs) == 0)
        return a.alike;
    std::memcpy(a.game, p.game_name, sizeof a.game);
    std::memcpy(a.bbs, p.bbs_name, sizeof a.bbs);
    char game[sizeof p.game_name];
    // The BBS name in plain letters, as a kingdom name taken from it reads.
    a.alike = names_match(without_newlines(p.game_name, game), readable_name(p.bbs_name, false).c_str());
    a.known = true;
    return a.alike;
}

// `text` cut or padded with spaces to exactly `width` characters.
char* put_left(char* out, const char* text, int width) {
    int n = 0;
    for (; n < width && text[n]; ++n) out[n] = text[n];
    for (; n < width; ++n) out[n] = ' ';
    return out + width;
}

// `v` in decimal, right-aligned in `width` characters (more when it needs them).
char* put_right(char* out, long v, int width) {
    char digits[24];
    int n = 0;
    unsigned long u = v < 0 ? 0UL - (unsigned long)v : (unsigned long)v;
    do digits[n++] = char('0' + u % 10);
    while ((u /= 10) != 0);
    if (v < 0) digits[n++] = '-';
    for (int pad = width - n; pad > 0; --pad) *out++ = ' ';
    while (n > 0) *out++ = digits[--n];
    return out;
}

// One line of the roll, "\n" ended, as both the screen and the bulletins show
// it (the noble's title in 36 columns, the alias mark, the wealth in 6, the
// situation, the fiefs in 2), put together by hand into `line`; its length.
int roll_line(const player_record& p, const rank_stats& s, char (&line)[128]) {
    char* at = line;
    at = put_left(at, player_title(p).text, 36);
    *at++ = ' ';
    *at++ = alike_names(p) ? ' ' : '*';
    at = put_left(at, "", 2);
    at = put_right(at, long(s.worth), 6);
    at = put_left(at, std::strcmp(p.location, "M5") == 0 ? "      In Camelot      " : "      Questing        ", 22);
    at = put_right(at, long(uint16_t(s.cities)), 2);
    *at++ = '\n';
    *at = 0;
    return int(at - line);
}

const char* const HEADER = "     PLAYER                (alias=*)   WEALTH      SITUATION     FIEFS\n";
const char* const TILDES = "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~  ~~~~~~~~    ~~~~~~~~~~~    ~~~~~\n";

// Text for a file the BBS sends as it is: DOS line ends.
std::string dos_lines(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

bool bulletins(player_record** order, rank_stats* stats, int n) {
    std::string lines;
    char line[128];
    for (int i = 0; i < n && i < 10; ++i) lines.append(line, size_t(roll_line(*order[i], stats[i], line)));
    const char* title = "                                TORVASKEN TOP TEN\n\n";
    std::string ansi = std::string("\n\n") + "\033[0;1;31;40m" + title + "\033[0;1;34;40m" + HEADER +
                       "\033[0;34;40m" + TILDES + "\033[0;1;33;40m" + lines + "\033[0;37;40m" +
                       "\033[0m\n";   // the BBS's next text starts in the caller's own colours
    std::string plain = std::string("\n\n") + title + HEADER + TILDES + lines;
    bool ansi_written = write_bulletin("tv2stats.ans", ansi);
    return write_bulletin("tv2stats.txt", plain) && ansi_written;
}

void on_screen(player_record** order, rank_stats* stats, int n) {
    clear_screen();
    print_text("\n");
    print_text("\n");
    set_color(12);
    center("ROYAL PECKING ORDER");
    print_text("\n");
    set_color(9);
    print_text(HEADER);
    set_color(1);
    print_text(TILDES);
    set_color(14);
    char line[128];
    for (int i = 0; i < n; ++i) {
        roll_line(*order[i], stats[i], line);
        print_text(line);
        if (i > 0 && i % 16 == 0) press_a_key();
        set_color(14);
    }
    if (!(n > 1 && n % 16 == 1)) press_a_key();
}

}  // namespace

bool write_bulletin(const char* path, const std::string& text) {
    // A bulletin that cannot be written is skipped (the log says why); the save goes on.
    // Rewritten at every call: no flush to disk is worth its time.
    return replace_file_unsynced(path, dos_lines(text));
}

void rankings(bool to_bulletin) {
    player_record* order[MAX_PLAYERS + 1];
    rank_stats stats[MAX_PLAYERS + 1];
    if (to_bulletin) {
        ranking_bulletins();
        return;
    }
    on_screen(order, stats, pecking_order(order, stats));
}

bool ranking_bulletins() {
    player_record* order[MAX_PLAYERS + 1];
    rank_stats stats[MAX_PLAYERS + 1];
    return bulletins(order, stats, pecking_order(order, stats));
}

int royal_roll(roll_entry* out) {
    player_record* order[MAX_PLAYERS + 1];
    rank_stats stats[MAX_PLAYERS + 1];
    int n = pecking_order(order, stats);
    for (int i = 0; i < n; ++i) {
        const player_record& p = *order[i];
        out[i].who = &p;
        out[i].title = player_title(p);
        out[i].alias = !alike_names(p);
        out[i].worth = stats[i].worth;
        out[i].in_camelot = std::strcmp(p.location, "M5") == 0;
        out[i].cities = uint16_t(stats[i].cities);
    }
    return n;
}
