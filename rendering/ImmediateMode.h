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

// Shapes built from primitives: a filled rectangle and a rectangle outline (x0, x1, y0, y1),
// and a filled disc whose rim starts at the top and runs towards -x. A disc of 0 segments has
// no rim to divide into and draws nothing.
void immediate_fill_rect(double x0, double x1, double y0, double y1);
void immediate_rect_outline(double x0, double x1, double y0, double y1);
void immediate_fill_circle(double cx, double cy, float radius, int32_t segments);

// The sink that draws on the GL context: each primitive goes to GL at its end, at the line
// width and point size current at its begin, under the render state's transform with an
// identity colour transform. Installed by the graphics set-up.
void install_gl_immediate_sink();
// Frees the GL sink's buffer (with the context).
void release_immediate_buffer();

// The current colour (R, G, B, A) and line width that the next immediate_begin applies.
void set_immediate_colour(float r, float g, float b, float a);
void set_immediate_line_width(float width);
float immediate_line_width();

}  // namespace brennic
