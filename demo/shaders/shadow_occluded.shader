#version 150
// The standard fill of something characters may stand behind: the texture "shaded" holds the
// shade camera's picture of every character, and where one lies the fill is drawn faint, so the
// character shows through it. Fills as the standard fill.
#include fill_vertex.glsl
#if COMPILING_FRAGMENT_PROGRAM
#include gradient_fill.glsl
uniform sampler2DArray bitmap_atlas;
uniform samplerBuffer bitmap_atlas_info;
uniform float mip_max;
uniform sampler2D shaded;
in vec4 v_color;
in vec4 v_fill;
flat in vec4 v_mult;
flat in vec4 v_add;
out vec4 frag_color;

vec4 bitmap_colour(vec4 fill, vec2 dx, vec2 dy) {
    int base = int(fill.z + 0.5) * 5;
    // A slot outside the table, or one whose pixels are not in the atlas yet, has an empty
    // rectangle: it draws nothing rather than whatever lies at the atlas's corner.
    if (fill.z < -0.5 || base + 4 >= textureSize(bitmap_atlas_info))
        return vec4(0.0);
    vec4 rect = vec4(texelFetch(bitmap_atlas_info, base).r, texelFetch(bitmap_atlas_info, base + 1).r,
                     texelFetch(bitmap_atlas_info, base + 2).r, texelFetch(bitmap_atlas_info, base + 3).r);
    float layer = texelFetch(bitmap_atlas_info, base + 4).r;
    if (rect.z <= rect.x || rect.w <= rect.y)
        return vec4(0.0);
    vec2 uv = fill.w > 0.0 ? fract(fill.xy) : clamp(fill.xy, 0.0, 1.0);
    ivec3 size = textureSize(bitmap_atlas, 0);
    // Half a texel inside the bitmap's rectangle, so no neighbour in the atlas bleeds in.
    vec2 half_texel = 0.5 / vec2(size.xy);
    vec2 at = clamp(mix(rect.xy, rect.zw, uv), rect.xy + half_texel, rect.zw - half_texel);
    if (abs(fill.w) > 1.5) {
        ivec2 texel = clamp(ivec2(at * vec2(size.xy)), ivec2(0), size.xy - 1);
        return texelFetch(bitmap_atlas, ivec3(texel, int(layer)), 0);
    }
    // The level from the texels one pixel covers; repeats wrap the coordinates, not their rate.
    vec2 scale = (rect.zw - rect.xy) * vec2(size.xy);
    vec2 px = dx * scale;
    vec2 py = dy * scale;
    float lod = clamp(0.5 * log2(max(max(dot(px, px), dot(py, py)), 1e-12)), 0.0, mip_max);
    return textureLod(bitmap_atlas, vec3(at, layer), lod);
}

void frag() {
    vec2 dx = dFdx(v_fill.xy);
    vec2 dy = dFdy(v_fill.xy);
    bool bitmap = abs(v_fill.w) > 0.999;
    vec4 c = v_color * (bitmap ? bitmap_colour(v_fill, dx, dy) : gradient_colour(v_fill));
    vec4 drawn = clamp(c * v_mult + v_add, 0.0, 1.0);
    vec2 shade_size = vec2(textureSize(shaded, 0));
    float behind = texelFetch(shaded, clamp(ivec2(gl_FragCoord.xy), ivec2(0), ivec2(shade_size) - 1), 0).a;
    frag_color = vec4(drawn.rgb, drawn.a * (1.0 - 0.65 * behind));
}
#endif
