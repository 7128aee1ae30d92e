// project_steps_session_test.cpp: the steps around the game a sysop and a
// developer run: the set-up step that installs the Debian packages a command
// needs, make install and make uninstall, and that no test skips itself.
#include "kit/kingdom_files.h"
#include "kit/run_in.h"
#include "session/session.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const std::string SOURCE = TV2_SOURCE_DIR;
const std::string BUILD = fs::path(TV2_BINARY).parent_path().string();

// A copy of the set-up step with its own package list, and in front of PATH
// an apt-get that only notes how it was called and an `id` that says whose
// the shell is.
struct setup_bench {
    kingdom k;
    explicit setup_bench(const std::string& packages) {
        fs::create_directories(k.path("tools"));
        fs::copy_file(SOURCE + "/tools/setup.sh", k.path("tools/setup.sh"));
        k.write_file("tools/packages.txt", packages);
        fs::create_directories(k.path("bin"));
        k.write_file("bin/apt-get", "#!/bin/sh\necho \"$DEBIAN_FRONTEND $*\" >> \"" + k.path("apt.calls") + "\"\n");
        fs::permissions(k.path("bin/apt-get"), fs::perms::owner_all);
    }
    ran run(const std::string& kinds, int uid) {
        k.write_file("bin/id", "#!/bin/sh\necho " + std::to_string(uid) + "\n");
        fs::permissions(k.path("bin/id"), fs::perms::owner_all);
        return run_in(k.dir, "PATH='" + k.path("bin") + "':$PATH sh tools/setup.sh " + kinds);
    }
    std::string apt_calls() const { return k.read_file("apt.calls"); }
};

// `make` is on every machine that runs these tests; the tv2test- packages are
// on none.
const char* const PACKAGES =
    "# package  kind  what for\n"
    "make           play   the build\n"
    "\n"
    "tv2test-lacking play  a package this machine lacks\n"
    "tv2test-tester  test  another, for the tests\n"
    "tv2test-checker check one for the checks\n";

}  // namespace

TEST(setup_step, installs_as_root_exactly_the_missing_packages_of_the_kinds_asked) {
    struct {
        const char* kinds;
        const char* install;   // the apt-get install line's packages; "" when apt-get is never run
    } cases[] = {
        {"play", "tv2test-lacking"},
        {"play test", "tv2test-lacking tv2test-tester"},
        {"test check", "tv2test-tester tv2test-checker"},
        {"nothing-of-that-kind", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kinds);
        setup_bench b(PACKAGES);
        ran r = b.run(c.kinds, 0);
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        if (*c.install)
            EXPECT_EQ(b.apt_calls(), "noninteractive update -q\n"
                                     "noninteractive install -y --no-install-recommends " +
                                         std::string(c.install) + "\n");
        else
            EXPECT_EQ(b.apt_calls(), "");
    }
    // What is installed already asks nothing of apt-get, so no network at all.
    setup_bench b("make play the build\npkg-config test finds libraries\n");
    EXPECT_EQ(b.run("play test check", 0).status, 0);
    EXPECT_EQ(b.apt_calls(), "");
}

TEST(setup_step, not_root_prints_the_apt_get_line_and_stops) {
    setup_bench b(PACKAGES);
    ran r = b.run("play test", 1000);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("apt-get install -y --no-install-recommends tv2test-lacking tv2test-tester\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(b.apt_calls(), "");
    // Nothing lacking, nothing to say and nothing stopped.
    ran fine = b.run("nothing-of-that-kind", 1000);
    EXPECT_EQ(fine.status, 0);
    EXPECT_EQ(fine.err, "");
}

// Every tool a test runs is in the project's package list, under a kind that
// make test installs.
TEST(setup_step, the_package_list_names_what_the_build_and_the_tests_use) {
    std::istringstream list(source_file("tools/packages.txt"));
    std::set<std::string> play_or_test;
    for (std::string line; std::getline(list, line);) {
        std::istringstream words(line);
        std::string name, kind;
        if (!(words >> name >> kind) || name[0] == '#') continue;
        if (kind == "play" || kind == "test") play_or_test.insert(name);
    }
    for (const char* p : {"make", "cmake", "g++", "pkg-config", "libsodium-dev", "libgtest-dev", "tmux", "telnet",
                          "socat", "binkd"})
        EXPECT_EQ(play_or_test.count(p), 1u) << p;
}

// A test whose tool is missing fails: none skips itself, save the transcript
// test's recording run, which a developer asks for by hand.
TEST(setup_step, no_test_skips_itself) {
    for (const auto& e : fs::recursive_directory_iterator(SOURCE + "/tests")) {
        if (!e.is_regular_file()) continue;
        std::string ext = e.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        if (e.path().filename() == "project_steps_session_test.cpp") continue;
        std::ifstream in(e.path());
        int n = 0;
        for (std::string line; std::getline(in, line);) {
            ++n;
            if (line.find("GTEST_SKIP") == std::string::npos) continue;
            EXPECT_NE(line.find("recorded"), std::string::npos) << e.path().string() << ":" << n << ": " << line;
        }
    }
}

// make install into a DESTDIR whose tree holds some of the folders already, and
// make uninstall after it: the tree is as it was before, to the folder.
TEST(make_install, uninstall_takes_away_exactly_what_install_put_there) {
    kingdom k;
    std::string dest = k.path("dest");
    fs::create_directories(dest + "/usr/share/man/man6");
    fs::create_directories(dest + "/usr/bin");   // empty, and kept so
    k.write_file("dest/usr/share/man/man6/other.6", "another program's page\n");
    auto tree = [&] {
        std::set<std::string> paths;
        for (const auto& e : fs::recursive_directory_iterator(dest)) paths.insert(e.path().string());
        return paths;
    };
    std::set<std::string> before = tree();
    std::string make = "make --no-print-directory -C '" + SOURCE + "' BUILD='" + BUILD + "' DESTDIR='" + dest +
                       "' PREFIX=/usr ";
    ran in = run_in(k.dir, make + "install");
    ASSERT_EQ(in.status, 0) << in.out << in.err;
    for (const char* file : {"bin/torvasken", "bin/tv2edit", "share/man/man6/torvasken.6", "share/man/man6/tv2edit.6",
                             "share/doc/torvasken/README.md", "share/doc/torvasken/docs/serial.md"})
        EXPECT_TRUE(fs::exists(dest + "/usr/" + file)) << file;
    EXPECT_EQ(fs::status(dest + "/usr/bin/torvasken").permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
    // Installed twice over, it is still taken away whole.
    ASSERT_EQ(run_in(k.dir, make + "install").status, 0);
    ran out = run_in(k.dir, make + "uninstall");
    EXPECT_EQ(out.status, 0) << out.out << out.err;
    EXPECT_EQ(tree(), before);
    EXPECT_EQ(k.read_file("dest/usr/share/man/man6/other.6"), "another program's page\n");
    // A second uninstall finds nothing recorded and says so.
    ran again = run_in(k.dir, make + "uninstall");
    EXPECT_NE(again.status, 0);
    EXPECT_NE(again.err.find("nothing was installed"), std::string::npos) << again.err;
}

// A new build tree made for install builds the two programs and no test, so a
// BBS machine needs no GoogleTest.
TEST(make_install, a_new_build_tree_asks_for_no_test_framework) {
    kingdom k;
    std::string tree = k.path("ship");
    ran r = run_in(k.dir, "make --no-print-directory -C '" + SOURCE + "' BUILD='" + tree + "' '" + tree + "/Makefile'");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    std::string cache = k.read_file("ship/CMakeCache.txt");
    EXPECT_NE(cache.find("TV2_TESTS:BOOL=OFF"), std::string::npos);
    EXPECT_EQ(cache.find("GTest"), std::string::npos);
    ran targets = run_in(k.dir, "cmake --build '" + tree + "' --target help");
    EXPECT_NE(targets.out.find("torvasken"), std::string::npos) << targets.out;
    EXPECT_NE(targets.out.find("tv2edit"), std::string::npos);
    for (const char* test : {"tv2_unit_tests", "tv2_session_tests"})
        EXPECT_EQ(targets.out.find(test), std::string::npos) << test;
}
