// monarchs.h: the roll of the monarchs of Camelot (tv2/monarchs.tvl).
#pragma once

#include <cstdio>
#include <string>

// One coronation; 46 bytes on disk in tv2/monarchs.tvl.
struct monarch_record {
    char monarch_name_field[37];   // "King Arthur"
    char crowned_on[9];            // M/D/YY
};
constexpr int MONARCH_RECORD_SIZE = 46;

bool read_monarch_record(std::FILE* f, monarch_record& m);
bool write_monarch_record(std::FILE* f, const monarch_record& m);
void put_monarch_record(std::string& out, const monarch_record& m);
// The roll of the monarchs of Camelot from tv2/monarchs.tvl.
void rulers_list();
