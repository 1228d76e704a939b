/*
 * Gathers the battlefield's light sources into two grids with one value per board cell, a
 * multiplying and an adding one, and applies them to the ground and to sprites. A LightSource that
 * moves or is dirty flags Lighting in its late_update; Lighting's own late_update rebuilds both
 * grids, and prerender uploads them as lightmaps and copies them to ScreenDarkener.
 * ScreenDarkener's camera hooks then tint sprites packet by packet, and darken the screen during
 * some spells. God rays and AnimatedLightSourceHooks drive light sources from the colours of clips
 * in their art.
 */
#include "game/view/battlefield/Lighting.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/battlefield/SpellParticle.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterView.h"
#include "game/rules/passives/enemies/ScriptedCreatures.h"
#include "game/view/battlefield/CombatEffectArt.h"
#include "brennicswf/renderer/DisplayObject.h"
#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/util/ScriptBindings.h"
#include "rendering/Material.h"
#include "rendering/PostProcess.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::battlefield {

namespace {

// The lightmap is uploaded as RGBA 32-bit floats (the texture code of that format).
constexpr int32_t kFloatRgba = 5;
constexpr int32_t kLightmapUnit = 6;
// Layers whose sprites the lightmap lights: ground decals, debris and the isometric objects.
constexpr int32_t kLitLayers[] = {11, 13, 25};

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// Cells are stored row by row; the column comes from ground x and the row from ground z.
int cell_index(int column, int row) { return row * Lighting::kCells + column; }

bool inside(int column, int row) { return column >= 0 && row >= 0 && column < Lighting::kCells && row < Lighting::kCells; }

Lighting::Rgba to_rgba(const Color& c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

Lighting::Lighting() {
    ambient_cells.fill({0.0f, 0.0f, 0.0f, 1.0f});
    light_cells.fill({0.0f, 0.0f, 0.0f, 1.0f});
}

void Lighting::init(const RukObject& data) {
    // Only the address is kept, and start reads the god ray settings through it, so data has to
    // live until start has run.
    setup_data = &data;
    // One number serves all three channels, so the ambient set here is grey; when absent it is 1,
    // full light.
    const double a = data.child("ambient").get_number_or(1.0);
    ambient = {a, a, a};
    glow_strength = data.child("glow_strength").get_number_or(1.0) * 0.3;
    darkener = FindOrCreateSceneComponent<ScreenDarkener>();
    if (darkener) {
        // With this mode on, the darkener keeps its camera hooks installed at all times, not just
        // while a spell darkens the screen.
        darkener->lighting_mode = 1;
        darkener->ambient = ambient;
    }
    ambient_cells.fill({float(ambient.r), float(ambient.g), float(ambient.b), 1.0f});
    light_cells.fill({0.0f, 0.0f, 0.0f, 0.0f});
    make_ground_passes();
}

void Lighting::make_ground_passes() {
    Shell* shell = director ? director->context.shell : nullptr;
    Camera* camera = Camera::find_main(owning_scene());
    if (!shell || !camera) return;
    // The matrix below is worked out once and kept. Making the camera's previous transform equal
    // to its present one means that any blend of the two gives the present view.
    if (camera->transform) {
        camera->transform->previous_position = camera->transform->position;
        camera->transform->previous_scale = camera->transform->scale;
        camera->transform->previous_rotation = camera->transform->rotation;
    }
    // A pixel of the 1280 x 720 reference screen to the ground point seen there: the camera's
    // view backwards, then the isometric projection backwards.
    const Matrix4 screen_to_world = camera->view_matrix().inverse();
    // Undoes the 2:1 isometric projection. A ground step along x shows as (0.894, 0.447), which
    // this takes back to (1, 0); a step along z shows as (-0.894, 0.447) and goes back to (0, 1).
    Matrix4 unproject;
    const float ax = 0.8944272f, ay = 0.4472136f;
    unproject.m[0] = 0.5f / ax;
    unproject.m[1] = -0.5f / ax;
    unproject.m[4] = 0.5f / ay;
    unproject.m[5] = 0.5f / ay;
    const Matrix4 m = multiply(unproject, screen_to_world);
    std::copy(std::begin(m.m), std::end(m.m), camera_to_world.begin());

    material = shell->material("ground_lighting_mul", "ground_lighting.shader");
    adding_material = shell->material("ground_lighting_add", "ground_lighting.shader");
    const float offsetmax[2] = {0.0f, 256.0f};
    // Both passes use the same shader and the same ground mapping; they differ in the lightmap
    // they read and in how they blend over the picture.
    for (Material* mat : {material, adding_material}) {
        if (!mat) continue;
        mat->set_texture("lightmap", mat == material ? &multiplying_lightmap : &adding_lightmap, kLightmapUnit);
        mat->set_int("lightmap", kLightmapUnit);
        mat->set_mat4("camera_to_world", camera_to_world.data());
        mat->set_float("lightmap_padding", 1.0f);
        mat->set_uniform_bytes("offsetmax", offsetmax, sizeof offsetmax);
    }
    // This pass is added ahead of the adding one on the same layer, since multiplying after adding
    // would dim the added light as well.
    if (material)
        if (PostProcessEffect* e = camera->add_post_process(material, 9)) {
            e->needs_source = false;
            e->blend_mode = 3;
        }
    if (adding_material)
        if (PostProcessEffect* e = camera->add_post_process(adding_material, 9)) {
            e->needs_source = false;
            e->blend_mode = 11;
        }
}

void Lighting::start() {
    // Rays already in the scene are kept, and none are added to them.
    const bool rays_exist = FindSceneComponent<GodRay>() != nullptr;
    if (!rays_exist && setup_data) spawn_god_rays(*setup_data);
    // Taken here rather than in init, so a change to ambient made between the two becomes the
    // resting value.
    base = ambient;
}

// Each frame starts again from the resting ambient, so a change made during update lasts one frame
// unless it is made again.
void Lighting::early_update() { ambient = base; }

void Lighting::late_update() {
    if (blend_duration > 0.0) {
        // Blends ambient toward white over blend_duration seconds: at half way, 0.4 becomes 0.5 +
        // 0.4 * 0.5 = 0.7. The blend does not build on itself, because early_update has put the
        // base value back.
        blend_progress = clamp01(blend_progress + scaled_dt() / blend_duration);
        const double p = blend_progress;
        ambient = {p + ambient.r * (1 - p), p + ambient.g * (1 - p), p + ambient.b * (1 - p)};
    }
    // The grids are rebuilt only when a light has reported a change or ambient differs from the
    // last frame's. Lights alone would not reveal an ambient change, since it sits under all of
    // them.
    if (refresh_needed || ambient.r != last_applied.r || ambient.g != last_applied.g || ambient.b != last_applied.b) rebuild();
    last_applied = ambient;
    if (darkener) darkener->ambient = ambient;
}

void Lighting::rebuild() {
    // The grids start afresh because one light's share cannot be taken back out of the combined
    // values.
    ambient_cells.fill({float(ambient.r), float(ambient.g), float(ambient.b), 1.0f});
    light_cells.fill({0.0f, 0.0f, 0.0f, 0.0f});
    ComponentListRef<LightSource> lights = GetSceneComponents<LightSource>();
    for (uint32_t i = 0; i < lights.size(); ++i)
        if (lights[i] && !lights[i]->destroyed) accumulate(*lights[i]);
    refresh_needed = false;
    upload_needed = true;
}

void Lighting::accumulate(const LightSource& light) {
    const double half = light.size / 2.0;
    // A light's strength reaches 0 at half + 1 cells, so this many cells each way cover it.
    const int n = int(std::ceil(half + 1.0));
    const Vec3D p = light.transform ? light.transform->position : Vec3D{0, 0, 0};
    const int centre_c = int(std::floor(p.x + light.offset.x));
    const int centre_r = int(std::floor(p.z + light.offset.z));
    // A light that is not snapped can stand off the middle of its cell, so one more ring of cells
    // is visited.
    const int reach = light.snap_to_cell ? n : n + 1;
    for (int dr = -reach; dr <= reach; ++dr)
        for (int dc = -reach; dc <= reach; ++dc) {
            const int c = centre_c + dc, r = centre_r + dr;
            if (!inside(c, r)) continue;
            const double d = light.snap_to_cell ? std::sqrt(double(dc * dc + dr * dr))
                                                : std::hypot(p.x - (c + 0.5), p.z - (r + 0.5));
            // Full strength up to half the size, then a linear drop over one cell. A snapped light
            // of size 1 gives 1 in its own cell, 0.5 beside it, about 0.09 diagonally and 0 two
            // cells away.
            const double f = 1.0 - std::clamp(d - half, 0.0, 1.0);
            Rgba& m = ambient_cells[size_t(cell_index(c, r))];
            // Multiplying lights combine by their shortfall from 1: ambient 0.4 and light 0.5 give
            // 1 - 0.5 * 0.6 = 0.7. Values between 0 and 1 stay in that range, and the order of the
            // lights does not matter.
            m.r = float(1.0 - (1.0 - light.multiply.r * f) * (1.0 - m.r));
            m.g = float(1.0 - (1.0 - light.multiply.g * f) * (1.0 - m.g));
            m.b = float(1.0 - (1.0 - light.multiply.b * f) * (1.0 - m.b));
            m.a = 1.0f;
            Rgba& a = light_cells[size_t(cell_index(c, r))];
            // Added colour is a plain sum and may pass 1; fill_texels scales it back.
            a.r = float(a.r + light.add.r * f);
            a.g = float(a.g + light.add.g * f);
            a.b = float(a.b + light.add.b * f);
            // The glow combines by shortfall too: with glow_strength 0.3, one full light gives 0.3
            // and two give 0.51.
            a.a = float(1.0 - (1.0 - std::min(light.add.a * f * glow_strength, 1.0)) * (1.0 - a.a));
        }
}

void Lighting::fill_texels(std::array<Rgba, kTexels * kTexels>& multiply, std::array<Rgba, kTexels * kTexels>& add) {
    // Texels that no board cell overwrites keep the ambient, so filtering at the board's edge
    // blends toward it.
    multiply.fill({float(clamp01(ambient.r)), float(clamp01(ambient.g)), float(clamp01(ambient.b)), 1.0f});
    add.fill({0.0f, 0.0f, 0.0f, 0.0f});
    for (int r = 0; r < kCells; ++r)
        for (int c = 0; c < kCells; ++c) {
            const size_t cell = size_t(cell_index(c, r));
            // Board cells start at texel (1, 1), matching the lightmap_padding of 1 given to the
            // shader.
            const size_t texel = size_t((r + 1) * kTexels + c + 1);
            multiply[texel] = ambient_cells[cell];
            Rgba light = light_cells[cell];
            // Added light brighter than white keeps its hue: the strongest channel becomes 1.
            const float top = std::max({light.r, light.g, light.b});
            // A sum of (2, 1, 0.5) becomes (1, 0.5, 0.25). Alpha is left alone because it holds
            // the glow, not a colour.
            if (top > 1.0f) {
                light.r /= top;
                light.g /= top;
                light.b /= top;
            }
            add[texel] = light;
            if (darkener) {
                darkener->sprite_multiply[cell] = ambient_cells[cell];
                darkener->sprite_add[cell] = light;
            }
        }
}

void Lighting::prerender() {
    // Several changes in a frame cost one upload, and a frame without changes costs none.
    if (!upload_needed) return;
    upload_needed = false;
    std::array<Rgba, kTexels * kTexels> multiply{}, add{};
    fill_texels(multiply, add);
    // Headless scenes (tests, tools) have no GL to upload to; the sprite grids are filled anyway.
    if (!director || !director->context.shell) return;
    for (auto [texture, data] : {std::pair{&multiplying_lightmap, &multiply}, std::pair{&adding_lightmap, &add}}) {
        texture->upload(kTexels, kTexels, data->data(), kFloatRgba);
        texture->set_filter(true);
    }
}

GodRayPlan plan_god_rays(const RukObject& data, Random& random) {
    GodRayPlan plan;
    const RukObject& big = data.child("bigrays");
    const RukObject& small = data.child("smallrays");
    // A number, or a whole number drawn from [a, b] (inclusive); absent counts as 0.
    const auto count_of = [&](const RukObject& o) {
        if (o.type == RukObject::Type::Array && o.child_count() >= 2)
            return random_int_inclusive(o.item(0).get_int_or(0), o.item(1).get_int_or(0), random);
        return o.get_int_or(0);
    };
    // A negative count is taken as 0. The big count is drawn before the small one and both before
    // the cells, so reordering these lines would change the plan a given random state yields.
    plan.big = std::max(0, count_of(big));
    plan.small = std::max(0, count_of(small));
    plan.big_clip = data.child("bigray_clip").get_string_or("GodRay");
    plan.small_clip = data.child("smallray_clip").get_string_or("GodRaySmall");
    // Rejections are counted over the whole plan, not per ray. Without the limit, a count too high
    // for the spacing would keep the loop running for ever.
    int rejections = 0;
    while (int(plan.cells.size()) < plan.big + plan.small) {
        const iVec2D candidate{int(std::floor(10.0 * random_unit(random))), int(std::floor(10.0 * random_unit(random)))};
        // Cells must be at least 3 steps apart, counted along rows and columns: (4, 4) and (5, 5)
        // are 2 apart and clash, while (4, 4) and (6, 5) are 3 apart and do not.
        const bool crowded = std::any_of(plan.cells.begin(), plan.cells.end(), [&](iVec2D c) {
            return std::abs(c.x - candidate.x) + std::abs(c.y - candidate.y) < 3;
        });
        // A crowded board takes every candidate once the rejections run out.
        if (crowded && rejections < 1000) {
            ++rejections;
            continue;
        }
        plan.cells.push_back(candidate);
    }
    // The list is handed out from its end: big rays first, then the small ones.
    std::reverse(plan.cells.begin(), plan.cells.end());
    return plan;
}

void Lighting::spawn_god_rays(const RukObject& data) {
    const GodRayPlan plan = plan_god_rays(data, thread_visual_random);
    Scene* s = owning_scene();
    if (!s) return;
    for (size_t i = 0; i < plan.cells.size(); ++i) {
        // Big rays come first in the plan; kind 2 or 1 also becomes the base size of the ray's
        // light. The added 0.5 moves the ray from the cell's corner to its middle.
        const bool is_big = int(i) < plan.big;
        GodRay* ray = s->AddComponent<GodRay>(s->create_entity());
        if (ray) ray->init({plan.cells[i].x + 0.5, plan.cells[i].y + 0.5}, is_big ? 2 : 1, is_big ? plan.big_clip : plan.small_clip);
    }
}

void LightSource::init() { init(1, Color(1, 1, 1, 1), Color(0, 0, 0, 0)); }

void LightSource::init(int32_t light_size) { init(light_size, Color(1, 1, 1, 1), Color(0, 0, 0, 0)); }

void LightSource::init(int32_t light_size, Color m, Color a) {
    transform = GetOrAddComponent<Transform>();
    Lighting* l = FindSceneComponent<Lighting>();
    // A scene without Lighting gets one set up from a null object, whose ambient reads as 1.
    // Looking first tells a new Lighting, which needs init, from one that has had it.
    if (!l) {
        l = FindOrCreateSceneComponent<Lighting>();
        if (l) l->init(RukObject::shared_null);
    }
    lighting = PooledHandle<Lighting>(l);
    size = light_size;
    multiply = to_rgba(m);
    add = to_rgba(a);
    // Makes the first late_update report the light even if it stands at the origin and has not
    // moved.
    dirty = 1;
}

void LightSource::mark_dirty() {
    // The flag stays set until a rebuild, so a light reporting after Lighting has run in this
    // frame is taken up in the next. If Lighting is gone, nothing happens.
    if (Lighting* l = lighting.get()) l->refresh_needed = true;
}

namespace {

// A wisp's light says whether its dodge of the turn is still to come: while it is, the light is
// as the wisp came; once spent, half as wide and dimmer. A one-off playing keeps the light as it
// is, so the change comes when the dodge or the hit has been seen.
void show_wisp_dodge(LightSource& light) {
    if (!light.entity) return;
    passives::WispDodge* wisp = nullptr;
    for (Component* c : light.entity->components)
        if (c && !c->destroyed && c->has_type(class_id::WispDodge) && !static_cast<Passive*>(c)->removed) {
            wisp = static_cast<passives::WispDodge*>(c);
            break;
        }
    Character* owner = wisp ? wisp->owner : nullptr;
    if (!owner) return;
    std::array<float, 4>& colour = wisp->saved_light_colour();
    // A negative saved size means that nothing is saved yet. The light's first look is stored
    // once, so later halving starts from the original and not from an already halved value.
    if (wisp->saved_light_size() < 0.0) {
        wisp->saved_light_size() = light.size;
        colour = {light.multiply.r, light.multiply.g, light.multiply.b, light.multiply.a};
    }
    if (owner->director && character_view(*owner->director).animating(*owner)) return;
    const bool ready = wisp->stacks > 0;
    // A light that came with size 4 shrinks to 2 once the stacks are spent, and goes back to 4 if
    // they return.
    const double size = ready ? wisp->saved_light_size() : wisp->saved_light_size() * 0.5;
    if (light.size != size) {
        light.size = size;
        light.dirty = 1;
    }
    light.multiply = ready ? Lighting::Rgba{colour[0], colour[1], colour[2], colour[3]}
                           : Lighting::Rgba{colour[0] * 0.7f, colour[1] * 0.7f, colour[2] * 0.7f, 1.0f};
}

}  // namespace

void LightSource::late_update() {
    // Runs first because it can set dirty, which is then acted on in this same call.
    show_wisp_dodge(*this);
    const Vec3D p = transform ? transform->position : Vec3D{0, 0, 0};
    // The comparison is with the last reported position, not the last frame's, so slow drift adds
    // up: 0.0004 a frame is reported on the third frame. Other changes to a light need dirty set.
    const bool moved = std::abs(p.x - last_position.x) >= 0.001 || std::abs(p.y - last_position.y) >= 0.001 ||
                       std::abs(p.z - last_position.z) >= 0.001;
    if (moved || dirty) {
        mark_dirty();
        last_position = p;
        dirty = 0;
    }
}

void GodRay::init(Vec2D cell_centre, int32_t ray_kind, const std::string& clip) {
    transform = GetOrAddComponent<Transform>();
    if (transform) {
        // The second coordinate of the cell is ground z; the ray stands at height 0.
        transform->position = {cell_centre.x, 0.0, cell_centre.y};
        transform->previous_position = transform->position;
    }
    kind = ray_kind;
    renderer = AddComponent<RendererIso>();
    if (renderer) {
        renderer->init(clip);
        renderer->tag |= 1;  // the ray is the light; it is not lit itself
        renderer->depth_offset = ray_kind == 1 ? Vec3D{-0.5, -0.5, -0.5} : Vec3D{-1, -1, -1};
        if (Shell* shell = director ? director->context.shell : nullptr)
            renderer->material = shell->material("godray", "godray_with_noise.shader");
    }
    light = AddComponent<LightSource>();
    if (light) light->init(ray_kind);
    if (swf::MovieClip* mc = renderer ? renderer->get_movieclip() : nullptr) {
        // The art's script can call this to name the child clip whose colour drives the light. The
        // function holds a handle, not a pointer, so a call after the ray has gone does nothing.
        const PooledHandle<GodRay> self(this);
        mc->ensureBindings().bind_function("SetLightFlickerDriver", [self](std::string name, double divisor) {
            if (GodRay* ray = self.get()) {
                ray->driver_clip = std::move(name);
                ray->driver_divisor = divisor;
            }
        });
    }
}

void AnimatedLightSourceHooks::init() {
    auto* r = static_cast<Renderer*>(GetComponent<Renderer>());
    renderer = r;
    // Without a renderer there is no art to call the hook, so the component removes itself.
    if (!r) {
        destroy();
        return;
    }
    swf::MovieClip* root = r->get_movieclip();
    if (!root) return;
    const PooledHandle<AnimatedLightSourceHooks> self(this);
    root->ensureBindings().bind_function("SetLightSource", [self](swf::MovieClip* clip, bool unlit) {
        if (AnimatedLightSourceHooks* h = self.get()) h->set_light_source(clip, unlit);
    });
}

void AnimatedLightSourceHooks::set_light_source(swf::DisplayObject* clip, bool unlit) {
    if (!clip) return;
    // The id is kept instead of the pointer because the clip can leave the art; update looks it up
    // again each time.
    clip_id = clip->instance_id;
    if (unlit && renderer) renderer->tag |= 1;
    // Made with its plain set-up.
    if (!light) light = AddComponent<LightSource>();
    // Called at once so the new light takes the clip's colour and size without waiting for the
    // next update.
    update();
}

void AnimatedLightSourceHooks::update() {
    if (!light || clip_id < 0) return;
    auto* r = static_cast<Renderer*>(renderer);
    swf::DisplayObjectContainer* root = r ? r->get_container() : nullptr;
    swf::DisplayObject* clip = root ? root->findChildById(clip_id) : nullptr;
    // When the clip has left the art, its light turns black, which leaves the cells at 1 - 1 * (1
    // - m) = m, as if no light were there. Forgetting the id stops further work until the art
    // calls SetLightSource again.
    if (!clip) {
        clip_id = -1;
        light->multiply = {0, 0, 0, 1};
        light->dirty = 1;
        return;
    }
    const auto& ct = clip->color_transform;
    // Multiplier plus offset is the colour that a white pixel of the clip would come out with.
    const Lighting::Rgba colour{ct.mult[0] + ct.add[0], ct.mult[1] + ct.add[1], ct.mult[2] + ct.add[2], 1.0f};
    const swf::Matrix3x2& m = clip->matrix;
    const double determinant = double(m.a) * m.d - double(m.b) * m.c;
    const double size = std::hypot(double(m.a), double(m.b)) * (determinant < 0.0 ? -1.0 : 1.0);
    const Lighting::Rgba& was = light->multiply;
    // This has to be worked out before the assignments below, since was refers to light->multiply
    // itself. An unchanged clip then causes no rebuild.
    const bool changed = was.r != colour.r || was.g != colour.g || was.b != colour.b || light->size != size ||
                         light->offset.x != offset.x || light->offset.y != offset.y || light->offset.z != offset.z;
    light->multiply = colour;
    light->size = size;
    light->offset = offset;
    if (changed) light->dirty = 1;
}

void GodRay::apply_driver(Lighting::Rgba colour, double e) {
    driver = colour;
    if (!light) return;
    // Brightness beyond 1 widens the light, as the colour below is clamped. For kind 2, e 1 and
    // colour (1.6, 1.3, 1) the size is 2 + (0.6 + 0.3 + 0) / 3 = 2.3.
    light->size = kind + (std::max(0.0, colour.r * e - 1) + std::max(0.0, colour.g * e - 1) + std::max(0.0, colour.b * e - 1)) / 3.0;
    light->multiply = {float(clamp01(tint.r * colour.r * e)), float(clamp01(tint.g * colour.g * e)),
                       float(clamp01(tint.b * colour.b * e)), 1.0f};
    light->dirty = 1;
}

void GodRay::update() {
    // Until the art names a driver clip, the light stays as init made it.
    if (driver_clip.empty()) return;
    Lighting::Rgba colour = driver;
    // A missing driver clip leaves the light as it was.
    if (swf::DisplayObject* child = renderer ? renderer->find_child(driver_clip) : nullptr) {
        const auto& ct = child->color_transform;
        // A divisor of 0 counts as 1.
        const double div = driver_divisor != 0.0 ? driver_divisor : 1.0;
        colour = {float((ct.mult[0] + ct.add[0]) / div), float((ct.mult[1] + ct.add[1]) / div),
                  float((ct.mult[2] + ct.add[2]) / div), float((ct.mult[3] + ct.add[3]) / div)};
    }
    const double e = brightness;
    // driver_seen forces the first application even when the clip's colour equals the initial
    // driver value.
    if (!driver_seen || colour.r != driver.r || colour.g != driver.g || colour.b != driver.b || colour.a != driver.a ||
        e != last_brightness) {
        driver_seen = true;
        apply_driver(colour, e);
    }
    last_brightness = e;
    if (renderer) renderer->alpha = e;
}

void ScreenDarkener::init() {}

void ScreenDarkener::start() {
    main_camera = Camera::find_main(owning_scene());
    sprite_multiply.fill({float(ambient.r), float(ambient.g), float(ambient.b), 1.0f});
    sprite_add.fill({0.0f, 0.0f, 0.0f, 0.0f});
}

void ScreenDarkener::exclude(RendererIso* renderer) {
    for (const PooledHandle<Component>& h : excluded)
        if (h.get() == renderer) return;
    excluded.emplace_back(renderer);
}

bool ScreenDarkener::is_excluded(const Component* renderer) const {
    return std::any_of(excluded.begin(), excluded.end(), [&](const PooledHandle<Component>& h) { return h.get() == renderer; });
}

namespace {

// The four cells around a ground point blended by its place between their centres; cells off
// the board count as `outside`.
Lighting::Rgba bilinear(const std::array<Lighting::Rgba, Lighting::kCells * Lighting::kCells>& grid, Lighting::Rgba outside,
                        Vec3D p) {
    // Cell values belong to cell centres, hence the half. At x = 3.75, u is 3.25: cell 3 counts
    // for 75% and cell 4 for 25%. At x = 0.25, i is -1 and a quarter comes from outside.
    const double u = p.x - 0.5, v = p.z - 0.5;
    const int i = int(std::floor(u)), j = int(std::floor(v));
    const double fu = u - i, fv = v - j;
    const auto at = [&](int c, int r) { return inside(c, r) ? grid[size_t(cell_index(c, r))] : outside; };
    const Lighting::Rgba a = at(i, j), b = at(i + 1, j), c = at(i, j + 1), d = at(i + 1, j + 1);
    const auto mix = [&](float x00, float x10, float x01, float x11) {
        return float((x00 * (1 - fu) + x10 * fu) * (1 - fv) + (x01 * (1 - fu) + x11 * fu) * fv);
    };
    return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b), mix(a.a, b.a, c.a, d.a)};
}

}  // namespace

Lighting::Rgba ScreenDarkener::sample_light(Vec3D p) const {
    return bilinear(sprite_multiply, {float(ambient.r), float(ambient.g), float(ambient.b), 1.0f}, p);
}

// Outside the board there is no added light, so the glow dies away across the edge, while the
// multiplying light goes over to ambient.
Lighting::Rgba ScreenDarkener::sample_add(Vec3D p) const { return bilinear(sprite_add, {0, 0, 0, 0}, p); }

RenderColorTransform ScreenDarkener::sprite_lighting(Vec3D p) const {
    const Lighting::Rgba l = sample_light(p);
    const Lighting::Rgba g = sample_add(p);
    // Multiplied by the cell's light, then blended toward the added light by its glow.
    RenderColorTransform t;
    // With light 0.5, glow 0.3 and added red 1, the multiplier is 0.35 and the offset 0.3, so a
    // full red channel comes out at 0.65.
    const float keep = 1.0f - g.a;
    t.mult[0] = l.r * keep;
    t.mult[1] = l.g * keep;
    t.mult[2] = l.b * keep;
    t.mult[3] = 1.0f;
    t.add[0] = g.a * g.r;
    t.add[1] = g.a * g.g;
    t.add[2] = g.a * g.b;
    t.add[3] = 0.0f;
    return t;
}

bool ScreenDarkener::lights_packet(int32_t layer, int32_t flags) {
    // Bit 1 of the tag marks a sprite that is not to be lit; god rays set it, and so do animated
    // light sources asked to be unlit.
    if (flags & 1) return false;
    return std::find(std::begin(kLitLayers), std::end(kLitLayers), layer) != std::end(kLitLayers);
}

void ScreenDarkener::update() {
    const double dt = scaled_dt();
    // A darkening spell keeps the screen dark for as long as it lives, and a moment after.
    {
        ComponentListRef<SpellParticle> spells = GetSceneComponents<SpellParticle>();
        for (uint32_t i = 0; i < spells.size(); ++i)
            if (const SpellParticle* s = spells[i]; s && s->is_live() && s->darken_screen) {
                hold = kSpellDarkeningHold;
                break;
            }
    }
    // Darkness comes in at 4 per second, from none to full in a quarter of a second, and leaves at
    // 1 per second.
    if (hold > 0.0) {
        hold -= dt;
        intensity += 4.0 * dt;
    } else {
        intensity -= dt;
    }
    if (intensity <= 0.0) {
        intensity = 0.0;
        if (shadow_camera) {
            shadow_camera->packet_filter = nullptr;
            shadow_camera->packet_observer = nullptr;
        }
        include_shadows = 0;
        // The list is cleared as a darkening ends. Exclusions made while the screen is still
        // bright are kept for the one about to start.
        if (active) excluded.clear();
        active = 0;
    } else {
        intensity = std::min(intensity, 1.0);
        // Sprites darken by at most 0.8, so a fifth of their colour is left. The alpha of
        // transform_b and transform_c follows the full intensity and does reach 0.
        const float m = float(std::min(intensity, 0.8));
        const float k[3] = {0.0f, 0.0f, 0.0f};
        transform_a = {};
        transform_b = {};
        transform_c = {};
        for (int i = 0; i < 3; ++i) {
            transform_a.mult[i] = 1.0f - m;
            transform_a.add[i] = m * k[i];
            transform_b.mult[i] = 1.0f - m;
            transform_b.add[i] = m * k[i];
        }
        transform_b.mult[3] = float(1.0 - intensity);
        transform_c.mult[3] = float(1.0 - intensity);
        hold -= dt;
        if (include_shadows && shadow_camera) {
            shadow_camera->packet_filter = [this](RenderPacket* p, int) {
                // Pushed for each packet, since the observer pops once after it. A packet refused
                // below is popped on the spot to keep the stack level.
                render_state_stack().push();
                if (p && is_excluded(p->drawable)) return true;
                if (intensity >= 1.0) {
                    render_state_stack().pop();
                    return false;
                }
                render_state_stack().concat_color_transform(transform_c);
                return true;
            };
            shadow_camera->packet_observer = [](RenderPacket*, int) { render_state_stack().pop(); };
        }
        active = 1;
    }
    // Comes after active and the transforms are settled, because the choice of hooks depends on
    // active.
    install_camera_hooks();
    excluded.erase(std::remove_if(excluded.begin(), excluded.end(), [](const PooledHandle<Component>& h) { return !h.valid(); }),
                   excluded.end());
}

void ScreenDarkener::install_camera_hooks() {
    if (!main_camera) return;
    const auto darken = [this](RenderPacket* p, int layer) {
        // Excluded packets and those with bit 2 of the tag get no darkening but still get the
        // push, because the observer's pop does not tell them apart.
        render_state_stack().push();
        if (p && !is_excluded(p->drawable) && !(p->tag & 2))
            render_state_stack().concat_color_transform(layer == 35 ? transform_b : transform_a);
        return true;
    };
    if (lighting_mode) {
        main_camera->packet_filter = [this, darken](RenderPacket* p, int layer) {
            // While active there are two pushes, one for the darkening and one for the light, and
            // the observer below pops as many. Every path through this filter has to keep that
            // count.
            if (active) darken(p, layer);
            render_state_stack().push();
            if (!p || !lights_packet(layer, p->tag)) return true;
            const Vec3D at = p->transform ? p->transform->position : Vec3D{-1000, 0, -1000};
            // A packet without a transform has no ground point to sample and is drawn unlit.
            if (p->transform)
                render_state_stack().concat_color_transform(sprite_lighting(at));
            return true;
        };
        main_camera->packet_observer = [this](RenderPacket*, int) {
            render_state_stack().pop();
            if (active) render_state_stack().pop();
        };
    } else if (active) {
        main_camera->packet_filter = darken;
        main_camera->packet_observer = [](RenderPacket*, int) { render_state_stack().pop(); };
    } else {
        main_camera->packet_filter = nullptr;
        main_camera->packet_observer = nullptr;
    }
}

}  // namespace brennic::battlefield
