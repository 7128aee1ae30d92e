// tree_test.cpp: the source tree holds no half-finished merge: a file left with
// conflict markers builds nothing it should (a shell script runs half of each side).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// "file:line" for each line of `path` that opens or closes a conflict.
std::string conflict_lines(const fs::path& path, const fs::path& root) {
    std::string found;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    for (int n = 1; std::getline(in, line); ++n)
        if (line.rfind("<<<<<<< ", 0) == 0 || line.rfind(">>>>>>> ", 0) == 0)
            found += fs::relative(path, root).string() + ":" + std::to_string(n) + "\n";
    return found;
}

}  // namespace

TEST(tree, no_file_is_left_in_the_middle_of_a_merge) {
    fs::path root(TV2_SOURCE_DIR);
    std::string faults;
    for (const char* top : {"src", "tests", "tools", "bench", "data", "docs", ".ci"})
        if (fs::exists(root / top))
            for (const auto& e : fs::recursive_directory_iterator(root / top))
                if (e.is_regular_file()) faults += conflict_lines(e.path(), root);
    for (const char* file : {"CMakeLists.txt", "Makefile", "README.md"}) faults += conflict_lines(root / file, root);
    EXPECT_EQ(faults, "");
}

// What ships carries no test hook: the door and tv2edit have no crash point
// that TV2_CRASH_AT could name, while their test builds do.
TEST(tree, the_shipped_programs_carry_no_crash_points) {
    auto holds = [](const std::string& program, const std::string& text) {
        std::ifstream in(program, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        EXPECT_FALSE(bytes.empty()) << program << " is not built";
        return bytes.find(text) != std::string::npos;
    };
    EXPECT_FALSE(holds(TV2_BINARY, "TV2_CRASH_AT"));
    EXPECT_FALSE(holds(TV2EDIT_BINARY, "TV2_CRASH_AT"));
    EXPECT_TRUE(holds(TV2_TEST_BINARY, "TV2_CRASH_AT"));
    EXPECT_TRUE(holds(TV2EDIT_TEST_BINARY, "TV2_CRASH_AT"));
}
