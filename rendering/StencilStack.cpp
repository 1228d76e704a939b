// The three stencil strategies; every step edits only the pending GL state.
#include "rendering/StencilStack.h"

#include <GL/glew.h>

#include <string>

#include "rendering/DrawCommandList.h"
#include "rendering/GLState.h"
#include "util/diagnostics/Logger.h"

namespace brennic {

// Turns the nesting of clip masks into stencil functions, references, masks and operations in the
// pending GL state. PushMask and PopMask move mask_depth, which is -1 with no mask open and 0 for
// a top-level one; the begin and end steps derive their stencil values from it and, in modes 1 and
// 2, from mask_counter. Shape steps switch colour writes off and content steps switch them on
// again, so the steps must be called in the order of the mask protocol. When the counter runs out
// of values, a stencil clear is recorded among the draws and counting restarts at 1.
int32_t stencil_mode = 0;
uint8_t stencil_mode_limit = 0;
int32_t mask_depth = -1;
int32_t mask_counter = 0;
bool depth_only_flag = false;
int32_t depth_only_nesting = 0;
bool stencil_warning_shown = false;
bool wireframe_debug = false;

namespace {

using namespace glstate;

GLState& pending() { return pending_gl_state; }

void set_writes(bool on) {
    if (on)
        pending().flags |= kWrites;
    else
        pending().flags = static_cast<uint8_t>(pending().flags & ~kWrites);
}

void set_stencil_test(bool on) {
    if (on)
        pending().flags |= kStencilTest;
    else
        pending().flags = static_cast<uint8_t>(pending().flags & ~kStencilTest);
}

void set_ops(uint8_t stencil_fail, uint8_t depth_fail, uint8_t pass) {
    pending().stencil_fail = stencil_fail;
    pending().stencil_depth_fail = depth_fail;
    pending().stencil_pass = pass;
}

uint8_t low_byte(int32_t v) { return static_cast<uint8_t>(v & 0xFF); }

// The compare function, reference and masks of one step (the reference's low 8 bits).
void set_test(uint8_t func, int32_t ref, uint8_t read_mask, uint8_t write_mask) {
    pending().stencil_func = func;
    pending().stencil_ref = low_byte(ref);
    pending().stencil_read_mask = read_mask;
    pending().stencil_write_mask = write_mask;
}

int32_t increment_limit() { return stencil_mode_limit ? stencil_mode_limit : 8; }
int32_t skippable_limit() { return stencil_mode_limit ? stencil_mode_limit : 2; }
// The lowest bits set: 3 bits give 255 >> 5 = 7.
int32_t depth_mask_of(int32_t bits) { return 255 >> (8 - bits); }

// glClear obeys the stencil write mask, so the callback opens all eight bits first, and notes that
// in the applied state to keep it in step with GL.
void record_stencil_clear() {
    draw_list().add_callback([] {
        glStencilMask(255);
        glClear(GL_STENCIL_BUFFER_BIT);
        applied_gl_state.stencil_write_mask = 255;
    });
    applied_gl_state.stencil_write_mask = 255;
}

// Depth counts from 0, so with a limit of 2 the first warning comes at depth 2, reported as a 3x
// nested mask. The flag holds back further warnings while it is set.
void warn_nesting(int32_t d, int32_t limit, const char* mode_name) {
    if (d < limit || stencil_warning_shown)
        return;
    Logger::warning("Trying to draw a " + std::to_string(d + 1) +
                    "x nested mask while the game is set to a stencil mode that does not allow this (" + mode_name +
                    ")");
    stencil_warning_shown = true;
}

// Never while a mask shape is written or erased (colour writes off): that step keeps its own
// stencil state, and a content test there would paint the shape instead of marking it.
void reapply_content_test() {
    if (mask_depth >= 0 && depth_only_flag && (pending().flags & kWrites) != 0)
        StencilStack::EndStencilRender();
}

}  // namespace

// The fewest bits that can count limit different depths: 2 needs 1 bit, 5 needs 3, and a limit of
// 1 needs none.
int32_t skippable_depth_bits(int32_t limit) {
    int32_t bits = 0;
    while ((1 << bits) < limit)
        ++bits;
    return bits;
}

void StencilStack::PushMask(bool depth_only) {
    if (wireframe_debug)
        return;
    ++mask_depth;
    if (depth_only)
        depth_only_flag = true;
    if (mask_depth >= 0)
        set_stencil_test(true);
}

void StencilStack::PopMask(bool depth_only) {
    if (wireframe_debug)
        return;
    --mask_depth;
    if (depth_only)
        depth_only_flag = false;
    // The enclosing mask becomes the current one again, so its content test has to be put back.
    // This comes after the flag change, which that test reads in mode 2.
    if (mask_depth >= 0)
        EndStencilRender();
    else
        set_stencil_test(false);
}

void StencilStack::BeginStencilRender(int32_t) {
    if (wireframe_debug)
        return;
    set_writes(false);
    const int32_t d = mask_depth;
    switch (stencil_mode) {
    case 0:
        // The whole shape sets its level's bit, even outside the enclosing mask. The content test
        // asks for the bits of all levels, and that forms the intersection.
        set_test(kAlways, 255, 255, d < 8 ? low_byte(1 << d) : 0);
        set_ops(kOpKeep, kOpReplace, kOpReplace);
        break;
    case 1: BeginStencilRender_IncrementMode(increment_limit()); break;
    case 2: BeginStencilRender_Skippable(skippable_limit()); break;
    default: break;
    }
}

void StencilStack::BeginStencilRender_IncrementMode(int32_t limit) {
    if (wireframe_debug)
        return;
    const int32_t d = mask_depth;
    warn_nesting(d, limit, "increment");
    if (d <= 0) {
        ++mask_counter;
        // The highest value a mask may reach is counter + limit - 1. With a limit of 8 the counter
        // stops at 248, whose deepest level is 248 + 7 = 255; at 249 the buffer is cleared
        // instead.
        if (mask_counter >= 257 - limit) {
            record_stencil_clear();
            mask_counter = 1;
        }
        set_test(kAlways, mask_counter, 255, 255);
        set_ops(kOpKeep, kOpReplace, kOpReplace);
    } else {
        // Only pixels inside the enclosing mask hold counter + d - 1. Raising them by one marks
        // the overlap: under counter 5, depth 1 turns 5 into 6.
        set_test(kEqual, mask_counter + d - 1, 255, 255);
        set_ops(kOpKeep, kOpIncr, kOpIncr);
    }
}

void StencilStack::BeginStencilRender_Skippable(int32_t limit) {
    if (wireframe_debug)
        return;
    const int32_t d = mask_depth;
    const int32_t bits = skippable_depth_bits(limit);
    const uint8_t m = low_byte(depth_mask_of(bits));
    warn_nesting(d, limit, "skippable");
    if (d <= 0) {
        ++mask_counter;
        // The counter has the bits above the depth. With a limit of 2 there is 1 depth bit, so it
        // runs to 127 (stored as 254) and starts again at 128.
        if (mask_counter >= (1 << (8 - bits))) {
            record_stencil_clear();
            mask_counter = 1;
        }
        set_test(kAlways, mask_counter << bits, 255, 255);
        set_ops(kOpKeep, kOpReplace, kOpReplace);
    } else {
        // Compares and writes the depth bits alone, so the counter above them survives. Pixels
        // outside the top-level mask can be raised as well; the content test rejects them by their
        // counter unless it goes by depth only.
        set_test(kEqual, d - 1, m, m);
        set_ops(kOpKeep, kOpIncr, kOpIncr);
    }
}

void StencilStack::EndStencilRender() {
    if (wireframe_debug)
        return;
    set_writes(true);
    const int32_t d = mask_depth;
    switch (stencil_mode) {
    case 0:
        // Requires the bits of this level and all outer ones: at depth 2 the read mask is 7, so
        // bits 0 to 2 must be set. The write mask and operations stay as the shape step left them,
        // which rewrites a bit that passing pixels already have.
        pending().stencil_read_mask = low_byte(d >= 7 ? 255 : (1 << (d + 1)) - 1);
        pending().stencil_func = kEqual;
        pending().stencil_ref = 255;
        break;
    case 1:
        set_test(kEqual, d <= 0 ? mask_counter : mask_counter + d, 255, 0);
        break;
    case 2: {
        const int32_t bits = skippable_depth_bits(skippable_limit());
        // With both set, the counter bits are left out of the comparison, and a pixel passes on
        // its nesting depth whatever top-level mask marked it.
        const bool by_depth = depth_only_flag && depth_only_nesting > 0;
        set_test(kEqual, (mask_counter << bits) | (d > 0 ? d : 0), by_depth ? low_byte(depth_mask_of(bits)) : 255,
                 0);
        break;
    }
    default: break;
    }
}

void StencilStack::BeginStencilUndo() {
    if (wireframe_debug)
        return;
    set_writes(false);
    const int32_t d = mask_depth;
    switch (stencil_mode) {
    case 0:
        pending().stencil_write_mask = d < 8 ? low_byte(1 << d) : 0;
        // All three outcomes write zero, so the bit is erased wherever the shape is drawn,
        // whatever the test says.
        set_ops(kOpZero, kOpZero, kOpZero);
        break;
    case 1:
    case 2:
        if (d <= 0) {
            // A top-level mask is not erased: the next one takes a new counter value.
            draw_list().recording_enabled = false;
            break;
        }
        if (stencil_mode == 1) {
            // Nested marks do need erasing here: a leftover counter + 1 would equal the value of
            // the next top-level mask.
            set_test(kEqual, mask_counter + d, 255, 255);
        } else {
            const uint8_t m = low_byte(depth_mask_of(skippable_depth_bits(skippable_limit())));
            set_test(kEqual, d, m, m);
        }
        set_ops(kOpKeep, kOpDecr, kOpDecr);
        break;
    default: break;
    }
}

void StencilStack::EndStencilUndo() {
    if (wireframe_debug)
        return;
    set_writes(true);
    if (stencil_mode == 1 || stencil_mode == 2) {
        // Content drawn afterwards must not change the marks of masks still open.
        pending().stencil_write_mask = 0;
        if (mask_depth <= 0)
            draw_list().recording_enabled = true;
    }
}

void StencilStack::RaiseSkipCounter() {
    ++depth_only_nesting;
    reapply_content_test();
}

void StencilStack::LowerSkipCounter() {
    --depth_only_nesting;
    // While the counter is above 0 the depth-only test already in place still holds, so inner
    // steps down change nothing.
    if (depth_only_nesting == 0)
        reapply_content_test();
}

}  // namespace brennic
