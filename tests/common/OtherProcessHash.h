// For determinism tests: state hashes, and the same test run again in another process, where
// every allocation lands at other addresses, to compare the hash it prints with this one's.
//
//     if (is_other_process(kVariable)) { print_other_process_hash("label", run(1)); return; }
//     auto other = start_other_process(kVariable, "Suite.Test*");
//     ... work in this process while the other one runs ...
//     expect_other_process_hash(other, "label", run(1));
#pragma once

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>
#include <utility>

#include "common/RunCommand.h"
#include "util/core/Fnv1a.h"

namespace brennic::test {

inline uint64_t hash_mix(uint64_t h, uint64_t v) { return fnv1a64(&v, sizeof v, h); }
inline uint64_t hash_mix(uint64_t h, double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return hash_mix(h, bits);
}

// True in the other process, which only prints its hash for the parent.
inline bool is_other_process(const char* variable) { return std::getenv(variable) != nullptr; }

inline void print_other_process_hash(const char* label, uint64_t hash) {
    std::printf("%s %016" PRIx64 "\n", label, hash);
}

// Starts this test program again with variable set, running only the tests of filter. The
// other process starts first and runs while this one works; the allocations this one makes
// before its own run move its objects further still from where the other puts them. It is not
// one shard of a sharded run, as this one may be: it would run a share of filter, maybe none.
inline std::future<std::pair<bool, std::string>> start_other_process(const char* variable, const std::string& filter) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command = "env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX -u GTEST_SHARD_STATUS_FILE " +
                                std::string(variable) + "=1 '" + self + "' --gtest_filter=" + filter + " 2>&1";
    return std::async(std::launch::async, [command] {
        bool ok = false;
        std::string out = run_command(command, &ok);
        return std::make_pair(ok, out);
    });
}

// Waits for the other process and expects it to have printed label with this hash.
inline void expect_other_process_hash(std::future<std::pair<bool, std::string>>& other, const char* label,
                                      uint64_t hash) {
    const auto [ok, out] = other.get();
    ASSERT_TRUE(ok) << out;
    char expected[96];
    std::snprintf(expected, sizeof expected, "%s %016" PRIx64, label, hash);
    EXPECT_NE(out.find(expected), std::string::npos) << "this process: " << expected << "\nthe other:\n" << out;
}

}  // namespace brennic::test
