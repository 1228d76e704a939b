#version 150
// One direction of the glow round a shape: the shape's cover blurred along "axis" over "radius"
// pixels, falling off linearly. With an alpha cut-off above zero the pass reads the shape itself
// (alpha over the cut-off counts) and keeps the shape in red for the composite; at zero it reads
// the first pass's result and keeps its red.
#if COMPILING_VERTEX_PROGRAM
in vec2 position;
in vec4 texcoord;
void vert() {
    gl_Position = vec4(position, 0.0, 1.0);
}
#endif
#if COMPILING_FRAGMENT_PROGRAM
uniform sampler2D framebuf;
uniform vec2 axis;
uniform float radius;
uniform float alpha_cutoff;
out vec4 frag_color;
float cover(vec4 texel) {
    return alpha_cutoff > 0.0 ? (texel.a > alpha_cutoff ? 1.0 : 0.0) : texel.a;
}
void frag() {
    ivec2 here = ivec2(gl_FragCoord.xy);
    ivec2 size = textureSize(framebuf, 0);
    vec4 centre = texelFetch(framebuf, here, 0);
    int reach = int(ceil(radius));
    float sum = 0.0;
    float weights = 0.0;
    for (int k = -reach; k <= reach; ++k) {
        ivec2 at = clamp(here + ivec2(axis * float(k)), ivec2(0), size - 1);
        float w = max(radius + 1.0 - abs(float(k)), 0.0);
        sum += w * cover(texelFetch(framebuf, at, 0));
        weights += w;
    }
    float shape = alpha_cutoff > 0.0 ? cover(centre) : centre.r;
    frag_color = vec4(shape, 0.0, 0.0, weights > 0.0 ? sum / weights : 0.0);
}
#endif
