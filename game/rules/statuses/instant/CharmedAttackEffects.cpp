// Instant statuses that make a charmed character strike at once.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/ThrowAbility.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/ai/TargetSearch.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/passives/minds/GuiseStatuses.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/FactionIds.h"
#include "game/rules/content/ItemPools.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/items/Inventory.h"
#include "game/rules/passives/bosses/ChaosBossPassives.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/passives/PassiveMarks.h"
#include "game/rules/statuses/PendingStatuses.h"
#include "game/rules/statuses/Status.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "game/rules/passives/movement/SwallowStatuses.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace charmed_attack_rows {

using battlefield::Faction;
using battlefield::TurnControl;
using items::Equipment;

// Makes the target strike out of turn in two stages. When the status lands, the handler checks the
// target and queues a callback on the scene's TurnControl; when the queue reaches it, the callback
// charms the target, recomputes its stats, picks an action for its basic attack and carries it
// out. The two statuses share this path and differ only in how the action is aimed, which the
// template flag settles at compile time.
constexpr int kStunnedFlag = 21;

// The charmed strike, played once the queue reaches it: the target is charmed for a turn and
// strikes at once with its basic attack, aimed by its brain or (facing) along where it looks.
template <bool Facing>
void charmed_force_attack(DamageInstance* damage, Character* target, Character* source, int, const RukObject& data) {
    // Tested as the status lands, before anything is queued: a stunned or dead target is not even
    // charmed.
    if (target->has_flag(kStunnedFlag) || target->dead) return;
    TurnControl* control = target->entity ? target->FindSceneComponent<TurnControl>() : nullptr;
    if (!control) return;
    // The callback runs after this call has returned, so it keeps nothing that belongs to the
    // caller: the characters are held by handle, and the hit and the data are copied into shared
    // objects.
    control->QueueCallback([who = PooledHandle<Character>(target),
                            by = PooledHandle<Character>(source),
                            // Applied from a list, there is no hit: the charm then comes without one.
                            hit = damage ? std::make_shared<DamageInstance>(*damage) : nullptr,
                            data = std::make_shared<const RukObject>(data)] {
        // The character may be gone by the time the queue gets here, and then the handle gives
        // null.
        Character* t = who.get();
        if (!t) return;
        apply_status("TempCharmed", t, 1, data.get(), by.get(), hit.get(), false, true);
        // Has to come after the charm and before the attack is chosen, so that the ability's data
        // and the aiming work from the charmed character's stats.
        t->recompute_stats(nullptr, false);
        // A character without a basic attack of its own falls back on the ability found under
        // "weapon"; with neither, it stays charmed but does not strike.
        Ability* attack = t->basic_attack ? t->basic_attack : t->FindAbility("weapon", true);
        if (!attack) return;
        attack->refresh_data();
        TurnAction action;
        if constexpr (Facing) {
            action = ai::auto_target_action(t, attack);
        } else {
            // Only this way of aiming needs a brain; the facing variant works for a character
            // without one.
            if (!t->brain) return;
            action = t->brain->ChooseBestActionForAbility(attack, nullptr);
        }
        // No action was found for the attack, so the strike is dropped; the charm applied above
        // remains.
        if (action.kind() == TurnActionKind::None) return;
        // Source and extra mark must be set before DoAction, which takes the action by move.
        action.plain.source = PooledHandle<Character>(t);
        action.plain.extra = true;
        t->DoAction(std::move(action));
    });
}

constexpr InstantEffect kCharmedAttackEffects[] = {
    {"CharmedFacingForceAttack", &charmed_force_attack<true>},
    {"CharmedForceAttack", &charmed_force_attack<false>},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kCharmedAttackEffects); ++i) {
        if (i > 0 && !(kCharmedAttackEffects[i - 1].name < kCharmedAttackEffects[i].name)) return false;
        // Looked up while compiling, so a name that does not match the registry stops the build
        // instead of leaving a status without effect in play.
        const size_t row = status_index_at_compile_time(kCharmedAttackEffects[i].name);
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace charmed_attack_rows

std::span<const InstantEffect> charmed_attack_effects() { return charmed_attack_rows::kCharmedAttackEffects; }

}  // namespace brennic::passives
