#version 150
// The Jester's interface art: the key colours of the cats' art (see paletted.shader) take the
// colours of a rainbow that runs across the screen, instead of one palette.
#include fill_vertex.glsl
#if COMPILING_FRAGMENT_PROGRAM
in vec4 v_color;
flat in vec4 v_mult;
flat in vec4 v_add;
out vec4 frag_color;
vec3 rainbow(float h) {
    return clamp(abs(mod(h * 6.0 + vec3(0.0, 4.0, 2.0), 6.0) - 3.0) - 1.0, 0.0, 1.0);
}
void frag() {
    vec4 c = v_color;
    if (min(c.r, min(c.g, c.b)) < 0.06 * c.a) {
        float h = fract((gl_FragCoord.x + gl_FragCoord.y) / 480.0);
        vec3 base = rainbow(h);
        c.rgb = c.r * base * 0.9 + c.g * rainbow(fract(h + 0.33)) * 0.6 + c.b * mix(base, vec3(1.0), 0.7);
    }
    frag_color = clamp(c * v_mult + v_add, 0.0, 1.0);
}
#endif
