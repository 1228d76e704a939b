#version 150
// The blurred glow laid round the shape: outside the shape the blurred cover, strengthened by
// "glow_strength", takes "glow_color"; the shape itself is left as it is drawn.
#if COMPILING_VERTEX_PROGRAM
in vec2 position;
in vec4 texcoord;
out vec2 v_uv;
void vert() {
    gl_Position = vec4(position, 0.0, 1.0);
    v_uv = texcoord.xy;
}
#endif
#if COMPILING_FRAGMENT_PROGRAM
uniform sampler2D framebuf;
uniform vec4 glow_color;
uniform float glow_strength;
in vec2 v_uv;
out vec4 frag_color;
void frag() {
    vec4 glow = texture(framebuf, v_uv);
    float a = clamp(glow.a * glow_strength, 0.0, 1.0) * (1.0 - glow.r);
    if (a <= 0.0) discard;
    frag_color = vec4(glow_color.rgb, glow_color.a * a);
}
#endif
