// layers_test.cpp: the program's folders are layers, and an include may only
// point down: a lower folder that reached up would tie the house in a knot
// again. A new folder must be given its place here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

namespace {

// Lowest first: each folder may include only the folders before it.
const std::map<std::string, int>& layers() {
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

}  // namespace

TEST(layers, every_include_points_down) {
    namespace fs = std::filesystem;
    const std::regex include_line(R"re(^\s*#\s*include\s+"([a-z_]+)/[^"]+")re");
    std::string faults;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(std::string(TV2_SOURCE_DIR) + "/src")) {
        if (!entry.is_regular_file()) continue;
        fs::path rel = fs::relative(entry.path(), std::string(TV2_SOURCE_DIR) + "/src");
        std::string folder = rel.begin()->string();
        auto own = layers().find(folder);
        if (own == layers().end()) {
            faults += rel.string() + ": folder '" + folder + "' has no layer\n";
            continue;
        }
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            std::smatch m;
            if (!std::regex_search(line, m, include_line)) continue;
            std::string target = m[1];
            auto to = layers().find(target);
            if (to == layers().end())
                faults += rel.string() + ":" + std::to_string(n) + ": includes unknown folder " + target + "\n";
            else if (target != folder && to->second > own->second)
                faults += rel.string() + ":" + std::to_string(n) + ": " + folder + " reaches up to " +
                          target + "\n";
        }
    }
    EXPECT_GT(files, 50);
    EXPECT_EQ(faults, "");
}
