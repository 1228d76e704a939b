// Every test program puts the process hooks back to their defaults after each test, so what one
// test installs (a loader factory, a sink capturing into a local, a maker) never reaches the next
// test of its shard. A test that needs a hook installs it itself, in its fixture's set-up.
#include <gtest/gtest.h>

#include "util/core/ProcessHooks.h"

namespace {

class ProcessHookResetListener : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override { brennic::reset_process_hooks(); }
};

const bool kProcessHooksResetAfterEachTest = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new ProcessHookResetListener);
    return true;
}();

}  // namespace
