#version 150
// Ground laid with a texture of its own (the road's cobbles): the texture is fixed to the ground,
// so neighbouring tiles join without a seam, and takes the art's shape and tint. The art's light
// edges are left to the border clip.
#include ground_vertex.glsl
#if COMPILING_FRAGMENT_PROGRAM
#include art_fill.glsl
uniform sampler2D tex;
uniform mat4 camera_mat;
in vec4 v_color;
in vec4 v_fill;
in vec2 v_screen;
flat in vec4 v_mult;
flat in vec4 v_add;
out vec4 frag_color;

void frag() {
    vec4 art = art_colour(v_color, v_fill);
    vec2 ground = ground_of_world((camera_mat * vec4(v_screen, 0.0, 1.0)).xy);
    vec4 stones = texture(tex, ground * 0.5);
    vec3 c = art.rgb * (0.55 + 0.9 * stones.rgb);
    vec4 out_colour = vec4(c, art.a * (1.0 - art_edge(art)));
    frag_color = clamp(out_colour * v_mult + v_add, 0.0, 1.0);
}
#endif
