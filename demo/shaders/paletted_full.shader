#version 150
// The cats' fur drawn from a palette map: art drawn in key colours takes the colours of one row of
// "palettemap" (three texels a row: base, markings, light). Pure red weighs the base coat, pure
// green the markings and pure blue the light fur; a colour with no channel near zero (eyes, noses,
// whites, metal) is drawn as it is. The row is the palette's number, held to the map's rows; the
// battle's map ("palette.png") holds the cats' palettes from row 1, row 0 repeating the first.
// Spell art hands its own map in and says how many rows it has ("palettemap_rows").
#include fill_vertex.glsl
#if COMPILING_FRAGMENT_PROGRAM
uniform int palette;
uniform sampler2D palettemap;
uniform int palettemap_rows;
in vec4 v_color;
flat in vec4 v_mult;
flat in vec4 v_add;
out vec4 frag_color;
void frag() {
    vec4 c = v_color;
    if (min(c.r, min(c.g, c.b)) < 0.06 * c.a) {
        int rows = palettemap_rows > 0 ? palettemap_rows : textureSize(palettemap, 0).y;
        int row = clamp(palette, 0, max(rows - 1, 0));
        c.rgb = c.r * texelFetch(palettemap, ivec2(0, row), 0).rgb + c.g * texelFetch(palettemap, ivec2(1, row), 0).rgb +
                c.b * texelFetch(palettemap, ivec2(2, row), 0).rgb;
    }
    frag_color = clamp(c * v_mult + v_add, 0.0, 1.0);
}
#endif
