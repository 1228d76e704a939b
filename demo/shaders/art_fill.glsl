// The art's own colour at a fragment of a SWF shape: its solid colour, gradient or bitmap
// (as the standard full shader draws it), before the draw's colour transform. Also how much of
// the art there is an edge of an auto-tiled ground tile: the demo draws the edges where a tile
// meets another kind as light strokes over darker ground, so the ground's material leaves
// them to the border clip drawn above it, and the border clip draws nothing else.
#include gradient_fill.glsl
uniform sampler2DArray bitmap_atlas;
uniform samplerBuffer bitmap_atlas_info;
uniform float mip_max;

vec4 art_bitmap_colour(vec4 fill, vec2 dx, vec2 dy) {
    int base = int(fill.z + 0.5) * 5;
    if (fill.z < -0.5 || base + 4 >= textureSize(bitmap_atlas_info))
        return vec4(0.0);
    vec4 rect = vec4(texelFetch(bitmap_atlas_info, base).r, texelFetch(bitmap_atlas_info, base + 1).r,
                     texelFetch(bitmap_atlas_info, base + 2).r, texelFetch(bitmap_atlas_info, base + 3).r);
    float layer = texelFetch(bitmap_atlas_info, base + 4).r;
    if (rect.z <= rect.x || rect.w <= rect.y)
        return vec4(0.0);
    vec2 uv = fill.w > 0.0 ? fract(fill.xy) : clamp(fill.xy, 0.0, 1.0);
    ivec3 size = textureSize(bitmap_atlas, 0);
    vec2 half_texel = 0.5 / vec2(size.xy);
    vec2 at = clamp(mix(rect.xy, rect.zw, uv), rect.xy + half_texel, rect.zw - half_texel);
    vec2 scale = (rect.zw - rect.xy) * vec2(size.xy);
    vec2 px = dx * scale;
    vec2 py = dy * scale;
    float lod = clamp(0.5 * log2(max(max(dot(px, px), dot(py, py)), 1e-12)), 0.0, mip_max);
    return textureLod(bitmap_atlas, vec3(at, layer), lod);
}

vec4 art_colour(vec4 colour, vec4 fill) {
    bool bitmap = abs(fill.w) > 0.999;
    return colour * (bitmap ? art_bitmap_colour(fill, dFdx(fill.xy), dFdy(fill.xy)) : gradient_colour(fill));
}

// 0 on the ground's body, 1 on its light edges.
float art_edge(vec4 art) {
    float luma = dot(art.rgb, vec3(0.299, 0.587, 0.114));
    return smoothstep(0.5, 0.58, luma);
}

// The ground point (x, z) of a world position on the battle's isometric plane.
vec2 ground_of_world(vec2 world) {
    return vec2(0.5590170 * world.x + 1.1180340 * world.y, -0.5590170 * world.x + 1.1180340 * world.y);
}
