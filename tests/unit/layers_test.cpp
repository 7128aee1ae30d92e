// layers_test.cpp: the program's folders are layers, and every use points
// down: an include of either form, a symbol an object links against, a call
// carried up by a hook. Only platform/ reads the environment and only term/
// writes the console. The checks are shown to fail on purpose on a copy of
// the tree with a fault planted in it. A new folder must be given its place
// in layer_check.h.
#include "kit/layer_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The objects of libtv2core as the build lists them.
std::vector<std::string> core_objects() {
    std::vector<std::string> out;
    std::ifstream in(TV2_CORE_OBJECTS);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(line);
    return out;
}

// A copy of the tree's sources in a temporary folder, removed with it.
struct tree_copy {
    fs::path root;
    tree_copy() {
        char tmpl[] = "/tmp/tv2layers.XXXXXX";
        root = ::mkdtemp(tmpl);
        for (const char* part : {"src", "tools/tv2edit"}) {
            fs::create_directories((root / part).parent_path());
            fs::copy(fs::path(TV2_SOURCE_DIR) / part, root / part, fs::copy_options::recursive);
        }
    }
    ~tree_copy() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void append(const std::string& file, const std::string& text) const {
        std::ofstream(root / file, std::ios::app) << text;
    }
};

}  // namespace

TEST(layers, every_include_points_down_and_only_the_named_layers_meet_the_system) {
    EXPECT_EQ(layer_check::source_faults(TV2_SOURCE_DIR), "");
}

TEST(layers, every_symbol_an_object_uses_comes_from_its_own_layer_or_below) {
    std::vector<std::string> objects = core_objects();
    ASSERT_GT(objects.size(), 50u) << "no list of libtv2core's objects at " << TV2_CORE_OBJECTS;
    EXPECT_EQ(layer_check::link_faults(objects), "");
}

// Each fault planted in a copy of the tree is found, and told where it is.
TEST(layers, a_fault_planted_in_a_copy_of_the_tree_is_found) {
    struct plant {
        const char* file;
        const char* text;
        const char* told;
    } plants[] = {
        {"src/world/players.cpp", "#include <war/war.h>\n", "includes war/ with angle brackets"},
        {"src/world/players.cpp", "#include \"war/war.h\"\n", "world reaches up to war"},
        {"src/war/fiefs.cpp", "void shout() { std::printf(\"war!\\n\"); }\n", "writes the console outside term/"},
        {"src/kingdom/session_loop.cpp", "void flash() { platform_console_write(\"!\", 1); }\n",
         "writes the console outside term/"},
        {"src/serial/serial.cpp", "bool wants() { return std::getenv(\"TV2_TELNET\"); }\n",
         "reads the environment outside platform/"},
        {"src/war/war.h", "extern void (*withdrawal_march)();\n", "declares a hook (withdrawal_march)"},
        {"src/war/fiefs.cpp", "void steal() { term_caller = caller_facts{}; }\n",
         "installs term_caller, which only world may"},
    };
    {
        tree_copy clean;
        EXPECT_EQ(layer_check::source_faults(clean.root.string()), "") << "the copy itself is sound";
    }
    for (const plant& p : plants) {
        tree_copy tree;
        tree.append(p.file, p.text);
        std::string faults = layer_check::source_faults(tree.root.string());
        EXPECT_NE(faults.find(p.told), std::string::npos) << p.text << "found: " << faults;
        EXPECT_NE(faults.find(p.file), std::string::npos) << p.text << "found: " << faults;
    }
}

// An object of a low folder that uses what a higher one defines is found at
// link level, with no include to give it away: the war's objects laid out as
// if one of them were the world's.
TEST(layers, an_object_that_links_upward_is_found) {
    std::vector<std::string> objects = core_objects();
    ASSERT_GT(objects.size(), 50u);
    char tmpl[] = "/tmp/tv2objects.XXXXXX";
    fs::path dir = ::mkdtemp(tmpl);
    std::vector<std::string> planted;
    for (const std::string& o : objects) {
        std::string rel = o.substr(o.rfind("/src/") + 1);
        if (rel.find("src/war/fiefs.cpp") == 0) rel = "src/world/fiefs.cpp.o";
        fs::create_directories((dir / rel).parent_path());
        fs::copy_file(o, dir / rel);
        planted.push_back((dir / rel).string());
    }
    std::string faults = layer_check::link_faults(planted);
    fs::remove_all(dir);
    EXPECT_NE(faults.find("src/world/fiefs.cpp.o: world uses "), std::string::npos) << faults;
    EXPECT_NE(faults.find(" of war\n"), std::string::npos) << faults;
}

// The README's layout table names every folder of src/ in its layer's order,
// and every other folder of the tree that holds code, tools or data; each row
// it has is a folder that is there.
TEST(layers, the_readmes_layout_table_matches_the_tree) {
    std::ifstream in(std::string(TV2_SOURCE_DIR) + "/README.md");
    std::vector<std::string> rows;   // the first column of the table after "- Layout:"
    bool in_layout = false, in_table = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("- Layout:", 0) == 0) in_layout = true;
        if (!in_layout) continue;
        bool row = line.rfind("  |", 0) == 0;
        if (in_table && !row) break;
        in_table = row;
        size_t at = line.find("| `");
        size_t end = at == std::string::npos ? at : line.find('`', at + 3);
        if (row && end != std::string::npos) rows.push_back(line.substr(at + 3, end - at - 3));
    }
    ASSERT_FALSE(rows.empty()) << "no layout table in the README";
    std::vector<std::string> src_rows, layer_order(layer_check::layers().size());
    for (const auto& [folder, rank] : layer_check::layers()) layer_order[size_t(rank)] = "src/" + folder;
    for (const std::string& r : rows) {
        EXPECT_TRUE(fs::is_directory(fs::path(TV2_SOURCE_DIR) / r)) << r << " is in the table, not in the tree";
        if (r.rfind("src/", 0) == 0) src_rows.push_back(r);
    }
    EXPECT_EQ(src_rows, layer_order);
    auto listed = [&](const std::string& r) { return std::find(rows.begin(), rows.end(), r) != rows.end(); };
    for (const auto& e : fs::directory_iterator(std::string(TV2_SOURCE_DIR) + "/src"))
        EXPECT_TRUE(listed("src/" + e.path().filename().string())) << e.path();
    for (const char* top : {"tools", "data", "docs", "bench", "fuzz"}) EXPECT_TRUE(listed(top)) << top;
    for (const auto& e : fs::directory_iterator(std::string(TV2_SOURCE_DIR) + "/tests"))
        if (e.is_directory()) EXPECT_TRUE(listed("tests/" + e.path().filename().string())) << e.path();
    for (const auto& e : fs::directory_iterator(std::string(TV2_SOURCE_DIR) + "/tools"))
        if (e.is_directory()) EXPECT_TRUE(listed("tools/" + e.path().filename().string())) << e.path();
}
