#version 150
// A shock wave's ring: a band of radius ring_info.x and width ring_info.y (both in units of the
// quad's half size) whose strength ring_info.z fades as it grows. Drawn additively, the band is
// a pale shimmer over what lies under it, strongest on its inner edge like a wave front.
#include fill_vertex.glsl
#if COMPILING_FRAGMENT_PROGRAM
uniform vec4 ring_info;
in vec4 v_fill;
out vec4 frag_color;
void frag() {
    vec2 p = v_fill.xy * 2.0 - 1.0;
    float r = length(p);
    float half_width = max(ring_info.y * 0.5, 1e-4);
    float d = (r - ring_info.x) / half_width;
    float band = clamp(1.0 - abs(d), 0.0, 1.0);
    band *= band * (1.0 + 0.5 * clamp(-d, 0.0, 1.0));
    float a = clamp(band * ring_info.z * 100.0, 0.0, 1.0);
    frag_color = vec4(vec3(0.85, 0.92, 1.0), a);
}
#endif
