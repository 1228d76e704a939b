#include "game/rules/passives/spawns/CorpseCounter.h"

#include <algorithm>

#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"

namespace brennic::passives {

void CorpseCounter::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    if (speculative || !owner || damage.amount <= 0) return;
    if (!owner->dead) {
        Remove();
        return;
    }
    stacks = std::max(0, stacks - 1);
    owner->for_each_passive([](Passive* p) { p->OnCorpseHit(); });
    if (stacks > 0) return;
    Character* corpse = owner;
    Remove();
    if (!corpse->dead) corpse->Die(true, nullptr, false);
    if (corpse->indestructible_corpse) return;
    corpse->OnCorpsePop(false);
    if (corpse->corpse_popped && corpse->grid_object && !corpse->grid_object->removed)
        corpse->grid_object->RemoveFromGrid(!corpse->keep_corpse_offset);
}

}  // namespace brennic::passives
