#version 150
// Flowing liquids (water, blood, freezing water): the liquid's floor and its surface scroll across
// the ground, pushed along a current's direction where the flow map has one (two phases of the
// push crossfade so the texture never tears), with the flowing debris riding on currents; the
// reflection camera's picture shows through the surface, wobbling with it. The art gives the
// liquid its shape and tint; its light edges are left to the border clip.
#include ground_vertex.glsl
#if COMPILING_FRAGMENT_PROGRAM
#include art_fill.glsl
uniform sampler2D water_bot;
uniform sampler2D water_top;
uniform sampler2D water_top2;
uniform sampler2D flow_map;
uniform sampler2D reflections;
uniform float timer;
uniform mat4 camera_mat;
uniform mat4 flow_texture_transform;
uniform vec4 distortfactor;
uniform vec2 distortscale;
uniform float reflection_transparency;
uniform vec4 scroll;
uniform float flowmap_padding;
in vec4 v_color;
in vec4 v_fill;
in vec2 v_screen;
flat in vec4 v_mult;
flat in vec4 v_add;
out vec4 frag_color;

void frag() {
    vec4 art = art_colour(v_color, v_fill);
    vec2 ground = (flow_texture_transform * vec4(v_screen, 0.0, 1.0)).xy;
    vec2 world = (camera_mat * vec4(v_screen, 0.0, 1.0)).xy;
    // Two texels of the flow map per cell, inside a border of flowmap_padding cells.
    vec2 cells = vec2(textureSize(flow_map, 0)) * 0.5;
    vec4 current = texture(flow_map, (ground + vec2(flowmap_padding)) / cells);
    vec2 flow = current.b > 0.5 ? (current.rg * 2.0 - 1.0) : vec2(0.0);
    float phase = fract(timer * 0.25);
    float other = fract(phase + 0.5);
    float blend = abs(phase * 2.0 - 1.0);
    vec2 uv = ground * 0.5 * distortscale;
    vec4 wobble = texture(water_bot, uv * 0.5 + scroll.zw * timer);
    vec2 distort = (wobble.rg - 0.5) * distortfactor.xy * 0.04 + sin(world * 3.0 + timer) * distortfactor.zw * 0.01;
    vec4 bot = mix(texture(water_bot, uv + scroll.xy * timer - flow * phase + distort),
                   texture(water_bot, uv + scroll.xy * timer - flow * other + distort), blend);
    vec4 top = mix(texture(water_top, uv * 1.3 + scroll.zw * timer - flow * phase - distort),
                   texture(water_top, uv * 1.3 + scroll.zw * timer - flow * other - distort), blend);
    vec4 debris = mix(texture(water_top2, uv * 0.8 - flow * phase * 1.5),
                      texture(water_top2, uv * 0.8 - flow * other * 1.5), blend);
    vec3 liquid = mix(bot.rgb, top.rgb, top.a * 0.6);
    liquid = mix(liquid, debris.rgb, debris.a * clamp(length(flow), 0.0, 1.0));
    vec2 mirror = vec2(v_screen.x / 1280.0, 1.0 - v_screen.y / 720.0) + distort * 0.5;
    vec4 reflected = texture(reflections, mirror);
    vec3 c = art.rgb * (0.45 + 1.1 * liquid);
    c = mix(c, reflected.rgb, reflected.a * reflection_transparency);
    vec4 out_colour = vec4(c, art.a * (1.0 - art_edge(art)));
    frag_color = clamp(out_colour * v_mult + v_add, 0.0, 1.0);
}
#endif
