#version 150
// The border clip of an auto-tiled ground tile, drawn over the tile's own material: only the
// art's light edges, where the tile meets another kind, in the art's own colours, so banks
// and kerbs stay crisp over water that flows or ice that shines.
#include ground_vertex.glsl
#if COMPILING_FRAGMENT_PROGRAM
#include art_fill.glsl
in vec4 v_color;
in vec4 v_fill;
in vec2 v_screen;
flat in vec4 v_mult;
flat in vec4 v_add;
out vec4 frag_color;

void frag() {
    vec4 art = art_colour(v_color, v_fill);
    vec4 c = vec4(art.rgb, art.a * art_edge(art));
    frag_color = clamp(c * v_mult + v_add, 0.0, 1.0);
}
#endif
