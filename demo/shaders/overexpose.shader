#version 150
// The picture brightened channel by channel: each colour multiplied by its "exposure".
#if COMPILING_VERTEX_PROGRAM
in vec2 position;
in vec4 texcoord;
void vert() {
    gl_Position = vec4(position, 0.0, 1.0);
}
#endif
#if COMPILING_FRAGMENT_PROGRAM
uniform sampler2D framebuf;
uniform vec3 exposure;
out vec4 frag_color;
void frag() {
    vec4 c = texelFetch(framebuf, ivec2(gl_FragCoord.xy), 0);
    frag_color = vec4(min(c.rgb * exposure, vec3(1.0)), c.a);
}
#endif
