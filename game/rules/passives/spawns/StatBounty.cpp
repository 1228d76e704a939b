/*
 * Pays the status out to each listed killer and then to the direct one, who is paid even without a
 * list, and ends the bounty last, since the reward reads its stacks.
 */
#include "game/rules/passives/spawns/StatBounty.h"

#include "game/rules/ai/Brain.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/FactionIds.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/StatusRules.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

void StatBounty::OnDeath(Character* killer, const KillerList* killers) {
    // A null entry in the list, or a death without a killer, pays nobody.
    auto reward = [this](Character* k) {
        if (k) apply_status("AllStatsUp", k, stacks, &RukObject::shared_null, nullptr, nullptr, false, true);
    };
    if (killers)
        for (Character* k : *killers) reward(k);
    reward(killer);
    Remove();
}

}  // namespace brennic::passives
