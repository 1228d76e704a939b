#version 150
// The cats' fur: art drawn in key colours takes the colours of the cat's palette. Pure red
// weighs the base coat, pure green the markings and pure blue the light fur; a colour with no
// channel near zero (eyes, noses, whites, metal) is drawn as it is. Palettes count from 1.
// Spell art takes its colours from a palette map instead ("palettemap_rows" rows of three texels:
// base, markings, light), its palettes counted from 0 at the map's top row.
#include fill_vertex.glsl
#if COMPILING_FRAGMENT_PROGRAM
uniform int palette;
uniform sampler2D palettemap;
uniform int palettemap_rows;
in vec4 v_color;
flat in vec4 v_mult;
flat in vec4 v_add;
out vec4 frag_color;
const vec3 kPalettes[24] = vec3[24](
    vec3(0.878, 0.541, 0.227), vec3(0.722, 0.380, 0.122), vec3(1.000, 0.945, 0.863),   // ginger tabby
    vec3(0.541, 0.561, 0.600), vec3(0.365, 0.384, 0.420), vec3(0.902, 0.910, 0.925),   // grey
    vec3(0.227, 0.204, 0.212), vec3(0.118, 0.102, 0.110), vec3(0.910, 0.886, 0.863),   // black with a white chest
    vec3(0.941, 0.843, 0.659), vec3(0.851, 0.710, 0.478), vec3(1.000, 0.973, 0.918),   // cream
    vec3(0.549, 0.353, 0.235), vec3(0.369, 0.227, 0.141), vec3(0.945, 0.851, 0.722),   // brown
    vec3(0.957, 0.945, 0.925), vec3(0.847, 0.824, 0.784), vec3(1.000, 1.000, 1.000),   // white
    vec3(0.478, 0.541, 0.627), vec3(0.322, 0.384, 0.478), vec3(0.875, 0.902, 0.937),   // blue
    vec3(0.761, 0.337, 0.165), vec3(0.541, 0.208, 0.094), vec3(0.965, 0.824, 0.690));  // red
void frag() {
    vec4 c = v_color;
    if (min(c.r, min(c.g, c.b)) < 0.06 * c.a) {
        if (palettemap_rows > 0) {
            int row = clamp(palette, 0, palettemap_rows - 1);
            c.rgb = c.r * texelFetch(palettemap, ivec2(0, row), 0).rgb + c.g * texelFetch(palettemap, ivec2(1, row), 0).rgb +
                    c.b * texelFetch(palettemap, ivec2(2, row), 0).rgb;
        } else {
            int p = clamp(palette - 1, 0, 7) * 3;
            c.rgb = c.r * kPalettes[p] + c.g * kPalettes[p + 1] + c.b * kPalettes[p + 2];
        }
    }
    frag_color = clamp(c * v_mult + v_add, 0.0, 1.0);
}
#endif
