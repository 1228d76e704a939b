/*
 * Turns damage reports into delayed explosions around characters that have just run out of health.
 * A report must pass may_burst, which starts or checks the count for the current decision, and
 * falls_now before it reaches burst, which marks the corpse, raises the count and schedules the
 * blasts. Those blasts can fell others and bring new reports here, so the count is what ends a
 * chain. Each passive keeps a count of its own.
 */
#include "game/rules/passives/damage/DeathExplosions.h"

#include "engine/ComponentSystem/CallbackDelay.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/passives/damage/Explosions.h"
#include "util/core/HeldInt.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::passives {

namespace {

// A burst per decision at most this many times over, so a chain of bursts always ends.
constexpr int32_t kBurstsPerDecision = 101;

// The hit leaves the target to die now: no health left, not dead yet, no shield holding it up.
bool falls_now(const Character* target, const DamageReport& report) {
    // burst reads the target's grid_object without a test of its own, so this check has to come
    // before it.
    return target && target->grid_object && report.killed && target->health <= 0;
}

}  // namespace

template <class Self, int32_t Id> bool DeathExplosion<Self, Id>::may_burst() {
    const TurnControl* control = this->owner ? this->owner->template FindSceneComponent<TurnControl>() : nullptr;
    // As long as no TurnControl is found the decision stays 0: the first call still resets,
    // because the stored one starts at -1, but the 101 bursts are not renewed after that.
    const int64_t now = control ? control->decision_count : 0;
    if (now != decision) {
        decision = now;
        explosions = 0;
    }
    return explosions < kBurstsPerDecision;
}

template <class Self, int32_t Id>
void DeathExplosion<Self, Id>::burst(Character* target, int damage, Character* spared, const char* particle,
                                     int knockback, int radius) {
    Scene* in = this->owning_scene();
    if (!in || in->shutting_down) return;
    if (!target->indestructible_corpse) target->pop_corpse_now = true;
    // One per fallen character, however many cells it covers.
    ++explosions;
    // Owner, target and passive may be gone a tenth of a second later, hence the handles; without
    // the owner there is no blast. The particle name is captured as a bare pointer, so callers
    // must pass text that outlives the delay, as the literals below do.
    const PooledHandle<Self> self(static_cast<Self*>(this));
    const PooledHandle<Character> source(this->owner);
    const PooledHandle<Character> falling(target);
    const PooledHandle<Character> kept_out(spared);
    for (iVec2D cell : target->grid_object->occupied_tiles())
        schedule_callback(in, 0.1, [=] {
            Character* from = source.get();
            if (!from) return;
            TinkererExplosionWith(from, nullptr, self.get(), cell, damage, falling.get(), kept_out.get(),
                                  battlefield::ElementList(), particle, knockback, radius, kSharedExplosionId);
        });
}

template class DeathExplosion<ExplodeOverkilledEnemies, class_id::ExplodeOverkilledEnemies>;
template class DeathExplosion<AllUnitsExplodeOnDeath, class_id::AllUnitsExplodeOnDeath>;

void ExplodeOverkilledEnemies::OnInit() {
    Passive::OnInit();
    active_while_dead = true;
}

void ExplodeOverkilledEnemies::OnDealtDamageReport(Character* target, const DamageReport& report) {
    if (removed || !owner || !may_burst()) return;
    if (report.overkill <= 0 || !falls_now(target, report)) return;
    // An overkill of 4 with 2 stacks gives bursts of 4 damage at radius 2.
    burst(target, report.overkill, owner, "Explosion", 0, stacks);
}

void AllUnitsExplodeOnDeath::OnInit() {
    Passive::OnInit();
    active_while_dead = true;
    // Every character of the battle, its owner included.
    aura_affects_owner = true;
    RegisterGlobal();
}

void AllUnitsExplodeOnDeath::CharacterInAuraReceivedDamageReport(Character* target, const DamageReport& report) {
    if (removed || !owner || !may_burst()) return;
    if (!falls_now(target, report) || !IsFirstWithStackKey("same_type")) return;
    int damage = stacks;
    // Only the first copy gets this far, so copies of 2 and 3 stacks make one burst of 5.
    for (Passive* other : GetAllWithStackKey("same_type", true)) hold_add(damage, other->stacks);
    burst(target, damage, nullptr, "PartyExplosion", 1, 1);
}

}  // namespace brennic::passives
