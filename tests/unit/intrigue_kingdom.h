// intrigue_kingdom.h: the roads' small kingdom with what the den, the strikes,
// the duel and the warlock's test need besides: the pigeons posted, a
// narration block's opening line, a rival to hire against or to challenge.
#pragma once

#include "kingdom_files.h"
#include "messages/messages.h"
#include "unit/roads_kingdom.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

class intrigue_kingdom : public roads_kingdom {
protected:
    // Every pigeon in tv2/messages.tvl, in file order.
    std::vector<message_record> posted() {
        return records_in_file<message_record>("tv2/messages.tvl", read_message);
    }
    // Text line n (the first by default) of the block under `key` in message
    // file 0 or 1, its trailing blanks cut.
    std::string opening_of(int file, const std::string& key, int n = 0) {
        std::istringstream in(read(file == 0 ? "tv2/textmsg.tvl" : "tv2/textmsg1.tvl"));
        std::string line;
        while (std::getline(in, line))
            if (line.find(key) != std::string::npos) {
                for (int i = 0; i <= n; ++i) std::getline(in, line);
                return line.substr(0, line.find_last_not_of(' ') + 1);
            }
        return "(no block " + key + ")";
    }
};
