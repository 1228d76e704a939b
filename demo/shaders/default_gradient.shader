#version 150
// Fills with gradients: the vertex colour times the ramp colour, then the colour transform.
#include fill_vertex.glsl
#if COMPILING_FRAGMENT_PROGRAM
#include gradient_fill.glsl
in vec4 v_color;
in vec4 v_fill;
flat in vec4 v_mult;
flat in vec4 v_add;
out vec4 frag_color;
void frag() {
    vec4 c = v_color * gradient_colour(v_fill);
    frag_color = clamp(c * v_mult + v_add, 0.0, 1.0);
}
#endif
