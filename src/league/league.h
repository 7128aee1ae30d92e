// league.h: kingdoms of several BBSes joined in one league: the settings and
// roster, the signed packets the mailer carries between boards, the nightly
// export and import, and the league table the callers read.
#pragma once

#include "messages/messages.h"
#include "term/kit.h"

#include <cstdint>
#include <string>
#include <vector>

// ---- settings and roster ----------------------------------------------------------

// Every file of the league lives in the kingdom's data folder: the settings
// beside the kingdom's files, the rest in its league/ folder.
extern const std::string LEAGUE_CONFIG;   // tv2/league.cfg
extern const std::string LEAGUE_DIR;      // tv2/league/
// A file of the league's folder by its name ("table.txt").
std::string league_file(const char* name);

// One board of the league as the roster lists it.
struct league_member {
    int         board = 0;        // 1-32767, unique in the league
    std::string address;          // FTN address zone:net/node, as binkd knows it
    int         zone = 0, net = 0, node = 0;
    std::string public_key;       // 64 hex digits (ed25519), or "-" until the key is made
    std::string name;             // the board's and its kingdom's name, 1-40 characters
};

constexpr long LEAGUE_SETTING_MAX = 10000000;   // the largest a flood's bound may be set

struct league_config {
    int         league = 0;       // the league's number, 1-32767
    int         board = 0;        // this board's number; must be on the roster
    std::string inbound;          // where the mailer leaves what it receives
    std::string outbound;         // the BSO outbound folder of the league's zone
    std::vector<league_member> roster;
    // What one board may put before this one's callers (a flood stops here).
    int notices_at_login = 3;     // notices from afar shown at a login; the rest are summed up
    int pigeons_per_noble = 5;    // pigeons a day to one noble from one board; the rest fly back
};

// True when tv2/league.cfg exists: without it the door is a lone kingdom.
bool league_configured();
// Reads and checks a settings file; false with the line and the fault in `why`.
bool read_league_config(const std::string& path, league_config& cfg, std::string& why);
// The settings file's text, with comments that tell the sysop what each line is.
std::string league_config_text(const league_config& cfg);
// The roster entry of a board by number, or nullptr.
const league_member* league_member_of(const league_config& cfg, int board);
// A board written by its number or its name (without regard to case), or nullptr.
const league_member* league_member_named(const league_config& cfg, const std::string& board);
// A whole decimal number within [low, high] (digits only), or -1.
long whole_number(const std::string& s, long low, long high);
// The two roster entries that share one net/node (the mailer keeps one flow
// file for both), or none: the first pair found.
bool roster_shares_a_node(const league_config& cfg, const league_member*& a, const league_member*& b);
// Parses zone:net/node (an @domain is allowed and ignored); false when it is not one.
bool parse_ftn_address(const std::string& text, int& zone, int& net, int& node);

// ---- keys -------------------------------------------------------------------------

extern const std::string LEAGUE_SECRET_KEY;   // tv2/league/secret.key

// This board's secret key while it is in use: wiped when it goes, on every path.
struct secret_key {
    std::string bytes;
    secret_key() = default;
    secret_key(const secret_key&) = delete;
    secret_key& operator=(const secret_key&) = delete;
    ~secret_key();
};

// Makes this board's key pair: the secret key into tv2/league/secret.key (mode
// 0600, never shown), the public key as hex into `public_hex`. Refuses to
// replace a key that is there unless `replace`.
bool league_keygen(bool replace, std::string& public_hex, std::string& why);
// Reads the secret key; refuses a file that others than its owner may read.
bool read_secret_key(secret_key& secret, std::string& why);
// The public key that belongs to a secret key, as hex.
std::string public_key_of(const secret_key& secret);

// ---- packets ------------------------------------------------------------------------

constexpr int LEAGUE_PACKET_VERSION = 1;
constexpr long LEAGUE_PACKET_MAX = 65536;   // bytes; a longer file is not one of ours
constexpr int LEAGUE_MAX_NOBLES = 10;
constexpr int LEAGUE_MAX_NOTICES = 50;
constexpr int LEAGUE_MAX_PIGEONS = 200;

struct league_noble {
    std::string title;      // "Lord Gawain", at most 36 characters
    uint16_t    knights = 0;
    int         cities = 0;   // 0-260
    int32_t     worth = 0;
};

// A public notice or a pigeon as it travels.
struct league_letter {
    std::string recipient;   // pigeons only: as the sender wrote it
    std::string sender;      // player_title on the sending board
    std::string date;        // M/D/YY
    std::string lines[4];
};

struct league_packet {
    int         league = 0;
    int         from = 0, to = 0;
    uint32_t    seq = 0;           // the sender's number: never below its clock at the export
    std::string date;              // the day it was made
    std::string kingdom;           // the sending kingdom's name
    std::string monarch;           // its monarch's title and name
    std::vector<league_noble>  nobles;    // its top ten by worth, best first
    std::vector<league_letter> notices;
    std::vector<league_letter> pigeons;
};

// The packet's bytes: the body and its signature line.
std::string packet_text(const league_packet& p, const std::string& secret);
// Checks a packet's bytes against the roster and the settings and reads it;
// false with the reason (one short line) when it must be refused.
bool read_packet(const std::string& bytes, const league_config& cfg, league_packet& p, std::string& why);
// The file name a packet travels under; only such names are ever imported.
std::string packet_file_name(const league_packet& p);
bool is_packet_file_name(const std::string& name);
// Bytes as lower-case hex digits.
std::string hex_of(const unsigned char* bytes, size_t n);

// ---- export and import (run with the kingdom's lock held) -----------------------------

// Builds one packet for every other board of the roster and hands each to the
// mailer; false with the reason when nothing was sent.
bool league_export(const league_config& cfg, std::string& why);
// Applies every packet waiting in the inbound; the number applied. `fault`
// (when given) turns true when anything waiting could not be applied or set
// aside: a packet rightly refused is no fault.
int league_import(const league_config& cfg, bool* fault = nullptr);
// An import cut short finished or undone; the door does this first at every
// call, whatever the settings say.
void league_recover_import();
// True when the inbound holds a packet or an import was cut short.
bool league_import_due(const league_config& cfg);

// ---- the league's log ---------------------------------------------------------------

// The name a far sender's pigeon is signed with: his name as the packet has
// it, without any @, cut so that "@BOARD" always stands whole at its end.
std::string far_sender_name(const std::string& sender, int board);

// One line to tv2/league/league.log and the BBS log (and to the echo, if set).
void league_log(const std::string& line);
// tv2edit sets this to show the league's log lines to the sysop as well.
extern void (*league_echo)(const char* line);

// ---- the league table ---------------------------------------------------------------

// One kingdom's standing as the table keeps it.
struct kingdom_standing {
    int         board = 0;
    uint32_t    seq = 0;          // the last packet applied from it
    std::string date, kingdom, monarch;
    std::vector<league_noble> nobles;
};

// What the imports keep: the distant kingdoms as last heard (by board
// number), the mark of the last import committed, and today's pigeons from
// each board to each noble (a flood's share).
struct league_table {
    std::vector<kingdom_standing> kingdoms;
    std::string batch;
    int share_day = 0;
    std::vector<std::pair<std::string, int>> shares;   // "BOARD NOBLE" in upper case, and the count
};
league_table read_league_table_file();
bool write_league_table_file(const league_table& table, std::string& why);
std::vector<kingdom_standing> read_league_table();
// One kingdom of the league as the table shows it: by the roster's name and
// board, never by what a packet claims its name is.
struct league_row {
    int         board = 0;
    std::string kingdom;
    bool        heard = false;      // a packet has come from it (this board: always)
    std::string monarch, date;      // as its last packet told them
};
// A noble of the table and the kingdom he belongs to.
struct league_ranked_noble {
    league_noble noble;
    std::string  kingdom;
};
struct league_standings {
    std::vector<league_row>          kingdoms;    // this one first, then the roster's order
    std::vector<league_ranked_noble> mightiest;   // the ten richest of them all, best first
};
// What the league table shows, from this kingdom's standing and the table
// the imports keep (the callers' screen, the bulletins and the web page).
league_standings league_standings_of(const league_config& cfg, const kingdom_standing& own,
                                     const std::vector<kingdom_standing>& table);
// This kingdom's standing from the world in memory (the ranking's worths).
kingdom_standing own_standing(const league_config& cfg);
// Loads the users and counties files into the world for a run outside a call;
// false when they cannot be read.
bool load_kingdom_files();
// The table's lines as the callers read them: every board of the roster (one
// not yet heard from says so), each name from the roster, never a packet's.
std::vector<std::string> league_table_text(const league_config& cfg, const kingdom_standing& own,
                                           const std::vector<kingdom_standing>& table, bool narrow);
// Writes tv2league.ans and tv2league.txt beside the kingdom's own bulletins.
void write_league_bulletins(const league_config& cfg, const kingdom_standing& own);
// Camelot key N: the league table on the caller's screen.
void league_news();

// ---- the pigeon post to distant kingdoms ------------------------------------------------

// Pigeons waiting for tonight's packets: tv2/league/pigeons.tvl, one board
// number (16 bits) and one message record each.
extern const std::string LEAGUE_OUTBOX;   // tv2/league/pigeons.tvl
constexpr int OUTBOX_RECORD_SIZE = 2 + MESSAGE_RECORD_SIZE;
struct outbox_pigeon {
    int            board;
    message_record message;
};
// The whole records of a queue's bytes (a torn tail is left out).
std::vector<outbox_pigeon> outbox_from_bytes(const std::string& bytes);
outbox_pigeon outbox_from_record(const char* record);   // OUTBOX_RECORD_SIZE bytes
std::string outbox_bytes(const outbox_pigeon& p);

// The league's state for one call; reset_league_session starts it (and takes
// back the way to distant nobles that league_start_of_call lends the pigeons).
struct league_state {
    league_config config;   // the settings read at the start of the call
    bool active;            // they were sound: the league takes part in this call
};
extern league_state league_session;
void reset_league_session();

// At the start of a call, once the kingdom is locked: reads the settings,
// lets the pigeon dialogue reach distant nobles and imports what waits. No
// settings file: nothing at all happens.
void league_start_of_call();
// True once league_start_of_call found sound settings.
bool league_active();
