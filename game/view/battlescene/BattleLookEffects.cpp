/*
 * Connects the rules' look hooks to the components that draw the battle, so that rules code can
 * change the picture without including the view. install_battle_look_effects puts the three
 * functions into the hooks; from then on a call brings a component, and each function finds what
 * it needs through that component's scene. What is missing there is skipped without a word.
 */
#include "game/view/battlescene/BattleLookEffects.h"

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Particles/ParticleCore.h"
#include "engine/UtilComponents/Particles/ParticleSystem.h"
#include "game/rules/statuses/BattleLookHooks.h"
#include "game/view/battlefield/Lighting.h"
#include "game/view/battlescene/TacticsTest.h"
#include "game/view/battleui/CombatMenu.h"

namespace brennic::battlescene {

void play_battle_background_of(Component& in_scene_of, bool with_bar) {
    // The background and the bar are looked up apart, so a scene with only one of them still plays
    // that one.
    if (TacticsTest* battle = in_scene_of.FindSceneComponent<TacticsTest>())
        if (battle->background) battle->background->play();
    if (!with_bar) return;
    if (battleui::CombatMenu* menu = in_scene_of.FindSceneComponent<battleui::CombatMenu>())
        if (menu->background_renderer) menu->background_renderer->play();
}

void fade_ambient_light_back_in(Component& in_scene_of, double seconds) {
    if (battlefield::Lighting* lighting = in_scene_of.FindSceneComponent<battlefield::Lighting>())
        lighting->blend_duration = seconds;
}

void burst_particles_at(Component& at, const std::string& definition, int count, Vec3D velocity) {
    // Nothing is spawned into a scene that is being torn down.
    if (!at.entity || !at.entity->scene || at.entity->scene->shutting_down) return;
    ParticleCore* core = at.FindSceneComponent<ParticleCore>();
    if (!core) return;
    const auto* transform = at.entity->GetComponent<Transform>();
    // An entity without a Transform bursts at the origin.
    const Vec3D where = transform ? transform->position : Vec3D{0.0, 0.0, 0.0};
    emit_on_systems(core->spawn(definition, &at), where, velocity, count, Vec3D{1.0, 1.0, 1.0}, Vec3D{0.0, 0.0, 0.0});
}

// Assigning the same functions again changes nothing, so this may run for every battle scene.
void install_battle_look_effects() {
    passives::play_battle_background = &play_battle_background_of;
    passives::fade_ambient_light_back = &fade_ambient_light_back_in;
    passives::burst_particles = &burst_particles_at;
}

}  // namespace brennic::battlescene
