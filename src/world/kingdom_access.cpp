// kingdom_access.cpp: every folder and file of a kingdom the door writes,
// asked in turn whether the user may write it.
#include "world/kingdom_access.h"

#include "platform/access.h"
#include "platform/files.h"
#include "platform/folders.h"

#include <vector>

namespace {

// A folder and what it holds, folders within to a few levels (a link that
// loops ends there).
void gather(const std::string& dir, const std::string& relative, int depth, std::vector<std::string>& out) {
    out.push_back(relative);
    if (depth == 0) return;
    for (const std::string& name : platform_list_dir(dir + "/" + relative)) {
        std::string inner = relative + "/" + name;
        if (platform_is_dir(dir + "/" + inner))
            gather(dir, inner, depth - 1, out);
        else if (platform_is_plain_file(dir + "/" + inner))
            out.push_back(inner);
    }
}

}  // namespace

write_fault kingdom_write_fault(const std::string& dir, const std::string& user, const std::string& log) {
    if (!platform_is_dir(dir + "/tv2")) return {};
    // The directory itself takes the log, the bulletins and a save's new files.
    std::vector<std::string> paths{"."};
    gather(dir, "tv2", 4, paths);
    std::vector<std::string> written_here{"sysmsgs.tv2", "tv2stats.ans", "tv2stats.txt", "tv2fame.ans", "tv2fame.txt"};
    if (log != "NULL" && !log.empty()) written_here.push_back(log);
    for (const std::string& name : written_here) {
        std::string full = name[0] == '/' ? name : dir + "/" + name;
        if (platform_file_exists(full)) paths.push_back(name);
    }
    auto may_write = [&](const std::string& full, std::string* why) {
        return user.empty() ? platform_may_write(full, why) : platform_user_may_write(full, user, why);
    };
    for (const std::string& p : paths) {
        std::string full = p[0] == '/' ? p : p == "." ? dir : dir + "/" + p;
        std::string why;
        if (may_write(full, &why)) continue;
        if (p != ".") return {p, why};
        std::string folder = platform_absolute_path(dir);
        if (folder.size() > 2 && folder.compare(folder.size() - 2, 2, "/.") == 0) folder.resize(folder.size() - 2);
        return {folder, why};
    }
    return {};
}
