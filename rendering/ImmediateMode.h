// Immediate-mode debug drawing: strips and fans of points in the current colour and line width,
// as the debug views of colliders and ragdolls draw them. The drawing itself is done by whatever
// sink the renderer installs; with none installed the calls keep only the current state, so the
// code that decides what to draw runs and is tested headless.
#pragma once

#include <cstdint>

namespace brennic {

inline constexpr int32_t kImmediateLineStrip = 3;
inline constexpr int32_t kImmediateTriangleFan = 6;

struct ImmediateSink {
    void (*begin)(int32_t primitive, const float colour[4], float line_width) = nullptr;
    void (*vertex)(float x, float y) = nullptr;
    void (*end)() = nullptr;
};

// Installs the sink (empty members: the call does nothing) and returns the previous one.
ImmediateSink set_immediate_sink(const ImmediateSink& sink);

void immediate_begin(int32_t primitive);
void immediate_vertex(double x, double y);
void immediate_end();

// The current colour (R, G, B, A) and line width that the next immediate_begin applies.
void set_immediate_colour(float r, float g, float b, float a);
void set_immediate_line_width(float width);
float immediate_line_width();

}  // namespace brennic
