#version 150
// One direction of a blur of the picture: colours along "axis" over "radius" pixels, weighted
// falling off linearly, in at most 33 taps whatever the radius (wider radii take wider steps).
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
out vec4 frag_color;
void frag() {
    ivec2 here = ivec2(gl_FragCoord.xy);
    ivec2 size = textureSize(framebuf, 0);
    if (radius < 0.5) {
        frag_color = texelFetch(framebuf, here, 0);
        return;
    }
    float step_size = max(1.0, radius / 16.0);
    vec4 sum = vec4(0.0);
    float weights = 0.0;
    for (int k = -16; k <= 16; ++k) {
        float offset = float(k) * step_size;
        if (abs(offset) > radius) continue;
        ivec2 at = clamp(here + ivec2(axis * offset), ivec2(0), size - 1);
        float w = radius + 1.0 - abs(offset);
        sum += w * texelFetch(framebuf, at, 0);
        weights += w;
    }
    frag_color = sum / weights;
}
#endif
