#version 150
// A texture laid over the picture as it stands, at half its own cover: the house's drop shadows
// darken what lies under them without hiding it.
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
in vec2 v_uv;
out vec4 frag_color;
void frag() {
    vec4 shadow = texture(framebuf, v_uv);
    if (shadow.a <= 0.0) discard;
    frag_color = vec4(shadow.rgb, shadow.a * 0.5);
}
#endif
