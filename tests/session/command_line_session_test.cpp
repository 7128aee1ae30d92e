// command_line_session_test.cpp: the two programs' command lines as a sysop
// meets them before any BBS does: the help, the version, an option that is
// not theirs, the hints of a door started by hand with no drop file or no
// kingdom, and make install's tree of programs, manual pages and docs.
#include "kit/kingdom_files.h"
#include "kit/pty_line.h"
#include "kit/run_in.h"
#include "session/session.h"

#include <cstdio>
#include <elf.h>
#include <filesystem>
#include <regex>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The kinds of a 64-bit ELF program's segments, read from its program headers.
std::vector<uint32_t> segment_kinds(const char* program) {
    std::vector<uint32_t> kinds;
    std::FILE* f = std::fopen(program, "rb");
    if (!f) return kinds;
    Elf64_Ehdr head{};
    if (std::fread(&head, sizeof head, 1, f) == 1 && head.e_phentsize == sizeof(Elf64_Phdr))
        for (int i = 0; i < head.e_phnum; ++i) {
            Elf64_Phdr seg{};
            if (std::fseek(f, long(head.e_phoff + size_t(i) * sizeof seg), SEEK_SET) != 0 ||
                std::fread(&seg, sizeof seg, 1, f) != 1)
                break;
            kinds.push_back(seg.p_type);
        }
    std::fclose(f);
    return kinds;
}

size_t lines_in(const std::string& s) {
    size_t n = 0;
    for (char c : s) n += c == '\n';
    return n;
}

}  // namespace

TEST(command_line, help_and_version_are_a_few_lines_and_a_stray_option_is_refused) {
    kingdom k;
    std::string door = TV2_BINARY, tool = TV2EDIT_BINARY;
    for (const std::string& program : {door, tool}) {
        ran help = run_in(k.dir, program + " --help");
        EXPECT_EQ(help.status, 0) << program;
        EXPECT_NE(help.out.find("sage: "), std::string::npos) << help.out;
        EXPECT_GE(lines_in(help.out), 3u);
        EXPECT_LE(lines_in(help.out), 15u);   // one screen at the most
        ran version = run_in(k.dir, program + " --version");
        EXPECT_EQ(version.status, 0);
        EXPECT_NE(version.out.find("(Torvasken! II) 3.5.4b\n"), std::string::npos) << version.out;
        for (const char* option : {"-x", "--drop=door.sys", "-"}) {
            ran bad = run_in(k.dir, program + " " + option + " .");
            EXPECT_EQ(bad.status, 2) << program << " " << option;
            EXPECT_EQ(lines_in(bad.err), 1u) << bad.err;
            EXPECT_NE(bad.err.find(std::string("unknown option '") + option + "'"), std::string::npos);
            EXPECT_EQ(bad.out, "");
        }
    }
    // Nothing was read or written for any of it: not a log, not a kingdom.
    EXPECT_TRUE(std::filesystem::is_empty(k.path("tv2")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(k.dir), {}), 1);
}

TEST(command_line, a_door_started_by_hand_says_what_it_looked_for) {
    kingdom k;
    {
        session s(k.dir);   // no drop file at all
        EXPECT_TRUE(s.expect("torvasken: no drop file: cannot open dorinfo1.def (see torvasken --help)"));
        EXPECT_TRUE(s.expect("Sorry, the program is not operational at this time."));   // and the stock reply
        EXPECT_EQ(s.wait_exit(), 1);
    }
    {
        // Run by a BBS as a stdio door, its terminal is the caller's: no hint there.
        session s(k.dir, {}, {{"TV2_COM1", "stdio"}});
        EXPECT_TRUE(s.expect("Sorry, the program is not operational at this time."));
        EXPECT_EQ(s.wait_exit(), 1);
        EXPECT_EQ(s.screen().find("torvasken:"), std::string::npos) << s.screen();
    }
    k.write_dorinfo("JANE", "DOE");
    session s(k.dir);   // a drop file, but no kingdom laid out
    EXPECT_TRUE(s.expect("no kingdom here: cannot open tv2/counties.tvl (tv2edit new DIR lays one out"));
    EXPECT_EQ(s.wait_exit(), 0);
}

TEST(command_line, make_install_lays_out_the_programs_their_manual_pages_and_the_docs) {
    kingdom k;
    std::string build = std::filesystem::path(TV2_BINARY).parent_path().string();
    ran r = run_in(k.dir, "cmake --install '" + build + "' --prefix '" + k.dir + "/usr'");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    for (const char* file : {"bin/torvasken", "bin/tv2edit", "share/man/man6/torvasken.6",
                             "share/man/man6/tv2edit.6", "share/doc/torvasken/README.md"})
        EXPECT_TRUE(k.exists(std::string("usr/") + file)) << file;
    // Every guide the installed docs point a sysop to is installed where they say.
    std::string docs = "usr/share/doc/torvasken/";
    for (const char* file : {"README.md", "docs/kingdom.md", "docs/league.md", "docs/serial.md", "docs/web.md"}) {
        std::string text = k.read_file(docs + file);
        EXPECT_FALSE(text.empty()) << file;
        std::regex guide("docs/[a-z_]+\\.md");
        for (std::sregex_iterator m(text.begin(), text.end(), guide), end; m != end; ++m)
            EXPECT_TRUE(k.exists(docs + m->str())) << file << " names " << m->str();
    }
    // The installed tool lays out a game directory the installed door plays in.
    EXPECT_EQ(run_in(k.dir, "usr/bin/tv2edit new game").status, 0);
    EXPECT_TRUE(k.exists("game/tv2/counties.tvl"));
    k.write_dorinfo("JANE", "DOE", 60, "COM0", "game/dorinfo1.def");
    ran played = run_in(k.dir + "/game", "sh -c 'printf q | ../usr/bin/torvasken'");
    EXPECT_EQ(played.status, 0);
    EXPECT_NE(played.out.find("Torvasken"), std::string::npos);
}

// Every call ends by an exception: a program without the sorted table of its
// frames (a plain -static link) sorts every frame of the binary at the first
// throw, milliseconds of CPU at the end of every call.
TEST(command_line, both_programs_give_the_unwinder_the_table_of_their_frames) {
    for (const char* program : {TV2_BINARY, TV2EDIT_BINARY}) {
        std::vector<uint32_t> kinds = segment_kinds(program);
        ASSERT_FALSE(kinds.empty()) << program;
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), uint32_t(PT_GNU_EH_FRAME)), kinds.end()) << program;
    }
}

namespace {

// The README's wrapper as a sysop copies it, his paths put in (the game
// directory is game/ of the kingdom), written as tv2door.sh; the game laid out.
::testing::AssertionResult install_readmes_wrapper(kingdom& k) {
    std::string readme = source_file("README.md");
    size_t from = readme.find("#!/bin/sh\n# tv2door.sh"), to = readme.find("```", from);
    if (from == std::string::npos) return ::testing::AssertionFailure() << "no wrapper in the README";
    std::string script = readme.substr(from, to - from);
    for (auto [was, now] : {std::pair<std::string, std::string>{"/bbs/doors/torvasken", k.path("game")},
                            {"/usr/local/bin/torvasken", TV2_BINARY}})
        for (size_t at; (at = script.find(was)) != std::string::npos;) script.replace(at, was.size(), now);
    k.write_file("tv2door.sh", script);
    if (run_in(k.dir, TV2EDIT_BINARY + std::string(" new game")).status != 0)
        return ::testing::AssertionFailure() << "tv2edit new failed";
    return ::testing::AssertionSuccess();
}

}  // namespace

// The README's wrapper as a sysop copies it, his paths put in: a BBS that
// names the drop file from its own node directory still gets a call.
TEST(command_line, the_readmes_wrapper_plays_a_call_from_a_path_given_from_the_bbss_directory) {
    kingdom k;
    ASSERT_TRUE(install_readmes_wrapper(k));
    k.write_file("node1/DOOR32.SYS", "0\n-1\n38400\nTest BBS\n1\nJane Doe\nGwen\n10\n60\n0\n1\n");
    ran call = run_in(k.path("node1"), "TV2_DATE=12/22/2026 sh ../tv2door.sh DOOR32.SYS");
    EXPECT_EQ(call.status, 0) << call.err;
    // The caller's line is the script's empty stdin: he is gone at once, but
    // the door found his drop file and played in the game directory.
    EXPECT_NE(k.read_file("game/sysmsgs.tv2").find("Gwen Gwen played Torvasken!"), std::string::npos);
}

// The README's wrapper on each kind of board plays the call on the line the
// drop file names: a handle the board lends is never overridden, and a board
// that runs its doors on standard input and output is played there.
TEST(command_line, the_readmes_wrapper_plays_on_the_line_the_drop_file_names) {
    auto door32 = [](const std::string& comm, const std::string& handle) {
        return comm + "\r\n" + handle + "\r\n38400\r\nTest BBS\r\n1\r\nJane Doe\r\nGwen\r\n10\r\n60\r\n1\r\n1\r\n";
    };
    struct {
        const char* board;
        const char* file;
        const char* comm;     // DOOR32.SYS's comm type and handle ("N": the socket's); a DORINFO1.DEF when null
        const char* handle;
        bool on_stdio;        // the board hands the socket over as standard input and output too
    } cases[] = {
        {"lends the socket by its handle alone", "DOOR32.SYS", "2", "N", false},
        {"lends a serial handle alone", "door32.sys", "1", "N", false},
        {"cannot pass sockets (-1) and runs the door on stdio", "DOOR32.SYS", "2", "-1", true},
        {"runs a stdio door, comm type 0", "door32.sys", "0", "0", true},
        {"writes DORINFO1.DEF for COM1 and runs the door on stdio", "DORINFO1.DEF", nullptr, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.board);
        kingdom k;
        ASSERT_TRUE(install_readmes_wrapper(k));
        socket_line caller;
        if (c.comm)
            k.write_file(std::string("node1/") + c.file,
                         door32(c.comm, std::string(c.handle) == "N" ? std::to_string(caller.door_end) : c.handle));
        else
            k.write_dorinfo("JANE", "DOE", 60, "COM1", std::string("node1/") + c.file);
        pid_t door = ::fork();
        if (door == 0) {
            int nothing = ::open("/dev/null", O_RDWR);
            ::dup2(c.on_stdio ? caller.door_end : nothing, 0);
            ::dup2(c.on_stdio ? caller.door_end : nothing, 1);
            if (::chdir(k.path("node1").c_str()) != 0) ::_exit(126);
            ::unsetenv("TV2_COM1");
            ::setenv("TV2_DATE", "12/22/2026", 1);
            ::setenv("TV2_SEED", "1", 1);
            ::execl("/bin/sh", "sh", "../tv2door.sh", c.file, (char*)nullptr);
            ::_exit(127);
        }
        // The caller reads the intro on his socket and presses on once.
        EXPECT_TRUE(caller.expect("<<*>> Press a Key <<*>>")) << strip_ansi(caller.seen);
        caller.type(" ");
        EXPECT_TRUE(caller.expect("<<*>> Press a Key <<*>>")) << strip_ansi(caller.seen);
        ::kill(door, SIGHUP);   // the BBS takes the line back
        int status = -1;
        ::waitpid(door, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        std::string log = k.read_file("game/sysmsgs.tv2");
        EXPECT_NE(log.find(" played Torvasken!"), std::string::npos) << log;
        EXPECT_NE(log.find("The BBS took the line back (hang-up signal)"), std::string::npos) << log;
        EXPECT_EQ(log.find("Carrier lost"), std::string::npos) << log;
    }
}
