// Objects of the component system that outlive the program's other statics at exit: they must
// still find the registries they unregister from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "engine/ComponentSystem/Events.h"

namespace {

// The child re-runs this one test in a fresh process, so the listener registry is first touched
// below, after the holder: ordinary static destruction would then end the registry first.
TEST(ExitOrderDeathTest, ListenerDestroyedAfterTheRegistryWouldBeAtExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static std::unique_ptr<brennic::EventListener> late;
            static constexpr brennic::EventType<> kAtExit{"AtExit"};
            late = std::make_unique<brennic::EventListener>(kAtExit, nullptr, [] {});
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
