// The headless stepper: per step one fixed update, then one unlocked update with the fixed step,
// then the frame allocator's reset, as the shell's main loop does.
#include <gtest/gtest.h>

#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/components/TestComponents.h"
#include "util/memory/FrameAllocator.h"
#include "util/memory/LinearAllocator.h"

using namespace comp_test;
using brennic::Director;
using brennic::FixedStepper;
using brennic::Scene;

namespace comp_test {

// Notes each pass with the step it saw, and leaves frame memory behind in the fixed update.
class FollowTransform : public DeriveComponentWithBoilerplate<FollowTransform, Component, 40> {
public:
    void update() override {
        passes.push_back("update " + std::to_string(director->dt));
        brennic::frame_allocator().alloc(100, false);
    }
    void unlocked_update() override {
        passes.push_back("unlocked " + std::to_string(director->dt) + " frame bytes " +
                         std::to_string(brennic::frame_allocator().offset()));
    }
    std::vector<std::string> passes;
};

}  // namespace comp_test

TEST(FixedStepper, EachStepIsAFixedThenAnUnlockedUpdateOfTheFixedLength) {
    brennic::frame_allocator().reset();
    Director d;
    Scene* s = d.CreateScene("S");
    FollowTransform* f = s->AddComponent<FollowTransform>(s->create_entity());
    FixedStepper stepper(d, 0.025);
    stepper.step(2);
    const std::string fixed = "update " + std::to_string(1.0 / 60.0);
    // 100 bytes rounded up to the frame allocator's alignment of 8.
    const std::string unlocked = "unlocked " + std::to_string(0.025) + " frame bytes 104";
    EXPECT_EQ(f->passes, (std::vector<std::string>{fixed, unlocked, fixed, unlocked}))
        << "the frame memory of step 1 is gone before step 2";
    EXPECT_EQ(brennic::frame_allocator().offset(), 0u);
    EXPECT_EQ(stepper.steps(), 2);
}
