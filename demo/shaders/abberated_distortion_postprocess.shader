#version 150
// The picture so far read where the rings' offsets point: a pixel shows what lies the offset away
// from it. Red is read a quarter farther and blue a quarter nearer, so a strong bend fringes in
// colour like a lens. Where nothing bends, the offset is zero and the picture stays as it is.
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
uniform sampler2D distortion;
in vec2 v_uv;
out vec4 frag_color;
void frag() {
    vec2 d = texture(distortion, v_uv).xy;
    frag_color = vec4(texture(framebuf, v_uv + d * 1.25).r, texture(framebuf, v_uv + d).g,
                      texture(framebuf, v_uv + d * 0.75).b, 1.0);
}
#endif
