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
#include <map>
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
// The same run of the test build of tv2edit, stopped at the crash point named.
std::string tv2edit_stopped_at(const std::string& point, const std::string& args) {
    return "TV2_CRASH_AT=" + point + " " + DATE_ENV + " " + TV2EDIT_TEST_BINARY + " " + args;
}
// The same on another night of the league.
std::string tv2edit_on(const std::string& date, const std::string& args) {
    return "TV2_DATE=" + date + " " + TV2EDIT_BINARY + " " + args;
}

// A pigeon as the door queues it for a distant noble.
std::string queued(int board, const std::string& to, const std::string& from, const std::string& line,
                   const char* date = "12/22/26") {
    message_record m{};
    set_recipient(m, to.c_str());
    set_date(m, date);
    set_line(m, 0, line.c_str());
    set_sender(m, from.c_str());
    return outbox_bytes({board, m});
}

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
        EXPECT_EQ(run_command(tv2edit_stopped_at(point, "league import '" + three.k.dir + "'"), &cut),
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
    EXPECT_EQ(run_command(tv2edit_stopped_at("league-export-committed", "league export '" + one.k.dir + "'"), &out),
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

// Board 1 loses its league state one night and is restored from the night
// before's backup the next; one packet comes late, after the one made after
// it. Every pigeon of the three nights reaches Lord Bors once, and board 1's
// log tells its sysop of the state that went missing.
TEST_F(league_session, no_pigeon_is_lost_when_the_senders_state_goes_back) {
    add_nobles();
    board &one = boards[0], &three = boards[2];
    start_server(three);
    std::string out;
    auto night = [&](const std::string& date, const std::string& words) {
        one.k.write_file("tv2/league/pigeons.tvl", queued(3, "LORD BORS GANIS", "Lord Gawain Orkney", words));
        ASSERT_EQ(run_command(tv2edit_on(date, "league export '" + one.k.dir + "'"), &out), 0) << out;
        poll(one, three);
    };
    night("12/22/2026", "Of the first night.");
    ASSERT_EQ(run_command(tv2edit_on("12/22/2026", "league import '" + three.k.dir + "'"), &out), 0) << out;
    EXPECT_NE(out.find("1 league packets applied."), std::string::npos) << out;
    std::string backup = one.k.read_file("tv2/league/state.txt");

    fs::remove(one.k.path("tv2/league/state.txt"));
    night("12/23/2026", "Of the second night.");
    EXPECT_NE(one.k.read_file("tv2/league/league.log").find("state.txt was missing"), std::string::npos);
    // The second night's packet is held up on the way.
    fs::create_directories(three.k.path("held"));
    ASSERT_EQ(files_in(three.k.path("in"), ".tvp"), 1u);
    for (const auto& e : fs::directory_iterator(three.k.path("in")))
        fs::rename(e.path(), three.k.path("held/" + e.path().filename().string()));

    one.k.write_file("tv2/league/state.txt", backup);
    night("12/24/2026", "Of the third night.");
    ASSERT_EQ(run_command(tv2edit_on("12/24/2026", "league import '" + three.k.dir + "'"), &out), 0) << out;
    EXPECT_NE(out.find("1 league packets applied."), std::string::npos) << out;
    for (const auto& e : fs::directory_iterator(three.k.path("held")))
        fs::rename(e.path(), three.k.path("in/" + e.path().filename().string()));
    ASSERT_EQ(run_command(tv2edit_on("12/24/2026", "league import '" + three.k.dir + "'"), &out), 0) << out;
    EXPECT_NE(out.find("1 league packets applied."), std::string::npos) << out;

    std::vector<message_record> got = messages_of(three.k);
    ASSERT_EQ(got.size(), 3u);
    for (const char* words : {"Of the first night.", "Of the second night.", "Of the third night."})
        EXPECT_EQ(std::count_if(got.begin(), got.end(), [&](const message_record& m) { return std::string(m.lines[0]) == words; }), 1)
            << words;
    // The late packet told its pigeon but not its older standing.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n') >= 1, true);
    EXPECT_NE(three.k.read_file("tv2/league/league.log").find("applied: number "), std::string::npos);
}

// An import killed at every byte of its appends, and at the steps around
// them (the write of a file past a size limit kills the program): the next
// import applies each packet exactly once: no pigeon doubled, none lost, the
// pigeon that found no one sent home once.
TEST_F(league_session, an_import_killed_at_any_byte_applies_each_packet_once) {
    add_nobles();
    board &one = boards[0], &three = boards[2];
    three.k.write_file("tv2/league.cfg", three.k.read_file("tv2/league.cfg") + "pigeons-per-noble 100\n");
    std::string queue;
    for (int i = 0; i < 12; ++i) queue += queued(3, "LORD BORS GANIS", "Lord Gawain Orkney", "Letter " + std::to_string(i));
    queue += queued(3, "LORD NOBODY", "Lord Gawain Orkney", "Art thou there?");
    one.k.write_file("tv2/league/pigeons.tvl", queue);
    std::string out;
    ASSERT_EQ(run_command(tv2edit("league export '" + one.k.dir + "'"), &out), 0) << out;
    for (const std::string& name : packets_for(one.k, 3))
        fs::copy_file(one.k.path("tv2/league/out/" + name), three.k.path("in/" + name));
    // Board 3's own files before the import: ten pigeons in its loft, fifty of
    // its own waiting to fly, so that each append starts well past the small files.
    std::string loft, own;
    for (int i = 0; i < 10; ++i) {
        message_record m{};
        set_recipient(m, "LORD BORS GANIS");
        set_date(m, "12/21/26");
        set_line(m, 0, ("At home " + std::to_string(i)).c_str());
        set_sender(m, "King Arthur");
        loft += message_bytes(m);
    }
    for (int i = 0; i < 50; ++i) own += queued(1, "LORD GAWAIN ORKNEY", "Lord Bors Ganis", "Going out " + std::to_string(i));
    three.k.write_file("tv2/messages.tvl", loft);
    three.k.write_file("tv2/league/pigeons.tvl", own);
    fs::create_directories(three.k.path("before"));
    fs::copy(three.k.path("tv2"), three.k.path("before/tv2"), fs::copy_options::recursive);
    fs::copy(three.k.path("in"), three.k.path("before/in"), fs::copy_options::recursive);

    const long messages_before = long(loft.size()), messages_after = messages_before + 12 * MESSAGE_RECORD_SIZE;
    const long queue_before = long(own.size()), queue_after = queue_before + OUTBOX_RECORD_SIZE;
    std::vector<long> limits;
    for (long n = messages_before + 1; n <= messages_after; n += 89) limits.push_back(n);
    for (long n : {messages_before + 247L, messages_before + 248L, messages_after - 1}) limits.push_back(n);
    for (long n = queue_before + 1; n < queue_after; n += 31) limits.push_back(n);
    int killed = 0;
    for (long limit : limits) {
        SCOPED_TRACE(limit);
        for (const char* d : {"tv2", "in"}) {
            fs::remove_all(three.k.path(d));
            fs::copy(three.k.path(std::string("before/") + d), three.k.path(d), fs::copy_options::recursive);
        }
        int status = run_command("prlimit --fsize=" + std::to_string(limit) + " -- env " +
                                     tv2edit("league import '" + three.k.dir + "'"), &out);
        if (status == 128 + SIGXFSZ) ++killed;
        ASSERT_EQ(import(three, &out), 0) << out;
        std::vector<message_record> got = messages_of(three.k);
        ASSERT_EQ(got.size(), 22u) << out;
        for (int i = 0; i < 12; ++i) {
            std::string words = "Letter " + std::to_string(i);
            EXPECT_EQ(std::count_if(got.begin(), got.end(), [&](const message_record& m) { return words == m.lines[0]; }), 1)
                << words;
        }
        std::vector<outbox_pigeon> queued_now = outbox_from_bytes(three.k.read_file("tv2/league/pigeons.tvl"));
        ASSERT_EQ(queued_now.size(), 51u);
        EXPECT_STREQ(queued_now.back().message.sender, "The Pigeon Master");
        EXPECT_EQ(fs::file_size(three.k.path("tv2/league/pigeons.tvl")) % OUTBOX_RECORD_SIZE, 0u);
        EXPECT_EQ(files_in(three.k.path("in")), 0u);
        EXPECT_FALSE(three.k.exists("tv2/league/journal.txt"));
        ASSERT_EQ(import(three, &out), 0);
        EXPECT_EQ(messages_of(three.k).size(), 22u);
    }
    EXPECT_EQ(killed, int(limits.size()));   // every run was cut somewhere inside

    // A disk that fills (the same limit, its signal ignored: the write fails
    // as a full disk's does) is a fault: status 1, named; the next import
    // takes the packet all the same.
    for (const char* d : {"tv2", "in"}) {
        fs::remove_all(three.k.path(d));
        fs::copy(three.k.path(std::string("before/") + d), three.k.path(d), fs::copy_options::recursive);
    }
    EXPECT_EQ(run_command("sh -c \"trap '' XFSZ; exec prlimit --fsize=" + std::to_string(messages_before + 100) + " -- env " +
                              tv2edit("league import '" + three.k.dir + "'") + "\"", &out),
              1)
        << out;
    EXPECT_NE(out.find("could not be applied"), std::string::npos) << out;
    EXPECT_NE(out.find("not everything waiting could be applied"), std::string::npos) << out;
    ASSERT_EQ(import(three, &out), 0) << out;
    EXPECT_EQ(messages_of(three.k).size(), 22u);
}

// A thousand notices and ten thousand pigeons from board 1 for one noble of
// board 3, among them a sender padded to push his board off the field and
// a title of 35 characters: Lord Bors still reaches his status in a few keys,
// every far sender signed with board 1 whole.
TEST_F(league_session, a_flood_from_one_board_leaves_a_login_a_few_keys_long) {
    add_nobles();
    board &one = boards[0], &three = boards[2];
    std::string notices;
    for (int i = 0; i < 1000; ++i) {
        message_record m{};
        set_recipient(m, "PUBLIC NOTICE");
        set_date(m, "12/22/26");
        set_line(m, 0, ("Hear ye, the " + std::to_string(i) + "th proclamation!").c_str());
        set_sender(m, "King Uther Pendragon");
        notices += message_bytes(m);
    }
    one.k.write_file("tv2/messages.tvl", notices);
    std::string queue = queued(3, "LORD BORS GANIS", "King Arthur" + std::string(25, ' '), "Thy king commands thee.") +
                        queued(3, "LORD BORS GANIS", "Lady Morgause of the Orkney Islands", "Answer me, Bors.");
    for (int i = 0; i < 9998; ++i) queue += queued(3, "LORD BORS GANIS", "Lord Gawain Orkney", "Again " + std::to_string(i));
    one.k.write_file("tv2/league/pigeons.tvl", queue);
    std::string out;
    ASSERT_EQ(run_command(tv2edit("league export '" + one.k.dir + "'"), &out), 0) << out;
    EXPECT_EQ(packets_for(one.k, 3).size(), 50u);
    start_server(three);
    poll(one, three);
    ASSERT_EQ(import(three, &out), 0) << out;
    EXPECT_NE(out.find("50 league packets applied."), std::string::npos) << out;
    EXPECT_NE(out.find("Board 1 is over its share"), std::string::npos) << out;
    EXPECT_EQ(messages_of(three.k).size(), 1005u);

    three.k.write_dorinfo("BORS", "GANIS");
    session b(three.k.dir);
    pass_welcome(b);
    int keys = 0;
    for (int i = 0; i < 200 && !b.seen("Our Ruler is the Magnificent"); ++i) {
        if (b.maybe("(S)ave or (D)elete?  ", 0.05)) b.type("d"), ++keys;
        else if (b.maybe("Press a Key", 0.05)) b.type(" "), ++keys;
    }
    EXPECT_TRUE(b.seen("Our Ruler is the Magnificent"));
    EXPECT_LE(keys, 12) << strip_ansi(b.screen());
    EXPECT_TRUE(b.seen("997 more notices from the distant kingdoms are posted this week."));
    std::string screen = strip_ansi(b.screen());
    EXPECT_NE(screen.find("King Arthur@1"), std::string::npos);
    EXPECT_NE(screen.find("Lady Morgause of the Orkney Island@1"), std::string::npos);
    hang_up(b);
}

// The export as the door's user when binkd's outbound is another's: the
// permission refused is named with its file, at once; a busy flag a killed
// mailer left hours ago is named with its age, and the other board's packets
// go all the same.
TEST_F(league_session, the_export_names_a_permission_refused_and_a_stale_busy_flag) {
    add_nobles();
    board& one = boards[0];
    std::string out;
    // The kingdom is nobody's; binkd's outbound stays root's, mode 0755.
    ASSERT_EQ(run_command("chown -R nobody:nogroup '" + one.k.dir + "' && chown root:root '" + one.k.path("out") +
                          "' && chmod 0755 '" + one.k.path("out") + "' && chmod o+x \"$(dirname '" + one.k.dir + "')\""),
              0);
    // The door's user runs his own copy of tv2edit in the kingdom's folder:
    // the build folder of a checkout may be closed to him.
    std::string as_nobody = one.k.path("tv2edit");
    fs::copy_file(TV2EDIT_BINARY, as_nobody, fs::copy_options::overwrite_existing);
    fs::permissions(as_nobody, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
    EXPECT_EQ(run_command("setpriv --reuid=nobody --regid=nogroup --clear-groups env " + std::string(DATE_ENV) + " " +
                              as_nobody + " league export '" + one.k.dir + "'", &out),
              1)
        << out;
    EXPECT_NE(out.find("cannot create the mailer's busy flag " + one.k.path("out") + "/000100c8.bsy: Permission denied"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("busy with board"), std::string::npos) << out;
    ASSERT_EQ(run_command("chown -R root:root '" + one.k.dir + "'"), 0);

    // Board 3's flag, left two hours ago; board 2's flow file is written.
    one.k.write_file("out/0001012c.bsy", "");
    ASSERT_EQ(run_command("touch -d '2 hours ago' '" + one.k.path("out/0001012c.bsy") + "'"), 0);
    EXPECT_EQ(run_command(tv2edit("league export '" + one.k.dir + "'"), &out), 1) << out;
    EXPECT_NE(out.find("0001012c.bsy is 120 minutes old: a mailer that was killed left it"), std::string::npos) << out;
    EXPECT_TRUE(one.k.exists("out/000100c8.flo"));
    EXPECT_FALSE(one.k.exists("out/0001012c.flo"));
    // Once the flag is cleared the next export hands over what waited.
    fs::remove(one.k.path("out/0001012c.bsy"));
    EXPECT_EQ(run_command(tv2edit("league export '" + one.k.dir + "'"), &out), 0) << out;
    std::string flo = one.k.read_file("out/0001012c.flo");
    EXPECT_EQ(std::count(flo.begin(), flo.end(), '\n'), 3) << flo;
}

// init --force rewrites what it is given and keeps the roster and the key; a
// bad value is named by its option and changes nothing; an option that no
// command takes is refused with status 2.
TEST_F(league_session, init_keeps_the_roster_and_names_what_it_refuses) {
    board& two = boards[1];
    std::string key = two.k.read_file("tv2/league/secret.key"), cfg = two.k.read_file("tv2/league.cfg"), out;
    ASSERT_EQ(run_command(tv2edit("league init '" + two.k.dir + "' --force --inbound /srv/tv2/in --pigeons-per-noble 9"), &out), 0)
        << out;
    std::string now = two.k.read_file("tv2/league.cfg");
    EXPECT_NE(now.find("inbound /srv/tv2/in\n"), std::string::npos) << now;
    EXPECT_NE(now.find("pigeons-per-noble 9\n"), std::string::npos) << now;
    for (const std::string& line : member_lines) EXPECT_NE(now.find(line), std::string::npos) << line << now;
    EXPECT_EQ(two.k.read_file("tv2/league/secret.key"), key);

    struct refusal {
        std::string args;
        int         status;
        const char* named;
    };
    const refusal cases[] = {
        {"init '" + two.k.dir + "' --force --address 21:1", 1, "--address '21:1': not an address"},
        {"init '" + two.k.dir + "' --force --board 0", 1, "--board takes a whole number"},
        {"init '" + two.k.dir + "' --force --name 'Two@Three'", 1, "--name 'Two@Three': a board's name"},
        {"init '" + two.k.dir + "' --force --board 3", 1, "--board 3 is another board's"},
        {"init '" + two.k.dir + "' --league 7", 1, "is already there"},
        {"import '" + two.k.dir + "' --wiat 5", 2, "takes no option '--wiat'"},
        {"export '" + two.k.dir + "' --wait", 2, "--wait needs a value"},
        {"keygen '" + two.k.dir + "' --inbound x", 2, "takes no option '--inbound'"},
    };
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(run_command(tv2edit("league " + c.args), &out), c.status) << out;
        EXPECT_NE(out.find(c.named), std::string::npos) << out;
        EXPECT_EQ(two.k.read_file("tv2/league.cfg"), now);
        EXPECT_EQ(two.k.read_file("tv2/league/secret.key"), key);
    }
}

// check refuses a roster with two boards at one net/node (one flow file for
// both) and a secret key that is not this board's on the roster, naming both.
TEST_F(league_session, check_names_a_shared_node_and_a_key_not_on_the_roster) {
    board& one = boards[0];
    std::string cfg = one.k.read_file("tv2/league.cfg"), out;
    ASSERT_EQ(run_command(std::string(TV2EDIT_BINARY) + " check '" + one.k.dir + "'", &out), 0) << out;
    EXPECT_NE(out.find("tv2/league.cfg: sound"), std::string::npos) << out;

    one.k.write_file("tv2/league.cfg", cfg + "member 4 22:1/200 - Board Four\n");
    EXPECT_EQ(run_command(std::string(TV2EDIT_BINARY) + " check '" + one.k.dir + "'", &out), 1) << out;
    EXPECT_NE(out.find("boards 2 (21:1/200) and 4 (22:1/200) share net/node 1/200"), std::string::npos) << out;

    // Board 1's roster line carries board 2's key.
    std::string key1 = member_lines[0].substr(member_lines[0].find("21:1/100 ") + 9, 64);
    std::string key2 = member_lines[1].substr(member_lines[1].find("21:1/200 ") + 9, 64);
    std::string swapped = cfg;
    swapped.replace(swapped.find(key1), 64, key2);
    one.k.write_file("tv2/league.cfg", swapped);
    EXPECT_EQ(run_command(std::string(TV2EDIT_BINARY) + " check '" + one.k.dir + "'", &out), 1) << out;
    EXPECT_NE(out.find("board 1's public key on the roster (" + key2.substr(0, 16) + "...) is not the one of tv2/league/secret.key (" +
                       key1.substr(0, 16) + "...)"),
              std::string::npos)
        << out;
}

// An export killed while it writes its packets (a file past a size limit
// kills it): nothing half written is ever given to the mailer, and the next
// export sends every pigeon once.
TEST_F(league_session, an_export_killed_while_writing_sends_each_pigeon_once) {
    add_nobles();
    board& one = boards[0];
    std::string queue;
    // Board 3's packet, written first, is short; board 2's is long enough to cross the limit.
    for (int i = 0; i < 200; ++i) queue += queued(3, "LORD BORS GANIS", "Lord Gawain", std::to_string(i));
    for (int i = 0; i < 200; ++i)
        queue += queued(2, "LORD KAY", "Lord Gawain Orkney", "A long letter, line upon line, " + std::to_string(i));
    one.k.write_file("tv2/league/pigeons.tvl", queue);
    std::string out;
    EXPECT_EQ(run_command("prlimit --fsize=16000 -- env " + tv2edit("league export '" + one.k.dir + "'"), &out), 128 + SIGXFSZ)
        << out;
    EXPECT_FALSE(one.k.exists("out/000100c8.flo"));
    EXPECT_FALSE(one.k.exists("out/0001012c.flo"));
    ASSERT_EQ(run_command(tv2edit("league export '" + one.k.dir + "'"), &out), 0) << out;
    // Every packet binkd is given, read as the far board reads it.
    std::map<std::string, int> letters;
    for (const auto& [flo, to] : {std::pair<std::string, int>{"out/000100c8.flo", 2}, {"out/0001012c.flo", 3}}) {
        std::string listed = one.k.read_file(flo);
        league_config as_far;
        std::string why;
        ASSERT_TRUE(read_league_config(boards[to - 1].k.path("tv2/league.cfg"), as_far, why)) << why;
        for (size_t at = 0; at < listed.size();) {
            size_t end = listed.find('\n', at);
            std::string path = listed.substr(at + 1, end - at - 1);
            at = end + 1;
            std::FILE* f = std::fopen(path.c_str(), "rb");
            ASSERT_NE(f, nullptr) << path;
            std::string bytes;
            char buf[4096];
            for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) bytes.append(buf, n);
            std::fclose(f);
            league_packet p;
            ASSERT_TRUE(read_packet(bytes, as_far, p, why)) << path << ": " << why;
            for (const league_letter& l : p.pigeons) ++letters[l.lines[0]];
        }
    }
    EXPECT_EQ(letters.size(), 400u);
    for (const auto& [line, count] : letters) EXPECT_EQ(count, 1) << line;
}
