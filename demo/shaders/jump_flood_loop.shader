#version 150
// One step of the outline's distance search: a pixel looks "offset" pixels away in the eight
// directions and keeps the nearest shape pixel that it or those neighbours know of. Steps of
// halving offsets find the nearest shape pixel within twice the first offset.
#if COMPILING_VERTEX_PROGRAM
in vec2 position;
in vec4 texcoord;
void vert() {
    gl_Position = vec4(position, 0.0, 1.0);
}
#endif
#if COMPILING_FRAGMENT_PROGRAM
uniform sampler2D framebuf;
uniform int offset;
out vec4 frag_color;
void frag() {
    ivec2 here = ivec2(gl_FragCoord.xy);
    ivec2 size = textureSize(framebuf, 0);
    vec2 best = vec2(0.0);
    float best_length = -1.0;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            ivec2 step = ivec2(i, j) * offset;
            ivec2 at = here + step;
            if (at.x < 0 || at.y < 0 || at.x >= size.x || at.y >= size.y) continue;
            vec4 known = texelFetch(framebuf, at, 0);
            if (known.a < 0.5) continue;
            vec2 way = floor(known.rg * 255.0 + 0.5) - 128.0 + vec2(step);
            float l = dot(way, way);
            if (best_length < 0.0 || l < best_length) {
                best_length = l;
                best = way;
            }
        }
    if (best_length < 0.0)
        frag_color = vec4(128.0 / 255.0, 128.0 / 255.0, 0.0, 0.0);
    else
        frag_color = vec4((clamp(best, -127.0, 127.0) + 128.0) / 255.0, 0.0, 1.0);
}
#endif
