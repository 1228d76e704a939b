// Content the game creates by name (tiles, statuses, passives, brains, abilities, objects) comes
// in families: many classes or entries that differ only in their name and a few values. Each
// family is one table, written once as an X-macro file in name order, expanded here into a
// constant array that the compiler sorts and checks (names sorted and unique) and that answers
// name -> row by bisection. The array is the only map: walking it visits the rows in the table's
// own order, so nothing that iterates a family depends on hashing or addresses.
//
// A family declares its row type (a struct whose first member is `std::string_view name`),
// expands its table into an array of rows and makes the family of it, once:
//     inline constexpr MyRow kMyTable[] = {
//     #define QUILL_MY_ROW(name, ...) {#name, ...},
//     #include "game/rules/<subsystem>/MyTable.inc"
//     #undef QUILL_MY_ROW
//     };
//     inline constexpr auto kMyFamily = make_family(kMyTable);
// and, in one .cpp, static_assert(kMyFamily.well_formed(), "MyTable.inc: a name is empty or
// repeated"). game/README.md tells the whole pattern; TileFamily.h is an instance.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include "game/rules/content/Uses.h"

namespace brennic::content {

template <class Row, size_t N>
class Family {
public:
    constexpr explicit Family(const std::array<Row, N>& rows) : rows_(rows) {}

    // True when the rows stand in ascending byte order of their names with no name twice.
    constexpr bool well_formed() const {
        for (size_t i = 0; i < N; ++i) {
            if (rows_[i].name.empty()) return false;
            if (i > 0 && !(rows_[i - 1].name < rows_[i].name)) return false;
        }
        return true;
    }

    // The position of the row with exactly this name (bytes and case), or -1.
    constexpr int index_of(std::string_view name) const {
        size_t lo = 0, hi = N;
        while (lo < hi) {
            const size_t mid = lo + (hi - lo) / 2;
            if (rows_[mid].name < name)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo < N && rows_[lo].name == name ? static_cast<int>(lo) : -1;
    }

    // The row with exactly this name, or null.
    constexpr const Row* find(std::string_view name) const {
        const int i = index_of(name);
        return i < 0 ? nullptr : &rows_[static_cast<size_t>(i)];
    }
    constexpr bool contains(std::string_view name) const { return index_of(name) >= 0; }

    constexpr const Row& operator[](size_t i) const { return rows_[i]; }
    constexpr size_t size() const { return N; }
    constexpr const Row* begin() const { return rows_.data(); }
    constexpr const Row* end() const { return rows_.data() + N; }

private:
    std::array<Row, N> rows_;
};

// The family of a table, sorted by name. Sorting here rather than trusting the table keeps a
// hand edit out of order from breaking lookups; well_formed() then catches repeated names.
template <class Row, size_t N>
constexpr Family<Row, N> make_family(const Row (&table)[N]) {
    std::array<Row, N> rows{};
    for (size_t i = 0; i < N; ++i) rows[i] = table[i];
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.name < b.name; });
    return Family<Row, N>(rows);
}

}  // namespace brennic::content
