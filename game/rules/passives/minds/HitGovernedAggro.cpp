/*
 * Writes the marked character into the owner's aggro target again at each derived-stat pass;
 * without data, only an enemy of the owner qualifies.
 */
#include "game/rules/passives/minds/HitGovernedAggro.h"

#include "game/rules/characters/Character.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

void AggroTargetIsGovernedByHitEffect::ModifyDerivedStats() {
    Character* t = marked.get();
    if (!owner || !t) return;
    const bool enemies_only = !data || data->child("enemies_only").get_bool_or(true);
    if (enemies_only && !owner->IsEnemy(t)) return;
    owner->aggro_target = PooledHandle<Character>(t);
}

}  // namespace brennic::passives
