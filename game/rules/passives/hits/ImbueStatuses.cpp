// The imbue statuses: each adds its status to every hit of its owner's next qualifying cast and
// is used up by it, a stack a cast or all at once; the passive form never wears out.
#include <iterator>

#include "game/rules/abilities/Ability.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/statuses/SharedStatusClasses.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace imbue_rules {

struct Imbue {
    int32_t class_id;
    const char* status;
    // The hit carries all the status's stacks, and one cast uses the whole status up.
    bool own_stacks;
    bool basic_attacks_only;
    bool piercing;
};

constexpr Imbue kImbues[] = {
    {class_id::Lifesteal, "Leech", false, true, false},
    {class_id::ImbueManaLeech, "ManaLeech", false, true, false},
    {class_id::ImbuePoison, "Poison", true, false, true},
    {class_id::ImbueWeakness, "Weakness", true, false, true},
    {class_id::ImbueBleed, "Bleed", true, false, true},
    {class_id::ImbueRandomStatDown, "RandomStatDown", true, false, false},
    {class_id::ImbueKnockOutCoin, "KnockOutCoin", true, false, true},
};

}  // namespace imbue_rules

void ImbueAttackStatus::OnInit() {
    Status::OnInit();
    application = DamageInstance::StatusApplication{"", 1, 1.0, &RukObject::shared_null};
    for (const imbue_rules::Imbue& row : imbue_rules::kImbues)
        if (row.class_id == type_id()) {
            application.name = row.status;
            own_stacks = row.own_stacks;
            basic_attacks_only = row.basic_attacks_only;
            marks_damage = row.piercing;
        }
}

bool ImbueAttackStatus::Qualifies(const DamageInstance& damage, const Ability& ability) const {
    if (basic_attacks_only) return ability.IsBasicAttack(false);
    return ability.IsBasicAttack(false) || damage.type == damage_type::physical || damage.type == damage_type::physical_spell;
}

void ImbueAttackStatus::AddImbuedStatus(DamageInstance& damage) const {
    // The family's bases name no status: they add nothing.
    if (!application.name || !*application.name) return;
    DamageInstance::StatusApplication added = application;
    if (own_stacks) added.stacks = stacks;
    damage.effects.push_back(added);
    if (marks_damage) damage.piercing = true;
}

void ImbueAttackStatus::OnCastAbility(Ability* ability) {
    if (!ability || !Qualifies(ability->damage_instance, *ability)) return;
    imbued_ability = ability;
    imbued = true;
}

void ImbueAttackStatus::OnConstructDamage(DamageInstance& damage) {
    if (imbued_ability && damage.ability == imbued_ability && Qualifies(damage, *imbued_ability)) AddImbuedStatus(damage);
}

void ImbueAttackStatus::OnAbilityComplete(Ability*, int chain_pending) {
    imbued_ability = nullptr;
    // A cast that goes on into its chain is used up once, when its last part completes.
    if (!imbued || chain_pending) return;
    imbued = false;
    if (own_stacks)
        Remove();
    else
        RemoveStacks(1);
}

void ImbueAttackStatus::OnTurnEnd() {
    if (!keeps_after_turn) Remove();
}

void ImbueAttackPassive::OnCastAbility(Ability* ability) {
    ImbueAttackStatus::OnCastAbility(ability);
    imbued = false;
}

}  // namespace brennic::passives
