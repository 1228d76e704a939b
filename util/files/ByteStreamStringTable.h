// Dictionary of strings shared by the writer and the reader of one ByteStream. The table is not
// written into the stream: a reader must attach a table holding the writer's strings in order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "util/memory/FlatHashMap.h"

namespace brennic {

struct ByteStreamStringTable {
    bool changed = false;
    bool frozen = false;
    std::vector<std::string> strings;
    FlatHashMap<std::string, int32_t> index;

    // The string's position, adding it when the table may grow; -1 when frozen and absent.
    int32_t index_of(const std::string& s);
};

} // namespace brennic
