/*
 * Marks ability damage as unable to miss while it is constructed. The shared template hook asks
 * the concrete passive's static sure() whether the hit qualifies, so the passives differ only in
 * that test.
 */
#include "game/rules/passives/damage/SureHitPassives.h"

#include "game/rules/abilities/Ability.h"
#include "game/rules/characters/DamageInstance.h"

namespace brennic::passives {

namespace {

using namespace characters::damage_type;

bool one_of(int32_t type, std::initializer_list<int32_t> kinds) {
    for (int32_t k : kinds)
        if (type == k) return true;
    return false;
}

}  // namespace

template <class Self, int32_t Id> void SureHit<Self, Id>::OnConstructDamage(DamageInstance& damage) {
    if (damage.ability && Self::sure(damage)) damage.cant_miss = true;
}

// The template's body is visible only in this source file, so each passive built on it must be
// instantiated here or its hook will not link.
template class SureHit<TrueShot, class_id::TrueShot>;
template class SureHit<RangedTrueShot, class_id::RangedTrueShot>;
template class SureHit<BasicAttackCantMiss, class_id::BasicAttackCantMiss>;

bool TrueShot::sure(const DamageInstance& hit) {
    return one_of(hit.type, {physical, physical_spell, trap, knockblock, generic_physical, trample});
}

bool RangedTrueShot::sure(const DamageInstance& hit) { return hit.ranged && one_of(hit.type, {physical, physical_spell}); }

bool BasicAttackCantMiss::sure(const DamageInstance& hit) {
    // The ability is used without a null test because OnConstructDamage checks it before calling
    // sure().
    return hit.ability->IsBasicAttack(false) &&
           one_of(hit.type, {physical, spell, status_spell, physical_spell, trap, knockblock, generic_physical, trample});
}

}  // namespace brennic::passives
