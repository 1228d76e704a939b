#include "game/rules/passives/movement/KnockbackMultipliers.h"

#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

void MultiplyKnockbackDistance::OnDealDamage(DamageInstance& damage, Character*, bool) { damage.knockback *= stacks; }

void AllyMultiplyKnockbackDistance::OnInit() {
    priority = 2;
    RegisterGlobal();
    aura_affects_owner = true;
}

void AllyMultiplyKnockbackDistance::CharacterInAuraDealDamage(Character* attacker, DamageInstance& damage,
                                                              Character* target, bool) {
    if (!owner || !attacker || !owner->IsAlly(attacker)) return;
    // A hit credited elsewhere counts only when the dealer is the one pushing the target.
    if (damage.hit_visual != attacker->grid_object && (!target || target->knocked_back_by.get() != attacker)) return;
    damage.knockback *= stacks;
}

void StatusThingsKnockedBack::OnKnockedBackOther(const DamageInstance&, Character* knocked) {
    if (knocked) ApplyStatusList(data->contains("statuses") ? &data->child("statuses") : data, knocked, nullptr, 1, owner, 0);
}

void ShowHiddenThings::ModifyDerivedStats() {
    if (owner) owner->sees_hidden = true;
}

}  // namespace brennic::passives
