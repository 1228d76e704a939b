#version 150
// Plain fills and vertex-coloured meshes: the vertex colour under the draw's colour transform.
#include fill_vertex.glsl
#if COMPILING_FRAGMENT_PROGRAM
in vec4 v_color;
flat in vec4 v_mult;
flat in vec4 v_add;
out vec4 frag_color;
void frag() {
    frag_color = clamp(v_color * v_mult + v_add, 0.0, 1.0);
}
#endif
