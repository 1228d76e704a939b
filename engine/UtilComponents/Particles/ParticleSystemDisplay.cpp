// What particles show each frame: the pure part (position, rotation, scale, alpha and the clip
// matrix from a particle) and the hooks that make, hide, rewind and place the displays.
#include <cctype>
#include <cmath>
#include <mutex>

#include "brennicswf/renderer/DynamicBatch.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/util/ScriptBindings.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Particles/ParticleActionscriptHooks.h"
#include "engine/UtilComponents/Particles/ParticleCore.h"
#include "engine/UtilComponents/Particles/ParticleSystem.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "util/diagnostics/Logger.h"

namespace brennic {

// Works out the angle from a ratio r between -1 and 1 and a cubic in r, without calling atan2. The
// right half-plane is centred on 45 degrees and the left on 135, and a negative y mirrors the
// result. So (1, 1) gives r = 0 and 45 degrees, (1, 0) about 0, and (-1, 0) about 180.
float fast_angle_degrees(float x, float y) {
    // The tiny addend keeps both divisions from being 0/0. A particle at rest, (0, 0), ends with r
    // = -1 and reads as about 90 degrees.
    const float a = std::fabs(y) + 1e-10f;
    float r, base;
    if (x >= 0.0f) {
        r = (x - a) / (x + a);
        base = 0.78539816f;
    } else {
        r = (x + a) / (a - x);
        base = 2.35619449f;
    }
    float angle = base + (0.1963f * r * r - 0.9817f) * r;
    if (y < 0.0f) angle = -angle;
    return static_cast<float>(angle * 57.29577951308232);
}

// Mostly a pure calculation, but with face_moving_direction it overwrites p.rotation[0]. That
// write has to happen before s.rotation is taken from the curve below.
ParticleDisplayState particle_display_state(Particle& p, const ParticleSystemData& d) {
    const float t = life_fraction(p.age, p.lifetime);
    const float* m = d.direction_matrix;
    float speed;
    if (d.is_3D) {
        // Only the x and y of the velocity after the direction matrix count here, so motion along
        // the matrix's third axis does not stretch a 3D particle.
        const float px = p.vx * m[0] + p.vy * m[4] + p.vz * m[8];
        const float py = p.vx * m[1] + p.vy * m[5] + p.vz * m[9];
        speed = std::sqrt(px * px + py * py);
    } else {
        speed = std::sqrt(p.vx * p.vx + p.vy * p.vy + p.vz * p.vz);
    }
    const float stretch = curve_value(p.speed_scale[0], p.speed_scale[1], t) * speed;
    if (d.face_moving_direction) {
        if (d.has_projection)
            p.rotation[0] = fast_angle_degrees(p.vx * m[0] + p.vy * m[4] + p.vz * m[8],
                                               p.vx * m[1] + p.vy * m[5] + p.vz * m[9]);
        else
            p.rotation[0] = fast_angle_degrees(p.vx, p.vy);
    }
    ParticleDisplayState s;
    const float size = envelope_value(p.size, t);
    s.alpha = envelope_value(p.alpha, t);
    s.rotation = curve_value(p.rotation[0], p.rotation[1], t);
    // Speed lengthens the particle along its own x axis only: a stretch of 0.5 on size 2 gives 3
    // by 2, and a stretch of 0 leaves it square.
    s.scale_x = (stretch + 1.0f) * size;
    s.scale_y = size;
    s.x = p.x;
    s.y = p.y;
    s.z = p.z;
    float sx = p.x, sy = p.y;
    // The projection changes just the clip matrix's translation; s.x, s.y and s.z stay in world
    // space for separate mode. Elements 12 and 13 are the offset, and there is no perspective
    // divide.
    if (d.has_projection) {
        const float* q = d.projection_matrix;
        sx = p.x * q[0] + p.y * q[4] + p.z * q[8] + q[12];
        sy = p.x * q[1] + p.y * q[5] + p.z * q[9] + q[13];
    }
    const double theta = -static_cast<double>(s.rotation) * 3.141592653589793 / 180.0;
    const float c = static_cast<float>(std::cos(theta)), sn = static_cast<float>(std::sin(theta));
    // The slots hold a, d, b, c, tx, ty in that order, which sync_display relies on when it copies
    // them. At rotation 90 and scale 1, theta is -90 degrees, so a and d are about 0, b is -1 and
    // c is 1.
    s.matrix[0] = s.scale_x * c;
    s.matrix[1] = s.scale_y * c;
    s.matrix[2] = s.scale_x * sn;
    s.matrix[3] = -s.scale_y * sn;
    s.matrix[4] = static_cast<float>(sx * d.pixels_per_unit);
    // With 100 pixels per unit and a y_sign of -1, a y of 2 becomes -200.
    s.matrix[5] = static_cast<float>(sy * d.pixels_per_unit * d.y_sign);
    return s;
}

namespace {

swf::DisplayObject* clip_of(const Particle& p) { return static_cast<swf::DisplayObject*>(p.display); }
Renderer* renderer_of(const Particle& p) { return static_cast<Renderer*>(p.display); }

bool names_nothing(const std::string& clip) {
    std::string lower = clip;
    // The cast through unsigned char is required: tolower is undefined for negative char values,
    // which non-ASCII bytes can be.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.empty() || lower == "none";
}

}  // namespace

// Sets up the one renderer and batched container that all clips of a default-mode system share. On
// an early return both stay null, and make_display then gives default-mode particles no clip.
void ParticleSystem::init_display(ParticleCore* core) {
    if (definition.render_mode != kParticleRenderDefault || core == nullptr || !core->system_renderer_factory) return;
    Renderer* r = core->system_renderer_factory(entity, definition);
    if (r == nullptr) return;
    renderer = r;
    renderer_handle = PooledHandle<Renderer>(r);
    container = new swf::DisplayObjectContainer_DynamicBatched();
    r->set_display_object(container);
    r->material = definition.material;
    r->set_layer(definition.render_layer);
    // Particles in world space keep their world coordinates while the entity moves: the
    // renderer places them through a transform of its own that stays at the origin.
    if (definition.simulation_space == kParticleGlobal && entity != nullptr && !entity->being_destroyed &&
        entity->GetComponent<ParticleCore>() == nullptr)
        if (Transform* fixed = entity->scene->AddComponent<Transform>(entity)) r->transform = fixed;
    r->time_scale = definition.movieclip_timescale;
    // The lookup uses the renderer's layer, so it has to follow set_layer. The scale and sign
    // found go into this system's own definition, where particle_display_state reads them every
    // frame.
    const std::vector<Camera*> cameras = find_cameras_for_layer(static_cast<const Component*>(r), r->layer);
    // Shown by no camera yet: the scale the renderer took from the render core.
    definition.pixels_per_unit = cameras.empty() ? r->pixels_per_unit : cameras.front()->pixels_per_unit;
    definition.y_sign = cameras.empty() ? r->y_sign : cameras.front()->y_sign;
}

swf::DisplayObject* ParticleSystem::instantiate_clip() {
    const std::string& clip = definition.movieclip_name;
    // An empty name or "none" in any letter case means no clip is wanted, so it returns without
    // the warning below.
    if (names_nothing(clip)) return nullptr;
    const WidgetHooks& hooks = widget_hooks();
    swf::DisplayObject* made = hooks.instantiate_symbol ? hooks.instantiate_symbol(clip) : nullptr;
    if (made == nullptr && !clip_warned) {
        clip_warned = true;
        Logger::warning("Particle clip " + clip + " could not be made; its particles draw nothing", "Particles");
    }
    return made;
}

// Leaves the slot's display hidden; the first sync_display after the start delay shows it. Where
// nothing can be made, p.display stays null and the particle is still simulated.
void ParticleSystem::make_display(Particle& p) {
    p.display = nullptr;
    if (definition.render_mode == kParticleRenderSeparate) {
        if (!definition.particle_renderer_factory) return;
        Renderer* r = definition.particle_renderer_factory(definition.movieclip_name, definition);
        if (r == nullptr) return;
        r->time_scale = definition.movieclip_timescale;
        r->set_layer(definition.render_layer);
        r->material = definition.material;
        if (r->entity != nullptr) r->entity->deactivate();
        p.display = r;
        return;
    }
    if (container == nullptr) return;
    swf::DisplayObject* clip = instantiate_clip();
    if (clip == nullptr) return;
    clip->onParentFrame();
    // Cleared before the clip joins the container, so it does not show at a position that has not
    // been set yet.
    clip->display_flags &= static_cast<uint8_t>(~swf::kLive);
    {
        const std::lock_guard<std::mutex> lock(container->update_mutex);
        container->addChild(clip, true);
    }
    // One moving clip marks the whole system as animated for good. Until then each new clip is
    // tested, with kLive raised only for the test.
    if (!animated) {
        clip->display_flags |= swf::kLive;
        animated = !clip->isStill();
        clip->display_flags &= static_cast<uint8_t>(~swf::kLive);
    }
    // While every clip made so far is still, the renderer is told to skip animation, and
    // advance_displays skips the container as well.
    if (renderer != nullptr) renderer->skip_animation = !animated;
    p.display = clip;
}

void ParticleSystem::hide_display(Particle& p) {
    if (p.display == nullptr) return;
    if (definition.render_mode == kParticleRenderSeparate) {
        if (Entity* e = renderer_of(p)->entity) e->deactivate();
    } else if (displays_alive()) {
        // Reached only after displays_alive has confirmed the renderer, because a destroyed
        // renderer takes the clips with it and the pointer would dangle.
        clip_of(p)->display_flags &= static_cast<uint8_t>(~swf::kLive);
    }
}

// Rewinds a display for reuse and leaves it hidden, so a slot's next particle starts its clip from
// the first frame.
void ParticleSystem::reset_display(Particle& p) {
    if (p.display == nullptr) return;
    if (definition.render_mode == kParticleRenderSeparate) {
        Renderer* r = renderer_of(p);
        if (r->entity != nullptr) r->entity->deactivate();
        if (swf::MovieClip* clip = r->get_movieclip()) {
            clip->restart();
            // Set per renderer here, since separate mode has no shared container whose clips could
            // be judged together.
            r->skip_animation = clip->isStill();
        }
        return;
    }
    if (!displays_alive()) return;
    swf::DisplayObject* clip = clip_of(p);
    clip->display_flags &= static_cast<uint8_t>(~swf::kLive);
    // Clips that never animate are still on their first frame: rewinding would rebuild the same.
    if (animated && clip->kind() == 2) static_cast<swf::MovieClip*>(clip)->restart();
}

void ParticleSystem::sync_display(Particle& p) {
    // A free slot or a running start delay leaves the display as it is, which is hidden after
    // make_display, hide_display or reset_display.
    if (!p.live() || p.lifetime < 0.0f) return;
    // Worked out before the null check because it may also turn p.rotation[0], so particles
    // without a display keep facing their motion too.
    const ParticleDisplayState s = particle_display_state(p, definition);
    if (p.display == nullptr) return;
    if (definition.render_mode == kParticleRenderSeparate) {
        Renderer* r = renderer_of(p);
        r->alpha = s.alpha;
        Entity* e = r->entity;
        Transform* t = r->transform;
        if (t != nullptr) {
            t->position = {s.x, s.y, s.z};
            t->rotation = s.rotation;
            t->scale = {s.scale_x, s.scale_y};
            // A particle just shown, or one drawn every frame, does not blend from where it stood.
            if ((e != nullptr && !e->active) || definition.update_mode == kParticleUpdateUnlocked) {
                t->previous_position = t->position;
                t->previous_rotation = t->rotation;
                t->previous_scale = t->scale;
            }
        }
        // Activation comes last: the test above needs the old active state to spot a newly shown
        // particle, and the transform must already be in place.
        if (e != nullptr && !e->active) e->activate();
        return;
    }
    swf::DisplayObject* clip = clip_of(p);
    clip->matrix.a = s.matrix[0];
    clip->matrix.d = s.matrix[1];
    clip->matrix.b = s.matrix[2];
    clip->matrix.c = s.matrix[3];
    clip->matrix.tx = s.matrix[4];
    clip->matrix.ty = s.matrix[5];
    // The clip keeps the same placement twice, as a matrix and as scale, rotation and skew, so
    // both must change together. The rotation is in radians with the sign used for the matrix.
    clip->scale_x = s.scale_x;
    clip->scale_y = s.scale_y;
    clip->rotation = static_cast<float>(-static_cast<double>(s.rotation) * 3.141592653589793 / 180.0);
    clip->skew = 0.0f;
    clip->display_flags |= swf::kDecomposed | swf::kLive;
    clip->color_transform.mult[3] = s.alpha;
}

// Call this before touching a default-mode clip or the container. Once it finds the renderer gone,
// it clears the pointers, so later calls return false at the first line.
bool ParticleSystem::displays_alive() {
    // Separate mode has no system renderer, so null is normal there and counts as alive; in
    // default mode it means there is nothing to draw into.
    if (renderer == nullptr) return definition.render_mode == kParticleRenderSeparate;
    // The handle is asked first, since the raw pointer may only be read while the handle still
    // resolves.
    if (renderer_handle.get() != nullptr && !renderer->destroyed) return true;
    if (definition.render_mode == kParticleRenderDefault)
        for (Particle& p : particles) p.display = nullptr;
    renderer = nullptr;
    container = nullptr;
    return false;
}

void ParticleSystem::sync_displays() {
    // The check runs once for the whole pass, as sync_display casts p.display without one. If the
    // renderer is gone the pointers are already null, and the loop only updates rotations.
    if (!displays_alive() || container == nullptr) {
        for (Particle& p : particles) sync_display(p);
        return;
    }
    // Held over all the writes and the rebuild, under the same mutex make_display takes to add a
    // clip. Rebuilding last lets the batch pick up this frame's matrices.
    const std::lock_guard<std::mutex> lock(container->update_mutex);
    for (Particle& p : particles) sync_display(p);
    if (container->use_batch) container->rebuildBatch();
}

void ParticleSystem::advance_displays(double seconds) {
    // Clips advance in frames: 0.5 seconds at an update rate of 60 is 30 frames. Without a
    // director the rate is taken as 60.
    const double frames = seconds * (director != nullptr ? director->context.update_rate : 60.0);
    if (definition.render_mode == kParticleRenderSeparate) {
        for (Particle& p : particles)
            if (p.display != nullptr)
                if (swf::DisplayObject* shown = renderer_of(p)->display) shown->advance(frames);
        return;
    }
    if (displays_alive() && container != nullptr && !renderer->skip_animation) container->advance(frames);
}

void ParticleSystem::end_display() {
    // A missing entity or scene counts as shutting down too; the particles' own entities are then
    // left alone and only the pointers are dropped.
    const bool shutting_down = entity == nullptr || entity->scene == nullptr || entity->scene->shutting_down;
    for (Particle& p : particles) {
        if (definition.render_mode == kParticleRenderSeparate && p.display != nullptr && !shutting_down)
            renderer_of(p)->destroy_entity();
        p.display = nullptr;
    }
    // The renderer owns the container, and the container the clips.
    if (renderer != nullptr && renderer_handle.get() != nullptr) renderer->destroy();
    // With these and the slots' pointers cleared, a second call finds nothing to destroy.
    renderer = nullptr;
    container = nullptr;
}

void ParticleCore::install_default_factories() {
    // Separate mode gets a new entity per particle, which is why end_display destroys the entity
    // and not just the renderer. The lambda reads this core when called, so the core must still
    // exist then.
    particle_renderer_factory = [this](const std::string& clip, const ParticleSystemData&) -> Renderer* {
        Scene* home = entity != nullptr ? entity->scene : nullptr;
        if (home == nullptr || home->shutting_down) return nullptr;
        return home->AddComponent<Renderer>(home->create_entity(), clip);
    };
    // The shared renderer sits on the system's own entity, so end_display destroys only the
    // component.
    system_renderer_factory = [](Entity* on, const ParticleSystemData&) -> Renderer* {
        if (on == nullptr || on->being_destroyed) return nullptr;
        Renderer* r = on->scene->AddComponent<Renderer>(on);
        if (r != nullptr) init_particle_container_renderer(*r);
        return r;
    };
}

void init_particle_container_renderer(Renderer& r) {
    r.RendererBase::init();
    r.owns_display = true;
    if (r.core != nullptr) {
        // These are the values init_display falls back on when no camera shows the layer. Without
        // a core the renderer keeps what it had.
        r.pixels_per_unit = r.core->pixels_per_unit;
        r.y_sign = r.core->y_sign;
    }
}

int32_t ParticleCore::default_render_layer() const {
    const RenderCore* render_core = FindSceneComponent<RenderCore>();
    return render_core != nullptr ? render_core->default_layer : 0;
}

void ParticleActionscriptHooks::bind_hooks() {
    // Looked up before the early returns, so core is set even when there is no clip to bind to.
    core = FindSceneComponent<ParticleCore>();
    Renderer* renderer = GetComponent<Renderer>();
    if (renderer == nullptr) return;
    transform = renderer->transform != nullptr ? renderer->transform : GetComponent<Transform>();
    const swf::DisplayObject* shown = renderer->display;
    if (shown == nullptr || (shown->kind() != 1 && shown->kind() != 2)) return;
    swf::DisplayObjectContainer* container = renderer->get_container();
    if (container == nullptr) return;
    // The clip may outlive this component: each call checks that the component is still there.
    const PooledHandle<ParticleActionscriptHooks> self(this);
    swf::ScriptBindings& b = container->ensureBindings();
    // Wraps a member function as a script callback that holds a handle instead of a raw pointer;
    // after the component is gone, the call does nothing.
    const auto by_name = [self](void (ParticleActionscriptHooks::*member)(std::string)) {
        return [self, member](std::string name) {
            if (ParticleActionscriptHooks* h = self.get()) (h->*member)(std::move(name));
        };
    };
    const auto by_name_and_number = [self](void (ParticleActionscriptHooks::*member)(std::string, double)) {
        return [self, member](std::string name, double value) {
            if (ParticleActionscriptHooks* h = self.get()) (h->*member)(std::move(name), value);
        };
    };
    b.bind_function("particle_burst", by_name(&ParticleActionscriptHooks::burst));
    b.bind_function("particle_begin", by_name(&ParticleActionscriptHooks::begin));
    // The cast selects the overload of end that takes a name.
    b.bind_function("particle_end", by_name(static_cast<void (ParticleActionscriptHooks::*)(std::string)>(
                                        &ParticleActionscriptHooks::end)));
    b.bind_function("particle_emitfor", by_name_and_number(&ParticleActionscriptHooks::emit_for));
    b.bind_function("particle_setrate", by_name_and_number(&ParticleActionscriptHooks::set_rate));
}

}  // namespace brennic
