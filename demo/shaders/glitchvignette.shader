#version 150
// A broken picture at the screen's edges: bands of the frame slip sideways and split their colours,
// each band's noise picked by one of four counters that step at their own uneven pace, so the
// glitches come in fits rather than as a steady flicker. The middle of the screen stays clean.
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
uniform sampler2D noise;
uniform vec4 timers;
in vec2 v_uv;
out vec4 frag_color;

vec4 noise_at(float counter, vec2 at) {
    vec2 size = vec2(textureSize(noise, 0));
    vec2 cell = vec2(mod(counter * 37.0, size.x), mod(floor(counter * 37.0 / size.x) * 11.0, size.y));
    return texture(noise, (cell + at) / size);
}

void frag() {
    vec2 centred = v_uv * 2.0 - 1.0;
    float edge = smoothstep(0.35, 1.2, length(centred * vec2(1.0, 0.8)));
    float band = floor(v_uv.y * 24.0);
    vec4 a = noise_at(timers.x, vec2(0.0, band));
    vec4 b = noise_at(timers.y, vec2(band, 1.0));
    vec4 c = noise_at(timers.z, vec2(band * 3.0, 2.0));
    vec4 d = noise_at(timers.w, vec2(5.0, band * 7.0));
    float slip = (a.r > 0.8 ? (b.g - 0.5) * 0.06 : 0.0) * edge;
    float split = (c.b > 0.75 ? 0.008 : 0.002) * edge;
    vec2 at = v_uv + vec2(slip, 0.0);
    vec3 colour = vec3(texture(framebuf, at + vec2(split, 0.0)).r, texture(framebuf, at).g,
                       texture(framebuf, at - vec2(split, 0.0)).b);
    colour = mix(colour, d.rgb, (d.a > 0.9 ? 0.35 : 0.0) * edge);
    frag_color = vec4(colour * (1.0 - 0.35 * edge), 1.0);
}
#endif
