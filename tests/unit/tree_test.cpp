// tree_test.cpp: the source tree holds no half-finished merge: a file left with
// conflict markers builds nothing it should (a shell script runs half of each side).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

TEST(tree, no_file_is_left_in_the_middle_of_a_merge) {
    namespace fs = std::filesystem;
    std::string faults;
    fs::path root(TV2_SOURCE_DIR);
    for (const char* top : {"src", "tests", "tools", "bench", "data", "docs", ".ci"}) {
        if (!fs::exists(root / top)) continue;
        for (const auto& e : fs::recursive_directory_iterator(root / top)) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::string line;
            for (int n = 1; std::getline(in, line); ++n)
                if (line.rfind("<<<<<<< ", 0) == 0 || line.rfind(">>>>>>> ", 0) == 0)
                    faults += fs::relative(e.path(), root).string() + ":" + std::to_string(n) + "\n";
        }
    }
    for (const char* file : {"CMakeLists.txt", "Makefile", "README.md"}) {
        std::ifstream in(root / file, std::ios::binary);
        std::string line;
        for (int n = 1; std::getline(in, line); ++n)
            if (line.rfind("<<<<<<< ", 0) == 0 || line.rfind(">>>>>>> ", 0) == 0)
                faults += std::string(file) + ":" + std::to_string(n) + "\n";
    }
    EXPECT_EQ(faults, "");
}
