// layer_check.h: the house's layering, checked over a tree of sources and
// over the objects of libtv2core. The folders of src/ are layers, lowest
// first; each may use only itself and the folders below it. Only platform/
// reads the environment; only term/ (over platform/) writes the console; a
// call may be carried upward only by the hooks named below, each installed by
// its one folder. Each check answers its faults, one a line; none is "".
#pragma once

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace layer_check {

// Lowest first: each folder may use only the folders before it.
inline const std::map<std::string, int>& layers() {
    static const std::map<std::string, int> order = [] {
        const char* const folders[] = {
            "platform", "serial",   "call",     "term",    "door",  "world",
            "messages", "league",   "war",      "intrigue", "justice", "contests",
            "commerce", "roads",    "camelot",  "arrival", "chronicle", "kingdom",
        };
        std::map<std::string, int> m;
        int rank = 0;
        for (const char* f : folders) m[f] = rank++;
        return m;
    }();
    return order;
}

// The hooks that carry a call upward (or out to a tool), with the folder that
// declares each and the one folder allowed to install it. The README's layout
// section names the same.
struct hook {
    const char* name;        // the variable, or the function that installs it
    const char* declared;    // its folder
    const char* installer;   // the one folder (of src/, or tools/tv2edit) that sets it
};
inline const std::array<hook, 4>& hooks() {
    static const std::array<hook, 4> all = {{
        {"term_caller", "term", "world"},
        {"distant_pigeons", "messages", "league"},
        {"platform_before_pause", "platform", "serial"},
        {"league_echo", "league", "tools/tv2edit"},
    }};
    return all;
}

// A source line without its comment and with its strings and characters
// emptied, so that a word in either is not taken for code.
inline std::string code_of(const std::string& line) {
    std::string out;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') break;
        if (c == '"' || c == '\'') {
            out += c;
            for (++i; i < line.size() && line[i] != c; ++i)
                if (line[i] == '\\') ++i;
            out += c;
            continue;
        }
        out += c;
    }
    return out;
}

// The folder of src/ a file is in ("" for the tools).
inline std::string folder_of(const std::filesystem::path& rel) { return rel.begin()->string(); }

// The faults of the sources under root/src (and of root/tools for the hooks).
inline std::string source_faults(const std::string& root) {
    namespace fs = std::filesystem;
    const std::regex include_line(R"re(^\s*#\s*include\s*([<"])([a-z_]+)/[^">]+[">])re");
    const std::regex console_call(R"re(\bplatform_console_(write|set_attr|clear|bell|flush)\s*\()re");
    const std::regex stdio_write(
        R"re((^|[^A-Za-z0-9_])(std::)?(printf|dprintf|puts|putchar|perror)\s*\(|\bstd::(cout|cerr|clog)\b|)re"
        R"re(\b(fputs|fprintf|fwrite|fputc|putc|vfprintf)\s*\([^;]*\b(stdout|stderr)\b|)re"
        R"re(\bwrite\s*\(\s*(1|2|STDOUT_FILENO|STDERR_FILENO)\s*,)re");
    const std::regex environment(R"re(\b(secure_getenv|getenv)\s*\(|\benviron\b)re");
    const std::regex pointer_global(R"re(\bextern\b[^;]*\(\s*\*\s*([A-Za-z_]\w*)\s*\)\s*\()re");
    std::vector<std::regex> hook_set;
    for (const hook& h : hooks()) {
        std::string name = h.name;
        hook_set.emplace_back(name == "platform_before_pause" ? "\\b" + name + "\\s*\\("
                                                              : "\\b" + name + "\\s*=[^=]");
    }
    // Words without which a line cannot hold what a pattern looks for: the
    // patterns are tried only on lines that have one.
    auto any_of = [](const std::string& line, std::initializer_list<const char*> words) {
        for (const char* w : words)
            if (line.find(w) != std::string::npos) return true;
        return false;
    };
    std::string faults;
    auto scan = [&](const fs::path& base, const std::string& prefix) {
        if (!fs::exists(base)) return;
        for (const auto& entry : fs::recursive_directory_iterator(base)) {
            if (!entry.is_regular_file()) continue;
            std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            fs::path rel = fs::relative(entry.path(), base);
            std::string folder = prefix.empty() ? folder_of(rel) : prefix;
            std::string where = (prefix.empty() ? "src/" : prefix + "/") + rel.string();
            if (prefix.empty() && !layers().count(folder)) {
                faults += where + ": folder '" + folder + "' has no layer\n";
                continue;
            }
            std::ifstream in(entry.path());
            std::string raw;
            for (int n = 1; std::getline(in, raw); ++n) {
                std::string at = where + ":" + std::to_string(n) + ": ";
                std::string line = code_of(raw);
                std::smatch m;
                if (prefix.empty() && raw.find("include") != std::string::npos &&
                    std::regex_search(raw, m, include_line)) {
                    std::string target = m[2];
                    auto to = layers().find(target);
                    if (m[1] == "<" && to != layers().end())
                        faults += at + "includes " + target + "/ with angle brackets\n";
                    if (to == layers().end()) {
                        if (m[1] == "\"") faults += at + "includes unknown folder " + target + "\n";
                    } else if (target != folder && to->second > layers().at(folder)) {
                        faults += at + folder + " reaches up to " + target + "\n";
                    }
                    continue;
                }
                bool terminal = folder == "term" || folder == "platform";
                // The program's entry prints --help, --version and its own
                // failure before the console starts or after it is put back.
                bool entry_point = where == "src/kingdom/main.cpp";
                if (prefix.empty() && !terminal && !entry_point &&
                    any_of(line, {"platform_console_", "print", "put", "std::c", "write", "perror"}) &&
                    (std::regex_search(line, console_call) || std::regex_search(line, stdio_write)))
                    faults += at + "writes the console outside term/\n";
                if (prefix.empty() && folder != "platform" && line.find("env") != std::string::npos &&
                    std::regex_search(line, environment))
                    faults += at + "reads the environment outside platform/\n";
                if (line.find("extern") != std::string::npos && std::regex_search(line, m, pointer_global)) {
                    bool named = false;
                    for (const hook& h : hooks()) named = named || m[1] == h.name;
                    if (!named) faults += at + "declares a hook (" + m[1].str() + ") that is not named\n";
                }
                for (size_t i = 0; i < hooks().size(); ++i) {
                    const hook& h = hooks()[i];
                    if (folder == h.declared || folder == h.installer) continue;
                    if (line.find(h.name) != std::string::npos && std::regex_search(line, hook_set[i]))
                        faults += at + "installs " + h.name + ", which only " + h.installer + " may\n";
                }
            }
        }
    };
    scan(fs::path(root) / "src", "");
    scan(fs::path(root) / "tools" / "tv2edit", "tools/tv2edit");
    return faults;
}

// What `nm -P` says of each object: the symbols it defines (strongly) and
// those it uses from elsewhere. One run of nm reads them all.
struct object_symbols {
    std::set<std::string> defined, used;
};
inline std::map<std::string, object_symbols> symbols_of(const std::vector<std::string>& objects, bool& ok) {
    std::map<std::string, object_symbols> out;
    std::string command = "nm -P -A";
    for (const std::string& o : objects) command += " '" + o + "'";
    std::FILE* p = ::popen((command + " 2>/dev/null").c_str(), "r");
    ok = p != nullptr;
    if (!p) return out;
    char buf[8192];
    while (std::fgets(buf, sizeof buf, p)) {
        std::string text = buf;
        size_t colon = text.find(": ");
        if (colon == std::string::npos) continue;
        std::istringstream line(text.substr(colon + 2));
        std::string name, type;
        if (!(line >> name >> type)) continue;
        object_symbols& s = out[text.substr(0, colon)];
        if (type == "U")
            s.used.insert(name);
        else if (type == "T" || type == "D" || type == "B" || type == "R")
            s.defined.insert(name);
    }
    ok = ::pclose(p) == 0 && ok;
    return out;
}

// The faults of the objects listed (a path a line, each under .../src/<folder>/):
// a symbol an object uses that a folder above its own defines.
inline std::string link_faults(const std::vector<std::string>& objects) {
    std::map<std::string, std::string> definer;   // symbol -> folder
    std::map<std::string, std::string> folder;    // object -> folder
    std::string faults;
    for (const std::string& o : objects) {
        size_t at = o.rfind("/src/");
        std::string f = at == std::string::npos ? "" : o.substr(at + 5, o.find('/', at + 5) - at - 5);
        if (!layers().count(f))
            faults += o + ": not in a folder of src/ with a layer\n";
        else
            folder[o] = f;
    }
    bool ok = false;
    std::map<std::string, object_symbols> of = symbols_of(objects, ok);
    if (!ok) faults += "nm could not read the objects\n";
    for (const std::string& o : objects)
        if (!of.count(o)) faults += o + ": nm found no symbols in it\n";
    for (const auto& [o, s] : of)
        for (const std::string& d : s.defined) definer[d] = folder[o];
    for (const auto& [o, s] : of) {
        if (!folder.count(o)) continue;
        int own = layers().at(folder[o]);
        for (const std::string& u : s.used) {
            auto d = definer.find(u);
            if (d == definer.end() || d->second.empty() || d->second == folder[o]) continue;
            if (layers().at(d->second) > own)
                faults += o.substr(o.rfind("/src/") + 1) + ": " + folder[o] + " uses " + u + " of " + d->second + "\n";
        }
    }
    return faults;
}

}  // namespace layer_check
