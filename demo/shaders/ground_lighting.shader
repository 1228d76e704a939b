#version 150
// The battle ground's light, one full-screen pass per lightmap: the multiplying pass darkens the
// ground by the cells' ambient colour, the adding pass lays their added light over it by its
// glow. Each pixel of the 1280 x 720 reference screen is taken back to the ground point seen there
// ("camera_to_world"), and the lightmap (the 10 x 10 cells in a one-texel border) is sampled there,
// so the light blends smoothly from cell centre to cell centre.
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
uniform sampler2D lightmap;
uniform mat4 camera_to_world;
uniform float lightmap_padding;
in vec2 v_uv;
out vec4 frag_color;
void frag() {
    vec2 screen = vec2(v_uv.x * 1280.0, (1.0 - v_uv.y) * 720.0);
    vec4 ground = camera_to_world * vec4(screen, 0.0, 1.0);
    vec2 cells = vec2(textureSize(lightmap, 0));
    vec2 at = (ground.xy + vec2(lightmap_padding)) / cells;
    vec4 light = texture(lightmap, at);
    frag_color = light;
}
#endif
