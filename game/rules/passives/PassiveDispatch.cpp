/*
 * Fans turn, round and damage events out to passives, auras and tiles by calling their hooks in a
 * fixed order. The turn functions go from the character's own passives to the auras reaching it
 * and then to the whole scene. The damage function passes one mutable hit through every stage, so
 * each hook sees what earlier ones changed. Nothing is returned: the result is whatever the hooks
 * leave in that hit.
 */
#include "game/rules/passives/PassiveDispatch.h"

#include "game/rules/battlefield/TacticsTile.h"

namespace brennic::passives {

void run_turn_begin_hooks(Character* c) {
    c->for_each_passive([](Passive* p) {
        p->OnTurnBeginReset();
        p->BeginTurn();
    });
    // The list is rebuilt here if the first pass added passives: they begin this turn too.
    c->for_each_passive([](Passive* p) {
        // Skips passives whose turn has already begun; without this check, those from the first
        // pass would reset and begin twice.
        if (p->turn_began) return;
        p->OnTurnBeginReset();
        p->BeginTurn();
    });
    c->for_each_affecting_aura([c](Passive* p) { p->AuraBeginTurn(c); });
    for_every_character_passive(c->entity->scene, [c](Passive* p) { p->OnAnyCharacterBeginTurn(c); });
}

void run_turn_end_hooks(Character* c) {
    c->for_each_passive([](Passive* p) {
        // The reset comes after EndTurn, so that the end-of-turn hook still sees the state the
        // turn left behind.
        p->EndTurn();
        p->OnTurnEndReset();
    });
    c->for_each_affecting_aura([c](Passive* p) { p->AuraEndTurn(c); });
    for_every_character_passive(c->entity->scene, [c](Passive* p) { p->OnAnyCharacterEndTurn(c); });
}

void run_round_end_hooks(Character* c) {
    c->for_each_passive([](Passive* p) { p->EndRound(); });
}

void receive_damage_passives(DamageInstance& damage, const DamageHookContext& hit) {
    Character* target = hit.target;
    const bool speculative = hit.speculative;
    // The attacker is read from the hit again at each step: a hook that hands the blow to another
    // source hands that one the later attacker hooks. A hit without a source object keeps the
    // attacker it was given.
    auto attacker = [&damage, given = hit.source]() -> Character* {
        return damage.source ? damage.source->character : given;
    };
    Character* source = attacker();
    if (source) {
        source->for_each_passive([&](Passive* p) {
            p->OnDealDamage(damage, target, speculative);
            p->OnDealDamageLate(damage, target, speculative);
        });
        // Read again because OnDealDamage may have changed the hit's source; the auras asked next
        // are those around the new attacker.
        source = attacker();
        if (source)
            source->for_each_affecting_aura([&](Passive* p) {
                p->CharacterInAuraDealDamage(source, damage, target, speculative);
                p->CharacterInAuraDealDamageLate(source, damage, target, speculative);
            });
    }
    for (Character* extra : hit.extra_sources) {
        if (!extra) continue;
        extra->for_each_passive([&](Passive* p) { p->OnDealDamage(damage, target, speculative); });
        extra->for_each_affecting_aura([&](Passive* p) { p->CharacterInAuraDealDamage(extra, damage, target, speculative); });
    }
    // The direction the blow arrives from, as the deal-damage hooks left the hit.
    iVec2D blow = damage.direction == iVec2D{0, 0} ? damage.fallback_direction : damage.direction;
    // Flipping reverses the blow, so (1, 0) is judged as (-1, 0) by both the backstab and the
    // frontal test below.
    if (damage.backstab_mode == BackstabMode::flip) blow = iVec2D{0, 0} - blow;
    // Decided once, on the amount left by the deal-damage hooks: a blow they cut to 0 is no
    // backstab.
    const bool backstab = target && target->can_be_backstabbed && damage.can_backstab &&
                          damage.backstab_mode != BackstabMode::none && target->IsBackstab(blow, damage.target_cell) &&
                          (damage.type == damage_type::physical || damage.type == damage_type::physical_spell) &&
                          damage.amount > 0;
    if (backstab) {
        source = attacker();
        if (source) source->for_each_passive([&](Passive* p) { p->OnBackstab(damage, target, speculative); });
        // The hooks may take the chance away.
        if (damage.can_backstab) target->ApplyBackstabBonus(damage, attacker());
    }
    // Unlike the other attacker hooks, this one needs a source object on the hit; an attacker
    // known only from the context is not enough.
    source = attacker();
    if (source && target && damage.source && target->IsFrontAttack(blow, damage.target_cell))
        source->for_each_passive([&](Passive* p) { p->OnFrontalAttack(damage, target, speculative); });
    if (target) {
        target->for_each_passive([&](Passive* p) { p->OnReceiveDamage(damage, speculative); });
        target->for_each_affecting_aura([&](Passive* p) { p->CharacterInAuraReceiveDamage(target, damage, speculative); });
        for (TacticsTile* t : target->standing_tiles()) t->ModifyOccupantDamage(target, damage, speculative);
    }
    // Runs after the target, its auras and its tiles have altered the hit, so OnDealtDamage sees
    // their changes. It runs without a target too, so these hooks can be handed a null one.
    source = attacker();
    if (source) source->for_each_passive([&](Passive* p) { p->OnDealtDamage(damage, target, speculative); });
    for (Character* extra : hit.extra_sources)
        if (extra) extra->for_each_passive([&](Passive* p) { p->OnDealtDamage(damage, target, speculative); });
    if (target) {
        target->for_each_passive([&](Passive* p) { p->OnReceivedDamage(damage, speculative); });
        target->for_each_affecting_aura([&](Passive* p) { p->CharacterInAuraReceivedDamage(target, damage, speculative); });
        for (TacticsTile* t : target->standing_tiles()) t->ModifyOccupantDamageLate(target, damage, speculative);
    }
}

}  // namespace brennic::passives
