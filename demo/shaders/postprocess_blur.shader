#version 150
// The drop shadows softened: each pixel takes the weighted mean of the shapes' cover within a
// few pixels around it (a 7 by 7 tent), so a shadow fades out at its edges.
#if COMPILING_VERTEX_PROGRAM
in vec2 position;
in vec4 texcoord;
void vert() {
    gl_Position = vec4(position, 0.0, 1.0);
}
#endif
#if COMPILING_FRAGMENT_PROGRAM
uniform sampler2D framebuf;
out vec4 frag_color;
void frag() {
    ivec2 here = ivec2(gl_FragCoord.xy);
    ivec2 size = textureSize(framebuf, 0);
    vec4 sum = vec4(0.0);
    float weights = 0.0;
    for (int j = -3; j <= 3; ++j)
        for (int i = -3; i <= 3; ++i) {
            float w = float((4 - abs(i)) * (4 - abs(j)));
            sum += w * texelFetch(framebuf, clamp(here + ivec2(i, j) * 2, ivec2(0), size - 1), 0);
            weights += w;
        }
    frag_color = sum / weights;
}
#endif
