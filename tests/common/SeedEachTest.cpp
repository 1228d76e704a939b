// Every test starts with this thread's rules and visual streams seeded from the test's own name,
// so a test that draws by chance draws the same numbers in every run, in any order and in any
// shard: a failure seen once is seen again. A test that wants other numbers seeds its own.
#include <gtest/gtest.h>

#include <string>

#include "util/core/Fnv1a.h"
#include "util/core/Random.h"

namespace {

class SeedEachTestListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& test) override {
        const uint64_t seed = brennic::fnv1a64(std::string(test.test_suite_name()) + "." + test.name());
        brennic::random_seed(brennic::thread_random, seed);
        brennic::random_seed(brennic::thread_visual_random, ~seed);
    }
};

const bool kEachTestSeeded = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new SeedEachTestListener);
    return true;
}();

}  // namespace
