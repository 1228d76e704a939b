// The vertex stage of the three standard fill shaders: position through the draw's matrix, the
// vertex colour and the fill coordinates handed on. The per-draw values arrive as instance
// attributes where the context has base instances, else as uniforms.
#if COMPILING_VERTEX_PROGRAM
in vec2 position;
in vec4 color;
in vec4 texcoord;
#if MATRICES_AS_ATTRIBS
in mat4 mvp;
in mat2x4 color_xform;
in float depth_bias;
#else
uniform mat4 mvp;
uniform mat2x4 color_xform;
uniform float depth_bias;
#endif
out vec4 v_color;
out vec4 v_fill;
flat out vec4 v_mult;
flat out vec4 v_add;
void vert() {
    gl_Position = mvp * vec4(position, depth_bias, 1.0);
    v_color = color;
    v_fill = texcoord;
    v_mult = color_xform[0];
    v_add = color_xform[1];
}
#endif
