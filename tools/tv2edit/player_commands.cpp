// player_commands.cpp: tv2edit players, player, delete, purge and crown: the
// nobles listed, one shown or mended field by field, and nobles taken out of
// the kingdom with everything that would still point at them.
#include "tv2edit.h"

#include "justice/justice.h"
#include "league/league.h"
#include "messages/messages.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "term/kit.h"
#include "term/letters.h"
#include "term/term.h"
#include "world/calendar.h"
#include "world/counties.h"
#include "world/monarchs.h"
#include "world/players.h"
#include "world/record_file.h"
#include "world/thugs.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

// A name as the sysop's terminal may show it: plain letters, no control byte.
std::string shown(const char* text) { return readable_name(text, false); }

int usage_of(const char* line) {
    std::fprintf(stderr, "usage: %s\n", line);
    return 2;
}

// ---- the fields of a noble ------------------------------------------------------

// "" when `value` is a whole number from 0 to `high`, put in `out`; else why not.
std::string count_value(const std::string& value, long high, long& out) {
    if (!value.empty() && value[0] == '-') return "a count cannot be negative";
    out = whole_number(value, 0, high);
    if (out < 0) return "is no whole number from 0 to " + std::to_string(high);
    return "";
}

template <class T>
std::string set_count(T& field, const std::string& value, long high) {
    long n = 0;
    std::string why = count_value(value, high, n);
    if (why.empty()) field = T(n);
    return why;
}

std::string yes_no(bool on) { return on ? "yes" : "no"; }

std::string set_flag(player_record& p, uint16_t flag, const std::string& value) {
    if (value != "yes" && value != "no") return "takes yes or no";
    if (value == "yes")
        p.flags |= flag;
    else
        p.flags &= uint16_t(~flag);
    return "";
}

std::string set_text(char* field, size_t size, const std::string& value, size_t least) {
    if (value.size() < least || value.size() >= size)
        return "takes " + std::to_string(least) + " to " + std::to_string(size - 1) + " characters";
    for (unsigned char c : value)
        if (c < 0x20 || c == 0x7F) return "holds a control character";
        else if (c >= 0x80) return "takes plain letters only (a name of other letters is typed in the game)";
    std::snprintf(field, size, "%s", value.c_str());
    return "";
}

std::string set_date(char (&field)[9], const std::string& value) {
    int m = 0, d = 0, y = 0;
    char tail = 0;
    if (std::sscanf(value.c_str(), "%d/%d/%d%c", &m, &d, &y, &tail) != 3 || m < 1 || m > 12 || d < 1 || d > 31 ||
        y < 0 || y > 99 || value.size() > 8)
        return "is no date M/D/YY";
    std::snprintf(field, sizeof field, "%d/%d/%02d", m, d, y);
    return "";
}

struct noble_field {
    const char* name;
    std::function<std::string(const player_record&)> show;
    // "" once set; else why the value is refused. Empty for a field that is only shown.
    std::function<std::string(player_record&, const std::string&)> set;
};

template <class T>
noble_field count_field(const char* name, T player_record::*member, long high) {
    return {name, [member](const player_record& p) { return std::to_string(p.*member); },
            [member, high](player_record& p, const std::string& v) { return set_count(p.*member, v, high); }};
}

noble_field flag_field(const char* name, uint16_t flag) {
    return {name, [flag](const player_record& p) { return yes_no(p.flags & flag); },
            [flag](player_record& p, const std::string& v) { return set_flag(p, flag, v); }};
}

const std::vector<noble_field>& noble_fields() {
    static const std::vector<noble_field> fields = {
        {"bbs_name", [](const player_record& p) { return shown(p.bbs_name); }, nullptr},
        {"game_name", [](const player_record& p) { return shown(p.game_name); },
         [](player_record& p, const std::string& v) -> std::string {
             // The league signs a far noble "Name@N"; a name of this board must not read as one.
             if (v.find('@') != std::string::npos) return "holds an @, which the league reads as a far board's mark";
             return set_text(p.game_name, sizeof p.game_name, v, 3);
         }},
        {"title", [](const player_record& p) { return shown(player_title(p).text); }, nullptr},
        {"location", [](const player_record& p) { return shown(p.location); },
         [](player_record& p, const std::string& v) -> std::string {
             char square[3] = {v.size() == 2 ? char(std::toupper((unsigned char)v[0])) : '\0', v.size() == 2 ? v[1] : '\0', 0};
             if (county_index(square) < 0 || county_index(square) >= COUNTY_COUNT)
                 return "is no square of the map (A0 to Z9)";
             std::strcpy(p.location, square);
             return "";
         }},
        {"sex", [](const player_record& p) { return std::string(p.flags & FLAG_MALE ? "male" : "female"); },
         [](player_record& p, const std::string& v) {
             return v == "male" || v == "female" ? set_flag(p, FLAG_MALE, v == "male" ? "yes" : "no")
                                                 : std::string("takes male or female");
         }},
        count_field("knights", &player_record::knights, 65535),
        count_field("potions", &player_record::potions, 65535),
        count_field("good_deeds", &player_record::good_deeds, 32767),
        count_field("gold", &player_record::gold, 2147483647L),
        count_field("vault", &player_record::vault, 2147483647L),
        count_field("moves_used", &player_record::moves_used, 65535),
        count_field("jousts_used", &player_record::jousts_used, 65535),
        count_field("joust_losses", &player_record::joust_losses, 65535),
        {"last_date", [](const player_record& p) { return shown(p.last_date); },
         [](player_record& p, const std::string& v) { return set_date(p.last_date, v); }},
        flag_field("day_mark", FLAG_DAY_MARK),
        flag_field("monarch", FLAG_MONARCH),
        flag_field("ansi", FLAG_ANSI),
        flag_field("narrow", FLAG_NARROW),
        flag_field("expert", FLAG_EXPERT),
        flag_field("confined", FLAG_CONFINED),
        flag_field("banished", FLAG_BANISHED),
        flag_field("highwaymen_hired", FLAG_HIGHWAYMEN_HIRED),
        flag_field("cutpurse_hired", FLAG_CUTPURSE_HIRED),
        flag_field("amulet_highwaymen", FLAG_AMULET_HIGHWAYMEN),
        flag_field("amulet_cutpurse", FLAG_AMULET_CUTPURSE),
        {"known_squares",
         [](const player_record& p) {
             int n = 0;
             for (uint32_t row : p.map_known) n += std::popcount(row & 0x3FFFFFFu);
             return std::to_string(n);
         },
         nullptr},
    };
    return fields;
}

const noble_field* field_named(const std::string& name) {
    for (const noble_field& f : noble_fields())
        if (name == f.name) return &f;
    return nullptr;
}

// ---- what points at a noble -----------------------------------------------------

// The names a record may give a noble by: his title and his game name.
using name_list = std::vector<std::string>;

bool names_any(const char* field, const name_list& gone) {
    for (const std::string& name : gone)
        if (equal_nocase(field, name.c_str())) return true;
    return false;
}

// The nobles a deletion took out, kept on disk from before the save until
// what pointed at them is cleared: a run cut off between the two leaves it,
// and the next command finishes the clearing.
const char* const DELETED_FILE = "deleted.run";

std::string deleted_path() { return std::string(DATA_DIR) + DELETED_FILE; }

template <class R>
std::vector<R> records_of(const char* file, bool (*read)(std::FILE*, R&)) {
    std::vector<R> out;
    std::FILE* f = std::fopen((std::string(DATA_DIR) + file).c_str(), "rb");
    if (!f) return out;
    R r{};
    while (read(f, r)) out.push_back(r);
    std::fclose(f);
    return out;
}

// One file rewritten by copy without the records `drop` picks; its count of
// those dropped, or -1 when the file could not be rewritten (the log says why).
template <class R>
int without(const char* file, const char* copy, const std::vector<R>& all, const std::function<bool(const R&)>& drop,
            const std::function<std::string(const R&)>& bytes_of) {
    std::string kept;
    int dropped = 0;
    for (const R& r : all) {
        if (drop(r))
            ++dropped;
        else
            kept += bytes_of(r);
    }
    if (dropped == 0) return 0;
    std::string live = std::string(DATA_DIR) + file;
    return replace_by_copy(live, std::string(DATA_DIR) + copy, kept) ? dropped : -1;
}

std::string thug_bytes(const thug_record& t) {
    std::string out;
    put_thug_record(out, t);
    return out;
}

// The contracts on them or of their hiring, their cases on the docket and
// decided, the fines and sentences they owe and the pigeons waiting for them.
// False when a file could not be rewritten.
bool clear_what_points_at(const name_list& gone, std::string& told) {
    int counts[5];
    counts[0] = without<thug_record>(
        "thugs.tvl", "newthugs.tvl", records_of<thug_record>("thugs.tvl", read_thug_record),
        [&](const thug_record& t) { return names_any(t.victim, gone) || names_any(t.hirer, gone); }, thug_bytes);
    counts[1] = without<docket_record>(
        "docket.tvl", "newdock.tvl", read_docket_file(),
        [&](const docket_record& d) { return names_any(d.accused, gone) || names_any(d.accuser, gone); },
        docket_bytes);
    counts[2] = without<judgment_record>(
        "judgment.tvl", "tempjudg.tvl", read_judgment_file(),
        [&](const judgment_record& j) { return names_any(j.docket.accused, gone) || names_any(j.docket.accuser, gone); },
        judgment_bytes);
    counts[3] = without<penalty_record>(
        "penaltys.tvl", "penaltys.new", read_penalty_file(),
        [&](const penalty_record& p) { return names_any(p.name, gone); }, penalty_bytes);
    counts[4] = without<message_record>(
        "messages.tvl", "messages.new", records_of<message_record>("messages.tvl", read_message),
        [&](const message_record& m) { return names_any(m.recipient, gone); }, message_bytes);
    const char* what[5] = {"contracts", "cases on the docket", "judgments", "fines and sentences", "pigeons"};
    bool ok = true;
    for (int i = 0; i < 5; ++i) {
        if (counts[i] < 0) ok = false;
        if (counts[i] > 0) told += (told.empty() ? "" : ", ") + std::to_string(counts[i]) + " " + what[i];
    }
    return ok;
}

// Takes the nobles out with what points at them, and saves. The world is
// saved first, with the names of the gone kept beside it; only then are the
// files that name them rewritten. Cut off anywhere, the kingdom is the old one
// whole, or the new one with the clearing left for the next command. The exit status.
int delete_nobles(const std::vector<player_record*>& gone) {
    std::vector<player_record> copies;
    name_list gone_names;
    for (player_record* p : gone) {
        copies.push_back(*p);
        gone_names.push_back(player_title(*p).text);
        gone_names.push_back(p->game_name);
    }
    for (const player_record& p : copies)
        for (player_record* q : all_nobles())
            if (std::strcmp(q->bbs_name, p.bbs_name) == 0 && std::strcmp(q->game_name, p.game_name) == 0) {
                remove_noble(q);
                break;
            }
    for (county_record& c : counties)
        if (c.city && names_any(c.city->owner, gone_names)) c.city->owner[0] = '\0';
    // Judged before anything is written: a kingdom the door would refuse stays as it was.
    std::string fault = world_fault();
    if (!fault.empty()) return tool_fault(fault + "; nothing was written");
    std::string listed, why;
    for (const std::string& name : gone_names) listed += name + "\n";
    if (!platform_write_durable(deleted_path(), listed, &why))
        return tool_fault(deleted_path() + " could not be written (" + why + "); no noble was deleted");
    platform_crash_point("delete-listed");
    if (int status = save_kingdom()) {
        platform_remove(deleted_path());
        return status;
    }
    platform_crash_point("delete-saved");
    std::string told;
    if (!clear_what_points_at(gone_names, told) || !platform_remove(deleted_path()))
        return tool_fault("the nobles are deleted, but a file that named them could not be rewritten (the line above "
                          "says why); the next tv2edit command that changes the kingdom finishes it");
    for (const player_record& p : copies)
        std::printf("Deleted %s (%s).\n", shown(player_title(p).text).c_str(), shown(p.bbs_name).c_str());
    if (!told.empty()) std::printf("Taken away with them: %s.\n", told.c_str());
    return 0;
}

const char* const PLACEHOLDER_KING = "Arthur the Impotent";
const char* const CROWN_HINT = "tv2edit crown DIR NAME passes the crown to another noble first";

}  // namespace

namespace {

// The names of the last deletion that a cut-off run left uncleared: what
// still points at them is cleared now. False when a file could not be rewritten.
bool finish_deletions(name_list& gone) {
    std::string listed, told;
    if (!platform_read_file(deleted_path(), listed)) return true;
    size_t at = 0;
    for (size_t end; (end = listed.find('\n', at)) != std::string::npos; at = end + 1)
        gone.push_back(listed.substr(at, end - at));
    // A noble of the same name seated since keeps what names him.
    for (player_record* p : all_nobles())
        std::erase_if(gone, [&](const std::string& n) {
            return equal_nocase(n.c_str(), p->game_name) || equal_nocase(n.c_str(), player_title(*p).text);
        });
    if (!clear_what_points_at(gone, told) || !platform_remove(deleted_path()))
        return tool_fault("a file that named the nobles deleted before could not be rewritten (the line above says "
                          "why)") == 0;
    if (!gone.empty()) std::printf("Finished the deletion cut off before%s%s.\n", told.empty() ? "" : ": taken away ", told.c_str());
    return true;
}

// Into the kingdom as open_kingdom goes, then a deletion cut off before is finished.
int open_nobles(const tool_options& opt, name_list& finished) {
    if (int status = open_kingdom(opt.words[0], opt.wait_s, true)) return status;
    return finish_deletions(finished) ? 0 : 1;
}

}  // namespace

int players_command(int argc, char** argv) {
    tool_options opt;
    if (!opt.read(argc, argv, 2)) return 2;
    if (opt.words.size() != 1) return usage_of("tv2edit players DIR [--wait SECONDS]");
    name_list finished;
    if (int status = open_nobles(opt, finished)) return status;
    std::printf("  #  %-36s %-30s %-3s %7s %11s %11s  %s\n", "noble", "BBS name", "sq", "knights", "gold", "vault",
                "last call");
    int n = 0;
    for (const player_record* p : all_nobles())
        std::printf("%3d%c %-36s %-30s %-3s %7u %11ld %11ld  %s\n", ++n, is_monarch(*p) ? '*' : ' ',
                    shown(player_title(*p).text).c_str(), shown(p->bbs_name).c_str(), shown(p->location).c_str(),
                    unsigned(p->knights), long(p->gold), long(p->vault), shown(p->last_date).c_str());
    std::printf("%d nobles; * wears the crown.\n", n);
    return 0;
}

int player_command(int argc, char** argv) {
    tool_options opt;
    if (!opt.read(argc, argv, 2)) return 2;
    if (opt.words.size() < 2) return usage_of("tv2edit player DIR NAME [FIELD=VALUE ...] [--wait SECONDS]");
    // Every edit is read before the kingdom is touched: one the tool does not know is a usage fault.
    std::vector<std::pair<const noble_field*, std::string>> edits;
    for (size_t i = 2; i < opt.words.size(); ++i) {
        const std::string& word = opt.words[i];
        size_t eq = word.find('=');
        const noble_field* f = eq == std::string::npos ? nullptr : field_named(word.substr(0, eq));
        if (!f || !f->set) {
            std::fprintf(stderr, "tv2edit: %s is no field that can be set (tv2edit player DIR NAME lists them)\n",
                         word.c_str());
            return 2;
        }
        for (const auto& [given, value] : edits)
            if (given == f) {
                std::fprintf(stderr, "tv2edit: %s is given twice; give each field once\n", f->name);
                return 2;
            }
        edits.push_back({f, word.substr(eq + 1)});
    }
    name_list finished;
    if (int status = open_nobles(opt, finished)) return status;
    player_record* p = noble_named(opt.words[1]);
    if (!p) return 1;
    if (edits.empty()) {
        for (const noble_field& f : noble_fields()) std::printf("%s=%s\n", f.name, f.show(*p).c_str());
        return 0;
    }
    std::string old_title = player_title(*p).text;
    for (const auto& [field, value] : edits) {
        if (std::strcmp(field->name, "monarch") == 0 && value == "yes" && !is_monarch(*p))
            return tool_fault("monarch=yes: " + shown(player_title(the_monarch()).text) +
                              " already wears the crown, and a kingdom has one; " + CROWN_HINT + "; nothing was written");
        if (std::strcmp(field->name, "monarch") == 0 && value == "no" && is_monarch(*p))
            return tool_fault("monarch=no: the kingdom would have no crown; " + std::string(CROWN_HINT) +
                              "; nothing was written");
        std::string why = field->set(*p, value);
        if (!why.empty()) return tool_fault(std::string(field->name) + "=" + shown(value.c_str()) + ": " + why + "; nothing was written");
    }
    // A city is held in its lord's title: a new name or sex carries his cities
    // (and the crown's Camelot) into the title he now goes by.
    std::string new_title = player_title(*p).text;
    if (new_title != old_title)
        for (county_record& c : counties)
            if (c.city && old_title == c.city->owner)
                std::snprintf(c.city->owner, sizeof c.city->owner, "%s", new_title.c_str());
    if (int status = save_kingdom()) return status;
    std::printf("%s is changed.\n", shown(player_title(*p).text).c_str());
    return 0;
}

int delete_command(int argc, char** argv) {
    tool_options opt;
    if (!opt.read(argc, argv, 2)) return 2;
    if (opt.words.size() != 2) return usage_of("tv2edit delete DIR NAME [--wait SECONDS]");
    name_list finished;
    if (int status = open_nobles(opt, finished)) return status;
    if (names_any(opt.words[1].c_str(), finished)) return 0;   // this very deletion, now whole
    player_record* p = noble_named(opt.words[1]);
    if (!p) return 1;
    if (is_monarch(*p))
        return tool_fault(shown(player_title(*p).text) + " wears the crown and cannot be deleted; " + CROWN_HINT);
    return delete_nobles({p});
}

int purge_command(int argc, char** argv) {
    tool_options opt;
    if (!opt.read(argc, argv, 2)) return 2;
    if (opt.words.size() != 1 || opt.idle_days < 0)
        return usage_of("tv2edit purge DIR --idle DAYS [--dry-run] [--wait SECONDS]");
    name_list finished;
    if (int status = open_nobles(opt, finished)) return status;
    std::vector<player_record*> idle;
    int now = day_number(today);
    for (player_record* p : all_nobles())
        if (!is_monarch(*p) && now - day_number(p->last_date) >= opt.idle_days) idle.push_back(p);
    if (idle.empty()) {
        std::printf("No noble has been away %ld days or more.\n", opt.idle_days);
        return 0;
    }
    if (opt.dry_run) {
        for (const player_record* p : idle)
            std::printf("Would delete %s (%s), last seen %s.\n", shown(player_title(*p).text).c_str(),
                        shown(p->bbs_name).c_str(), shown(p->last_date).c_str());
        return 0;
    }
    return delete_nobles(idle);
}

int crown_command(int argc, char** argv) {
    tool_options opt;
    if (!opt.read(argc, argv, 2)) return 2;
    if (opt.words.size() != 2) return usage_of("tv2edit crown DIR NAME [--wait SECONDS]");
    name_list finished;
    if (int status = open_nobles(opt, finished)) return status;
    player_record* heir = noble_named(opt.words[1]);
    if (!heir) return 1;
    if (is_monarch(*heir)) return tool_fault(shown(player_title(*heir).text) + " wears the crown already");
    // As a change of monarch in the game: the flag moves, Camelot is held in
    // the new name, all are pardoned, the court's slate is wiped, the roll
    // gains him, and the placeholder king of a new kingdom goes.
    player_record* old = &the_monarch();
    old->flags &= uint16_t(~FLAG_MONARCH);
    heir->flags |= FLAG_MONARCH;
    std::strcpy(heir->location, "M5");
    std::strcpy(heir->last_date, today);
    for (player_record* p : all_nobles()) p->flags &= uint16_t(~(FLAG_CONFINED | FLAG_BANISHED));
    std::strcpy(monarch_title, heir->flags & FLAG_MALE ? "King" : "Queen");
    std::snprintf(monarch_name, sizeof monarch_name, "%s", player_title(*heir).text);
    if (camelot.city) std::snprintf(camelot.city->owner, sizeof camelot.city->owner, "%s", monarch_name);
    if (std::strcmp(old->game_name, PLACEHOLDER_KING) == 0 && std::strcmp(old->bbs_name, PLACEHOLDER_KING) == 0)
        remove_noble(old);
    std::string fault = world_fault();
    if (!fault.empty()) return tool_fault(fault + "; nothing was written");
    for (const char* name : {"bookings.tvl", "docket.tvl", "penaltys.tvl", "judgment.tvl"})
        platform_remove(std::string(DATA_DIR) + name);
    if (int status = save_kingdom()) return status;
    add_to_monarch_roll();
    std::printf("%s wears the crown.\n", shown(monarch_name).c_str());
    return 0;
}
