#version 150
// Still liquids (oil, creep, the mutating ooze, lava): the liquid's floor drifts and its surface
// wobbles over it, the reflection camera's picture showing through by the liquid's
// transparency. The art gives the liquid its shape and tint; its light edges are left to the
// border clip.
#include ground_vertex.glsl
#if COMPILING_FRAGMENT_PROGRAM
#include art_fill.glsl
uniform sampler2D water_bot;
uniform sampler2D water_top;
uniform sampler2D reflections;
uniform float timer;
uniform mat4 camera_mat;
uniform vec4 distortfactor;
uniform vec2 distortscale;
uniform float reflection_transparency;
uniform vec4 scroll;
in vec4 v_color;
in vec4 v_fill;
in vec2 v_screen;
flat in vec4 v_mult;
flat in vec4 v_add;
out vec4 frag_color;

void frag() {
    vec4 art = art_colour(v_color, v_fill);
    vec2 world = (camera_mat * vec4(v_screen, 0.0, 1.0)).xy;
    vec2 ground = ground_of_world(world);
    vec2 uv = ground * 0.5;
    vec4 wobble = texture(water_top, uv * distortscale * 0.25 + vec2(timer * 0.03, -timer * 0.02));
    vec2 distort = (wobble.rg - 0.5) * distortfactor.xy * 0.05 + sin(ground.yx * distortscale + timer) * distortfactor.zw * 0.02;
    vec4 bot = texture(water_bot, uv + scroll.xy * timer + distort);
    vec4 top = texture(water_top, uv * 1.3 + scroll.zw * timer - distort);
    vec3 liquid = mix(bot.rgb, top.rgb, top.a * 0.6);
    vec2 mirror = vec2(v_screen.x / 1280.0, 1.0 - v_screen.y / 720.0) + distort * 0.5;
    vec4 reflected = texture(reflections, mirror);
    vec3 c = art.rgb * (0.45 + 1.1 * liquid);
    c = mix(c, reflected.rgb, reflected.a * reflection_transparency);
    vec4 out_colour = vec4(c, art.a * (1.0 - art_edge(art)));
    frag_color = clamp(out_colour * v_mult + v_add, 0.0, 1.0);
}
#endif
