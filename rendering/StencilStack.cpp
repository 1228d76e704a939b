// The three stencil strategies; every step edits only the pending GL state.
#include "rendering/StencilStack.h"

#include <GL/glew.h>

#include <string>

#include "rendering/DrawCommandList.h"
#include "rendering/GLState.h"
#include "util/Logger.h"

namespace brennic {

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

int32_t increment_limit() { return stencil_mode_limit ? stencil_mode_limit : 8; }
int32_t skippable_limit() { return stencil_mode_limit ? stencil_mode_limit : 2; }
int32_t depth_mask_of(int32_t bits) { return 255 >> (8 - bits); }

void record_stencil_clear() {
    draw_list().add_callback([] {
        glStencilMask(255);
        glClear(GL_STENCIL_BUFFER_BIT);
        applied_gl_state.stencil_write_mask = 255;
    });
    applied_gl_state.stencil_write_mask = 255;
}

void warn_nesting(int32_t d, int32_t limit, const char* mode_name) {
    if (d < limit || stencil_warning_shown)
        return;
    Logger::warning("Trying to draw a " + std::to_string(d + 1) +
                    "x nested mask while the game is set to a stencil mode that does not allow this (" + mode_name +
                    ")");
    stencil_warning_shown = true;
}

}  // namespace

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
        pending().stencil_write_mask = d < 8 ? low_byte(1 << d) : 0;
        pending().stencil_func = kAlways;
        pending().stencil_ref = 255;
        pending().stencil_read_mask = 255;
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
    pending().stencil_write_mask = 255;
    pending().stencil_read_mask = 255;
    if (d <= 0) {
        ++mask_counter;
        if (mask_counter >= 257 - limit) {
            record_stencil_clear();
            mask_counter = 1;
        }
        pending().stencil_func = kAlways;
        set_ops(kOpKeep, kOpReplace, kOpReplace);
        pending().stencil_ref = low_byte(mask_counter);
    } else {
        pending().stencil_func = kEqual;
        set_ops(kOpKeep, kOpIncr, kOpIncr);
        pending().stencil_ref = low_byte(mask_counter + d - 1);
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
        if (mask_counter >= (1 << (8 - bits))) {
            record_stencil_clear();
            mask_counter = 1;
        }
        pending().stencil_write_mask = 255;
        pending().stencil_read_mask = 255;
        pending().stencil_func = kAlways;
        set_ops(kOpKeep, kOpReplace, kOpReplace);
        pending().stencil_ref = low_byte(mask_counter << bits);
    } else {
        pending().stencil_write_mask = m;
        pending().stencil_read_mask = m;
        pending().stencil_func = kEqual;
        set_ops(kOpKeep, kOpIncr, kOpIncr);
        pending().stencil_ref = low_byte(d - 1);
    }
}

void StencilStack::EndStencilRender() {
    if (wireframe_debug)
        return;
    set_writes(true);
    const int32_t d = mask_depth;
    switch (stencil_mode) {
    case 0:
        pending().stencil_read_mask = low_byte(d >= 7 ? 255 : (1 << (d + 1)) - 1);
        pending().stencil_func = kEqual;
        pending().stencil_ref = 255;
        break;
    case 1:
        pending().stencil_write_mask = 0;
        pending().stencil_func = kEqual;
        pending().stencil_read_mask = 255;
        pending().stencil_ref = low_byte(d <= 0 ? mask_counter : mask_counter + d);
        break;
    case 2: {
        const int32_t bits = skippable_depth_bits(skippable_limit());
        pending().stencil_write_mask = 0;
        pending().stencil_func = kEqual;
        pending().stencil_ref = low_byte((mask_counter << bits) | (d > 0 ? d : 0));
        pending().stencil_read_mask =
            (depth_only_flag && depth_only_nesting > 0) ? low_byte(depth_mask_of(bits)) : uint8_t{255};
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
        set_ops(kOpZero, kOpZero, kOpZero);
        break;
    case 1:
        if (d > 0) {
            pending().stencil_ref = low_byte(mask_counter + d);
            pending().stencil_write_mask = 255;
            pending().stencil_func = kEqual;
            pending().stencil_read_mask = 255;
            set_ops(kOpKeep, kOpDecr, kOpDecr);
        } else {
            draw_list().recording_enabled = false;
        }
        break;
    case 2:
        if (d > 0) {
            const uint8_t m = low_byte(depth_mask_of(skippable_depth_bits(skippable_limit())));
            pending().stencil_func = kEqual;
            set_ops(kOpKeep, kOpDecr, kOpDecr);
            pending().stencil_ref = low_byte(d);
            pending().stencil_write_mask = m;
            pending().stencil_read_mask = m;
        } else {
            draw_list().recording_enabled = false;
        }
        break;
    default: break;
    }
}

void StencilStack::EndStencilUndo() {
    if (wireframe_debug)
        return;
    set_writes(true);
    if (stencil_mode == 1 || stencil_mode == 2) {
        pending().stencil_write_mask = 0;
        if (mask_depth <= 0)
            draw_list().recording_enabled = true;
    }
}

}  // namespace brennic
