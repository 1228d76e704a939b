#include "game/rules/passives/movement/KnockbackMultipliers.h"

#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

void MultiplyKnockbackDistance::OnDealDamage(DamageInstance& damage, Character*, bool) { damage.knockback *= stacks; }

void MultiplyKnockbackDamage::OnDealDamage(DamageInstance& damage, Character*, bool) {
    if (damage.type == characters::damage_type::knockblock) damage.amount *= stacks;
}

namespace {

void register_side_knockback_aura(Passive& p) {
    p.priority = 2;
    p.RegisterGlobal();
    p.aura_affects_owner = true;
}

// A hit credited elsewhere counts only when the dealer is the one pushing the target.
bool credited_to_the_owners_side(const Character* owner, Character* dealer, const DamageInstance& damage,
                                 const Character* target) {
    if (!owner || !dealer || !owner->IsAlly(dealer)) return false;
    return damage.hit_visual == dealer->grid_object || (target && target->knocked_back_by.get() == dealer);
}

}  // namespace

void AllyMultiplyKnockbackDamage::OnInit() { register_side_knockback_aura(*this); }

void AllyMultiplyKnockbackDamage::CharacterInAuraDealDamage(Character* attacker, DamageInstance& damage,
                                                            Character* target, bool) {
    if (damage.type == characters::damage_type::knockblock && credited_to_the_owners_side(owner, attacker, damage, target))
        damage.amount *= stacks;
}

void AllyMultiplyKnockbackDistance::OnInit() { register_side_knockback_aura(*this); }

void AllyMultiplyKnockbackDistance::CharacterInAuraDealDamage(Character* attacker, DamageInstance& damage,
                                                              Character* target, bool) {
    if (credited_to_the_owners_side(owner, attacker, damage, target)) damage.knockback *= stacks;
}

void StatusThingsKnockedBack::OnKnockedBackOther(const DamageInstance&, Character* knocked) {
    if (knocked) ApplyStatusList(data->contains("statuses") ? &data->child("statuses") : data, knocked, nullptr, 1, owner, 0);
}

void ShowHiddenThings::ModifyDerivedStats() {
    if (owner) owner->sees_hidden = true;
}

}  // namespace brennic::passives
