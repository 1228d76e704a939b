// The film look's vignette: 1 in the middle of the picture, darker towards the edges and most in
// the corners. "vignette_strength_relative" is the flicker: it lifts the darkening, and at 1 none
// is left (the picture then already has its vignette from a pass under the user interface).
uniform float vignette_strength_relative;

float film_vignette(vec2 uv) {
    // Wider than tall, like the screen: the darkening follows the frame's edges.
    vec2 d = (uv - 0.5) * vec2(2.0, 2.0);
    float r = length(d * vec2(1.0, 0.82));
    float darkening = smoothstep(0.55, 1.5, r) * 0.62;
    return 1.0 - darkening * clamp(1.0 - vignette_strength_relative, 0.0, 1.0);
}
