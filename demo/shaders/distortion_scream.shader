#version 150
// A scream's ring, drawn as offsets like the shock wave's: a band of radius scream_info.x and
// width scream_info.y (in units of the quad's half size) pushes the picture out from its centre.
// The push wobbles along the band and over time with the grey noise, read by the angle around the
// ring and by scream_info.w, the seconds since the scream began; scream_info.z is its strength,
// a twentieth of which is the push at the band's middle as a fraction of the screen.
#include fill_vertex.glsl
#if COMPILING_FRAGMENT_PROGRAM
uniform vec4 scream_info;
uniform sampler2D noise;
in vec4 v_fill;
out vec4 frag_color;
void frag() {
    vec2 p = v_fill.xy * 2.0 - 1.0;
    float r = length(p);
    float half_width = max(scream_info.y * 0.5, 1e-4);
    float band = clamp(1.0 - abs(r - scream_info.x) / half_width, 0.0, 1.0);
    band = band * band * (3.0 - 2.0 * band);
    float around = atan(p.y, p.x) * 0.15915494 + 0.5;
    float n = texture(noise, vec2(around * 2.0, r * 0.5 - scream_info.w * 0.75)).r;
    vec2 outward = r > 1e-5 ? p / r : vec2(0.0);
    frag_color = vec4(outward * band * scream_info.z * 0.05 * (0.25 + 1.5 * n), 0.0, 1.0);
}
#endif
