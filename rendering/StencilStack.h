// Nested clipping masks as stencil state. A mask is drawn as a shape, then the content it clips,
// then (when needed) the shape again to erase it; the stack only edits the stencil fields of
// the pending GL state, so every draw recorded in between carries the right test. Its only GL
// work of its own is a recorded stencil clear. Three strategies, by stencil_mode:
//   0  one stencil bit per nesting level (levels from 8 on get none);
//   1  increment: a counter per top-level mask, nested levels count up from it;
//   2  skippable: the counter in the upper bits, the nesting depth in the lower ones, and
//      top-level masks are never erased (a new counter value makes the old marks meaningless).
// The protocol for one mask: PushMask, BeginStencilRender, draw the shape, EndStencilRender,
// draw the content, BeginStencilUndo, draw the shape again, EndStencilUndo, PopMask.
#pragma once
#include <cstdint>

namespace brennic {

extern int32_t stencil_mode;
// Nesting limit of modes 1 and 2; 0 means the default (8 for mode 1, 2 for mode 2).
extern uint8_t stencil_mode_limit;
extern int32_t mask_depth;
extern int32_t mask_counter;
extern bool depth_only_flag;
// Counted by the display list around objects tested by nesting depth only.
extern int32_t depth_only_nesting;
extern bool stencil_warning_shown;
// While set every operation here does nothing (polygons are drawn as lines then).
extern bool wireframe_debug;

struct StencilStack {
    static void PushMask(bool depth_only);
    static void PopMask(bool depth_only);
    static void BeginStencilRender(int32_t unused = 0);
    static void EndStencilRender();
    static void BeginStencilUndo();
    static void EndStencilUndo();
    static void BeginStencilRender_IncrementMode(int32_t limit);
    static void BeginStencilRender_Skippable(int32_t limit);
    // The skip counter (depth_only_nesting) around a draw that may ignore the masks' top-level
    // bits. While a depth-only mask is open the content test is applied again on the way in and
    // when the counter is back at 0, so the draws in between are tested by nesting depth only.
    static void RaiseSkipCounter();
    static void LowerSkipCounter();
};

// Mode 2's numbers for a limit: the bits that hold the nesting depth and their mask.
int32_t skippable_depth_bits(int32_t limit);

}  // namespace brennic
