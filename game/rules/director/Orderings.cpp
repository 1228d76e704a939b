#include "game/rules/director/Orderings.h"

namespace brennic::director {

namespace {

// Heap's algorithm over one list that every level shares.
void generate(size_t k, std::vector<OrderingEntry>& list, std::vector<std::vector<OrderingEntry>>& out) {
    if (k <= 1) {
        out.push_back(list);
        return;
    }
    generate(k - 1, list, out);
    for (size_t i = 0; i + 1 < k; ++i) {
        if (k % 2 == 0)
            std::swap(list[i], list[k - 1]);
        else
            std::swap(list[0], list[k - 1]);
        generate(k - 1, list, out);
    }
}

}  // namespace

std::vector<std::vector<OrderingEntry>> all_orderings(std::vector<OrderingEntry> list) {
    std::vector<std::vector<OrderingEntry>> out;
    // k = 0 stops at once like k = 1: counting down from 0 would never reach the end.
    generate(list.size(), list, out);
    return out;
}

}  // namespace brennic::director
