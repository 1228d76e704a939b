// The immediate-mode state and its sink; main thread only, like all drawing.
#include "rendering/ImmediateMode.h"

namespace brennic {
namespace {
ImmediateSink g_sink;
float g_colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
float g_line_width = 1.0f;
}  // namespace

ImmediateSink set_immediate_sink(const ImmediateSink& sink) {
    const ImmediateSink previous = g_sink;
    g_sink = sink;
    return previous;
}

void immediate_begin(int32_t primitive) {
    if (g_sink.begin) g_sink.begin(primitive, g_colour, g_line_width);
}

void immediate_vertex(double x, double y) {
    if (g_sink.vertex) g_sink.vertex(static_cast<float>(x), static_cast<float>(y));
}

void immediate_end() {
    if (g_sink.end) g_sink.end();
}

void set_immediate_colour(float r, float g, float b, float a) {
    g_colour[0] = r;
    g_colour[1] = g;
    g_colour[2] = b;
    g_colour[3] = a;
}

void set_immediate_line_width(float width) { g_line_width = width; }
float immediate_line_width() { return g_line_width; }

}  // namespace brennic
