#version 150
// The god rays' shafts: their gradient fills with motes of dust drifting through the light, so a
// ray reads as light through a dusty room rather than a flat wedge. The motes float in the world,
// slowly, so the shaft sways through them.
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
    float dust = texture(noise, world * 0.6 + vec2(timer * 0.01, -timer * 0.03)).r;
    float motes = texture(noise, world * 2.1 + vec2(-timer * 0.02, timer * 0.05)).r;
    c.a *= 0.75 + 0.35 * dust + 0.25 * smoothstep(0.7, 0.9, motes);
    frag_color = clamp(c * v_mult + v_add, 0.0, 1.0);
}
#endif
