#version 430
// The latched cursor: as cursor_basic.shader, but the mouse position is read from the ring of
// samples that the cursor thread keeps filling, at the moment the GPU runs the draw. The first
// vertex to run swaps the latch word (reset to 16384 before every draw) for the newest index;
// every other vertex finds that index there, so all four corners use one sample.
uniform mat4 projection;
uniform ivec2 cursor_size;
uniform ivec2 cursor_hotspot;
uniform sampler2D cursor_tex;

#if COMPILING_VERTEX_PROGRAM
layout(std430, binding = 0) readonly buffer CursorRing { ivec2 ring[16384]; };
layout(std430, binding = 1) readonly buffer CursorNewest { uint newest_index; };
layout(std430, binding = 2) buffer CursorLatch { uint latch; };

out vec2 uv;
void vert() {
    uint newest = newest_index;
    uint taken = atomicCompSwap(latch, 16384u, newest);
    uint index = taken == 16384u ? newest : taken;
    ivec2 mouse_coord = ring[index & 16383u];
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
