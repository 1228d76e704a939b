/*
 * Turns statuses that land on a cell or a character into requests to the presentation or a spell
 * particle. The tile statuses are called with the hit and take their scene from its source, while
 * the instant effects are found by name through a table and act on their target. Both shakes end
 * in one helper, so they share its defaults and its tests. Nothing is shown once the scene is
 * shutting down.
 */
#include "game/rules/passives/looks/ShowEffects.h"

#include <string>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Presentation.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/SpellParticle.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

// Named, not anonymous: the unity build joins this file with others that have helpers of these names.
namespace show_effects_detail {

// Stands in a shared null object for missing data, so that callers can read keys and get their
// fallbacks without a null test.
const RukObject& data_or_null(const RukObject* data) { return data ? *data : RukObject::shared_null; }

// A number of the data object, else the fallback.
double number_or(const RukObject& data, const char* key, double fallback) {
    return data.child(key).get_number_or(fallback);
}

void shake(Component* in_scene_of, int stacks, const RukObject& data) {
    if (!in_scene_of || !in_scene_of->director || !in_scene_of->entity || !in_scene_of->entity->scene ||
        in_scene_of->entity->scene->shutting_down)
        return;
    // The stacks serve as the time only when the data has none: 3 stacks with only an "intensity"
    // of 8 ask for time 3 and intensity 8.
    in_scene_of->director->presentation().shake_screen(in_scene_of, number_or(data, "time", stacks),
                                                      number_or(data, "intensity", 5.0));
}

void screen_shake(DamageInstance*, Character* target, Character*, int amount, const RukObject& data) {
    shake(target, amount, data);
}

// The amount is ignored: the ring's size and strength come from the data or the defaults alone.
void distortion_ring(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    if (!target->director || !target->entity || !target->entity->scene || target->entity->scene->shutting_down) return;
    target->director->presentation().distortion_ring(target, number_or(data, "speed", 20.0),
                                                     number_or(data, "intensity", 1.0), number_or(data, "radius", 10.0));
}

// The functions must keep the parameter list of InstantEffect, which is why they take arguments
// they leave unnamed.
constexpr InstantEffect kShowEffects[] = {
    {"DoDistortionRing", &distortion_ring},
    {"DoScreenShake", &screen_shake},
};

}  // namespace show_effects_detail

void VisualFXTile::OnAppliedToTile(const DamageInstance& damage, iVec2D cell, int, const RukObject* data) {
    if (!damage.source || !damage.source->entity) return;
    Scene* scene = damage.source->entity->scene;
    const std::string clip = show_effects_detail::data_or_null(data).get_string_or("");
    // An empty clip name, from missing or non-text data, spawns nothing.
    if (!scene || scene->shutting_down || clip.empty()) return;
    // Half a cell is added to reach the centre, and the cell's y becomes the world's z: cell (3,
    // 4) gives (3.5, 0, 4.5).
    battlefield::SpawnSpellParticleAtPoint(scene, clip, Vec3D{cell.x + 0.5, 0.0, cell.y + 0.5}, damage.direction, nullptr,
                                           0.0, -1);
}

void DoScreenShake::OnAppliedToTile(const DamageInstance& damage, iVec2D, int stacks, const RukObject* data) {
    show_effects_detail::shake(damage.source, stacks, show_effects_detail::data_or_null(data));
}

// The table has static storage, so the span stays valid for as long as the program runs.
std::span<const InstantEffect> show_effects() { return show_effects_detail::kShowEffects; }

}  // namespace brennic::passives
