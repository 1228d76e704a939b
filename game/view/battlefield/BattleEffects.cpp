/*
 * Drives the short-lived effects of a battle, mostly by changing state that other code reads and
 * giving it back later. The shake moves the cameras between prerender and postrender, the blackout
 * hides its scene until a timer or the component ends, and the hit pause writes a time scale
 * through a pointer. Shadows and the flow map are brought up to date in prerender, from the
 * owner's art and from the water tiles. Splatters register with one tracker per scene, which
 * removes the oldest when a list is full.
 */
#include "game/view/battlefield/BattleEffects.h"

#include <algorithm>
#include <cmath>

#include "brennicswf/renderer/DisplayObject.h"
#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "engine/ComponentSystem/ComponentClassTable.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/CoreComponents/Audio/AudioCore.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"

#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/ViewGeometry.h"
#include "game/view/menus/ProgramServices.h"
#include "util/diagnostics/Logger.h"
#include "util/core/Random.h"

namespace brennic::battlefield {

namespace {

constexpr double kIsoX = double(iso_matrix()[0][0]);
constexpr double kIsoY = double(iso_matrix()[0][1]);
constexpr int32_t kShadowLayer = 10;

}  // namespace

// With u and v as the unscaled screen axes, u is ground x minus z and v is x plus z. Ground (3, 1)
// gives u = 2 and v = 4, and back again (2 + 4) / 2 = 3 and (4 - 2) / 2 = 1. The result's y is the
// world's z.
Vec2D battlefield_ground_from_screen(Vec2D s) {
    const double u = s.x / kIsoX, v = s.y / kIsoY;
    return {(u + v) / 2.0, (v - u) / 2.0};
}

// --- Screen shake.

void ScreenShake::init(bool intro) {
    main_camera = Camera::find_main(owning_scene());
    // The overlay camera draws layers 37 to 48 but not 41; the battle scene makes it.
    second_camera = nullptr;
    if (Scene* s = owning_scene())
        if (ComponentTypeList* cameras = s->type_list(Camera::kTypeId))
            for (Component* c : *cameras) {
                // The overlay camera is known by its layer mask alone: 41 off, the rest from 37 up
                // on, 0 to 36 off. If several cameras match, the last in the list is kept.
                auto* cam = static_cast<Camera*>(c);
                // Layers past the render core's last (48 of a 48-layer core) are not asked.
                if (cam == main_camera || cam->layer_mask.size() <= 41) continue;
                const int last = std::min(48, int(cam->layer_mask.size()) - 1);
                bool overlay = !cam->layer_mask[41];
                for (int l = 37; l <= last && overlay; ++l) overlay = l == 41 || cam->layer_mask[size_t(l)];
                for (int l = 0; l < 37 && overlay; ++l) overlay = !cam->layer_mask[size_t(l)];
                if (overlay) second_camera = cam;
            }
    // The intro kick runs while this clock is below 1, so starting at 1 skips it.
    intro_time = intro ? 0.0 : 1.0;
}

ScreenShake* ScreenShake::of_scene(Component& in) {
    if (ScreenShake* s = in.FindSceneComponent<ScreenShake>()) return s;
    Scene* scene = in.entity ? in.entity->scene : nullptr;
    if (!scene || scene->shutting_down) return nullptr;
    auto* shake = scene->AddComponent<ScreenShake>(scene->create_entity());
    if (shake) shake->init(false);
    return shake;
}

RealityScrambler* RealityScrambler::find_or_make(Component& in) {
    if (RealityScrambler* r = in.FindSceneComponent<RealityScrambler>()) return r;
    Director* d = in.director;
    if (d && d->shared_scene)
        if (auto* r = static_cast<RealityScrambler*>(d->shared_scene->first_of_type(kTypeId)); r && r->is_live()) return r;
    Scene* scene = in.entity ? in.entity->scene : nullptr;
    if (!scene || scene->shutting_down) return nullptr;
    auto* made = scene->AddComponent<RealityScrambler>(scene->create_entity());
    // The colour is read here, before black_out can turn it black; restore hands back this value
    // however often the moment is started over.
    if (made) {
        const menus::ProgramServices* program = d ? menus::program_services(*d) : nullptr;
        if (program) made->saved_clear_colour = program->clear_colour();
    }
    return made;
}

namespace {

AudioCore* first_live_audio(Director& d) {
    for (Scene* s : d.scenes)
        if (s && !s->shutting_down)
            if (auto* a = static_cast<AudioCore*>(s->first_of_type(AudioCore::kTypeId)); a && a->is_live()) return a;
    return nullptr;
}

}  // namespace

void RealityScrambler::black_out(double seconds) {
    // Sets the timer rather than adding to it, so a second call during the moment restarts the
    // count.
    timer = seconds;
    dark_ = true;
    if (entity && entity->scene) entity->scene->render_hidden = true;
    if (!director) return;
    // Ducked, not muted: what plays goes on unheard, and a core muted by its owner (automatic
    // play) stays muted after the blackout.
    if (AudioCore* audio = first_live_audio(*director)) audio->duck_all = 1.0;
    if (menus::ProgramServices* program = menus::program_services(*director)) program->set_clear_colour({0.0f, 0.0f, 0.0f, 1.0f});
}

void RealityScrambler::update() {
    if (timer <= 0.0) return;
    const double dt = director ? director->dt : 1.0 / 60.0;
    // Runs on the time scales of both the entity and the component, so slowing either one
    // lengthens the blackout.
    timer -= dt * (entity ? entity->time_scale : 1.0) * time_scale;
    if (timer <= 0.0) restore();
}

// A component that goes in mid-blackout would otherwise leave the scene hidden, the sound ducked
// and the frame black.
void RealityScrambler::end() { restore(); }

void RealityScrambler::restore() {
    // The timer and end() can both arrive here; the flag makes the second call do nothing, so it
    // can't overwrite a clear colour set since.
    if (!dark_) return;
    dark_ = false;
    if (entity && entity->scene) entity->scene->render_hidden = false;
    if (!director) return;
    if (AudioCore* audio = first_live_audio(*director)) audio->duck_all = 0.0;
    if (menus::ProgramServices* program = menus::program_services(*director)) program->set_clear_colour(saved_clear_colour);
}

// Overlapping requests merge by maximum instead of adding up. With 0.2 s left of a 0.5 s shake, a
// request for 0.3 s sets remaining to 0.3 and keeps duration at 0.5, so the shake goes on at 0.3 /
// 0.5 = 0.6 of the amplitude.
void ScreenShake::request(double time, double intensity) {
    remaining = std::max(remaining, time);
    amplitude = std::max(amplitude, intensity);
    duration = std::max(duration, remaining);
}

void ScreenShake::set_kick_source(RendererIso* renderer, int32_t clip_id) {
    pan_source = PooledHandle<Component>(renderer);
    pan_clip_id = clip_id;
}

void ScreenShake::late_update() {
    const double dt = scaled_dt();
    // Last update's values are kept because prerender shifts the camera's previous position by
    // them and its current position by the new ones.
    previous_offset = offset;
    previous_kick = kick;
    if (remaining > 0.0) {
        const double f = std::clamp(duration > 0.0 ? remaining / duration : 0.0, 0.0, 1.0);
        const Vec2D d = random_in_disc(thread_visual_random);
        offset = {d.x * f * amplitude, d.y * f * amplitude};
    } else {
        // Cleared so that the next request fades over its own length, not over that of an older,
        // longer shake.
        duration = 0.0;
        offset = {0.0, 0.0};
    }
    remaining -= dt;
    intro_time += dt;
    // Falls off with the square of the time left: 150 at the start, 37.5 after half a second.
    if (intro_time < 1.0) kick = (1.0 - intro_time) * (1.0 - intro_time) * 150.0;
    // Comes after the intro so that a living clip has the last word on the kick. Once the clip
    // can't be found the id goes back to -1 and the search stops.
    if (pan_clip_id >= 0) {
        auto* r = static_cast<RendererIso*>(pan_source.get());
        swf::DisplayObject* clip = nullptr;
        if (r)
            if (swf::DisplayObjectContainer* root = r->get_container()) clip = root->findChildById(pan_clip_id);
        if (clip)
            kick = -clip->matrix.ty;
        else
            pan_clip_id = -1;
    }
}

// Shifts the cameras for drawing only; postrender must follow to put the saved positions back, or
// the shifts would pile up frame after frame.
void ScreenShake::prerender() {
    saved_ = false;
    if (!main_camera || !main_camera->transform) return;
    Transform* m = main_camera->transform;
    saved_main_position = m->position;
    saved_main_previous = m->previous_position;
    // Dividing by the zoom keeps the shake the same size on screen: an offset of 6 at zoom 2 moves
    // the camera by 3. A zoom of 0 counts as 1.
    const double z = main_camera->zoom() != 0.0 ? main_camera->zoom() : 1.0;
    m->position.x += offset.x / z;
    m->position.y += offset.y / z + kick / z;
    m->previous_position.x += previous_offset.x / z;
    m->previous_position.y += previous_offset.y / z + previous_kick / z;
    if (second_camera && second_camera->transform) {
        Transform* s = second_camera->transform;
        saved_second_position = s->position;
        saved_second_previous = s->previous_position;
        // The overlay moves half as far, with y reversed, and takes no kick and no zoom.
        s->position.x += 0.5 * offset.x;
        s->position.y -= 0.5 * offset.y;
        s->previous_position.x += 0.5 * previous_offset.x;
        s->previous_position.y -= 0.5 * previous_offset.y;
    }
    saved_ = true;
}

void ScreenShake::postrender() {
    // Nothing was saved if prerender found no main camera, so there is nothing to put back.
    if (!saved_) return;
    main_camera->transform->position = saved_main_position;
    main_camera->transform->previous_position = saved_main_previous;
    if (second_camera && second_camera->transform) {
        second_camera->transform->position = saved_second_position;
        second_camera->transform->previous_position = saved_second_previous;
    }
    saved_ = false;
}

// --- Hit pause.

void HitPause::init() {
    if (director == nullptr)
        return;
    double* shell_scale = director->context.shell ? director->context.shell->time_scale() : nullptr;
    app_time_scale = shell_scale ? shell_scale : &director->context.frame_time_scale;
}

void HitPause::hit() {
    // The delay starts only with a fresh pause. A hit during one refills the time to kPause
    // without a new stretch at full speed.
    if (remaining <= 0.0) delay = kDelay;
    remaining = kPause;
    pause_time_scale = kSlow;
}

void HitPause::unlocked_update() {
    // Tries again while there is no target, for a component whose init ran without a director.
    if (!app_time_scale) init();
    const double dt = scaled_dt();
    const double scale = remaining > 0.0 && delay <= 0.0 ? time_scale * pause_time_scale : time_scale;
    if (app_time_scale) *app_time_scale = scale;
    // Divided by the scale just written: at 0.1, a dt of 0.002 takes 0.02 off the pause. A scale
    // of 0 or less divides by 1 instead.
    if (delay <= 0.0) remaining -= dt / (scale > 0.0 ? scale : 1.0);
    delay -= dt;
}

void HitPause::end() {
    remaining = -1.0;
    pause_time_scale = 1.0;
    // The target outlives this component, so a pause cut short must not leave it slowed.
    if (app_time_scale) *app_time_scale = 1.0;
}

// --- Shadows.

void Shadow::init(const std::string& clip) {
    // The owner's transform and renderer are looked up before the shadow's own are added to the
    // same entity, so these lookups can't return the shadow's.
    owner_transform = GetComponent<Transform>();
    if (!owner_transform) Logger::raise_error("Added a shadow to an object that doesn't yet exist (" __FILE__ ")");
    owner_renderer = GetComponent<RendererIso>();
    shadow_transform = owning_scene()->AddComponent<Transform>(entity);
    // A headless scene (tests, tools) has no movies to draw the shadow from.
    if (!director || !director->context.shell) return;
    shadow_renderer = owning_scene()->AddComponent<RendererIso>(entity, clip);
    if (shadow_renderer) {
        shadow_renderer->set_layer(kShadowLayer);
        // Points the renderer at the second transform, which lies on the ground, instead of the
        // owner's.
        shadow_renderer->transform = shadow_transform;
    }
}

void Shadow::start() {
    if (shadow_transform && owner_transform) {
        shadow_transform->position = {owner_transform->position.x, 0.0, owner_transform->position.z};
        // With both positions equal the shadow doesn't slide in from the origin on its first
        // frame.
        shadow_transform->previous_position = shadow_transform->position;
    }
    // Kept because prerender writes over the owner's depth offset and has to start from the
    // original value.
    if (owner_renderer) base_depth_offset = owner_renderer->depth_offset;
}

Shadow::Placement Shadow::place_from_child(const float m[6], Vec2D r0, Vec2D r1, double clip_scale, double pixels_per_unit) {
    const double a = m[0], b = m[1], c = m[2], d = m[3], tx = m[4], ty = m[5];
    const Vec2D p{a * r0.x + c * r1.x, a * r0.y + c * r1.y};
    const Vec2D q{d * r0.x + b * r1.x, d * r0.y + b * r1.y};
    const Vec2D t{tx * r0.x + ty * r1.x, tx * r0.y + ty * r1.y};
    const auto sign = [](double v) { return v < 0.0 ? -1.0 : 1.0; };
    Placement out;
    out.scale = {sign(p.x) * std::hypot(p.x, p.y) * clip_scale, sign(q.y) * std::hypot(q.x, q.y) * clip_scale};
    out.rotation = std::atan2(p.y, p.x) * 57.29577951308232;
    // Art pixels run downward; the world's screen runs upward.
    const double ppu = pixels_per_unit != 0.0 ? pixels_per_unit : 60.0;
    // With the owner's axes at identity and 60 pixels per unit, a child translation of (120, -30)
    // becomes the screen offset (2, 0.5), which is then projected back to the ground.
    out.ground_offset = battlefield_ground_from_screen({t.x / ppu, -t.y / ppu});
    return out;
}

void Shadow::prerender() {
    if (!shadow_transform || !owner_transform) return;
    const Vec3D at = owner_transform->position;
    if (!owner_renderer) {
        shadow_transform->position = {at.x, 0.0, at.z};
        return;
    }
    Vec2D ground{0, 0};
    swf::DisplayObject* child = owner_renderer->display ? owner_renderer->find_child("shadow") : nullptr;
    if (child) {
        // The child's matrix up to the owner's art.
        swf::Matrix3x2 world = child->matrix;
        // Stops short of the owner's display object, since the owner's transform is applied
        // separately in place_from_child.
        for (swf::DisplayObject* p = child->parent; p && p != owner_renderer->display; p = p->parent) world = p->matrix.concat(world);
        const float m[6] = {world.a, world.b, world.c, world.d, world.tx, world.ty};
        const Matrix4 o = owner_transform->matrix(1.0);
        const Placement placed = place_from_child(m, {o[0], o[4]}, {o[1], o[5]}, 1.0, owner_renderer->pixels_per_unit);
        ground = placed.ground_offset;
        // The owner sorts by the spot where its shadow lies, so art that leaps away from its
        // origin keeps the depth of its place on the ground.
        owner_renderer->depth_offset = {base_depth_offset.x + ground.x, base_depth_offset.y, base_depth_offset.z + ground.y};
        shadow_transform->scale = placed.scale;
        shadow_transform->rotation = placed.rotation;
    } else {
        // Drops the shift left by an earlier animation that had a shadow child.
        owner_renderer->depth_offset = base_depth_offset;
        shadow_transform->scale = {size, size};
        shadow_transform->rotation = 0.0;
    }
    // Scale and rotation jump with the art's frames instead of blending from the last ones.
    shadow_transform->previous_scale = shadow_transform->scale;
    shadow_transform->previous_rotation = shadow_transform->rotation;
    shadow_transform->position = {at.x + ground.x, 0.0, at.z + ground.y};
    if (shadow_renderer) shadow_renderer->depth_offset = owner_renderer->depth_offset;
}

// --- Flow map.

Texture2D& FlowMap::texture() {
    static Texture2D shared;
    return shared;
}

// Red and green carry the direction and blue tells whether there is a current. (1, 0) gives 255,
// 128, 255; (0, 0) and (2, 0) both give 128, 128, 0.
std::array<uint8_t, 4> FlowMap::colour_for(iVec2D d) {
    const bool unit = d.x >= -1 && d.x <= 1 && d.y >= -1 && d.y <= 1 && (d.x != 0 || d.y != 0);
    if (!unit) return {128, 128, 0, 255};
    // -1, 0 and 1 to the ends and the middle of the byte range.
    const auto channel = [](int v) { return uint8_t(v < 0 ? 0 : v > 0 ? 255 : 128); };
    return {channel(d.x), channel(d.y), 255, 255};
}

void FlowMap::paint(Pixels& out, const std::vector<std::pair<iVec2D, iVec2D>>& currents) {
    const std::array<uint8_t, 4> none = colour_for({0, 0});
    for (size_t i = 0; i < out.size(); i += 4) std::copy(none.begin(), none.end(), out.begin() + long(i));
    for (const auto& [cell, direction] : currents) {
        const std::array<uint8_t, 4> colour = colour_for(direction);
        // A cell covers 2 × 2 pixels behind a border of two: cell 0 takes pixels 2 and 3, cell 9
        // takes 20 and 21. If a cell is listed twice, the later current wins.
        for (int row = 2 * cell.y + 2; row <= 2 * cell.y + 3; ++row)
            for (int col = 2 * cell.x + 2; col <= 2 * cell.x + 3; ++col) {
                // Cells beyond the border are cut off here; without this the copy would write
                // outside the array.
                if (row < 0 || col < 0 || row >= kSide || col >= kSide) continue;
                std::copy(colour.begin(), colour.end(), out.begin() + long((row * kSide + col) * 4));
            }
    }
}

void FlowMap::init() { rebuild(); }

// Whoever changes a current sets dirty; several changes before a frame then cost one rebuild.
void FlowMap::prerender() {
    if (!dirty) return;
    rebuild();
    dirty = 0;
}

void FlowMap::rebuild() {
    std::vector<std::pair<iVec2D, iVec2D>> currents;
    if (Scene* s = owning_scene())
        if (ComponentTypeList* list = s->type_list(class_id::WaterTile_Current))
            for (Component* c : *list) {
                auto* tile = static_cast<TacticsTile*>(c);
                if (c->destroyed || !tile->object || tile->object->removed) continue;
                currents.emplace_back(tile->object->cell, tile->direction);
            }
    // Painted before the GL check, so the pixels are up to date in a headless run too.
    paint(pixels, currents);
    // The image goes to the shared texture only where there is GL to take it.
    if (!director || !director->context.shell || !director->context.shell->gl_context()) return;
    Texture2D& t = texture();
    t.upload(kSide, kSide, pixels.data(), 1);
    t.set_filter(true);
}

// --- Splatters.

void Splatter::start() {
    SplatterTracker* tracker = FindSceneComponent<SplatterTracker>();
    if (!tracker) tracker = CreateSceneComponent<SplatterTracker>();
    if (tracker) tracker->add(this);
}

SplatterTracker::SplatterTracker() { cells.resize(size_t(width) * height); }

namespace {

// Drops the dead marks; when `limit` or more remain, the oldest goes with its entity.
void prune(std::vector<PooledHandle<Splatter>>& marks, size_t limit) {
    // Dead marks go first, so one that has already vanished makes room without costing a living
    // one. The order is kept, which leaves the oldest at the front.
    marks.erase(std::remove_if(marks.begin(), marks.end(), [](const PooledHandle<Splatter>& h) { return !h.valid(); }), marks.end());
    if (marks.size() >= limit) {
        if (Splatter* oldest = marks.front().get()) oldest->destroy_entity();
        marks.erase(marks.begin());
    }
}

}  // namespace

void SplatterTracker::add(Splatter* mark) {
    if (!mark) return;
    Transform* t = mark->GetOrAddComponent<Transform>();
    const Vec3D p = t ? t->position : Vec3D{0, 0, 0};
    // Floor, not a plain cast, sends -0.3 to -1 and so outside the grid; a cast would put it in
    // cell 0.
    const int x = int(std::floor(p.x)), y = int(std::floor(p.z));
    if (x < 0 || y < 0 || x >= int(width) || y >= int(height)) {
        outside.emplace_back(mark);
        // Passing kPerCell merely starts the sweep for dead marks here; a living one is removed
        // from 101 up, which leaves 100.
        if (outside.size() > kPerCell) prune(outside, kOutside + 1);
        return;
    }
    // Row by row: a mark at x 3.7, z 2.1 goes to 2 × 10 + 3 = 23.
    std::vector<PooledHandle<Splatter>>& list = cells[size_t(y) * width + size_t(x)];
    list.emplace_back(mark);
    // The new mark is already in the list, hence the + 1: a fourth living mark removes the oldest
    // and three stay.
    if (list.size() > kPerCell) prune(list, kPerCell + 1);
}

}  // namespace brennic::battlefield
