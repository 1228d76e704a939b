#version 150
// Presents a picture rendered at a fractional scale above 1: a 4 x 4 grid of filtered samples
// spread over the texels under each pixel.
#include supersample.glsl
#if COMPILING_FRAGMENT_PROGRAM
void frag() {
    vec2 step = vec2(dFdx(v_uv.x), dFdy(v_uv.y));
    vec3 sum = vec3(0.0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            sum += texture(framebuf, v_uv + step * (vec2(x, y) - 1.5) / 4.0).rgb;
    frag_color = vec4(sum / 16.0, 1.0);
}
#endif
