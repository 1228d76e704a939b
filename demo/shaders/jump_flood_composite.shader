#version 150
// The outline drawn from the distance search: a pixel outside the shape within "radius" pixels
// of it takes the outline's colour, its last pixel faded, so the line has a soft edge. The shape
// itself is left as it is drawn.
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
uniform sampler2D framebuf;
uniform float radius;
uniform vec4 outline_color;
in vec2 v_uv;
out vec4 frag_color;
void frag() {
    ivec2 size = textureSize(framebuf, 0);
    ivec2 at = clamp(ivec2(v_uv * vec2(size)), ivec2(0), size - 1);
    vec4 known = texelFetch(framebuf, at, 0);
    if (known.a < 0.5) discard;
    vec2 way = floor(known.rg * 255.0 + 0.5) - 128.0;
    float l = length(way);
    if (l < 0.5) discard;
    float cover = clamp(radius + 0.5 - l, 0.0, 1.0);
    if (cover <= 0.0) discard;
    frag_color = vec4(outline_color.rgb, outline_color.a * cover);
}
#endif
