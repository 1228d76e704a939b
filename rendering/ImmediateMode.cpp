// The immediate-mode state and its sink; main thread only, like all drawing.
#include "rendering/ImmediateMode.h"

#include <GL/glew.h>

#include <cmath>

#include "rendering/DrawCommandList.h"
#include "rendering/RenderStateStack.h"
#include "rendering/VertexBuffer.h"
#include "util/core/ProcessHooks.h"

namespace brennic {
namespace {
// Sends begin, vertex and end calls to an installed sink, and holds the colour and line width they
// use. The shape helpers are built from those three calls alone, so they work with whatever sink
// is set. The OpenGL sink collects the points of one primitive in a single reused vertex buffer
// and draws it at the end call. Its begin pushes a render state that its end pops, so the two must
// be called in pairs and not nested.
ImmediateSink& immediate_sink_slot() {
    static ProcessHook<ImmediateSink> hook("immediate-mode sink");
    return hook.get();
}
float g_colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
float g_line_width = 1.0f;
}  // namespace

ImmediateSink set_immediate_sink(const ImmediateSink& sink) {
    ImmediateSink& installed = immediate_sink_slot();
    const ImmediateSink previous = installed;
    installed = sink;
    return previous;
}

void immediate_begin(int32_t primitive) {
    // The sink gets a pointer to the live colour array, not a copy of it.
    if (immediate_sink_slot().begin) immediate_sink_slot().begin(primitive, g_colour, g_line_width);
}

void immediate_vertex(double x, double y) {
    if (immediate_sink_slot().vertex) immediate_sink_slot().vertex(static_cast<float>(x), static_cast<float>(y));
}

void immediate_end() {
    if (immediate_sink_slot().end) immediate_sink_slot().end();
}

void set_immediate_colour(float r, float g, float b, float a) {
    g_colour[0] = r;
    g_colour[1] = g;
    g_colour[2] = b;
    g_colour[3] = a;
}

void set_immediate_line_width(float width) { g_line_width = width; }
float immediate_line_width() { return g_line_width; }

namespace {

// The four corners and the first again, as one primitive.
void rect_path(int32_t primitive, double x0, double x1, double y0, double y1) {
    immediate_begin(primitive);
    immediate_vertex(x0, y0);
    immediate_vertex(x1, y0);
    immediate_vertex(x1, y1);
    immediate_vertex(x0, y1);
    // The repeated corner closes the outline of a line strip; in a triangle fan it only adds a
    // triangle of no area.
    immediate_vertex(x0, y0);
    immediate_end();
}

}  // namespace

void immediate_fill_rect(double x0, double x1, double y0, double y1) {
    rect_path(kImmediateTriangleFan, x0, x1, y0, y1);
}

void immediate_rect_outline(double x0, double x1, double y0, double y1) {
    rect_path(kImmediateLineStrip, x0, x1, y0, y1);
}

void immediate_fill_circle(double cx, double cy, float radius, int32_t segments) {
    // 2 pi / 0 would put every rim point at NaN: there is no disc to draw.
    if (segments == 0)
        return;
    immediate_begin(kImmediateTriangleFan);
    immediate_vertex(cx, cy);
    const double step = 2.0 * M_PI / segments;
    // Runs to segments inclusive so that the last rim point meets the first and closes the disc.
    // With 4 segments the step is a quarter turn: 5 rim points starting at (cx, cy + radius), and
    // with the centre 6 vertices for 4 triangles.
    for (int32_t i = 0; i <= segments; ++i) {
        const double a = step * i;
        immediate_vertex(cx - radius * std::sin(a), cy + radius * std::cos(a));
    }
    immediate_end();
}

namespace {

struct GlImmediate {
    VertexBuffer buffer;
    int32_t primitive = -1;
};

GlImmediate& gl_immediate() {
    // Allocated once and not destroyed, so no destructor touches its buffer while the process
    // exits.
    static GlImmediate* state = new GlImmediate();
    return *state;
}

void gl_begin(int32_t primitive, const float*, float line_width) {
    // Line width and point size are context state read when a draw is executed, so the draws
    // recorded earlier go out before they change.
    draw_list().flush();
    glLineWidth(line_width);
    glPointSize(line_width);
    RenderStateStack& stack = render_state_stack();
    stack.push();
    stack.color_transform() = RenderColorTransform();
    GlImmediate& s = gl_immediate();
    s.primitive = primitive;
    s.buffer.flags |= VertexBuffer::kDirty | VertexBuffer::kDynamic;
    // One buffer serves every primitive, so the points of the last one are dropped here.
    s.buffer.vertices.count = 0;
    s.buffer.indices.count = 0;
}

void gl_vertex(float x, float y) {
    GlImmediate& s = gl_immediate();
    // The colour is read for each vertex, not taken from gl_begin, so a colour set between two
    // vertices applies from the second on.
    s.buffer.vertices.push_back({x, y, g_colour[0], g_colour[1], g_colour[2], g_colour[3], {0, 0, 0, 0}});
    // Taken after the push, so the first vertex gets index 0 and the indices simply count up.
    s.buffer.indices.push_back(s.buffer.vertices.count - 1);
}

void gl_end() {
    GlImmediate& s = gl_immediate();
    s.buffer.draw(-1, s.primitive);
    render_state_stack().pop();
    // Flushed before the resets below, or this primitive could be drawn at width 1.
    draw_list().flush();
    glLineWidth(1.0f);
    glPointSize(1.0f);
}

}  // namespace

void release_immediate_buffer() { gl_immediate().buffer.release(); }

void install_gl_immediate_sink() {
    ImmediateSink sink;
    sink.begin = &gl_begin;
    sink.vertex = &gl_vertex;
    sink.end = &gl_end;
    set_immediate_sink(sink);
}

}  // namespace brennic
