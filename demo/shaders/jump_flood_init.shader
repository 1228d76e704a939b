#version 150
// The first step of the outline's distance search: every pixel of the shape (alpha over the
// cut-off) is its own nearest shape pixel. A pixel keeps, in whole pixels, the way to the nearest
// shape pixel found so far in red and green (128 is no way at all) and in alpha whether one was
// found, so an eight-bit texture holds it exactly.
#if COMPILING_VERTEX_PROGRAM
in vec2 position;
in vec4 texcoord;
void vert() {
    gl_Position = vec4(position, 0.0, 1.0);
}
#endif
#if COMPILING_FRAGMENT_PROGRAM
uniform sampler2D framebuf;
uniform float alpha_cutoff;
out vec4 frag_color;
void frag() {
    float a = texelFetch(framebuf, ivec2(gl_FragCoord.xy), 0).a;
    frag_color = vec4(128.0 / 255.0, 128.0 / 255.0, 0.0, a > alpha_cutoff ? 1.0 : 0.0);
}
#endif
