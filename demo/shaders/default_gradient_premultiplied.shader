#version 150
// The gradient fills' colours with red, green and blue times alpha, for a blend that adds the
// source as it comes (ONE, ONE_MINUS_SRC_ALPHA): the loading frames draw with it, as a software
// renderer builds far less for that blend than for a source-alpha factor.
#include fill_vertex.glsl
#if COMPILING_FRAGMENT_PROGRAM
#include gradient_fill.glsl
in vec4 v_color;
in vec4 v_fill;
flat in vec4 v_mult;
flat in vec4 v_add;
out vec4 frag_color;
void frag() {
    vec4 c = clamp(v_color * gradient_colour(v_fill) * v_mult + v_add, 0.0, 1.0);
    frag_color = vec4(c.rgb * c.a, c.a);
}
#endif
