/*
 * Ties a particle emitter to each status that has a row in the table below. attach_to_statuses
 * walks a character's passives and adds one component per matching status to that status's entity;
 * init then creates the emitter, update sets its rate and position, and end removes it. Status and
 * emitter are both watched through pooled handles, since either can go before this component does.
 */
#include "game/view/battleui/StatusEffectParticles.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Particles/ParticleSystem.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/statuses/Status.h"

namespace brennic::battleui {

namespace {

struct ParticleRow {
    std::string_view status, particle;
    bool scale_with_stacks;
};
// Rows are matched by exact class name first and by ancestry second; in the second pass the order
// of the rows decides.
constexpr std::array<ParticleRow, 7> kParticles = {{
    {"Burn", "PassiveFire", true},
    {"Poison", "PassivePoison", true},
    {"Bleed", "PassiveBleed", true},
    {"Wet", "PassiveWet", true},
    {"Tarred", "PassiveTar", true},
    {"Scrambled", "PassiveScrambled", false},
    {"Stealth", "PassiveStealth", false},
}};

}  // namespace

// Without a match `scale` is left untouched, so the caller's default stands. The returned view
// points at a literal in the table and stays valid.
std::string_view StatusEffectParticles::particle_of(std::string_view status, bool& scale) {
    for (const ParticleRow& row : kParticles)
        if (row.status == status) {
            scale = row.scale_with_stacks;
            return row.particle;
        }
    return {};
}

double StatusEffectParticles::multiplier_for(int32_t stacks) {
    // Three stacks give 1 + 2 * 0.5 = 2, and 19 stacks reach the limit of 10. Zero stacks are
    // clamped up to 1, so stopping the emission is left to update.
    return std::clamp(1.0 + (double(stacks) - 1.0) * 0.5, 1.0, 10.0);
}

void StatusEffectParticles::init(Status* s, std::string particle) {
    // Stored before the early returns, so that update can still notice the end of the status when
    // no emitter could be made.
    status = PooledHandle<Status>(s);
    if (entity == nullptr || entity->being_destroyed || owning_scene() == nullptr) return;
    emitter = owning_scene()->AddComponent<ParticleEmitter>(entity, std::move(particle));
    emitter_handle = PooledHandle<ParticleEmitter>(emitter);
    if (emitter == nullptr || s == nullptr || s->owner == nullptr) return;
    const Character& owner = *s->owner;
    // An owner that is not on the grid counts as one tile across.
    const double across = owner.grid_object != nullptr ? owner.grid_object->size : 1.0;
    emitter->scale = {across, owner.uifloaters_offset, across};
}

void StatusEffectParticles::update() {
    Status* s = status.get();
    // Checked before the emitter, so the component goes with its status even if it has no live
    // emitter. Nothing of this object is used after the destroy call.
    if (s == nullptr || s->removed || s->destroyed) {
        if (Scene* own_scene = owning_scene()) own_scene->destroy_component(this, true);
        return;
    }
    // The raw `emitter` pointer below may be used only because the handle has just shown that its
    // target is alive.
    if (emitter_handle.get() == nullptr) return;
    const Character* owner = s->owner;
    const bool seen = owner != nullptr && owner->renderer != nullptr && owner->renderer->visible;
    // A disabled, stackless or unseen status only has its rate set to zero; the emitter stays and
    // resumes once the conditions hold again.
    if (s->enabled && s->stacks != 0 && seen)
        emitter->rate_multiplier = scale_with_stacks ? multiplier_for(s->stacks) : 1.0;
    else
        emitter->rate_multiplier = 0.0;
    // The particles rise from where the character is drawn.
    if (owner != nullptr && emitter->transform != nullptr)
        emitter->offset = owner->display_position - emitter->transform->position;
}

void StatusEffectParticles::end() {
    // With the whole entity going, the emitter goes with it.
    ParticleEmitter* live = emitter_handle.get();
    if (live != nullptr && !live->destroyed && !(entity && entity->being_destroyed) && owning_scene() != nullptr)
        owning_scene()->destroy_component(live, true);
    emitter = nullptr;
}

void StatusEffectParticles::attach_to_statuses(Character& c) {
    Entity* e = c.entity;
    Scene* scene = c.owning_scene();
    if (e == nullptr || e->being_destroyed || scene == nullptr || scene->shutting_down) return;
    // Collected once before the walk, so repeated calls add components only for statuses that have
    // none yet.
    const auto have = e->GetComponents<StatusEffectParticles>();
    c.for_each_passive_all([&](Passive* p) {
        // The cast to Status further down relies on this check.
        if (!p->IsStatus()) return;
        bool scale = true;
        std::string_view particle = particle_of(p->type_name(), scale);
        // A status derived from one with particles shows them too: the stealth that lasts until the
        // owner's basic attack drifts the same mist as any stealth.
        for (const ParticleRow& row : kParticles)
            if (particle.empty() && p->IsA(std::string(row.status))) {
                // Once a particle is found the empty() test turns down the remaining rows, so the
                // first matching ancestor in table order wins.
                scale = row.scale_with_stacks;
                particle = row.particle;
            }
        if (particle.empty()) return;
        for (StatusEffectParticles* existing : have)
            if (existing->status.get() == p) return;
        auto* made = scene->AddComponent<StatusEffectParticles>(p->entity, static_cast<Status*>(p), std::string(particle));
        // init does not receive this flag, so it is set afterwards; until then the member's
        // default of true holds.
        if (made) made->scale_with_stacks = scale;
    });
}

}  // namespace brennic::battleui
