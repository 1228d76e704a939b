#version 150
// The film look over the whole picture: a warm print tone, colour grain that changes with every
// film frame, specks of dust and now and then a hair on the gate, and the flickering vignette.
// "timer" is (seconds, frames) of screen time; the toggles switch hair, dust and grain. What
// changes only from frame to frame is worked out once per corner, not once per pixel.
uniform vec2 timer;
const float kFilmFramesPerSecond = 24.0;

#if COMPILING_VERTEX_PROGRAM
in vec2 position;
in vec4 texcoord;
out vec2 v_uv;
flat out vec4 v_grain_and_dust;  // where the grain and the dust are read this frame
flat out vec4 v_mask_and_gates;  // where the dust mask is read; dust shown; hair shown
flat out vec4 v_hair;            // where the hair is read; the place on screen it lies

float hash(float n) { return fract(sin(n * 12.9898 + 4.1414) * 43758.5453); }
vec2 hash2(float n) { return vec2(hash(n), hash(n + 17.31)); }

void vert() {
    gl_Position = vec4(position, 0.0, 1.0);
    v_uv = texcoord.xy;
    float film_frame = floor(timer.x * kFilmFramesPerSecond);
    v_grain_and_dust = vec4(hash2(film_frame), hash2(film_frame + 3.0) * 4.0);
    // A hair stays in the gate for a few frames in a row, swaying a little.
    float hair_shot = floor(timer.x * 1.5);
    v_mask_and_gates = vec4(hash2(film_frame + 5.0), step(0.3, hash(film_frame + 7.0)),
                            step(0.8, hash(hair_shot + 11.0)));
    v_hair = vec4(hash2(hair_shot + 23.0) + vec2(sin(timer.x * 7.0), cos(timer.x * 5.0)) * 0.004,
                  0.15 + 0.7 * hash2(hair_shot + 31.0));
}
#endif
#if COMPILING_FRAGMENT_PROGRAM
#include film_vignette.glsl
uniform sampler2D framebuf;
uniform sampler2D noise;
uniform sampler2D dust;
uniform float hair_toggle;
uniform float dust_toggle;
uniform float noise_toggle;
in vec2 v_uv;
flat in vec4 v_grain_and_dust;
flat in vec4 v_mask_and_gates;
flat in vec4 v_hair;
out vec4 frag_color;

void frag() {
    vec3 c = texture(framebuf, v_uv).rgb;
    vec2 screen = vec2(textureSize(framebuf, 0));
    vec2 aspect = vec2(screen.x / screen.y, 1.0);

    // Print tone: a touch warmer in the lights, a touch cooler and lifted in the shadows.
    float luma = dot(c, vec3(0.299, 0.587, 0.114));
    c = mix(c, vec3(luma), 0.08);
    c *= mix(vec3(0.97, 0.98, 1.03), vec3(1.03, 1.0, 0.93), smoothstep(0.15, 0.85, luma));
    c = c * 0.97 + 0.015;

    // Grain: one noise texel a pixel, moved every film frame; strongest in the middle tones.
    if (noise_toggle > 0.0) {
        vec3 grain = texture(noise, gl_FragCoord.xy / vec2(textureSize(noise, 0)) + v_grain_and_dust.xy).rgb - 0.5;
        grain = mix(vec3((grain.r + grain.g + grain.b) / 3.0), grain, 0.35);
        c += noise_toggle * grain * 0.085 * (1.0 - abs(luma - 0.5) * 1.2);
    }

    // Dust: the texture's red specks, a different patch of it every film frame, and of those
    // only the ones a coarse mask lets through: a handful a frame, none in some frames.
    if (dust_toggle * v_mask_and_gates.z > 0.0) {
        vec2 dust_uv = v_uv * aspect * 0.9 + v_grain_and_dust.zw;
        float mask = step(0.72, texture(noise, dust_uv * 0.04 + v_mask_and_gates.xy).g);
        float speck = texture(dust, dust_uv).r * mask;
        c = mix(c, vec3(0.08, 0.07, 0.06), dust_toggle * speck * 0.6);
    }

    // The hair: a piece of the texture's thin green curves near one place on the screen, faint,
    // in about one shot of five.
    if (hair_toggle * v_mask_and_gates.w > 0.0) {
        float near_place = 1.0 - smoothstep(0.06, 0.2, length((v_uv - v_hair.zw) * aspect));
        float hair = texture(dust, v_uv * aspect * 1.2 + v_hair.xy).g * near_place;
        c = mix(c, vec3(0.05, 0.045, 0.04), hair_toggle * hair * 0.55);
    }

    c *= film_vignette(v_uv);
    frag_color = vec4(clamp(c, 0.0, 1.0), 1.0);
}
#endif
