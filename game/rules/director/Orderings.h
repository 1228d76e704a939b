// Every ordering of a short list, for the places where the director tries all assignments of
// a set of entries.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/rules/director/Uses.h"

namespace brennic::director {

using OrderingEntry = std::pair<int64_t, std::string>;

// n! lists in the order of Heap's algorithm: [a, b, c] gives [a, b, c], [b, a, c], [c, a, b],
// [a, c, b], [b, c, a], [c, b, a]. An empty list has one ordering, the empty one.
std::vector<std::vector<OrderingEntry>> all_orderings(std::vector<OrderingEntry> list);

}  // namespace brennic::director
