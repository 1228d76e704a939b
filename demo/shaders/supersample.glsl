// Shared by the supersampling shaders: a quad over the whole viewport samples the main target's
// picture ("framebuf", texture unit 3), several target texels per window pixel.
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

// The mean of the n x n texels under this pixel, for a whole-number scale n.
vec3 box_mean(int n) {
    ivec2 size = textureSize(framebuf, 0);
    vec2 centre = v_uv * vec2(size);
    ivec2 first = ivec2(floor(centre - 0.5 * float(n) + 0.5));
    vec3 sum = vec3(0.0);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            sum += texelFetch(framebuf, clamp(first + ivec2(x, y), ivec2(0), size - 1), 0).rgb;
    return sum / float(n * n);
}
#endif
