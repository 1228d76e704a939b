/*
 * Levels the owner's seven base stats while keeping their exact sum, by giving each the same share
 * and handing out what is left over one point at a time.
 */
#include "game/rules/passives/stats/BalanceStats.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "engine/ComponentSystem/CallbackDelay.h"
#include "engine/ComponentSystem/Entity.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/passives/damage/DamageModifiers.h"
#include "game/rules/passives/damage/DamageOverTimeStatuses.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

void BalanceStats::ModifyBaseStats() {
    if (!owner) return;
    std::array<int32_t, Character::kStatCount>& s = owner->stats;
    int64_t sum = 0;
    for (int32_t v : s) sum += v;
    // Rounds down for negative sums too, so the remainder is always 0 to 6. A sum of 38 gives a
    // share of 5 and a rest of 3; a sum of -10 gives -2 and 4, where plain division would give -1
    // and a negative rest.
    const int64_t share = sum >= 0 ? sum / 7 : -((-sum + 6) / 7);
    const int64_t rest = sum - share * 7;
    // The remainder goes to the highest stats before the change; ties by this order.
    constexpr std::array<int, Character::kStatCount> kTieOrder{Character::kLck, Character::kCon, Character::kInt,
                                                               Character::kSpd, Character::kCha, Character::kStr,
                                                               Character::kDex};
    std::array<int, Character::kStatCount> order = kTieOrder;
    const std::array<int32_t, Character::kStatCount> before = s;
    // The sort has to be stable: equal stats then keep their places in the tie order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return before[a] > before[b]; });
    for (int32_t& v : s) v = static_cast<int32_t>(share);
    for (int64_t i = 0; i < rest; ++i) ++s[order[static_cast<size_t>(i)]];
}

}  // namespace brennic::passives
