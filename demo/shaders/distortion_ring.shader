#version 150
// A shock wave's ring, drawn as offsets rather than colour: across a band of radius ring_info.x
// and width ring_info.y (both in units of the quad's half size) it writes how far, as a fraction
// of the screen, the picture under it is pushed out from the ring's centre, ring_info.z at the
// band's middle. Rings are added up in a float target that the refraction pass reads.
#include fill_vertex.glsl
#if COMPILING_FRAGMENT_PROGRAM
uniform vec4 ring_info;
in vec4 v_fill;
out vec4 frag_color;
void frag() {
    vec2 p = v_fill.xy * 2.0 - 1.0;
    float r = length(p);
    float half_width = max(ring_info.y * 0.5, 1e-4);
    float band = clamp(1.0 - abs(r - ring_info.x) / half_width, 0.0, 1.0);
    band = band * band * (3.0 - 2.0 * band);
    vec2 outward = r > 1e-5 ? p / r : vec2(0.0);
    // The quad lies flattened on the ground at half its height, and so does the push.
    outward.y *= 0.5;
    frag_color = vec4(outward * band * ring_info.z, 0.0, 1.0);
}
#endif
