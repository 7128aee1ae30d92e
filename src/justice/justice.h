// justice.h: the court of Camelot: its records and files, the hearing, the
// monarch's judgment, the sentences applied at arrival and the noble's status
// screens.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct player_record;

// The court's flags for one call; reset_justice_session starts them.
struct justice_state {
    bool hearing_done;    // the nobles' hearing is not to be offered
    bool penalties_due;   // the arrival still has to apply the penalties
};
extern justice_state justice_session;
void reset_justice_session();

// ---- the court's records -------------------------------------------------------

constexpr int DOCKET_RECORD_SIZE = 994;
constexpr int JUDGMENT_RECORD_SIZE = 1204;
constexpr int PENALTY_RECORD_SIZE = 50;
// The most cases the docket takes: the guard turns a caller away at this many.
constexpr int DOCKET_LIMIT = 3;

// One case on the docket (tv2/docket.tvl); 994 bytes on disk in this order.
struct docket_record {
    int16_t stage_day;           // day number of the filing, then of the decision to prosecute
    int16_t vote_day;            // -1 undecided; 0 awaiting the defence; > 0 the day of the vote
    char    accused[37];         // title and name as the accuser typed it
    char    accuser[37];         // the accuser's player_title
    char    accusation[4][76];
    char    prosecution[4][76];  // line 0 "pending" until the monarch prosecutes
    char    defence[4][76];      // line 0 "pending" until a plea is recorded
    int16_t guilty_votes;
    int16_t innocent_votes;
};

// One decided case (tv2/judgment.tvl); 1204 bytes on disk.
struct judgment_record {
    docket_record docket;        // the case as it stood when decided
    char decided_on[9];          // M/D/YY
    char summary[2][76];         // the terms of the judgment; empty for plain dismissals
    char verdict[49];            // "guilty", "innocent", or a dismissal starting with '*'
};

// One sentence or fine (tv2/penaltys.tvl); 50 bytes on disk.
struct penalty_record {
    char    name[37];            // the penalised player's title and name; matched ignoring case
    char    kind;                // 'f' fine, 'b' banished, 'c' confined, 'o' ostracised
    char    imposed_on[9];       // M/D/YY
    int16_t amount;              // 'f': gold still owed; else the sentence's days, its first day counted
};

// Each reads one record field by field; false when the file ends within it.
bool read_docket(std::FILE* f, docket_record& d);
bool write_docket(std::FILE* f, const docket_record& d);
// The 994 bytes of a case, and the 1204 of a judgment, in file order.
std::string docket_bytes(const docket_record& d);
std::string judgment_bytes(const judgment_record& j);
bool read_judgment(std::FILE* f, judgment_record& j);
bool write_judgment(std::FILE* f, const judgment_record& j);
bool read_penalty(std::FILE* f, penalty_record& p);
bool write_penalty(std::FILE* f, const penalty_record& p);
// The 50 bytes of a penalty in file order (the reserved byte zero).
std::string penalty_bytes(const penalty_record& p);

// A sentence other than a fine whose days have all passed: a 3-day sentence
// of day D is spent on D + 3.
bool penalty_spent(const penalty_record& p, int16_t today_number);

// Applies the sentences in tv2/penaltys.tvl to the caller: banishment and
// confinement set or lifted, fines recalled; spent sentences, whoever they
// name, are struck from the file. True when one of the caller's was shown.
bool apply_penalties();

// A purse in debt is settled in knights, ten gold pieces a man: the purse
// goes to 0 and the caller is told how many walked out. Answers that count.
int32_t unpaid_knights_walk_out(int32_t& gold);

// ---- the court's files (court_files.cpp) -----------------------------------------

// The whole records of each file in order; a torn last record is left out and
// a missing file holds none (`exists` tells which, when asked).
std::vector<docket_record> read_docket_file();
std::vector<judgment_record> read_judgment_file(bool* exists = nullptr);
std::vector<penalty_record> read_penalty_file(bool* exists = nullptr);
// The docket rewritten by copy to hold exactly the cases kept; a copy that
// cannot be written leaves the live docket as it was (and says so in the log).
void rewrite_docket(const std::vector<docket_record>& kept);
// True when the docket's copy can be made; a sitting that cannot make it
// records nothing at all (one log line says why).
bool docket_can_be_rewritten();
// One judgment appended; a file that cannot be written is logged as
// JUDGMENT.TVL and the court goes on without it.
void record_judgment(const judgment_record& j);
// One sentence or fine appended. The court cannot sit without its penalties
// file: one that cannot be written is logged and the call ends, saving nothing.
void record_penalty(const char* name, char kind, int16_t amount);
// How many penalties and pigeons the court has written so far in this run: a
// case that has written one is decided, whatever ends the call after it.
int court_writes_so_far();
// A carrier pigeon from the court: four lines, each cut to the pigeon's width.
void court_pigeon(const char* recipient, const char* sender, const std::string& l0, const std::string& l1,
                  const std::string& l2, const std::string& l3);
// A noble other than the caller by his title: exactly, or without regard to
// case; nullptr when none bears it.
player_record* find_noble(const char* title, bool ignore_case);
// True when the first line of a statement still reads "pending".
bool is_pending(const char (&statement)[4][76]);
// Four lines of a statement typed by a caller, "1: " to "4: ", each cut to 75
// characters and kept without control characters (others will read them).
void type_statement(char (&lines)[4][76]);

// ---- the court's sittings -------------------------------------------------------

// The nobles' hearing at M5, once a call (the session loop, for a noble):
// the docket read out, pleas and votes taken, stale cases dropped.
void royal_hearing();
// The monarch's court at log-in, when the docket holds cases: each case
// dismissed, prosecuted or judged and sentenced.
void monarch_court();
// The verdict on a case whose vote is past (verdict.cpp): the people's will
// shown, then innocent, or guilty and sentenced; fills the judgment's summary
// and verdict. The monarch's court calls it.
void pass_verdict(judgment_record& j);
// Camelot's G for a noble: a grievance against another Lord or Lady put on
// the docket.
void file_grievance();
// Camelot's F: a noble pays his fines; the monarch sees the unpaid ones.
void pay_fines();
// Camelot's C: the results of the recent cases; those older than eleven days
// are struck from the judgment file afterwards.
void court_results();
// Sentences at arrival (first call of a run), then the status, fiefs, pay and
// "where thou standest" screens of a noble; stamps his last_date.
void arrival_status();
