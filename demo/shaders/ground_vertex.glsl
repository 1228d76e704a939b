// The vertex stage of the ground's materials (liquids, ice, the road, the liquids' borders): the
// fill shaders' stage, and also where on the 1280 x 720 reference screen the vertex lands, which
// the materials take back to the world and to the ground through the camera's matrices.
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
out vec2 v_screen;
flat out vec4 v_mult;
flat out vec4 v_add;
void vert() {
    gl_Position = mvp * vec4(position, depth_bias, 1.0);
    vec2 ndc = gl_Position.xy / gl_Position.w;
    v_screen = vec2((ndc.x + 1.0) * 640.0, (1.0 - ndc.y) * 360.0);
    v_color = color;
    v_fill = texcoord;
    v_mult = color_xform[0];
    v_add = color_xform[1];
}
#endif
