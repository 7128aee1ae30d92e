// league_session_test.cpp: three kingdoms on one machine joined in a league,
// each with its own binkd on a loopback port: a pigeon and the league's
// standings carried between them by the real mailer, tampered and replayed
// packets refused, a transfer killed half way, an import killed half way, and
// the nightly export waiting for a caller who holds the kingdom.
#include "kit/run_command.h"
#include "league/league.h"
#include "session/arrival_steps.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

const char* const DATE_ENV = "TV2_DATE=12/22/2026";

std::string binkd_path() {
    for (const char* p : {"/usr/sbin/binkd", "/usr/bin/binkd", "/usr/local/sbin/binkd"})
        if (fs::exists(p)) return p;
    return "";
}

std::string tv2edit(const std::string& args) { return std::string(DATE_ENV) + " " + TV2EDIT_BINARY + " " + args; }

// A loopback port nobody holds just now.
int free_port() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, (sockaddr*)&a, sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, (sockaddr*)&a, &len);
    ::close(s);
    return ntohs(a.sin_port);
}

bool accepts(int port) {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = ::connect(s, (sockaddr*)&a, sizeof a) == 0;
    ::close(s);
    return ok;
}

// Starts a program in a process group of its own, its output to `log`.
pid_t spawn(const std::vector<std::string>& args, const std::string& log, const env_list& env = {}) {
    pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        for (auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::setpgid(pid, pid);
    return pid;
}

// Waits for a child to end: its exit status, or -1 when it outlived `seconds`.
int wait_child(pid_t pid, double seconds) {
    for (int i = 0; i < int(seconds * 20); ++i) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

// Ends a process group this test started, by its id: politely, then for good.
void stop_group(pid_t& pid, int sig = SIGTERM) {
    if (pid <= 0) return;
    ::kill(-pid, sig);
    if (wait_child(pid, 5) < 0) {
        ::kill(-pid, SIGKILL);
        wait_child(pid, 5);
    }
    pid = -1;
}

template <class F>
bool eventually(F condition, double seconds = 30) {
    for (int i = 0; i < int(seconds * 20); ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

std::vector<message_record> messages_of(const kingdom& k) {
    std::vector<message_record> out;
    std::FILE* f = std::fopen(k.path("tv2/messages.tvl").c_str(), "rb");
    if (!f) return out;
    message_record m;
    while (read_message(f, m)) out.push_back(m);
    std::fclose(f);
    return out;
}

size_t files_in(const std::string& dir, const std::string& suffix = "") {
    size_t n = 0;
    if (!fs::exists(dir)) return 0;
    for (const auto& e : fs::directory_iterator(dir))
        if (suffix.empty() || e.path().string().ends_with(suffix)) ++n;
    return n;
}

// The packets a board has written for another, in the order of their numbers.
std::vector<std::string> packets_for(const kingdom& from, int to) {
    std::vector<std::pair<unsigned long, std::string>> found;
    std::string dir = from.path("tv2/league/out");
    if (fs::exists(dir))
        for (const auto& e : fs::directory_iterator(dir)) {
            std::string name = e.path().filename().string();
            std::string mark = "to" + std::to_string(to) + "-";
            size_t at = name.find(mark);
            if (at != std::string::npos) found.push_back({std::stoul(name.substr(at + mark.size())), name});
        }
    std::sort(found.begin(), found.end());
    std::vector<std::string> out;
    for (const auto& f : found) out.push_back(f.second);
    return out;
}

// One board of the league: its kingdom, its binkd's port and server.
struct board {
    kingdom k;
    int number = 0;
    int port = 0;
    pid_t server = -1;
    std::string address() const { return "21:1/" + std::to_string(number * 100); }
    std::string cfg(bool slow = false) const { return k.path(slow ? "binkd-slow.cfg" : "binkd.cfg"); }
};

}  // namespace

class league_session : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(binkd_path().empty()) << "binkd is missing: make test installs it (tools/packages.txt)";
        const char* names[] = {"Board One", "Board Two", "Board Three"};
        std::string roster;
        for (int i = 0; i < 3; ++i) {
            board& b = boards[i];
            b.number = i + 1;
            b.port = free_port();
            ASSERT_TRUE(b.k.lay_out());
            for (const char* d : {"in", "insecure", "out"}) fs::create_directories(b.k.path(d));
            std::string out;
            ASSERT_EQ(run_command(tv2edit("league init '" + b.k.dir + "' --league 7 --board " + std::to_string(b.number) +
                                  " --name '" + names[i] + "' --address " + b.address() + " --inbound '" +
                                  b.k.path("in") + "' --outbound '" + b.k.path("out") + "'"),
                          &out),
                      0)
                << out;
            ASSERT_EQ(run_command(tv2edit("league keygen '" + b.k.dir + "'"), &out), 0) << out;
            // The secret key is never shown: only the member line is.
            ASSERT_EQ(out.find(hex_of((const unsigned char*)b.k.read_file("tv2/league/secret.key").data(), 32)),
                      std::string::npos);
            size_t at = out.find("member ");
            ASSERT_NE(at, std::string::npos) << out;
            member_lines[i] = out.substr(at, out.find('\n', at) - at + 1);
            EXPECT_EQ(fs::status(b.k.path("tv2/league/secret.key")).permissions() & fs::perms::all,
                      fs::perms::owner_read | fs::perms::owner_write);
        }
        // The coordinator hands every board the others' lines.
        for (int i = 0; i < 3; ++i) {
            std::string cfg = boards[i].k.read_file("tv2/league.cfg");
            for (int j = 0; j < 3; ++j)
                if (j != i) cfg += member_lines[j];
            boards[i].k.write_file("tv2/league.cfg", cfg);
            write_binkd_config(boards[i], false);
            write_binkd_config(boards[i], true);
        }
    }
    void TearDown() override {
        for (board& b : boards) stop_group(b.server);
        stop_group(poller, SIGKILL);
    }
    void write_binkd_config(board& b, bool slow) {
        std::string c = "domain league " + b.k.path("out") + " 21\n" + "address " + b.address() + "@league\n" +
                        "sysname \"Board " + std::to_string(b.number) + "\"\nsysop \"Sysop\"\nlocation \"Loopback\"\n" +
                        "nodeinfo 115200,TCP,BINKP\n" + "inbound " + b.k.path("in") + "\n" +
                        "inbound-nonsecure " + b.k.path("insecure") + "\n" + "iport " + std::to_string(b.port) +
                        "\n" + "bindaddr 127.0.0.1\n" + "pid-file " + b.k.path(slow ? "poll.pid" : "binkd.pid") +
                        "\n" + "log " + b.k.path("binkd.log") + "\nloglevel 4\nconlog 0\n";
        if (slow) c += "limit-rate all 1k *\n";
        for (const board& o : boards)
            if (o.number != b.number)
                c += "node " + o.address() + "@league 127.0.0.1:" + std::to_string(o.port) + " secret" +
                     std::to_string(std::min(b.number, o.number)) + std::to_string(std::max(b.number, o.number)) +
                     " -\n";
        b.k.write_file(slow ? "binkd-slow.cfg" : "binkd.cfg", c);
    }
    void start_server(board& b) {
        b.server = spawn({binkd_path(), "-s", b.cfg()}, b.k.path("binkd.out"));
        ASSERT_TRUE(eventually([&] { return accepts(b.port); })) << b.k.read_file("binkd.log");
    }
    // binkd calls the board once, sends what waits for it and hangs up.
    void poll(const board& from, const board& to) {
        pid_t p = spawn({binkd_path(), "-p", "-P", to.address() + "@league", from.cfg()}, from.k.path("binkd.out"));
        EXPECT_EQ(wait_child(p, 60), 0) << from.k.read_file("binkd.log");
    }
    int import(const board& b, std::string* out = nullptr) {
        return run_command(tv2edit("league import '" + b.k.dir + "' --wait 30"), out);
    }
    void add_nobles() {
        king1 = as_pendragon(users(boards[0].k).at(0), "12/22/26");
        gawain = noble_seen("GAWAIN ORKNEY", "Gawain Orkney", FLAG_MALE | FLAG_EXPERT, "12/22/26");
        gawain.gold = 900000;
        write_users_file(boards[0].k.path("tv2/users.tvl"), {king1, gawain});
        player_record king3 = as_pendragon(users(boards[2].k).at(0), "12/22/26");
        bors = noble_seen("BORS GANIS", "Bors Ganis", FLAG_MALE | FLAG_EXPERT, "12/22/26");
        write_users_file(boards[2].k.path("tv2/users.tvl"), {king3, bors});
    }
    void to_prompt(session& s) { camelot_prompt_past_beggar(s); }

    board boards[3];
    std::string member_lines[3];
    pid_t poller = -1;
    player_record king1{}, gawain{}, bors{};
};

TEST_F(league_session, a_pigeon_and_the_standings_fly_between_three_boards) {
    add_nobles();
    board &one = boards[0], &two = boards[1], &three = boards[2];

    // Lord Gawain, the richest of the league, writes to Lord Bors on board 3.
    one.k.write_dorinfo("GAWAIN", "ORKNEY");
    session s(one.k.dir);
    pass_welcome(s);
    pass_noble_status(s);
    to_prompt(s);
    EXPECT_TRUE(s.seen("Commands: S,F,G,C,R,Q,M,I,K,V,J,P,D,H,X,A,L,E,W,N,O (? for help)"));
    s.type("n");
    ASSERT_TRUE(s.expect("NEWS FROM THE DISTANT KINGDOMS"));
    ASSERT_TRUE(s.expect("Lord Gawain Orkney"));
    ASSERT_TRUE(s.expect("Press a Key"));
    s.type(" ");
    to_prompt(s);
    s.type("d");
    ASSERT_TRUE(s.expect("For a noble of a distant kingdom, enter  NAME@KINGDOM"));
    s.type("Lord Bors Ganis@Board Three\r");
    for (const char* line : {"Well met, Bors of the far shore!", "Mine coffers overflow.", "Come and see.", "G."}) {
        ASSERT_TRUE(s.expect("Enter line "));
        s.type(std::string(line) + "\r");
    }
    ASSERT_TRUE(s.expect("Is this alright, my Lord?"));
    s.type("y");
    ASSERT_TRUE(s.expect("The carrier pigeon shall fly to the distant kingdom tonight."));
    ASSERT_TRUE(s.expect("Press a Key"));
    s.type(" ");
    to_prompt(s);

    // The nightly export meets the call's lock: without waiting it gives up at
    // once; told to wait, it runs once the caller has gone.
    std::string out;
    EXPECT_EQ(run_command(tv2edit("league export '" + one.k.dir + "' --wait 0"), &out), 3) << out;
    EXPECT_EQ(files_in(one.k.path("tv2/league/out")), 0u);
    pid_t exporter = spawn({TV2EDIT_BINARY, "league", "export", one.k.dir, "--wait", "60"},
                           one.k.path("export.out"), {{"TV2_DATE", "12/22/2026"}});
    EXPECT_EQ(wait_child(exporter, 0.5), -1);   // still waiting on the caller
    s.type("x");
    ASSERT_TRUE(s.expect("Returning you to your BBS..."));
    EXPECT_EQ(s.wait_exit(), 0);
    EXPECT_EQ(wait_child(exporter, 60), 0) << one.k.read_file("export.out");
    ASSERT_EQ(packets_for(one.k, 3).size(), 1u);
    const std::string packet = packets_for(one.k, 3)[0];
    std::string to_three = one.k.read_file("tv2/league/out/" + packet);
    ASSERT_NE(to_three.find("pigeon\tLORD BORS GANIS\t12/22/26\tLord Gawain Orkney\tWell met"), std::string::npos) << to_three;

    // binkd carries the packets; each board imports what came.
    start_server(two);
    start_server(three);
    poll(one, two);
    poll(one, three);
    EXPECT_EQ(files_in(one.k.path("tv2/league/out")), 0u);   // the mailer took them
    ASSERT_EQ(import(two, &out), 0) << out;
    EXPECT_NE(out.find("1 league packets applied."), std::string::npos) << out;
    std::string bulletin = two.k.read_file("tv2league.txt");
    size_t first = bulletin.find(" 1. ");
    ASSERT_NE(first, std::string::npos) << bulletin;
    std::string top = bulletin.substr(first, bulletin.find('\r', first) - first);
    EXPECT_EQ(top.rfind(" 1. Lord Gawain Orkney ", 0), 0u) << bulletin;
    EXPECT_NE(top.find("Board One"), std::string::npos) << top;
    EXPECT_NE(bulletin.find("\r\n"), std::string::npos);   // the BBS sends it as it is
    EXPECT_NE(two.k.read_file("tv2league.ans").find("\033["), std::string::npos);

    // Board 3 runs no nightly import: the door takes in what waits at the
    // start of Lord Bors's call, and he reads the pigeon and sees who to answer.
    EXPECT_EQ(files_in(three.k.path("in")), 1u);
    three.k.write_dorinfo("BORS", "GANIS");
    {
        session b(three.k.dir);
        pass_welcome(b);
        ASSERT_TRUE(b.expect("*** A CARRIER PIGEON HATH ARRIVED ***"));
        ASSERT_TRUE(b.expect("To : Lord Bors Ganis    Date : 12/22/26"));
        ASSERT_TRUE(b.expect("Well met, Bors of the far shore!"));
        ASSERT_TRUE(b.expect("Lord Gawain Orkney@1"));
        ASSERT_TRUE(b.expect("(S)ave or (D)elete?  "));
        b.type("s");
        ASSERT_TRUE(b.expect("Press a Key"));
        b.type(" ");
        pass_noble_status(b);
        hang_up(b);
    }
    ASSERT_EQ(messages_of(three.k).size(), 1u);
    EXPECT_EQ(files_in(three.k.path("in")), 0u);
    EXPECT_NE(three.k.read_file("tv2league.txt").find("Lord Gawain Orkney"), std::string::npos);

    // A packet tampered with on the way, and the same packet sent again.
    std::string tampered = to_three;
    tampered.replace(tampered.find("Well met"), 8, "Well mat");
    three.k.write_file("in/" + packet, tampered);
    ASSERT_EQ(import(three, &out), 0);
    EXPECT_NE(out.find("refused: a bad signature for board 1"), std::string::npos) << out;
    EXPECT_EQ(three.k.read_file("tv2/league/bad/" + packet), tampered);
    three.k.write_file("in/" + packet, to_three);
    ASSERT_EQ(import(three, &out), 0);
    EXPECT_NE(out.find("was applied before; skipped"), std::string::npos) << out;
    EXPECT_EQ(messages_of(three.k).size(), 1u);
    EXPECT_EQ(files_in(three.k.path("in")), 0u);
}

// binkd killed in the middle of a transfer: the half-received file is never
// imported; the next call of the mailer brings it whole.
TEST_F(league_session, a_transfer_killed_half_way_imports_nothing) {
    add_nobles();
    board &one = boards[0], &three = boards[2];
    // Sixty pigeons make a packet several of binkd's blocks long; board 3
    // lets them all reach Lord Bors in one day.
    three.k.write_file("tv2/league.cfg", three.k.read_file("tv2/league.cfg") + "pigeons-per-noble 60\n");
    std::string queue;
    for (int i = 0; i < 60; ++i) {
        message_record m{};
        set_recipient(m, "LORD BORS GANIS");
        set_date(m, "12/22/26");
        for (int l = 0; l < 4; ++l) set_line(m, l, "A long letter, line upon line, to fill.");
        set_sender(m, "Lord Gawain Orkney");
        queue += outbox_bytes({3, m});
    }
    one.k.write_file("tv2/league/pigeons.tvl", queue);
    std::string out;
    ASSERT_EQ(run_command(tv2edit("league export '" + one.k.dir + "'"), &out), 0) << out;
    ASSERT_EQ(packets_for(one.k, 3).size(), 1u);
    ASSERT_GT(fs::file_size(one.k.path("tv2/league/out/" + packets_for(one.k, 3)[0])), 8192u);

    start_server(three);
    poller = spawn({binkd_path(), "-p", "-P", three.address() + "@league", one.cfg(true)}, one.k.path("binkd.out"));
    ASSERT_TRUE(eventually([&] { return files_in(three.k.path("in"), ".dt") > 0; })) << one.k.read_file("binkd.log");
    stop_group(poller, SIGKILL);
    stop_group(three.server, SIGKILL);
    ASSERT_EQ(import(three, &out), 0) << out;
    EXPECT_NE(out.find("0 league packets applied."), std::string::npos) << out;
    EXPECT_TRUE(messages_of(three.k).empty());
    EXPECT_EQ(files_in(three.k.path("tv2/league/bad")), 0u);

    // The sysop's mailer clears its busy flags left by the kill (binkd's
    // kill-old-bsy does it in time); the next poll sends the packet whole.
    for (const board* b : {&one, &three})
        for (const auto& e : fs::directory_iterator(b->k.path("out")))
            if (e.path().extension() == ".bsy" || e.path().extension() == ".csy") fs::remove(e.path());
    start_server(three);
    poll(one, three);
    ASSERT_EQ(import(three, &out), 0) << out;
    EXPECT_NE(out.find("1 league packets applied."), std::string::npos) << out << three.k.read_file("binkd.log");
    EXPECT_EQ(messages_of(three.k).size(), 60u);
}

// An import killed at either step is run again and changes nothing twice.
TEST_F(league_session, an_import_killed_at_any_step_applies_once) {
    add_nobles();
    board &one = boards[0], &three = boards[2];
    message_record m{};
    set_recipient(m, "LORD BORS GANIS");
    set_date(m, "12/22/26");
    set_line(m, 0, "Once, and once only.");
    set_sender(m, "Lord Gawain Orkney");
    for (const char* point : {"league-import-appended", "league-import-table"}) {
        SCOPED_TRACE(point);
        one.k.write_file("tv2/league/pigeons.tvl", outbox_bytes({3, m}));
        std::string out;
        ASSERT_EQ(run_command(tv2edit("league export '" + one.k.dir + "'"), &out), 0) << out;
        size_t before = messages_of(three.k).size();
        // The mailer's work done by hand: the packet lands in board 3's inbound.
        for (const auto& e : fs::directory_iterator(one.k.path("tv2/league/out")))
            if (e.path().filename().string().find("to3-") != std::string::npos)
                fs::rename(e.path(), three.k.path("in/" + e.path().filename().string()));
        std::string cut;
        EXPECT_EQ(run_command("TV2_CRASH_AT=" + std::string(point) + " " + tv2edit("league import '" + three.k.dir + "'"), &cut),
                  128 + SIGKILL)
            << cut;
        ASSERT_EQ(import(three, &out), 0) << out;
        EXPECT_EQ(messages_of(three.k).size(), before + 1);
        EXPECT_EQ(files_in(three.k.path("in")), 0u);
        EXPECT_FALSE(three.k.exists("tv2/league/journal.txt"));
        ASSERT_EQ(import(three, &out), 0);
        EXPECT_EQ(messages_of(three.k).size(), before + 1);
    }
}

// An export killed once its packets are committed, before it cleared the
// pigeon queue: the next export sends the queued pigeon no second time.
TEST_F(league_session, an_export_killed_after_its_commit_sends_nothing_twice) {
    add_nobles();
    board& one = boards[0];
    message_record m{};
    set_recipient(m, "LORD BORS GANIS");
    set_date(m, "12/22/26");
    set_line(m, 0, "Only one of me should fly.");
    set_sender(m, "Lord Gawain Orkney");
    one.k.write_file("tv2/league/pigeons.tvl", outbox_bytes({3, m}));
    std::string out;
    EXPECT_EQ(run_command("TV2_CRASH_AT=league-export-committed " + tv2edit("league export '" + one.k.dir + "'"), &out),
              128 + SIGKILL)
        << out;
    EXPECT_TRUE(one.k.exists("tv2/league/pigeons.tvl"));
    ASSERT_EQ(run_command(tv2edit("league export '" + one.k.dir + "'"), &out), 0) << out;
    std::vector<std::string> sent = packets_for(one.k, 3);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(one.k.read_file("tv2/league/out/" + sent[0]).find("Only one of me"), std::string::npos);
    EXPECT_EQ(one.k.read_file("tv2/league/out/" + sent[1]).find("Only one of me"), std::string::npos);
    EXPECT_FALSE(one.k.exists("tv2/league/pigeons.tvl"));
    // Both packets are listed for the mailer: the first was written before the kill.
    std::string flo = one.k.read_file("out/0001012c.flo");
    EXPECT_NE(flo.find(sent[0]), std::string::npos) << flo;
    EXPECT_NE(flo.find(sent[1]), std::string::npos) << flo;
}
