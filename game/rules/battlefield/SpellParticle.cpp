#include "game/rules/battlefield/SpellParticle.h"

#include <cmath>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Presentation.h"
#include "game/rules/battlefield/GridDirections.h"
#include "game/rules/battlefield/Projectile.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/ViewGeometry.h"
#include "game/rules/characters/Character.h"
#include "util/ruk/RukObject.h"

namespace brennic::battlefield {

void SpellParticle::init(std::string clip_name, int32_t palette_index, Vec3D point, double wait, const RukObject& p,
                         std::function<void(int64_t)> done) {
    delay = wait;
    clip = std::move(clip_name);
    sound_name = strip_facing_suffix(clip);
    palette = palette_index;
    on_complete = std::move(done);
    particle_material = p.child("particle_mat").get_string_or("");
    // A thousandth of a unit toward the viewer, so the art sorts before what stands there.
    position = point + kViewAxisSmall;
    darken_screen = p.child("darken_screen").get_bool_or(false) ? 1 : 0;
    darken_shadows = p.child("darken_screen_include_shadows").get_bool_or(true) ? 1 : 0;
    if (p.child("fx_is_placeholder_animation").get_bool_or(false)) {
        const iVec2D cell{int32_t(std::floor(point.x)), int32_t(std::floor(point.z))};
        const TacticsGrid* grid = FindSceneComponent<TacticsGrid>();
        Character* found = grid && grid->in_bounds(cell) ? grid->character_at(cell, TacticsLayer::Characters) : nullptr;
        if (!found && grid && grid->in_bounds(cell)) found = grid->character_at(cell, TacticsLayer::Any);
        if (found) {
            character = PooledHandle<Character>(found);
            position = character_ground_position(*found);
        } else {
            clip = p.child("miss_particle").get_string_or("none");
        }
    }
    unlit = p.child("unlit").get_bool_or(false) ? 1 : 0;
    // The view darkens the screen for a darkening spell from now on, before its art shows.
    if (darken_screen && director) director->presentation().effect_started(this);
    if (delay <= 0.0) spawn();
}

void SpellParticle::init(std::string clip_name, int32_t palette_index, iVec2D cell, double wait, const RukObject& p,
                         std::function<void(int64_t)> done) {
    keep_cell_bright = p.child("darken_screen").get_bool_or(false) &&
                       p.child("darken_screen_exclude_characters_on_tile").get_bool_or(false);
    bright_cell = cell;
    init(std::move(clip_name), palette_index, Vec3D{cell.x + 0.5, 0.0, cell.y + 0.5}, wait, p, std::move(done));
}

void SpellParticle::spawn() {
    if (clip == "none") {
        finish();
        destroy_entity();
        return;
    }
    spawned = 1;
    Presentation& view = director->presentation();
    view.play_sound_event("SpellSpawn_" + sound_name, this);
    view.queue_animation(this, clip);
    // Nothing draws the clip: no "castpoint" will come, so the hit is now.
    if (!view.is_busy(this)) {
        finish();
        destroy_entity();
    }
}

void SpellParticle::update() {
    if (delay > 0.0) {
        delay -= scaled_dt();
        // A delay of whole steps counts down to a rounding crumb above zero (six sixtieths from
        // a tenth leaves 2e-17); it is spent, so the art shows on its step and not one late.
        if (delay <= kSpentDelay) {
            delay = 0.0;
            spawn();
        }
    }
}

void SpellParticle::end() {
    if (Scene* s = owning_scene(); s && !s->shutting_down) finish();
    material = nullptr;
    owned_material.reset();
}

bool SpellParticle::lets_turn_proceed() { return !character.valid() && !on_complete && !darken_screen; }

std::string SpellParticle::clip_for_direction(const std::string& name, iVec2D direction, double& mirror) {
    const SpriteFacing facing = facing_from_direction(direction);
    mirror = facing.flip == 0 ? 1.0 : facing.flip;
    if (!symbol_exists) return name;
    if (!facing.letter.empty() && symbol_exists(name + facing.letter)) return name + facing.letter;
    if (!symbol_exists(name) && symbol_exists(name + "F")) return name + "F";
    return name;
}

namespace {

// A spell particle spawned at a cell or at a point (`where` goes to the constructor as it is),
// its clip turned toward `direction`.
template <class Where>
SpellParticle* spawn_turned_spell_particle(Scene* scene, const std::string& clip, Where where, iVec2D direction,
                                           std::function<void(int64_t)> on_complete, double delay, int32_t palette) {
    if (!scene || scene->shutting_down) return nullptr;
    double mirror = 1.0;
    const std::string chosen = SpellParticle::clip_for_direction(clip, direction, mirror);
    PooledHandle<SpellParticle> made(scene->AddComponent<SpellParticle>(scene->create_entity(), chosen, palette, where, delay,
                                                                        RukObject::shared_null, std::move(on_complete)));
    // One whose hit landed during set-up is already gone (its block lives until the clean-up).
    SpellParticle* p = made.get();
    if (!p || p->destroyed) return nullptr;
    p->mirror_x = mirror;
    return p;
}

}  // namespace

SpellParticle* SpawnSpellParticle(Scene* scene, std::string clip, iVec2D cell, iVec2D direction,
                                  std::function<void(int64_t)> on_complete, double delay) {
    return spawn_turned_spell_particle(scene, clip, cell, direction, std::move(on_complete), delay, -1);
}

SpellParticle* SpawnSpellParticleAtPoint(Scene* scene, std::string clip, Vec3D point, iVec2D direction,
                                         std::function<void(int64_t)> on_complete, double delay, int32_t palette) {
    return spawn_turned_spell_particle(scene, clip, point, direction, std::move(on_complete), delay, palette);
}

}  // namespace brennic::battlefield
