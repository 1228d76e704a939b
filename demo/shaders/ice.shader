#version 150
// Ice: the ice's own texture on the ground, bent by its cracks, with the reflection camera's
// picture shining through brightly where the ice is clear. The art gives the ice its shape
// and tint; its light edges are left to the border clip.
#include ground_vertex.glsl
#if COMPILING_FRAGMENT_PROGRAM
#include art_fill.glsl
uniform sampler2D ice;
uniform sampler2D ice_distortion;
uniform sampler2D reflections;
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
    vec2 bend = (texture(ice_distortion, ground * 0.5).rg - 0.5) * 0.06;
    vec4 frost = texture(ice, ground * 0.5 + bend);
    vec4 reflected = texture(reflections, vec2(v_screen.x / 1280.0, 1.0 - v_screen.y / 720.0) + bend);
    vec3 c = art.rgb * (0.5 + frost.rgb);
    c = mix(c, reflected.rgb, reflected.a * 0.4 * (1.0 - frost.a * 0.5));
    vec4 out_colour = vec4(c, art.a * (1.0 - art_edge(art)));
    frag_color = clamp(out_colour * v_mult + v_add, 0.0, 1.0);
}
#endif
