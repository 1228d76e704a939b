#version 150
// A wall of cats' eyes over the picture: each cell of a slowly drifting grid shows one frame of
// an eye strip, picked by the cell and the time, so the eyes glance about and blink each at
// their own moments, over a colour wash that turns with time. A battle blends three strips by
// their weights ("eye_weights", "timer"); the shader test scene shows the one strip "eyes" by
// its own clock ("time").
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
uniform sampler2D eyes;
uniform sampler2D eyes1;
uniform sampler2D eyes2;
uniform sampler2D eyes3;
uniform vec3 eye_weights;
uniform float time;
uniform float timer;
in vec2 v_uv;
out vec4 frag_color;

const float kFrames = 8.0;

float cell_hash(vec2 p) {
    return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453);
}

vec4 strip(vec2 at) {
    float total = eye_weights.x + eye_weights.y + eye_weights.z;
    if (total <= 0.0)
        return texture(eyes, at);
    return (texture(eyes1, at) * eye_weights.x + texture(eyes2, at) * eye_weights.y + texture(eyes3, at) * eye_weights.z) / total;
}

void frag() {
    float t = time + timer;
    vec2 grid = vec2(12.0, 6.75);
    vec2 uv = v_uv * grid + vec2(t * 0.15, sin(t * 0.4) * 0.3);
    vec2 cell = floor(uv);
    // Odd rows sit half a cell over, like a honeycomb.
    uv.x += mod(cell.y, 2.0) * 0.5;
    cell = floor(uv);
    float h = cell_hash(cell);
    vec2 local = fract(uv);
    local = (local - 0.5) * (1.15 + 0.1 * sin(t * 2.0 + h * 6.2832)) + 0.5;
    float frame = floor(mod(t * (0.4 + h) + h * kFrames, kFrames));
    vec4 eye = vec4(0.0);
    if (all(greaterThanEqual(local, vec2(0.0))) && all(lessThanEqual(local, vec2(1.0))))
        eye = strip(vec2((frame + local.x) / kFrames, 1.0 - local.y));
    vec3 wash = 0.5 + 0.5 * cos(t * 0.5 + v_uv.xyx * 3.0 + vec3(0.0, 2.0, 4.0));
    frag_color = vec4(mix(wash * 0.3, eye.rgb, eye.a), 0.8);
}
#endif
