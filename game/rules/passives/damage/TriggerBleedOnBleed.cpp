/*
 * Gathers the characters that receive a status named "Bleed", then in the late update schedules
 * one callback for each, which runs the round-end tick of the bleeds it carries by then.
 * Characters and passives are kept as handles, because either may be gone when the callback runs.
 */
#include "game/rules/passives/damage/TriggerBleedOnBleed.h"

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

void TriggerBleedOnBleed::OnApplyStatus(Character* target, std::string& status_name, int&, const RukObject*, DamageInstance*) {
    if (!target || status_name != "Bleed") return;
    // Two bleeds landing on one target before the next late_update leave a single entry, and so a
    // single callback.
    for (const PooledHandle<Character>& h : targets)
        if (h.get() == target) return;
    targets.emplace_back(target);
}

void TriggerBleedOnBleed::late_update() {
    if (targets.empty()) return;
    for (const PooledHandle<Character>& held : targets) {
        schedule_callback(scene, 0.25, [held] {
            Character* t = held.get();
            if (!t) return;
            // Every bleed on the target when the moment comes, the list held still meanwhile.
            std::vector<PooledHandle<Passive>> bleeds;
            for (Passive* p : t->get_passives())
                if (!p->removed && p->has_type(Bleed::kTypeId)) bleeds.emplace_back(p);
            ++t->passive_iteration;
            // A tick may remove further bleeds, so each handle is resolved and tested again just
            // before its own tick.
            for (const PooledHandle<Passive>& h : bleeds)
                if (Passive* p = h.get(); p && !p->removed) p->OnRoundEndQueued();
            --t->passive_iteration;
        });
    }
    targets.clear();
}

}  // namespace brennic::passives
