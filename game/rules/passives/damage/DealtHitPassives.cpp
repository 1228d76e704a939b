#include "game/rules/passives/damage/DealtHitPassives.h"

#include "engine/ComponentSystem/Entity.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/damage/DamageOverTimeStatuses.h"
#include "game/rules/passives/turns/ExtraActionPassives.h"

namespace brennic::passives {

void DirtyClaws::OnDealDamage(DamageInstance& d, Character* target, bool) {
    if (removed || !target || !target->entity) return;
    if (!(d.type == damage_type::physical || d.type == damage_type::physical_spell) || d.amount < 1) return;
    if (target->entity->GetComponent<Poison>()) d.AddEffectStacks("Poison", stacks);
    if (target->entity->GetComponent<Bleed>()) d.AddEffectStacks("Bleed", stacks);
}

void AutoCritLowDamage::OnDealDamageLate(DamageInstance& d, Character* target, bool) {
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

} // namespace brennic::passives
