// league_packets_test.cpp: packets from distant kingdoms as the importer meets
// them: the hostile ones refused and moved aside with one log line, the dirty
// ones cleaned, a pigeon for no one sent home, a packet applied once however
// often it comes; and the export's packets, numbers and flow-file lines.
#include "kit/in_kingdom.h"
#include "kit/kingdom_files.h"
#include "kit/run_command.h"
#include "league/league.h"
#include "platform/files.h"
#include "world/calendar.h"

#include <sodium.h>

#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

struct key_pair {
    std::string secret, public_hex;
    key_pair() {
        EXPECT_GE(sodium_init(), 0);
        unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
        crypto_sign_keypair(pk, sk);
        secret.assign((const char*)sk, sizeof sk);
        public_hex = hex_of(pk, sizeof pk);
    }
};

// A body signed as the exporter signs it, whatever it holds.
std::string signed_body(const std::string& body, const key_pair& k) {
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, (const unsigned char*)body.data(), body.size(),
                         (const unsigned char*)k.secret.data());
    return body + "sig\t" + hex_of(sig, sizeof sig) + "\n";
}

std::string body_of(const std::string& packet) { return packet.substr(0, packet.rfind("sig\t")); }

std::string replaced(std::string s, const std::string& from, const std::string& to) {
    size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

size_t count_of(const std::string& hay, const std::string& needle) {
    size_t n = 0;
    for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) ++n;
    return n;
}

std::vector<message_record> messages_in(const std::string& path) {
    std::vector<message_record> out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    message_record m;
    while (read_message(f, m)) out.push_back(m);
    std::fclose(f);
    return out;
}

}  // namespace

// This kingdom is board 2 of league 7; board 1 writes to it; board 9 is no member.
class league_packets : public in_kingdom {
protected:
    void SetUp() override {
        in_kingdom::SetUp();
        std::strcpy(today, "12/22/26");
        fs::create_directories("in");
        fs::create_directories("out");
        // A whole kingdom: the league reads it as the door does, map and all.
        ASSERT_EQ(run_command(std::string(TV2EDIT_BINARY) + " new ."), 0);
        write_users_file("tv2/users.tvl", {make_noble("KING", "Arthur", FLAG_MALE | FLAG_MONARCH),
                                           make_noble("BORS", "Bors", FLAG_MALE)});
        std::string roster = "league 7\nboard 2\ninbound in\noutbound out\n"
                             "member 1 21:1/100 " + one.public_hex + " Board One\n"
                             "member 2 21:1/200 " + two.public_hex + " Board Two\n";
        write(LEAGUE_CONFIG, roster);
        std::string why;
        ASSERT_TRUE(read_league_config(LEAGUE_CONFIG, cfg, why)) << why;
    }
    // A sound packet from board 1: its standing and one pigeon for Lord Bors.
    league_packet from_one(uint32_t seq) {
        league_packet p;
        p.league = 7, p.from = 1, p.to = 2, p.seq = seq;
        p.date = "12/22/26", p.kingdom = "Board One", p.monarch = "King Pellinore";
        p.nobles.push_back({"Lord Gawain", 120, 3, 987654});
        league_letter l;
        l.recipient = "LORD BORS", l.sender = "Lord Gawain", l.date = "12/22/26";
        l.lines[0] = "Hail, cousin across the water!";
        p.pigeons.push_back(l);
        return p;
    }
    std::string log() { return read("tv2/league/league.log"); }
    void arrive(const std::string& name, const std::string& bytes) { write("in/" + name, bytes); }

    key_pair one, two, stranger;
    league_config cfg;
};

// Each packet of the table is refused: one log line names it and why, it is
// moved whole to tv2/league/bad/, and nothing of it reaches the kingdom.
TEST_F(league_packets, hostile_packets_are_refused_and_moved_aside) {
    std::string good = packet_text(from_one(1), one.secret);
    league_packet stranger_p = from_one(1);
    stranger_p.from = 9;
    league_packet other_league = from_one(1);
    other_league.league = 8;
    league_packet elsewhere = from_one(1);
    elsewhere.to = 3;
    struct bad_case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    const bad_case cases[] = {
        {"unknown board", packet_text(stranger_p, stranger.secret), "from board 9, not another board"},
        {"bad signature", replaced(good, "987654", "987655"), "a bad signature for board 1"},
        {"signed by another", packet_text(from_one(1), stranger.secret), "a bad signature for board 1"},
        {"wrong league", packet_text(other_league, one.secret), "from another league (8)"},
        {"addressed elsewhere", packet_text(elsewhere, one.secret), "addressed to board 3"},
        {"truncated", good.substr(0, good.size() * 2 / 3), "truncated"},
        {"empty", "", "an impossible length"},
        {"oversize file", good + std::string(70000, 'x'), "an impossible length"},
        {"oversize text", signed_body(replaced(body_of(good), "Hail, cousin across the water!",
                                               std::string(41, 'W')), one),
         "the line is too long"},
        {"oversize name", signed_body(replaced(body_of(good), "noble\tLord Gawain", "noble\t" + std::string(37, 'G')), one),
         "the noble's name is too long"},
        {"knights not a number", signed_body(replaced(body_of(good), "\t120\t", "\tmany\t"), one),
         "the knights is not a number"},
        {"an unknown line", signed_body(replaced(body_of(good), "end\n", "treasure\tall\nend\n"), one),
         "an unknown line"},
        {"a date that is none", signed_body(replaced(body_of(good), "date\t12/22/26", "date\t../etc"), one),
         "a date is not M/D/YY"},
        {"a short pigeon", signed_body(replaced(body_of(good), "\tHail, cousin across the water!\t\t\t", ""), one),
         "a short pigeon line"},
    };
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string before = log();
        arrive("tv2-L7-1to2-1.tvp", c.bytes);
        EXPECT_EQ(league_import(cfg), 0);
        std::string added = log().substr(before.size());
        EXPECT_EQ(count_of(added, "\n"), 1u) << added;
        EXPECT_NE(added.find("League packet tv2-L7-1to2-1.tvp refused: " + std::string(c.reason)), std::string::npos)
            << added;
        EXPECT_FALSE(fs::exists("in/tv2-L7-1to2-1.tvp"));
        EXPECT_TRUE(messages_in("tv2/messages.tvl").empty());
        EXPECT_TRUE(read_league_table().empty());
    }
    // Every refused packet is kept whole for the sysop, none over another.
    size_t kept = 0;
    for (const auto& e : fs::directory_iterator("tv2/league/bad")) kept += e.is_regular_file();
    EXPECT_EQ(kept, std::size(cases));
    EXPECT_EQ(read("tv2/league/bad/tv2-L7-1to2-1.tvp"), cases[0].bytes);
    // The good packet itself still goes through after all of them.
    arrive("tv2-L7-1to2-1.tvp", good);
    EXPECT_EQ(league_import(cfg), 1);
    EXPECT_EQ(messages_in("tv2/messages.tvl").size(), 1u);
}

// Files the mailer is still receiving, or that are not the league's, are left alone.
TEST_F(league_packets, only_the_leagues_own_whole_files_are_read) {
    arrive("84de741e.dt", packet_text(from_one(1), one.secret));
    arrive("84de741e.hr", "tv2-L7-1to2-1.tvp 300 0\n");
    arrive("tv2-L7-1to2-1.tvp.tmp", "half");
    arrive("notes.txt", "a sysop's notes");
    fs::create_symlink("/etc/passwd", "in/tv2-L7-1to2-2.tvp");
    EXPECT_EQ(league_import(cfg), 0);
    for (const char* name : {"84de741e.dt", "84de741e.hr", "tv2-L7-1to2-1.tvp.tmp", "notes.txt"})
        EXPECT_TRUE(fs::exists(std::string("in/") + name)) << name;
    // The link is refused without being followed: /etc/passwd is untouched and nothing is read from it.
    EXPECT_TRUE(fs::is_symlink("tv2/league/bad/tv2-L7-1to2-2.tvp"));
    EXPECT_NE(log().find("tv2-L7-1to2-2.tvp refused: not a plain file"), std::string::npos);
}

// Control characters are cleaned out of every text; a pigeon for no one
// flies back to its sender; a notice is kept as one from the distant kingdom.
TEST_F(league_packets, texts_are_cleaned_and_a_pigeon_for_no_one_flies_home) {
    league_packet p = from_one(1);
    p.monarch = "King Pellinore";
    std::string bytes = packet_text(p, one.secret);
    bytes = signed_body(replaced(body_of(bytes), "Hail, cousin", "Hail\033[2J\r, cousin\a\x7f"), one);
    bytes = signed_body(replaced(body_of(bytes), "end\n",
                                 "pigeon\tLord Nobody\t12/22/26\tLord Gawain\tAre you there?\t\t\t\n"
                                 "pigeon\tLORD ARTHUR\t12/22/26\tLord Gawain\tThou wert a Lord once.\t\t\t\n"
                                 "notice\t12/21/26\tKing Pellinore\tA tourney at Carbonek!\t\t\t\nend\n"),
                        one);
    arrive("tv2-L7-1to2-1.tvp", bytes);
    EXPECT_EQ(league_import(cfg), 1);
    std::vector<message_record> got = messages_in("tv2/messages.tvl");
    ASSERT_EQ(got.size(), 3u);
    EXPECT_STREQ(got[0].recipient, "PUBLIC NOTICE");
    EXPECT_STREQ(got[2].recipient, "King Arthur");   // sent to the Lord he was
    EXPECT_STREQ(got[0].sender, "from the kingdom of Board One");
    EXPECT_STREQ(got[0].date, "12/21/26");
    EXPECT_STREQ(got[1].recipient, "Lord Bors");   // found without regard to case
    EXPECT_STREQ(got[1].lines[0], "Hail[2J, cousin across the water!");
    EXPECT_STREQ(got[1].sender, "Lord Gawain@1");   // a reply finds its way back

    std::vector<outbox_pigeon> back = outbox_from_bytes(read(LEAGUE_OUTBOX));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].board, 1);
    EXPECT_STREQ(back[0].message.recipient, "Lord Gawain");
    EXPECT_STREQ(back[0].message.sender, "The Pigeon Master");
    EXPECT_STREQ(back[0].message.lines[1], "Lord Nobody");
    EXPECT_NE(log().find("for \"Lord Nobody\" found no one; it flies back"), std::string::npos);

    std::vector<kingdom_standing> table = read_league_table();
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].monarch, "King Pellinore");
    ASSERT_EQ(table[0].nobles.size(), 1u);
    EXPECT_EQ(table[0].nobles[0].worth, 987654);
    EXPECT_NE(read("tv2league.txt").find(" 1. Lord Gawain"), std::string::npos);
}

// A packet that comes again changes nothing; one that skips numbers is
// applied, and so is one sent late, which never takes the standing back; a
// pigeon the Pigeon Master brought back for no one is not sent round again,
// and the log says so.
TEST_F(league_packets, a_packet_is_applied_once_and_gaps_are_logged) {
    std::string first = packet_text(from_one(1), one.secret);
    arrive("tv2-L7-1to2-1.tvp", first);
    EXPECT_EQ(league_import(cfg), 1);
    std::string messages = read("tv2/messages.tvl"), table = read("tv2/league/table.txt");
    arrive("tv2-L7-1to2-1.tvp", first);
    EXPECT_EQ(league_import(cfg), 0);
    EXPECT_EQ(read("tv2/messages.tvl"), messages);
    EXPECT_EQ(read("tv2/league/table.txt"), table);
    EXPECT_FALSE(fs::exists("in/tv2-L7-1to2-1.tvp"));
    EXPECT_NE(log().find("tv2-L7-1to2-1.tvp from board 1 was applied before; skipped"), std::string::npos);

    league_packet fourth = from_one(4);
    fourth.pigeons[0].recipient = "Lord Nobody";
    fourth.pigeons[0].sender = "The Pigeon Master";
    arrive("tv2-L7-1to2-4.tvp", packet_text(fourth, one.secret));
    EXPECT_EQ(league_import(cfg), 1);
    EXPECT_EQ(read("tv2/messages.tvl"), messages);
    EXPECT_FALSE(fs::exists(LEAGUE_OUTBOX));
    EXPECT_NE(log().find("sent home to \"Lord Nobody\" finds no one here either; it is dropped"), std::string::npos) << log();
    EXPECT_EQ(read_league_table().at(0).seq, 4u);

    league_packet late = from_one(3);
    late.monarch = "King of Yesterday";
    late.pigeons[0].lines[0] = "Delayed on the road.";
    arrive("tv2-L7-1to2-3.tvp", packet_text(late, one.secret));
    EXPECT_EQ(league_import(cfg), 1);
    EXPECT_EQ(messages_in("tv2/messages.tvl").size(), 2u);
    EXPECT_EQ(read_league_table().at(0).seq, 4u);
    EXPECT_EQ(read_league_table().at(0).monarch, "King Pellinore");
}

// The settings a sysop may get wrong are named with their line.
TEST_F(league_packets, settings_faults_are_named) {
    struct settings_case {
        const char* text;
        const char* fault;
    };
    const settings_case cases[] = {
        {"league 7\nboard 2\ninbound in\noutbound out\nmember 2 21:1/200 - Two\ncolour blue\n",
         "line 6: unknown setting \"colour\""},
        {"league 0\n", "line 1: the league's number is 1 to 32767"},
        {"league 7\nboard 2\ninbound in\noutbound out\nmember 2 21:1 - Two\n", "line 5: not an address"},
        {"league 7\nboard 2\ninbound in\noutbound out\nmember 2 21:1/200 abc Two\n", "line 5: a public key is 64"},
        {"league 7\nboard 2\ninbound in\noutbound out\nmember 2 21:1/200 - Two@Three\n", "line 5: a board's name"},
        {"league 7\nboard 2\ninbound in\noutbound out\nmember 1 21:1/100 - One\n", "this board is not on the roster"},
        {"league 7\nboard 2\ninbound in\noutbound out\nmember 2 21:1/200 - Two\nmember 2 21:1/300 - Three\n",
         "board 2 is on the roster twice"},
        {"league 7\nboard 2\noutbound out\nmember 2 21:1/200 - Two\n", "no inbound folder"},
    };
    for (const settings_case& c : cases) {
        write("bad.cfg", c.text);
        league_config bad;
        std::string why;
        EXPECT_FALSE(read_league_config("bad.cfg", bad, why)) << c.text;
        EXPECT_NE(why.find(c.fault), std::string::npos) << why;
    }
    const league_member* two_by_name = league_member_named(cfg, "board two");
    ASSERT_NE(two_by_name, nullptr);
    EXPECT_EQ(two_by_name->board, 2);
    EXPECT_EQ(league_member_named(cfg, "1")->board, 1);
    EXPECT_EQ(league_member_named(cfg, "Board Nine"), nullptr);
}

// Tonight's export from this board: one signed packet for board 1 with the
// standing, this kingdom's own new notices and the queued pigeon, listed once
// in the flow file; the next export numbers on and tells nothing twice.
TEST_F(league_packets, the_export_numbers_its_packets_and_tells_nothing_twice) {
    ASSERT_EQ(std::system((std::string(TV2EDIT_BINARY) + " new . --force >/dev/null").c_str()), 0);
    player_record bors = make_noble("BORS", "Bors", FLAG_MALE);
    bors.gold = 50000;
    write_users_file("tv2/users.tvl", {make_noble("KING", "Arthur", FLAG_MALE | FLAG_MONARCH), bors});
    message_record own{}, far{};
    set_recipient(own, "PUBLIC NOTICE");
    set_date(own, "12/22/26");
    set_line(own, 0, "The joust is moved to Tuesday.");
    set_sender(own, "King Arthur");
    far = own;
    set_sender(far, "from the kingdom of Board One");
    write("tv2/messages.tvl", message_bytes(own) + message_bytes(far));
    message_record pigeon = own;
    set_recipient(pigeon, "LORD GAWAIN");
    set_sender(pigeon, "Lord Bors");
    fs::create_directories("tv2/league");
    write(LEAGUE_OUTBOX, outbox_bytes({1, pigeon}));
    std::string why;
    ASSERT_TRUE(platform_write_private(LEAGUE_SECRET_KEY, two.secret, &why)) << why;

    ASSERT_TRUE(league_export(cfg, why)) << why;
    league_config as_one = cfg;
    as_one.board = 1;
    league_packet p;
    // Numbers carry the day they were made: the n-th packet of the night.
    const uint32_t first = uint32_t(day_number("12/22/26")) * 100000u;
    auto packet = [&](uint32_t n) { return "tv2-L7-2to1-" + std::to_string(first + n - 1) + ".tvp"; };
    ASSERT_TRUE(read_packet(read("tv2/league/out/" + packet(1)), as_one, p, why)) << why;
    EXPECT_EQ(p.seq, first);
    EXPECT_EQ(p.kingdom, "Board Two");
    EXPECT_EQ(p.monarch, "King Arthur");
    ASSERT_EQ(p.nobles.size(), 2u);
    EXPECT_EQ(p.nobles[0].title, "Lord Bors");   // the richest first
    ASSERT_EQ(p.notices.size(), 1u);             // the distant kingdom's is not sent back
    EXPECT_EQ(p.notices[0].lines[0], "The joust is moved to Tuesday.");
    ASSERT_EQ(p.pigeons.size(), 1u);
    EXPECT_EQ(p.pigeons[0].recipient, "LORD GAWAIN");
    EXPECT_FALSE(fs::exists(LEAGUE_OUTBOX));
    std::string flo = read("out/00010064.flo");
    EXPECT_EQ(flo, "^" + fs::absolute("tv2/league/out/" + packet(1)).string() + "\n");
    EXPECT_FALSE(fs::exists("out/00010064.bsy"));

    ASSERT_TRUE(league_export(cfg, why)) << why;
    ASSERT_TRUE(read_packet(read("tv2/league/out/" + packet(2)), as_one, p, why)) << why;
    EXPECT_EQ(p.seq, first + 1);
    EXPECT_TRUE(p.notices.empty());
    EXPECT_TRUE(p.pigeons.empty());
    EXPECT_EQ(count_of(read("out/00010064.flo"), "\n"), 2u);   // each packet listed once

    // More pigeons than one packet holds go in the packets after it, none lost.
    std::string many;
    for (int i = 0; i < 250; ++i) many += outbox_bytes({1, pigeon});
    write(LEAGUE_OUTBOX, many);
    ASSERT_TRUE(league_export(cfg, why)) << why;
    ASSERT_TRUE(read_packet(read("tv2/league/out/" + packet(3)), as_one, p, why)) << why;
    EXPECT_EQ(p.pigeons.size(), 200u);
    ASSERT_TRUE(read_packet(read("tv2/league/out/" + packet(4)), as_one, p, why)) << why;
    EXPECT_EQ(p.pigeons.size(), 50u);
    EXPECT_EQ(p.nobles.size(), 2u);

    // A secret key others may read is refused, and so is one the roster does not know.
    fs::permissions(LEAGUE_SECRET_KEY, fs::perms::group_read, fs::perm_options::add);
    EXPECT_FALSE(league_export(cfg, why));
    EXPECT_NE(why.find("may be read by others"), std::string::npos) << why;
    fs::remove(LEAGUE_SECRET_KEY);
    ASSERT_TRUE(platform_write_private(LEAGUE_SECRET_KEY, one.secret, &why));
    EXPECT_FALSE(league_export(cfg, why));
    EXPECT_NE(why.find("public key on the roster is not the one"), std::string::npos) << why;
    EXPECT_FALSE(fs::exists("tv2/league/out/" + packet(5)));
}

// At the start of a call: sound settings open the distant post and take in
// what waits; broken ones leave the kingdom playing alone, with a log line;
// none at all, and nothing of the league stirs.
TEST_F(league_packets, the_start_of_a_call_imports_or_plays_alone) {
    arrive("tv2-L7-1to2-1.tvp", packet_text(from_one(1), one.secret));
    league_start_of_call();
    EXPECT_TRUE(league_active());
    ASSERT_NE(distant_pigeons, nullptr);
    EXPECT_EQ(distant_pigeons->find_board("board one"), 1);
    EXPECT_EQ(distant_pigeons->find_board("2"), 0);   // this kingdom's own
    EXPECT_EQ(distant_pigeons->find_board("Camelot"), -1);
    EXPECT_EQ(messages_in("tv2/messages.tvl").size(), 1u);

    write(LEAGUE_CONFIG, "league seven\n");
    league_start_of_call();
    EXPECT_FALSE(league_active());
    EXPECT_EQ(distant_pigeons, nullptr);
    EXPECT_NE(log().find("League settings refused: tv2/league.cfg line 1"), std::string::npos);

    fs::remove_all("tv2/league");
    fs::remove(LEAGUE_CONFIG);
    arrive("tv2-L7-1to2-2.tvp", packet_text(from_one(2), one.secret));
    league_start_of_call();
    EXPECT_FALSE(league_active());
    EXPECT_FALSE(fs::exists("tv2/league"));
    EXPECT_TRUE(fs::exists("in/tv2-L7-1to2-2.tvp"));
}

// Camelot's N: the distant kingdoms and the league's richest, best first, in
// 80 columns or, for a narrow caller, within 40.
TEST_F(league_packets, the_news_fits_the_callers_screen) {
    arrive("tv2-L7-1to2-1.tvp", packet_text(from_one(1), one.secret));
    ASSERT_EQ(league_import(cfg), 1);
    players[0] = make_noble("KING", "Arthur", FLAG_MALE | FLAG_MONARCH);
    current_player = make_noble("BORS", "Bors", FLAG_MALE);
    current_player.gold = 5000;
    player_count = 2;
    for (uint16_t width : {80, 40}) {
        SCOPED_TRACE(width);
        door.line_width = width;
        script_console_start("      ");
        league_news();
        std::string screen = script_console_take_screen();
        size_t first = screen.find(" 1. Lord Gawain"), second = screen.find(" 2. Lord Bors");
        EXPECT_NE(first, std::string::npos) << screen;
        EXPECT_LT(first, second);
        EXPECT_NE(screen.find("King Pellinore"), std::string::npos);
        size_t longest = 0, start = 0;
        for (size_t end; (end = screen.find('\n', start)) != std::string::npos; start = end + 1) {
            std::string line = screen.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.find("Press a Key") == std::string::npos) longest = std::max(longest, line.size());
        }
        EXPECT_LE(longest, size_t(width) - 1) << screen;
    }
}

// A full disk stops the import at the packet it could not apply: the later
// packets wait, and the next import takes them all in their order.
TEST_F(league_packets, a_full_disk_stops_the_import_and_the_next_one_catches_up) {
    arrive("tv2-L7-1to2-1.tvp", packet_text(from_one(1), one.secret));
    arrive("tv2-L7-1to2-2.tvp", packet_text(from_one(2), one.secret));
    fail_next_writes(1);
    EXPECT_EQ(league_import(cfg), 0);
    EXPECT_NE(log().find("League packet tv2-L7-1to2-1.tvp could not be applied"), std::string::npos) << log();
    EXPECT_TRUE(fs::exists("in/tv2-L7-1to2-1.tvp"));
    EXPECT_TRUE(fs::exists("in/tv2-L7-1to2-2.tvp"));
    EXPECT_TRUE(read_league_table().empty());
    EXPECT_EQ(league_import(cfg), 2);
    EXPECT_EQ(messages_in("tv2/messages.tvl").size(), 2u);
    EXPECT_EQ(read_league_table().at(0).seq, 2u);
}

// A packet is known by its identity, never by a high mark: after board 1's
// state went back it numbers two new packets as it numbered the old ones, and
// both are applied (the log tells of the numbers); a packet refused as
// damaged and sent again whole is applied; the same packet again, never.
TEST_F(league_packets, a_packet_is_known_by_what_it_holds_not_its_number) {
    league_packet before = from_one(1);
    before.pigeons[0].lines[0] = "Sent before the backup.";
    arrive("tv2-L7-1to2-1.tvp", packet_text(before, one.secret));
    EXPECT_EQ(league_import(cfg), 1);

    league_packet again = from_one(1);   // the restored board numbers from 1 again
    again.pigeons[0].lines[0] = "Sent after the restore.";
    std::string whole = packet_text(again, one.secret);
    arrive("tv2-L7-1to2-1.tvp", whole.substr(0, whole.size() / 2));
    bool fault = true;
    EXPECT_EQ(league_import(cfg, &fault), 0);
    EXPECT_FALSE(fault);   // a damaged packet is rightly refused, no fault
    arrive("tv2-L7-1to2-1.tvp", whole);
    EXPECT_EQ(league_import(cfg, &fault), 1);
    EXPECT_FALSE(fault);
    EXPECT_NE(log().find("bears number 1 of another packet applied before: its numbers went back"), std::string::npos)
        << log();
    arrive("tv2-L7-1to2-1.tvp", whole);
    EXPECT_EQ(league_import(cfg), 0);
    std::vector<message_record> got = messages_in("tv2/messages.tvl");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_STREQ(got[0].lines[0], "Sent before the backup.");
    EXPECT_STREQ(got[1].lines[0], "Sent after the restore.");
    // One line for each packet applied: who sent it, its number, what it held.
    EXPECT_EQ(count_of(log(), "League packet tv2-L7-1to2-1.tvp from board 1 applied: number 1, 1 pigeons, 0 notices, 0 flew back"),
              2u)
        << log();

    // A packet older than the days an import remembers is refused, so that a
    // copy found again after its identity was forgotten is never applied twice.
    league_packet old = from_one(2);
    old.date = "9/1/26";
    arrive("tv2-L7-1to2-2.tvp", packet_text(old, one.secret));
    EXPECT_EQ(league_import(cfg), 0);
    EXPECT_NE(log().find("refused: made 9/1/26, longer ago than the 60 days"), std::string::npos) << log();
}

// However a far sender signs, the reader sees his name cut and the board he
// wrote from whole at its end: never a noble of this board, nor of another.
TEST_F(league_packets, a_far_sender_keeps_his_board_whole) {
    struct sender_case {
        std::string sender;
        int         board;
        std::string shown;
    };
    const sender_case cases[] = {
        {"Lord Gawain", 1, "Lord Gawain@1"},
        {"King Arthur" + std::string(25, ' '), 1, "King Arthur@1"},                    // padded to push the @1 off
        {"Lord Bors@3", 1, "Lord Bors3@1"},                                             // passing as board 3's
        {"Lady Morgause of the Orkney Islands", 1, "Lady Morgause of the Orkney Island@1"},   // 35 characters
        {"Lady Morgause of the Orkney Islands", 12345, "Lady Morgause of the Orkney Is@12345"},
        {"@@@", 2, "A noble@2"},
    };
    for (const sender_case& c : cases) {
        std::string shown = far_sender_name(c.sender, c.board);
        EXPECT_EQ(shown, c.shown) << c.sender;
        EXPECT_LE(shown.size(), 36u);
    }
    // The whole way in: the name the packet carries, padded to its width.
    league_packet p = from_one(1);
    p.pigeons[0].sender = "King Arthur" + std::string(25, ' ');
    p.pigeons.push_back(p.pigeons[0]);
    p.pigeons[1].sender = "Lady Morgause of the Orkney Islands";
    arrive("tv2-L7-1to2-1.tvp", packet_text(p, one.secret));
    ASSERT_EQ(league_import(cfg), 1);
    std::vector<message_record> got = messages_in("tv2/messages.tvl");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_STREQ(got[0].sender, "King Arthur@1");
    EXPECT_STREQ(got[1].sender, "Lady Morgause of the Orkney Island@1");
}

// The table takes every board's name from the roster, never from its packet;
// a board of the roster not yet heard from stands in it from the first night,
// and one that left the roster leaves it; its columns hold the widest worth.
TEST_F(league_packets, the_table_is_the_rosters_and_keeps_its_columns) {
    write(LEAGUE_CONFIG, read(LEAGUE_CONFIG) + "member 3 21:1/300 - The Far Isles\n");
    std::string why;
    ASSERT_TRUE(read_league_config(LEAGUE_CONFIG, cfg, why)) << why;
    league_packet p = from_one(1);
    p.kingdom = "Board Two";   // claims to be this very board
    p.nobles = {{"Lord Gawain", 65535, 260, 2147483647}, {"Lord Mordred", 0, 0, -2147483647}};
    arrive("tv2-L7-1to2-1.tvp", packet_text(p, one.secret));
    ASSERT_EQ(league_import(cfg), 1);
    players[0] = make_noble("KING", "Arthur", FLAG_MALE | FLAG_MONARCH);
    current_player = make_noble("BORS", "Bors", FLAG_MALE);
    player_count = 2;
    for (bool narrow : {false, true}) {
        SCOPED_TRACE(narrow);
        std::vector<std::string> lines = league_table_text(cfg, own_standing(cfg), read_league_table(), narrow);
        std::string all;
        for (const std::string& l : lines) all += l;
        size_t width = narrow ? 39 : 79;
        size_t start = 0;
        for (size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1)
            EXPECT_LE(end - start, width) << all.substr(start, end - start);
        EXPECT_NE(all.find("2147483647"), std::string::npos) << all;
        EXPECT_NE(all.find("-2147483647"), std::string::npos) << all;
        EXPECT_NE(all.find("Board One"), std::string::npos);
        EXPECT_NE(all.find("    1 Board One "), std::string::npos) << all;   // the roster's name for board 1
        EXPECT_EQ(all.find("    1 Board Two"), std::string::npos) << all;   // not the one its packet claims
        EXPECT_NE(all.find("The Far Isles"), std::string::npos);
        EXPECT_NE(all.find("(not yet heard from)"), std::string::npos);
    }
    // The wide rows line up under their headings, worth and fiefs alike.
    std::vector<std::string> wide = league_table_text(cfg, own_standing(cfg), read_league_table(), false);
    auto row = std::find_if(wide.begin(), wide.end(), [](const std::string& l) { return l.find(" 1. ") == 0; });
    auto heading = std::find_if(wide.begin(), wide.end(), [](const std::string& l) { return l.find("WEALTH") != std::string::npos; });
    ASSERT_NE(row, wide.end());
    ASSERT_NE(heading, wide.end());
    EXPECT_EQ(row->find("2147483647") + 10, heading->find("WEALTH") + 6) << *heading << *row;
    EXPECT_EQ(row->rfind("260") + 3, heading->find("FIEFS") + 5) << *heading << *row;

    // Board 1 leaves the roster: it leaves the table and the bulletins.
    write(LEAGUE_CONFIG, "league 7\nboard 2\ninbound in\noutbound out\nmember 2 21:1/200 " + two.public_hex +
                             " Board Two\nmember 3 21:1/300 - The Far Isles\n");
    ASSERT_TRUE(read_league_config(LEAGUE_CONFIG, cfg, why)) << why;
    write_league_bulletins(cfg, own_standing(cfg));
    std::string bulletin = read("tv2league.txt");
    EXPECT_EQ(bulletin.find("Board One"), std::string::npos) << bulletin;
    EXPECT_EQ(bulletin.find("Gawain"), std::string::npos) << bulletin;
    EXPECT_NE(bulletin.find("The Far Isles"), std::string::npos) << bulletin;
}

// A flood from one board: at most the share a day reaches one noble, the
// rest fly home with one note for each sender; the Pigeon Master's own notes
// are never sent round again; a letter dated years ahead is taken as today's.
TEST_F(league_packets, a_flood_of_pigeons_stops_at_each_nobles_share) {
    std::string first_log = log();
    for (uint32_t seq = 1; seq <= 3; ++seq) {
        league_packet p = from_one(seq);
        p.pigeons.assign(200, p.pigeons[0]);
        p.pigeons[7].date = "12/31/40";
        arrive("tv2-L7-1to2-" + std::to_string(seq) + ".tvp", packet_text(p, one.secret));
    }
    EXPECT_EQ(league_import(cfg), 3);
    std::vector<message_record> got = messages_in("tv2/messages.tvl");
    ASSERT_EQ(got.size(), size_t(cfg.pigeons_per_noble));
    for (const message_record& m : got) EXPECT_STREQ(m.date, "12/22/26");
    std::vector<outbox_pigeon> back = outbox_from_bytes(read(LEAGUE_OUTBOX));
    ASSERT_EQ(back.size(), 3u);   // one note for each packet's sender
    EXPECT_STREQ(back[0].message.recipient, "Lord Gawain");
    EXPECT_STREQ(back[0].message.lines[0], "195 of thy pigeons came home:");
    EXPECT_STREQ(back[1].message.lines[0], "200 of thy pigeons came home:");
    EXPECT_EQ(count_of(log(), "Board 1 is over its share"), 3u) << log();

    // The next day the share is whole again.
    std::strcpy(today, "12/23/26");
    arrive("tv2-L7-1to2-4.tvp", packet_text(from_one(4), one.secret));
    EXPECT_EQ(league_import(cfg), 1);
    EXPECT_EQ(messages_in("tv2/messages.tvl").size(), size_t(cfg.pigeons_per_noble) + 1);
}

// Many notices from afar: a login shows the first few and counts the rest.
TEST_F(league_packets, a_login_shows_a_few_notices_from_afar) {
    for (uint32_t seq = 1; seq <= 4; ++seq) {
        league_packet p = from_one(seq);
        p.pigeons.clear();
        league_letter n;
        n.sender = "King Pellinore", n.date = "12/22/26";
        for (int i = 0; i < LEAGUE_MAX_NOTICES; ++i) {
            n.lines[0] = "Hear ye, number " + std::to_string(seq * 100 + i);
            p.notices.push_back(n);
        }
        arrive("tv2-L7-1to2-" + std::to_string(seq) + ".tvp", packet_text(p, one.secret));
    }
    ASSERT_EQ(league_import(cfg), 4);
    ASSERT_EQ(messages_in("tv2/messages.tvl").size(), 200u);
    league_start_of_call();
    ASSERT_EQ(far_notices_at_login, 3);
    current_player = make_noble("BORS", "Bors", FLAG_MALE);
    player_count = 1;
    script_console_start(std::string(10, ' '));
    read_messages();
    std::string screen = script_console_take_screen();
    EXPECT_NE(screen.find("Hear ye, number 102"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Hear ye, number 103"), std::string::npos) << screen;
    EXPECT_NE(screen.find("197 more notices from the distant kingdoms are posted this week."), std::string::npos) << screen;
    EXPECT_EQ(messages_in("tv2/messages.tvl").size(), 200u);   // none lost for the others
}
