#version 150
// The film look's vignette alone, multiplied into the picture under the user interface.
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
#include film_vignette.glsl
in vec2 v_uv;
out vec4 frag_color;
void frag() {
    frag_color = vec4(vec3(film_vignette(v_uv)), 1.0);
}
#endif
