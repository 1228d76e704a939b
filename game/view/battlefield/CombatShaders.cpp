/*
 * Fills the application's material cache with the battlefield's liquids, ground and full-screen
 * effects, then feeds those materials on every drawn frame. A constant table holds one row per
 * material, and init turns each row into textures, sampler units and fixed uniforms. prerender
 * keeps no material pointers: it fetches each one by name and shader, so the names written there
 * must match the table. Clocks, eye weights and glitch counters live in the component, while the
 * matrices are derived anew from the camera handed to init and stay at identity without one.
 * Without a shell no material is touched, yet the timer and the eye weights still advance.
 */
#include "game/view/battlefield/CombatShaders.h"

#include <algorithm>
#include <cmath>

#include "brennicswf/renderer/BitmapFillAtlas.h"
#include "brennicswf/renderer/GradientAtlas.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/battlefield/ViewGeometry.h"
#include "game/view/battlefield/BattleEffects.h"
#include "rendering/Material.h"
#include "rendering/RenderStateStack.h"
#include "rendering/Texture.h"
#include "util/core/Random.h"
#include "brennicswf/renderer/DisplayDraw.h"

namespace brennic::battlefield {

namespace {

// A texture a material samples: its sampler, image file and unit; mipmapped images get their
// levels (and with them trilinear filtering) once.
struct TextureSlot {
    // Null marks an unused slot, which init skips; rows with fewer than three textures are padded
    // this way.
    const char* sampler = nullptr;
    const char* file = nullptr;
    int32_t unit = 0;
    bool mipmapped = false;
    bool linear = false;
};

// A fixed value: one to four floats.
struct FixedValue {
    // Null marks an unused entry, skipped by init before set_value is called.
    const char* name = nullptr;
    // Picks the setter in set_value, so it must match the type of the shader's uniform; a count
    // outside 1 to 4 sets nothing.
    int32_t count = 0;
    float v[4] = {0, 0, 0, 0};
};

// One material of the battle. Name and shader together are the key given to the shell, and
// prerender repeats both as literals, so renaming a row here means renaming it there too.
struct MaterialRow {
    const char* name;
    const char* shader;
    // The shader also samples the shared bitmap fill atlas and gradient texture, which init binds.
    bool atlases;
    // The flow map on unit 8 and the reflection camera's picture on unit 5.
    bool flow_map;
    // For reflections init sets just the sampler's unit number; no picture is bound to that unit
    // here.
    bool reflections;
    std::array<TextureSlot, 3> textures;
    std::array<FixedValue, 5> values;
};

// Shared by the three materials that follow the flow map: water, blood and freezingwater.
constexpr FixedValue kFlowValues[5] = {{"distortfactor", 4, {1, 1, 0, 0}},
                                       {"distortscale", 2, {1, 1}},
                                       {"reflection_transparency", 1, {0.25f}},
                                       {"scroll", 4, {-0.01f, 0.05f, -0.1f, -0.01f}},
                                       {"flowmap_padding", 1, {1.0f}}};

// Copies element by element because a built-in array does not convert to the std::array a row
// holds.
constexpr std::array<FixedValue, 5> flow_values() {
    return {kFlowValues[0], kFlowValues[1], kFlowValues[2], kFlowValues[3], kFlowValues[4]};
}

// Values for the liquids without a flow map. They have no flowmap_padding, so the fifth entry
// stays empty and is skipped.
constexpr std::array<FixedValue, 5> still_values(FixedValue factor, FixedValue scale, float transparency, FixedValue scroll) {
    return {factor, scale, FixedValue{"reflection_transparency", 1, {transparency}}, scroll, FixedValue{}};
}

constexpr FixedValue kScroll{"scroll", 4, {-0.01f, 0.05f, -0.1f, -0.01f}};
constexpr FixedValue kNoScroll{"scroll", 4, {0, 0, 0, 0}};

// The two flesh materials differ in the amount alone: the ground's 0.000625 is a quarter of the
// other's 0.0025.
constexpr std::array<FixedValue, 5> pulse_values(float amount) {
    return {FixedValue{"pulse_speed", 1, {4.0f}}, FixedValue{"pulse_amount", 1, {amount}},
            FixedValue{"pulse_resolution", 1, {25.0f}}, FixedValue{"pulse_offset", 2, {0, 0}}, FixedValue{}};
}

// In the order they are made.
const std::array<MaterialRow, 17> kMaterials{{
    {"water", "water_flow.shader", true, true, true,
     {{{"water_bot", "waterbottom.png", 6, true}, {"water_top", "watertop.png", 7, true}, {"water_top2", "flowing_debris.png", 9}}},
     flow_values()},
    {"blood", "water_flow.shader", true, true, true,
     {{{"water_bot", "bloodbottom.png", 6, true}, {"water_top", "bloodtop.png", 7, true}, {"water_top2", "flowing_blood.png", 9}}},
     flow_values()},
    {"freezingwater", "water_flow.shader", true, true, true,
     {{{"water_bot", "freezingwaterbottom.png", 6, true},
       {"water_top", "freezingwatertop.png", 7, true},
       {"water_top2", "flowing_debris.png", 9}}},
     flow_values()},
    {"oil", "water.shader", true, false, true,
     {{{"water_bot", "oilbottom.png", 6, true}, {"water_top", "oiltop.png", 7, true}, {}}},
     still_values({"distortfactor", 4, {1, 5, 0, 0}}, {"distortscale", 2, {1, 3}}, 0.1f, kScroll)},
    {"creep", "water.shader", true, false, true,
     {{{"water_bot", "creepbottom.png", 6, true}, {"water_top", "creeptop.png", 7, true}, {}}},
     still_values({"distortfactor", 4, {2, 2, 0.5f, 2}}, {"distortscale", 2, {5, 5}}, 0.1f, kNoScroll)},
    {"toxic", "water.shader", true, false, true,
     {{{"water_bot", "mutatebottom.png", 6, true}, {"water_top", "mutatetop.png", 7, true}, {}}},
     still_values({"distortfactor", 4, {1, 1, 0, 0}}, {"distortscale", 2, {1, 1}}, 0.1f, kScroll)},
    {"lava", "water.shader", true, false, true,
     {{{"water_bot", "lavabottom.png", 6, true}, {"water_top", "lavatop.png", 7, true}, {}}},
     still_values({"distortfactor", 4, {1, 1, 0.2f, 1}}, {"distortscale", 2, {2, 2}}, 0.0f, kNoScroll)},
    {"ice", "ice.shader", true, false, true,
     {{{"ice", "ice.png", 6, true}, {"ice_distortion", "ice_distortion.png", 7}, {}}},
     {}},
    {"water_borders", "water_borders.shader", true, false, false, {}, {}},
    {"godray", "godray_with_noise.shader", true, false, false, {{{"noise", "perlinnoise.png", 6, false, true}, {}, {}}}, {}},
    {"mist", "fog_with_noise.shader", true, false, false, {{{"noise", "perlinnoise.png", 6}, {}, {}}}, {}},
    {"road", "textured_tile.shader", true, false, false, {{{"tex", "road.png", 6, true}, {}, {}}}, {}},
    {"meatpulse", "meatpulse.shader", true, false, false, {}, pulse_values(0.0025f)},
    {"meatpulse_ground", "meatpulse.shader", true, false, false, {}, pulse_values(0.000625f)},
    {"glitchvignette", "glitchvignette.shader", false, false, false, {{{"noise", "color_noise_large.png", 6}, {}, {}}}, {}},
    {"shimmervignette", "shimmervignette.shader", false, false, false, {{{"noise", "perlinnoise.png", 6}, {}, {}}}, {}},
    {"crazyeye", "crazyeyebackground.shader", false, false, false,
     {{{"eyes1", "eyestrip1.png", 6, true}, {"eyes2", "eyestrip2.png", 7, true}, {"eyes3", "eyestrip3.png", 8, true}}},
     {FixedValue{"eye_weights", 3, {1, 0, 0}}}},
}};

// The flow map rows put their own textures on units 6, 7 and 9, leaving 8 free. The wall of eyes
// uses 8 for its third strip, which is no clash because its row has no flow map.
constexpr int32_t kFlowMapUnit = 8;

// Copies without transposing. Row 3, which holds the translation in a row-vector matrix, lands in
// m[12] to m[14], where a column-vector matrix stored by columns keeps it.
Matrix4 from_rows(const Matrix4f& rows) {
    // Rows of a row-vector matrix lie in memory as the columns of a column-vector one.
    Matrix4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m.m[r * 4 + c] = rows[size_t(r)][size_t(c)];
    return m;
}

void set_value(Material& m, const FixedValue& v) {
    switch (v.count) {
        case 1: m.set_float(v.name, v.v[0]); break;
        case 2: m.set_vec2f(v.name, v.v[0], v.v[1]); break;
        case 3: m.set_vec3(v.name, {v.v[0], v.v[1], v.v[2]}); break;
        case 4: m.set_vec4f(v.name, v.v[0], v.v[1], v.v[2], v.v[3]); break;
        default: break;
    }
}

}  // namespace

// Built from the table on the first call and kept, so names and order cannot drift from it. The
// length 17 is written here, in the table and in the header, and has to change in all three.
const std::array<const char*, 17>& CombatShaders::material_names() {
    static const std::array<const char*, 17> names = [] {
        std::array<const char*, 17> out{};
        for (size_t i = 0; i < kMaterials.size(); ++i) out[i] = kMaterials[i].name;
        return out;
    }();
    return names;
}

// Exact match over the table. Materials that prerender feeds but the table lacks, such as
// ground_lighting_mul, give the empty string.
const char* CombatShaders::shader_of(std::string_view material) {
    for (const MaterialRow& row : kMaterials)
        if (material == row.name) return row.shader;
    return "";
}

// Null without a director or a shell, so each use in prerender tests the result before setting
// anything.
Material* CombatShaders::material(const char* name, const char* shader) const {
    Shell* shell = director ? director->context.shell : nullptr;
    return shell ? shell->material(name, shader) : nullptr;
}

void CombatShaders::init(Camera* on_camera) {
    // The water's currents: one flow map per battle, wherever it lives.
    Scene* s = owning_scene();
    // The shared scene is searched as well, so a battle running beside it uses that flow map
    // instead of creating a second one.
    const bool has_flow_map = FindSceneComponent<FlowMap>() != nullptr ||
                              (director && director->shared_scene && director->shared_scene->first_of_type(FlowMap::kTypeId));
    if (s && !s->shutting_down && !has_flow_map) CreateSceneComponent<FlowMap>();
    // Kept as a bare pointer and read on every prerender, so the camera has to stay alive as long
    // as this component draws with it.
    camera = on_camera;
    if (director && director->context.settings)
        update_multiplicity_ = std::max(1, director->context.settings->get_int("update_multiplicity", 1));
    // The materials, in their order; a material made before keeps its object and takes these values.
    Shell* shell = director ? director->context.shell : nullptr;
    if (shell != nullptr)
        for (const MaterialRow& row : kMaterials) {
            Material* m = shell->material(row.name, row.shader);
            if (m == nullptr) continue;
            if (row.atlases) {
                set_current_material(m);
                swf::bitmap_fill_atlas().bind_textures(*m);
                swf::bind_gradient_texture(*m);
            }
            for (const TextureSlot& t : row.textures) {
                if (t.sampler == nullptr) continue;
                Texture2D* texture = shell->texture(t.file);
                // A missing image costs the material that one sampler; its other textures and
                // values are still set.
                if (texture == nullptr) continue;
                if (t.mipmapped) texture->generate_mipmaps();
                if (t.linear) texture->set_filter(true);
                m->set_texture(t.sampler, texture, t.unit);
            }
            if (row.flow_map) m->set_texture("flow_map", &FlowMap::texture(), kFlowMapUnit);
            if (row.reflections) m->set_int("reflections", kReflectionUnit);
            for (const FixedValue& v : row.values)
                if (v.name) set_value(*m, v);
        }
    // The first frame starts where the camera stands.
    if (camera && camera->transform) {
        // With previous and current values equal, anything that blends or compares the two sees no
        // camera movement on the first frame.
        Transform& t = *camera->transform;
        t.previous_position = t.position;
        t.previous_scale = t.scale;
        t.previous_rotation = t.rotation;
        t.previous_depth = t.depth;
    }
}

// Borrows the render state stack to build the view. The push keeps the caller's transform and
// colour intact, and the result is copied out before the pop discards it.
Matrix4 CombatShaders::camera_matrix(const Camera& on) {
    // The camera's view under an identity transform: its inverse takes a screen position back
    // into the world.
    RenderStateStack& stack = render_state_stack();
    stack.push();
    stack.transform() = Matrix4();
    stack.color_transform() = RenderColorTransform{};
    stack.multiply_transform(on.view_matrix());
    const Matrix4 full = stack.transform();
    stack.pop();
    return full.inverse();
}

// Works from right to left: the inverse view takes a screen position into the world, then the
// inverse ground matrix takes that onto the ground.
Matrix4 CombatShaders::flow_texture_transform(const Camera& on) {
    return multiply(from_rows(inverse_ground_matrix()), on.view_matrix().inverse());
}

void CombatShaders::prerender() {
    // A paused battle holds every clock.
    Scene* s = owning_scene();
    // A step of 0 freezes the timer, the eye weights and the glitch countdowns together. The
    // matrices are still sent, so the camera may move during a pause. A component without a scene
    // counts as not paused.
    const double step = s && s->paused ? 0.0 : scaled_dt();
    // Exponential easing that does not depend on the frame rate. A step of 0.15 gives b = 0.5, so
    // weights {1, 0, 0} with targets {0, 1, 0} become {0.5, 0.5, 0}; one step of 0.3 gives b =
    // 0.25, the same as two steps of 0.15.
    const double b = std::pow(2.0, -step / kEyeHalfLife);
    for (size_t i = 0; i < 3; ++i) eye_weights[i] = (1.0 - b) * eye_weight_targets[i] + b * eye_weights[i];
    Matrix4 camera_mat, flow;
    if (camera) {
        camera_mat = camera_matrix(*camera);
        flow = flow_texture_transform(*camera);
    }
    // With a multiplicity of 2, a step of 0.02 adds 0.01 here. The eye weights and glitch
    // countdowns use the undivided step.
    timer += step / update_multiplicity_;
    // The shaders get this clock as a float, and just below 65536 neighbouring floats are 1/256
    // apart; a larger limit would make the motion coarser. The remainder past the limit is
    // dropped.
    if (timer >= kTimerWrap) timer = 0.0;
    const auto t = static_cast<float>(timer);
    // Fetched by name each frame: another owner may have replaced nothing but the values.
    for (const char* name : {"water", "blood", "freezingwater"})
        if (Material* m = material(name, "water_flow.shader")) {
            m->set_float("timer", t);
            m->set_mat4("camera_mat", camera_mat.m);
            m->set_mat4("flow_texture_transform", flow.m);
        }
    // Each liquid runs at its own pace from the one timer. The wrap applies before the factor, so
    // lava's clock climbs to about 262144 and oil's to about 32768 before starting again.
    for (const auto& [name, factor] : {std::pair{"oil", 0.5f}, {"creep", 0.5f}, {"toxic", 1.0f}, {"lava", 4.0f}})
        if (Material* m = material(name, "water.shader")) {
            m->set_float("timer", t * factor);
            m->set_mat4("camera_mat", camera_mat.m);
        }
    if (Material* m = material("ice", "ice.shader")) m->set_mat4("camera_mat", camera_mat.m);
    if (Material* m = material("road", "textured_tile.shader")) m->set_mat4("camera_mat", camera_mat.m);
    for (const auto& [name, shader] : {std::pair{"godray", "godray_with_noise.shader"}, {"mist", "fog_with_noise.shader"}})
        if (Material* m = material(name, shader)) {
            m->set_float("timer", t);
            m->set_mat4("camera_mat", camera_mat.m);
        }
    // These get the screen-to-ground matrix, the same one as the flowing liquids, although the
    // uniform is called camera_to_world.
    for (const char* name : {"ground_lighting_mul", "ground_lighting_add"})
        if (Material* m = material(name, "ground_lighting.shader")) m->set_mat4("camera_to_world", flow.m);
    for (const char* name : {"meatpulse", "meatpulse_ground"})
        if (Material* m = material(name, "meatpulse.shader")) m->set_float("timer", t);
    if (Material* m = material("glitchvignette", "glitchvignette.shader")) {
        // Four independent counters that jump at random moments. A new wait lies between 0.02 and
        // 0.15 * (k + 1) seconds, so up to 0.15 for the first and 0.6 for the last. A counter
        // moves at most once per frame, however long the step was.
        for (size_t k = 0; k < 4; ++k) {
            glitch_countdowns[k] -= static_cast<float>(step);
            if (glitch_countdowns[k] < 0.0f) {
                const double u = random_unit(thread_visual_random);
                glitch_countdowns[k] = static_cast<float>(0.02 + u * (0.15 * double(k + 1) - 0.02));
                ++glitch_counters[k];
            }
            // Keeps the counters within 0 to 65534, which a float holds exactly.
            glitch_counters[k] %= 65535;
        }
        m->set_vec4f("timers", float(glitch_counters[0]), float(glitch_counters[1]), float(glitch_counters[2]),
                     float(glitch_counters[3]));
    }
    if (Material* m = material("shimmervignette", "shimmervignette.shader")) m->set_float("timer", t);
    if (Material* m = material("crazyeye", "crazyeyebackground.shader")) {
        m->set_float("timer", t);
        // Targets need not add up to 1, since the weights are scaled here: {0.5, 0.5, 1} is sent
        // as {0.25, 0.25, 0.5}.
        const double sum = eye_weights[0] + eye_weights[1] + eye_weights[2];
        // Weights that all decayed to 0 would divide by nothing: the first strip alone then.
        if (sum > 0.0)
            m->set_vec3("eye_weights", {eye_weights[0] / sum, eye_weights[1] / sum, eye_weights[2] / sum});
        else
            m->set_vec3("eye_weights", {1.0, 0.0, 0.0});
    }
    // The dissolving shadow material is the battle scene's (made at its set-up); its clock is ours.
    if (Material* m = material("shadow_occluded_spelldissolve", "shadow_occluded_spelldissolve.shader"))
        m->set_float("timer", t);
    // The hover highlight's clock is the battle scene's own (TacticsTest::prerender).
}

// Changes the targets alone; prerender then eases the weights toward them, so the strips
// cross-fade instead of switching at once.
void set_eye_weight_targets_of(Component& from, double first, double second, double third) {
    auto* shaders = from.FindSceneComponent<CombatShaders>();
    if (shaders == nullptr && from.director && from.director->shared_scene)
        shaders = static_cast<CombatShaders*>(from.director->shared_scene->first_of_type(CombatShaders::kTypeId));
    if (shaders) shaders->eye_weight_targets = {first, second, third};
}

}  // namespace brennic::battlefield
