// embedded_data.h: the shipped kingdom's data files (everything under data/),
// built into tv2edit by tools/embed_data.cmake.
#pragma once

#include <cstddef>

struct embedded_file {
    const char* path;            // relative to data/, e.g. "tv2/intro.tvl"
    const unsigned char* bytes;
    size_t size;
};

// In path order; the table ends with a null path (not counted).
extern const embedded_file embedded_files[];
extern const int embedded_file_count;
