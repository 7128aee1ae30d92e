// chronicle_write.cpp: the chronicle's files written into the web folder, each
// whole under a temporary name and then renamed, so that the web server hands
// out the old page or the new, never half of one; and the rewrite that follows
// every call when tv2/web.cfg names the folder.
#include "chronicle/chronicle.h"

#include "call/call.h"
#include "platform/files.h"
#include "platform/folders.h"

#include <exception>

chronicle_state chronicle_session;

void reset_chronicle() { chronicle_session = chronicle_state{}; }

namespace {

// Pictures and facts first, the page that names them last.
bool put(const std::string& out, const char* name, const std::string& bytes, std::string& why) {
    std::string path = out + "/" + name, fresh = path + ".new";
    std::string cause;
    if (platform_write_durable(fresh, bytes, &cause) && platform_rename(fresh, path, &cause)) return true;
    platform_remove(fresh);
    why = path + " (" + cause + ")";
    return false;
}

std::string trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

}  // namespace

bool write_chronicle(const std::string& out, std::string& why) {
    // The web server reads the folder: it is made readable by all.
    if (!platform_make_dir(out, 0755)) {
        why = "cannot make the folder " + out;
        return false;
    }
    chronicle_facts f = gather_public_facts();
    return put(out, "map.svg", kingdom_map_svg(f), why) && put(out, "season.svg", season_chart_svg(f), why) &&
           put(out, "kingdom.json", chronicle_json(f), why) && put(out, "index.html", chronicle_html(f), why);
}

std::string chronicle_folder() {
    std::string text;
    if (!platform_read_file(WEB_SETTING, text)) return "";
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = trimmed(text.substr(at, end - at));
        at = end + 1;
        if (!line.empty() && line[0] != '#') return line;
    }
    return "";
}

void chronicle_world_saved() { chronicle_session.due = true; }

void chronicle_after_call() {
    if (!chronicle_session.due) return;
    chronicle_session.due = false;
    // Whatever goes wrong here, the kingdom is saved already: one line for the
    // sysop, nothing for the caller, and the program ends as it would have.
    std::string failed;
    try {
        std::string why;
        if (!append_history(why)) failed = std::string(HISTORY_FILE) + " could not be added to (" + why + ")";
        std::string out = chronicle_folder();
        if (!out.empty() && !write_chronicle(out, why))
            failed += (failed.empty() ? "" : "; ") + std::string("the web chronicle could not be written: ") + why;
    } catch (const std::exception& e) {
        failed += (failed.empty() ? "" : "; ") + std::string("the web chronicle failed: ") + e.what();
    }
    if (!failed.empty()) sysop_log(failed.c_str());
}
