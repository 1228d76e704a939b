#version 150
// Living flesh: the art drawn as it is, its outline swelling and shrinking in slow waves that run
// across the screen, as if it breathed.
#if COMPILING_VERTEX_PROGRAM
in vec2 position;
in vec4 color;
in vec4 texcoord;
#if MATRICES_AS_ATTRIBS
in mat4 mvp;
in mat2x4 color_xform;
in float depth_bias;
#else
uniform mat4 mvp;
uniform mat2x4 color_xform;
uniform float depth_bias;
#endif
uniform float timer;
uniform float pulse_speed;
uniform float pulse_amount;
uniform float pulse_resolution;
uniform vec2 pulse_offset;
out vec4 v_color;
out vec4 v_fill;
flat out vec4 v_mult;
flat out vec4 v_add;
void vert() {
    vec4 p = mvp * vec4(position, depth_bias, 1.0);
    vec2 at = p.xy / p.w + pulse_offset;
    vec2 wave = vec2(sin(timer * pulse_speed + at.y * pulse_resolution), cos(timer * pulse_speed * 0.8 + at.x * pulse_resolution));
    p.xy += wave * pulse_amount * p.w;
    gl_Position = p;
    v_color = color;
    v_fill = texcoord;
    v_mult = color_xform[0];
    v_add = color_xform[1];
}
#endif
#if COMPILING_FRAGMENT_PROGRAM
#include art_fill.glsl
in vec4 v_color;
in vec4 v_fill;
flat in vec4 v_mult;
flat in vec4 v_add;
out vec4 frag_color;
void frag() {
    frag_color = clamp(art_colour(v_color, v_fill) * v_mult + v_add, 0.0, 1.0);
}
#endif
