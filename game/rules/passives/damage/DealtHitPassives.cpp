/*
 * Hooks the engine calls as hits and heals happen: some alter a hit before it lands, others read
 * what a finished hit or heal did and answer it with statuses or damage. They share no state with
 * one another and work from the passive's own stacks, owner and data. Apart from OnInit, each
 * gives up at once when the passive is marked removed. The splash after a heal is the one answer
 * that comes later, so it carries a copy of the damage and a handle to the board.
 */
#include "game/rules/passives/damage/DealtHitPassives.h"

#include "engine/ComponentSystem/CallbackDelay.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/SpellParticle.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/damage/DamageOverTimeStatuses.h"
#include "game/rules/passives/turns/ExtraActionPassives.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::passives {

void DirtyClaws::OnDealDamage(DamageInstance& d, Character* target, bool) {
    if (removed || !target || !target->entity) return;
    if (!(d.type == damage_type::physical || d.type == damage_type::physical_spell) || d.amount < 1) return;
    // The two tests are separate: a target that is both poisoned and bleeding has both added to
    // the hit.
    if (target->entity->GetComponent<Poison>()) d.AddEffectStacks("Poison", stacks);
    if (target->entity->GetComponent<Bleed>()) d.AddEffectStacks("Bleed", stacks);
}

void AutoCritLowDamage::OnDealDamageLate(DamageInstance& d, Character* target, bool) {
    // With 3 stacks, amounts of 1, 2 and 3 go on to crit, while 0 and 4 do not.
    if (removed || d.amount < 1 || d.amount > stacks) return;
    const Character* dealer = d.source ? d.source->character : nullptr;
    if (target != dealer) d.crit_chance = 1.0;
}

void ExtraStatusWhenDealingDamage::OnDealtDamageReport(Character* target, const DamageReport& report) {
    if (removed || !target || !owner || !data) return;
    if (report.health_damage > 0 || report.shield_damage > 0 || report.divine_shield_damage > 0)
        ApplyDataStatuses(target, owner, 1, "statuses", 0);
}

void StatusDamagers::OnAppliedStatuses(DamageInstance& d) {
    if (removed || !owner || !data || !d.source || !d.source->character || d.source == owner->grid_object)
        return;
    if (d.amount <= 0) return;
    ApplyDataStatuses(d.source->character, owner, 1, "statuses", 0);
}

void NumbingLeeches::OnInit() {
    Passive::OnInit();
    // Set after the base OnInit, so nothing done there can replace it.
    priority = 999999;
}

void NumbingLeeches::OnRefreshAbility(Ability* ability) {
    if (removed || !ability || !ability->IsBasicAttack(false)) return;
    DamageInstance& d = ability->damage_instance;
    d.amount = 0;
    d.is_damage = d.is_heal = false;
    d.knockback *= stacks;
    repeat_effects(d, stacks);
}

void DamageEnemiesOnHeal::OnReceivedDamageReport(const DamageReport& report) {
    Character* o = owner;
    if (removed || !o || report.healing <= 0) return;
    TacticsGrid* g = o->grid();
    if (!g) return;
    DamageInstance splash = MakeDamageInstance(stacks, nullptr, false);
    splash.type = damage_type::spell;
    // Drawn once, before the loops, so every cell of every enemy is struck under the same id.
    splash.id = DamageInstance::NextID();
    for (Character* e : battlefield::scene_characters(*this)) {
        if (!e || e->dead || !e->grid_object || !g->in_bounds(e->position()) || !o->IsEnemy(e)) continue;
        for (iVec2D cell : e->grid_object->occupied_tiles()) {
            Scene* in = owning_scene();
            if (!in || in->shutting_down) return;
            const PooledHandle<TacticsGrid> held(g);
            // The cells are those held at the moment of the heal: an enemy that moves during the
            // half second is not followed. If the board is gone by the landing, the handle gives
            // null and the splash is dropped.
            schedule_callback(in, 0.5, [in, held, splash, cell] {
                DamageInstance at = splash;
                at.target_cell = cell;
                SpawnSpellParticle(in, "fx_magicSplash", cell, at.direction,
                                   [held, at](int64_t) mutable {
                                       if (TacticsGrid* board = held.get()) board->damage_tile(at, at.target_cell);
                                   },
                                   0.0);
            });
        }
    }
}

} // namespace brennic::passives
