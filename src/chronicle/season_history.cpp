// season_history.cpp: the season's course, one line appended to
// tv2/history.txt at each call's end: the day and the leading nobles' worth.
#include "chronicle/chronicle.h"

#include "platform/files.h"
#include "world/calendar.h"
#include "world/players.h"
#include "world/rankings.h"
#include "world/record_file.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

// Past this size the file is thinned to each day's last record, so that a
// long season or a flood of calls never makes it a burden to read.
constexpr long HISTORY_LIMIT = 1L << 20;
// The chart draws at most this many records.
constexpr size_t CHART_RECORDS = 400;

// A field of a record: no tab or line end may stand in it.
std::string plain_field(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return out;
}

bool is_date(const std::string& s) {
    int slashes = 0;
    for (char c : s) {
        if (c == '/') ++slashes;
        else if (c < '0' || c > '9') return false;
    }
    return slashes == 2 && s.size() >= 6 && s.size() <= 8;
}

bool whole_number_text(const std::string& s, int32_t& out) {
    if (s.empty() || s.size() > 11) return false;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (*end != 0 || v < INT32_MIN || v > INT32_MAX) return false;
    out = int32_t(v);
    return true;
}

// Each day's last record, in order.
std::vector<worth_mark> last_of_each_day(const std::vector<worth_mark>& all) {
    std::vector<worth_mark> out;
    for (size_t i = 0; i < all.size(); ++i)
        if (i + 1 == all.size() || all[i + 1].date != all[i].date) out.push_back(all[i]);
    return out;
}

// The file ends in a whole line, or is empty: a torn line left by a crash is
// ended before the next record, so that it spoils only itself.
bool ends_whole(const char* path) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return true;
    bool whole = std::fseek(f, -1, SEEK_END) != 0 || std::fgetc(f) == '\n';
    std::fclose(f);
    return whole;
}

}  // namespace

worth_mark current_mark() {
    worth_mark m;
    m.date = today;
    roll_entry roll[MAX_PLAYERS + 1];
    int n = royal_roll(roll);
    for (int i = 0; i < n && i < HISTORY_LEADERS; ++i) m.leaders.push_back({roll[i].title.text, roll[i].worth});
    return m;
}

std::string history_line(const worth_mark& m) {
    std::string line = plain_field(m.date);
    for (const auto& [noble, worth] : m.leaders) line += "\t" + plain_field(noble) + "\t" + std::to_string(long(worth));
    return line + "\n";
}

std::vector<worth_mark> parse_history(const std::string& text) {
    std::vector<worth_mark> out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) break;   // a torn last line
        std::vector<std::string> v = split_tabs(text.substr(at, end - at));
        at = end + 1;
        worth_mark m;
        if (v.size() % 2 != 1 || !is_date(v[0])) continue;
        m.date = v[0];
        bool sound = true;
        for (size_t i = 1; sound && i + 1 < v.size(); i += 2) {
            int32_t worth;
            sound = !v[i].empty() && whole_number_text(v[i + 1], worth);
            if (sound) m.leaders.push_back({v[i], worth});
        }
        if (sound) out.push_back(m);
    }
    return out;
}

bool append_history(std::string& why) {
    if (player_count == 0) return true;
    std::string line = history_line(current_mark());
    if (!ends_whole(HISTORY_FILE)) line = "\n" + line;
    if (!platform_append_durable(HISTORY_FILE, line, &why)) return false;
    if (platform_file_size(HISTORY_FILE) <= HISTORY_LIMIT) return true;
    std::string text, thinned;
    if (!platform_read_file(HISTORY_FILE, text)) return true;
    std::vector<worth_mark> kept = last_of_each_day(parse_history(text));
    // Still too long (years of days): the older half goes.
    while (kept.size() > 1) {
        thinned.clear();
        for (const worth_mark& m : kept) thinned += history_line(m);
        if (long(thinned.size()) <= HISTORY_LIMIT / 2) break;
        kept.erase(kept.begin(), kept.begin() + long(kept.size() / 2));
    }
    return replace_file(HISTORY_FILE, thinned);
}

std::vector<worth_mark> chart_records(const std::vector<worth_mark>& all) {
    if (all.size() <= CHART_RECORDS) return all;
    std::vector<worth_mark> out;
    for (size_t i = 0; i < CHART_RECORDS; ++i) out.push_back(all[i * (all.size() - 1) / (CHART_RECORDS - 1)]);
    return out;
}

std::string name_of_noble(const std::string& noble) {
    size_t space = noble.find(' ');
    return space == std::string::npos ? noble : noble.substr(space + 1);
}

std::vector<std::string> chart_nobles(const std::vector<worth_mark>& records) {
    std::vector<std::string> out;
    if (records.empty()) return out;
    for (const auto& leader : records.back().leaders) {
        if (int(out.size()) == CHART_NOBLES) break;
        out.push_back(name_of_noble(leader.first));
    }
    return out;
}
