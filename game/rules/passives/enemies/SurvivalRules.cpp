#include "game/rules/passives/enemies/SurvivalRules.h"

#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"

namespace brennic::passives {

void SurviveAt1HP::OnReceiveDamage(DamageInstance& damage, bool speculative) {
    if (!speculative) damage.non_lethal = true;
}

void DieWhenSpawnerDies::OnCharacterDies(Character* dead, Character*, const KillerList*) {
    if (!owner || owner->dead || !dead || owner->spawner.get() != dead) return;
    // Nobody struck it down: its corpse credits no last attacker.
    owner->last_damage_source = PooledHandle<TacticsObject>();
    owner->Die(false, nullptr, false);
}

}  // namespace brennic::passives
