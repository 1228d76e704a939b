#version 150
// A heat shimmer at the screen's edges: the frame wavers through drifting noise, more the farther
// out, and the corners glow faintly warm. The middle of the screen stays still.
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
uniform float timer;
in vec2 v_uv;
out vec4 frag_color;
void frag() {
    vec2 centred = v_uv * 2.0 - 1.0;
    float edge = smoothstep(0.3, 1.3, length(centred));
    vec2 wave = texture(noise, v_uv * vec2(3.0, 1.7) + vec2(0.0, timer * 0.1)).rg - 0.5;
    vec3 colour = texture(framebuf, v_uv + wave * 0.02 * edge).rgb;
    colour += vec3(0.10, 0.05, 0.0) * edge;
    frag_color = vec4(colour, 1.0);
}
#endif
