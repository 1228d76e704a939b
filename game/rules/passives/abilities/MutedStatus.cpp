/*
 * Draws spell slots at random when stacks arrive and marks the spells in them uncastable at each
 * ability refresh. muted_slots keeps the slots in the order drawn, and the refresh reads only as
 * many as there are stacks. The status ends at once for an owner whose mana does not matter, and
 * at idle upkeep once its source is dead or gone.
 */
#include "game/rules/passives/abilities/MutedStatus.h"

#include <algorithm>

#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/characters/Character.h"
#include "util/core/Random.h"

namespace brennic::passives {

namespace {
constexpr size_t kSlotsThatCanBeMuted = 5;
}  // namespace

void Muted::OnInit() {
    Status::OnInit();
    if (owner && !owner->mana_matters) Remove();
}

void Muted::OnStacksAdded(int added) {
    Status::OnStacksAdded(added);
    if (!owner || removed || static_cast<int64_t>(muted_slots.size()) >= stacks) return;
    std::vector<int32_t> candidates;
    for (size_t i = 0; i < std::min(owner->spells.size(), kSlotsThatCanBeMuted); ++i) {
        const auto slot = static_cast<int32_t>(i);
        if (owner->spells[i] && std::find(muted_slots.begin(), muted_slots.end(), slot) == muted_slots.end())
            candidates.push_back(slot);
    }
    // A shuffle from the back: with three candidates, j is 0 to 2 and swaps with index 2, then 0
    // to 1 with index 1. It needs random_unit to stay below 1, or j would run past the end.
    for (size_t i = candidates.size(); i > 1;) {
        const auto j = static_cast<size_t>(random_unit(thread_random) * static_cast<double>(i));
        --i;
        std::swap(candidates[j], candidates[i]);
    }
    for (int32_t slot : candidates) {
        if (static_cast<int64_t>(muted_slots.size()) >= stacks || muted_slots.size() >= kSlotsThatCanBeMuted) break;
        muted_slots.push_back(slot);
    }
    // The silenced spells say so at their next reading.
    abilities::bump_refresh_counter(owner);
}

void Muted::OnRefreshAbility(Ability* ability) {
    if (!owner || !ability) return;
    // With slots 3, 0, 4 drawn and two stacks left, only 3 and 0 stay silenced. The max keeps a
    // negative count from turning into a huge unsigned one.
    const size_t n = std::min(muted_slots.size(), static_cast<size_t>(std::max(stacks, 0)));
    for (size_t i = 0; i < n; ++i) {
        const auto slot = static_cast<size_t>(muted_slots[i]);
        if (slot < owner->spells.size() && owner->spells[slot] == ability) ability->cost_info.cant_cast = true;
    }
}

void Muted::OnIdleUpkeep() {
    const Character* by = get_source();
    if (!by || by->dead) Remove();
}

}  // namespace brennic::passives
