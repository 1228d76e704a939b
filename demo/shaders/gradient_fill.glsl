// Gradient fills. The fill coordinates (u, v) span -1..1 over the gradient's square; the fill
// parameter is the ramp row in the gradient atlas, negative for radial gradients, and the fill
// kind holds the focal point of focal radial gradients. Row r lies on texel rows 2r and 2r+1,
// and columns 0..255 are the ramp positions 0..1. Row 0 is opaque white, so solid fills keep
// their vertex colour.
uniform sampler2D gradient_atlas;

float gradient_position(vec2 uv, float focal) {
    if (focal == 0.0)
        return length(uv);
    // Where the ray from the focal point through uv leaves the unit circle.
    vec2 f = vec2(focal, 0.0);
    vec2 d = uv - f;
    float dd = dot(d, d);
    if (dd <= 1e-12)
        return 0.0;
    float fd = dot(f, d);
    float s = (-fd + sqrt(max(fd * fd - dd * (dot(f, f) - 1.0), 0.0))) / dd;
    return s > 0.0 ? 1.0 / s : 1.0;
}

vec4 gradient_colour(vec4 fill) {
    float row = abs(fill.z);
    float t = fill.z < 0.0 ? gradient_position(fill.xy, fill.w) : (fill.x + 1.0) * 0.5;
    t = clamp(t, 0.0, 1.0);
    vec2 size = vec2(textureSize(gradient_atlas, 0));
    vec2 at = vec2((t * 255.0 + 0.5) / size.x, (2.0 * row + 1.0) / size.y);
    return texture(gradient_atlas, at);
}
