#version 150
// The god rays' shafts: their gradient fills with a soft grain of dust along the shaft, so a ray
// reads as light through a dusty room rather than a flat wedge. The grain hangs on the fill
// coordinates, so it stays with the ray while it sways.
#include fill_vertex.glsl
#if COMPILING_FRAGMENT_PROGRAM
#include gradient_fill.glsl
in vec4 v_color;
in vec4 v_fill;
flat in vec4 v_mult;
flat in vec4 v_add;
out vec4 frag_color;

float godray_hash(vec2 p) {
    return fract(sin(dot(p, vec2(41.3, 289.1))) * 17385.5453);
}

void frag() {
    vec4 c = v_color * gradient_colour(v_fill);
    vec2 cell = floor(gl_FragCoord.xy / 3.0);
    float grain = 0.85 + 0.3 * godray_hash(cell);
    c.a *= grain;
    frag_color = clamp(c * v_mult + v_add, 0.0, 1.0);
}
#endif
