#version 150
// The cursor drawn by the game: a quad of cursor_size window pixels placed so that the image
// point cursor_hotspot (top-left origin) lies on mouse_coord (bottom-left origin). The draw
// gives no vertex data; the corners come from the vertex index.
uniform mat4 projection;
uniform ivec2 mouse_coord;
uniform ivec2 cursor_size;
uniform ivec2 cursor_hotspot;
uniform sampler2D cursor_tex;

#if COMPILING_VERTEX_PROGRAM
out vec2 uv;
void vert() {
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    vec2 top_left = vec2(mouse_coord.x - cursor_hotspot.x, mouse_coord.y + cursor_hotspot.y);
    vec2 p = top_left + vec2(corner.x * float(cursor_size.x), -corner.y * float(cursor_size.y));
    uv = corner;
    gl_Position = projection * vec4(p, 0.0, 1.0);
}
#endif

#if COMPILING_FRAGMENT_PROGRAM
in vec2 uv;
out vec4 frag_color;
void frag() {
    frag_color = texture(cursor_tex, uv);
}
#endif
