#version 150
// Mist: the art's fills thinned and thickened by noise that drifts across the world, so a bank of
// mist breathes and rolls rather than hanging as a flat sheet.
#include ground_vertex.glsl
#if COMPILING_FRAGMENT_PROGRAM
#include art_fill.glsl
uniform sampler2D noise;
uniform float timer;
uniform mat4 camera_mat;
in vec4 v_color;
in vec4 v_fill;
in vec2 v_screen;
flat in vec4 v_mult;
flat in vec4 v_add;
out vec4 frag_color;

void frag() {
    vec4 c = art_colour(v_color, v_fill);
    vec2 world = (camera_mat * vec4(v_screen, 0.0, 1.0)).xy;
    float n = texture(noise, world * 0.15 + vec2(timer * 0.02, timer * 0.007)).r;
    float m = texture(noise, world * 0.31 - vec2(timer * 0.011, -timer * 0.017)).r;
    c.a *= clamp(0.25 + 1.2 * n * m * 2.0, 0.0, 1.0);
    frag_color = clamp(c * v_mult + v_add, 0.0, 1.0);
}
#endif
