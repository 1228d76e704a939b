#version 150
// Distortion art: what a clip drawn with this paints is not colour but how far the picture under
// it is pushed, for the refraction pass. A pixel of the art shows what lies (red - 0.5) x 2 x 0.05
// of the screen to its right and (green - 0.5) x 2 x 0.05 of it above, so mid-grey bends nothing;
// the art's alpha blends that push over the pushes below it. The offset camera draws such art
// (distortion particles on their render layers) into its float picture.
#include fill_vertex.glsl
#if COMPILING_FRAGMENT_PROGRAM
#include gradient_fill.glsl
in vec4 v_color;
in vec4 v_fill;
flat in vec4 v_mult;
flat in vec4 v_add;
out vec4 frag_color;
void frag() {
    // Gradient row 0 is a solid fill, and bitmaps bend by their vertex colour alone.
    bool gradient = abs(v_fill.w) <= 0.999 && abs(v_fill.z) > 0.5;
    vec4 c = gradient ? v_color * gradient_colour(v_fill) : v_color;
    c = clamp(c * v_mult + v_add, 0.0, 1.0);
    frag_color = vec4((c.rg - 0.5) * 2.0 * 0.05, 0.0, c.a);
}
#endif
