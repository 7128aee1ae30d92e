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
#include <unordered_map>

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
// compared once a call. A call that somehow meets very many pairs starts over.
bool alike_names(const char* game, const char* bbs) {
    static std::unordered_map<std::string, bool> seen;
    std::string key = std::string(game) + '\n' + bbs;   // no name holds a newline here
    auto found = seen.find(key);
    if (found != seen.end()) return found->second;
    if (seen.size() >= 4096) seen.clear();
    bool alike = names_match(game, bbs);
    seen.emplace(std::move(key), alike);
    return alike;
}

// One line of the roll, "\n" ended, as both the screen and the bulletins show it.
std::string roll_line(const roll_entry& e) {
    char line[128];
    std::snprintf(line, sizeof line, "%-36.36s %c  %6ld      %s      %2u\n", e.title.text, e.alias ? '*' : ' ',
                  long(e.worth), e.in_camelot ? "In Camelot" : "Questing  ", unsigned(e.cities));
    return line;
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

bool bulletins(const roll_entry* roll, int n) {
    std::string lines;
    for (int i = 0; i < n && i < BULLETIN_LINES; ++i) lines += roll_line(roll[i]);
    const char* title = "                                TORVASKEN TOP TEN\n\n";
    std::string ansi = std::string("\n\n") + "\033[0;1;31;40m" + title + "\033[0;1;34;40m" + HEADER +
                       "\033[0;34;40m" + TILDES + "\033[0;1;33;40m" + lines + "\033[0;37;40m" +
                       "\033[0m\n";   // the BBS's next text starts in the caller's own colours
    std::string plain = std::string("\n\n") + title + HEADER + TILDES + lines;
    bool ansi_written = write_bulletin("tv2stats.ans", ansi);
    return write_bulletin("tv2stats.txt", plain) && ansi_written;
}

void on_screen(const roll_entry* roll, int n) {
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
    for (int i = 0; i < n; ++i) {
        print_text(roll_line(roll[i]).c_str());
        if (i > 0 && i % 16 == 0) press_a_key();
        set_color(14);
    }
    if (!(n > 1 && n % 16 == 1)) press_a_key();
}

}  // namespace

bool write_bulletin(const char* path, const std::string& text) {
    // A bulletin that cannot be written is skipped (the log says why); the save goes on.
    return replace_file(path, dos_lines(text));
}

int royal_roll(roll_entry* out) {
    player_record* order[MAX_PLAYERS + 1];
    rank_stats stats[MAX_PLAYERS + 1];
    int n = pecking_order(order, stats);
    for (int i = 0; i < n; ++i) {
        const player_record& p = *order[i];
        char game[sizeof p.game_name];
        out[i].who = &p;
        out[i].title = player_title(p);
        // The BBS name in plain letters, as a kingdom name taken from it reads.
        out[i].alias = !alike_names(without_newlines(p.game_name, game), readable_name(p.bbs_name, false).c_str());
        out[i].worth = stats[i].worth;
        out[i].in_camelot = std::strcmp(p.location, "M5") == 0;
        out[i].cities = uint16_t(stats[i].cities);
    }
    return n;
}

void rankings(bool to_bulletin) {
    roll_entry roll[MAX_PLAYERS + 1];
    int n = royal_roll(roll);
    if (to_bulletin)
        bulletins(roll, n);
    else
        on_screen(roll, n);
}

bool ranking_bulletins() {
    roll_entry roll[MAX_PLAYERS + 1];
    return bulletins(roll, royal_roll(roll));
}
