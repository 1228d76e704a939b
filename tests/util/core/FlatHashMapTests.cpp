// The engine's hash map: contents against a reference map under seeded random operations,
// insertion order that survives erasures, growth and squeezing, look-ups by views and C strings,
// move-only values, and an order that is the same in another process even for pointer keys.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/RunCommand.h"
#include "util/memory/FlatHashMap.h"
#include "util/core/Random.h"

namespace brennic {
namespace {

// The keys of a map in iteration order.
template <class Map> std::vector<typename Map::key_type> keys_of(const Map& m) {
    std::vector<typename Map::key_type> keys;
    for (const auto& [k, v] : m) keys.push_back(k);
    return keys;
}

// Insertions, overwrites, erasures (by key and by iterator) and look-ups in a seeded mix, checked
// after every step against std::map for contents and against a plain list for the order.
TEST(FlatHashMap, MatchesAReferenceAndKeepsInsertionOrderUnderRandomOperations) {
    Random r(0, 0, 0, 0);
    random_seed(r, 7);
    FlatHashMap<std::string, int> m;
    std::map<std::string, int> expected;
    std::vector<std::string> order;
    for (int step = 0; step < 20000; ++step) {
        // Few enough distinct keys that erasures and re-insertions of the same key are common,
        // and long ones past the string's small buffer among them.
        const int n = random_index(step < 10000 ? 300 : 3000, r);
        const std::string key = (n % 7 == 0 ? std::string(40, 'x') : std::string()) + "key" + std::to_string(n);
        switch (random_index(4, r)) {
        case 0:
        case 1: {
            const bool inserted = m.try_emplace(key, step).second;
            EXPECT_EQ(inserted, !expected.contains(key));
            if (inserted) {
                expected[key] = step;
                order.push_back(key);
            }
            break;
        }
        case 2:
            if (random_bool(r)) {
                m[key] = step;
                if (!expected.contains(key)) order.push_back(key);
                expected[key] = step;
            } else {
                m.insert_or_assign(std::string_view(key), -step);
                if (!expected.contains(key)) order.push_back(key);
                expected[key] = -step;
            }
            break;
        case 3:
            if (random_bool(r)) {
                EXPECT_EQ(m.erase(key), expected.erase(key));
            } else if (auto it = m.find(std::string_view(key)); it != m.end()) {
                m.erase(it);
                expected.erase(key);
            }
            std::erase(order, key);
            break;
        }
        ASSERT_EQ(m.size(), expected.size()) << step;
        if (step % 499 == 0) {
            ASSERT_EQ(keys_of(m), order) << step;
            for (const auto& [k, v] : expected) ASSERT_EQ(m.at(k), v) << k;
        }
    }
    EXPECT_EQ(keys_of(m), order);
    EXPECT_FALSE(m.contains("absent"));
    EXPECT_EQ(m.count(std::string_view("absent")), 0u);
    EXPECT_THROW(m.at("absent"), std::out_of_range);
}

TEST(FlatHashMap, ErasingKeepsTheOrderOfTheRestAndAReturningKeyGoesLast) {
    FlatHashMap<std::string, int> m{{"c", 1}, {"a", 2}, {"b", 3}, {"d", 4}};
    EXPECT_EQ(keys_of(m), (std::vector<std::string>{"c", "a", "b", "d"}));
    m.erase("a");
    m["a"] = 5;
    EXPECT_EQ(keys_of(m), (std::vector<std::string>{"c", "b", "d", "a"}));
    // Erasing while walking: the walk goes on with the next element.
    for (auto it = m.begin(); it != m.end();) it = it->second % 2 ? m.erase(it) : std::next(it);
    EXPECT_EQ(keys_of(m), (std::vector<std::string>{"d"}));
    m["z"] = 1;
    EXPECT_EQ(erase_if(m, [](const auto& kv) { return kv.first == "z"; }), 1u);
    EXPECT_EQ(keys_of(m), (std::vector<std::string>{"d"}));

    // Once the gaps outnumber the elements an insertion squeezes them out: same order, same
    // contents, every key still found.
    FlatHashMap<int, int> many;
    for (int i = 0; i < 50; ++i) many[i] = i;
    for (int i = 0; i < 50; ++i)
        if (i % 10) many.erase(i);
    many[100] = 100;
    EXPECT_EQ(keys_of(many), (std::vector<int>{0, 10, 20, 30, 40, 100}));
    for (int k : {0, 10, 20, 30, 40, 100}) EXPECT_EQ(many.at(k), k);
    EXPECT_FALSE(many.contains(5));
}

// Elements never move when the map grows, and values may be move-only.
TEST(FlatHashMap, GrowingMovesNoElementAndHoldsMoveOnlyValues) {
    FlatHashMap<int, std::unique_ptr<int>> m;
    m[0] = std::make_unique<int>(42);
    const std::unique_ptr<int>* first = &m[0];
    for (int i = 1; i < 5000; ++i) m.try_emplace(i, std::make_unique<int>(i));
    EXPECT_EQ(first, &m.at(0));
    EXPECT_EQ(*m.at(0), 42);
    FlatHashMap<int, std::unique_ptr<int>> moved = std::move(m);
    EXPECT_EQ(*moved.at(4999), 4999);
    EXPECT_EQ(moved.size(), 5000u);
}

// Words drawn from a seeded stream, inserted into a map keyed by the addresses of objects made in
// that order: the walk follows the insertions, not the addresses, which differ in every process.
std::string pointer_keyed_order() {
    Random r(0, 0, 0, 0);
    random_seed(r, 11);
    std::vector<std::unique_ptr<std::string>> owned;
    FlatHashMap<const std::string*, int> by_address;
    for (int i = 0; i < 200; ++i) {
        // Allocations of varying size in between, so the heap's layout differs from a plain run.
        owned.push_back(std::make_unique<std::string>(static_cast<size_t>(random_index(64, r)), 'w'));
        owned.back()->append(std::to_string(i));
        by_address[owned.back().get()] = i;
        if (random_chance(0.2, r)) by_address.erase(owned[static_cast<size_t>(random_index(i + 1, r))].get());
    }
    std::string out;
    for (const auto& [key, i] : by_address) out += std::to_string(i) + ",";
    return out;
}

constexpr const char* kChildVariable = "QUILL_FLAT_HASH_MAP_CHILD";

// The same operations in another process (other addresses, other table salts if there were any)
// walk in the same order. In that other process this test only prints its order.
TEST(FlatHashMap, TheSameOperationsWalkInTheSameOrderInAnotherProcess) {
    if (std::getenv(kChildVariable)) {
        std::printf("order %s\n", pointer_keyed_order().c_str());
        return;
    }
    // A different heap state in this process before its own run.
    std::vector<std::unique_ptr<char[]>> ballast;
    for (int i = 0; i < 100; ++i) ballast.push_back(std::make_unique<char[]>(static_cast<size_t>(i * 37 + 5)));
    const std::string mine = pointer_keyed_order();
    bool ok = false;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // The child runs this one test whatever shard of the program CTest gave this process.
    const std::string theirs = test::run_command("env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX -u GTEST_SHARD_STATUS_FILE " +
                                                     std::string(kChildVariable) + "=1 '" + self +
                                                     "' --gtest_filter=FlatHashMap.TheSameOperations* 2>&1", &ok);
    ASSERT_TRUE(ok) << theirs;
    EXPECT_NE(theirs.find("order " + mine + "\n"), std::string::npos) << "this process: " << mine << "\nthe other:\n" << theirs;
}

}  // namespace
}  // namespace brennic
