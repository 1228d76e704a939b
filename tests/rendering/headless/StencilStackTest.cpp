// The stencil stack's three strategies, read off the pending GL state.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include "support/HeadlessRenderer.h"
#include "common/WarningCapture.h"

namespace brennic {
namespace {

using test::HeadlessRenderer;

// Runs StencilStack through push, render, undo and pop, and checks the values each step leaves in
// pending_gl_state; no pixels are looked at. The tests share global state (stencil_mode,
// mask_counter, mask_depth), so each constructs a HeadlessRenderer before touching it and pairs
// every PushMask with a PopMask. Stencil is a snapshot of the fields under test, taken anew by
// pending() after each step.
struct Stencil {
    uint8_t ref, read_mask, write_mask, func, fail, depth_fail, pass;
    bool test, writes;
};

Stencil pending() {
    const GLState& p = pending_gl_state;
    // Initialised by position, so the order must follow the members of Stencil; two swapped
    // uint8_t fields would still compile.
    return {p.stencil_ref,  p.stencil_read_mask, p.stencil_write_mask,
            p.stencil_func, p.stencil_fail,      p.stencil_depth_fail,
            p.stencil_pass, (p.flags & glstate::kStencilTest) != 0, (p.flags & glstate::kWrites) != 0};
}

// One whole top-level mask with nothing drawn.
void top_level_mask() {
    StencilStack::PushMask(false);
    StencilStack::BeginStencilRender();
    StencilStack::EndStencilRender();
    StencilStack::BeginStencilUndo();
    StencilStack::EndStencilUndo();
    StencilStack::PopMask(false);
}

// The list is not flushed between calls, so a recorded stencil clear stays countable here as a
// group with a callback.
size_t recorded_callbacks() {
    size_t n = 0;
    for (const DrawGroup& g : draw_list().groups())
        n += g.callback ? 1 : 0;
    return n;
}

TEST(StencilStack, SkippableModeWithLimitFourKeepsTheCounterAboveTwoDepthBits) {
    HeadlessRenderer renderer;
    stencil_mode = 2;
    stencil_mode_limit = 4;
    // Two low bits hold nesting depths 0 to 3, which leaves six bits of the byte for the counter.
    EXPECT_EQ(skippable_depth_bits(4), 2);
    StencilStack::PushMask(false);
    StencilStack::BeginStencilRender();
    Stencil s = pending();
    EXPECT_EQ(s.ref, 4);  // counter 1 shifted by 2
    // The whole byte is replaced, so the depth bits start at 0 under the new counter: 4 is binary
    // 100.
    EXPECT_EQ(s.write_mask, 255);
    EXPECT_EQ(s.func, glstate::kAlways);
    EXPECT_EQ(s.pass, glstate::kOpReplace);
    EXPECT_TRUE(s.test);
    EXPECT_FALSE(s.writes);
    StencilStack::EndStencilRender();
    s = pending();
    EXPECT_EQ(s.func, glstate::kEqual);
    EXPECT_EQ(s.ref, 4);
    EXPECT_EQ(s.read_mask, 255);
    // Content is tested against the mask but must not change it.
    EXPECT_EQ(s.write_mask, 0);
    EXPECT_TRUE(s.writes);

    // A nested mask: depth bits go from 0 to 1 where the shape is drawn.
    StencilStack::PushMask(false);
    StencilStack::BeginStencilRender();
    s = pending();
    EXPECT_EQ(s.ref, 0);
    // Only the depth bits are compared and written, so the increment takes 4 to 5 and cannot carry
    // into the counter.
    EXPECT_EQ(s.read_mask, 3);
    EXPECT_EQ(s.write_mask, 3);
    EXPECT_EQ(s.pass, glstate::kOpIncr);
    StencilStack::EndStencilRender();
    EXPECT_EQ(pending().ref, 5);
    // Set by hand, then EndStencilRender is called again to rebuild the content test: the read
    // mask narrows from 255 to 3 and the counter no longer matters.
    depth_only_flag = true;
    depth_only_nesting = 1;
    StencilStack::EndStencilRender();
    EXPECT_EQ(pending().read_mask, 3);  // tested by nesting depth only
    depth_only_flag = false;
    depth_only_nesting = 0;
    StencilStack::BeginStencilUndo();
    s = pending();
    // Undo selects the nested depth, 1, and decrements it, which turns 5 back into 4.
    EXPECT_EQ(s.ref, 1);
    EXPECT_EQ(s.pass, glstate::kOpDecr);
    StencilStack::EndStencilUndo();
    StencilStack::PopMask(false);
    EXPECT_EQ(pending().ref, 4);  // the outer level's content test is back
    StencilStack::BeginStencilUndo();
    EXPECT_FALSE(draw_list().recording_enabled);  // top-level masks are not erased
    StencilStack::EndStencilUndo();
    // Recording has to come back on, or draws after the mask would be lost.
    EXPECT_TRUE(draw_list().recording_enabled);
    StencilStack::PopMask(false);
    EXPECT_EQ(mask_depth, -1);
    EXPECT_FALSE(pending().test);
}

TEST(StencilStack, SkippableModeClearsTheStencilOnceTheCounterRunsOut) {
    HeadlessRenderer renderer;
    stencil_mode = 2;
    stencil_mode_limit = 4;
    // 63 is the last counter value that fits: 63 shifted by 2 is 252, while 64 would give 256.
    for (int i = 0; i < 63; ++i)
        top_level_mask();
    EXPECT_EQ(mask_counter, 63);
    EXPECT_EQ(recorded_callbacks(), 0u);
    StencilStack::PushMask(false);
    StencilStack::BeginStencilRender();
    // Restarts at 1, not 0, so the new mask differs from a cleared stencil.
    EXPECT_EQ(mask_counter, 1);
    EXPECT_EQ(pending().ref, 4);
    EXPECT_EQ(recorded_callbacks(), 1u);
    // glClear changes only the stencil bits the write mask enables, so clearing the old counters
    // needs all eight.
    EXPECT_EQ(applied_gl_state.stencil_write_mask, 255);
    StencilStack::EndStencilRender();
    StencilStack::PopMask(false);
}

TEST(StencilStack, IncrementModeCountsOneTo248ThenClears) {
    HeadlessRenderer renderer;
    stencil_mode = 1;
    stencil_mode_limit = 8;
    // From 248 a value can still be incremented seven times before it reaches 255. The undo is
    // left out, since each new mask takes a fresh value anyway.
    for (int i = 1; i <= 248; ++i) {
        StencilStack::PushMask(false);
        StencilStack::BeginStencilRender();
        ASSERT_EQ(pending().ref, i);
        StencilStack::EndStencilRender();
        StencilStack::PopMask(false);
    }
    EXPECT_EQ(recorded_callbacks(), 0u);
    StencilStack::PushMask(false);
    StencilStack::BeginStencilRender();
    EXPECT_EQ(pending().ref, 1);
    EXPECT_EQ(recorded_callbacks(), 1u);
    // Nested: equal to the enclosing value, incremented where the shape is.
    StencilStack::EndStencilRender();
    StencilStack::PushMask(false);
    StencilStack::BeginStencilRender();
    Stencil s = pending();
    EXPECT_EQ(s.ref, 1);
    EXPECT_EQ(s.func, glstate::kEqual);
    EXPECT_EQ(s.pass, glstate::kOpIncr);
    StencilStack::EndStencilRender();
    EXPECT_EQ(pending().ref, 2);
    StencilStack::BeginStencilUndo();
    s = pending();
    // Pixels at 2 drop to 1, the value of the enclosing mask.
    EXPECT_EQ(s.ref, 2);
    EXPECT_EQ(s.pass, glstate::kOpDecr);
    StencilStack::EndStencilUndo();
    StencilStack::PopMask(false);
    StencilStack::PopMask(false);
}

TEST(StencilStack, TooDeepANestingWarnsOnceAndGoesOn) {
    HeadlessRenderer renderer;
    test::WarningCapture warnings;
    stencil_mode = 2;
    stencil_mode_limit = 2;
    for (int level = 0; level < 4; ++level) {
        StencilStack::PushMask(false);
        StencilStack::BeginStencilRender();
        StencilStack::EndStencilRender();
    }
    // Levels 0 and 1 fit; level 2 warns as the third nested mask and level 3 adds no second
    // warning. ASSERT guards the index below.
    ASSERT_EQ(warnings.texts.size(), 1u);
    EXPECT_EQ(warnings.texts[0],
              "Trying to draw a 3x nested mask while the game is set to a stencil mode that does not allow this "
              "(skippable)");
    for (int level = 0; level < 4; ++level)
        StencilStack::PopMask(false);
    EXPECT_EQ(mask_depth, -1);
}

TEST(StencilStack, BitModeGivesEachLevelItsBit) {
    HeadlessRenderer renderer;
    // No mode is set here, so the test relies on bit mode being in force once the renderer exists.
    StencilStack::PushMask(false);
    StencilStack::BeginStencilRender();
    EXPECT_EQ(pending().write_mask, 1);
    StencilStack::EndStencilRender();
    EXPECT_EQ(pending().read_mask, 1);
    StencilStack::PushMask(false);
    StencilStack::BeginStencilRender();
    Stencil s = pending();
    EXPECT_EQ(s.write_mask, 2);
    EXPECT_EQ(s.func, glstate::kAlways);
    EXPECT_EQ(s.pass, glstate::kOpReplace);
    StencilStack::EndStencilRender();
    s = pending();
    // Content must lie inside both masks: bits 1 and 2 together, with 255 reduced to 3 by the read
    // mask.
    EXPECT_EQ(s.read_mask, 3);
    EXPECT_EQ(s.ref, 255);
    EXPECT_EQ(s.func, glstate::kEqual);
    StencilStack::BeginStencilUndo();
    s = pending();
    EXPECT_EQ(s.write_mask, 2);
    // Failing pixels are zeroed as well as passing ones, but the write mask confines this to the
    // nested level's bit.
    EXPECT_EQ(s.fail, glstate::kOpZero);
    EXPECT_EQ(s.pass, glstate::kOpZero);
    EXPECT_EQ(s.read_mask, 3);
    StencilStack::EndStencilUndo();
    StencilStack::PopMask(false);
    EXPECT_EQ(pending().read_mask, 1);
    StencilStack::BeginStencilUndo();
    EXPECT_TRUE(draw_list().recording_enabled);  // bit mode erases every level
    StencilStack::EndStencilUndo();
    StencilStack::PopMask(false);
}

TEST(StencilStack, WireframeDebugLeavesTheStateAlone) {
    HeadlessRenderer renderer;
    wireframe_debug = true;
    // A copy, not a reference, or the comparison would be with itself.
    const GLState before = pending_gl_state;
    for (int mode : {0, 1, 2}) {
        stencil_mode = mode;
        StencilStack::PushMask(true);
        StencilStack::BeginStencilRender();
        StencilStack::EndStencilRender();
        StencilStack::BeginStencilUndo();
        StencilStack::EndStencilUndo();
        StencilStack::PopMask(true);
        EXPECT_TRUE(pending_gl_state.equals(before)) << mode;
        EXPECT_EQ(mask_depth, -1);
        EXPECT_FALSE(depth_only_flag);
    }
    // The flag is global; the checks above are EXPECTs, which do not return, so this reset is
    // reached even when one fails.
    wireframe_debug = false;
}

}  // namespace
}  // namespace brennic
