// Instant statuses that take bodies off the board: at once, when the animations allow, or once the
// character is dead, and the final battlefield emptied.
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

namespace vaporize_rows {

using battlefield::Faction;
using battlefield::TurnControl;
using items::Equipment;

constexpr int kStunnedFlag = 21;

// Marked to go once dead; a dead body or a corpse goes now, splattering even when it usually would
// not (an indestructible corpse stays).
void corpse_vaporizer(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    target->vaporize_pending = true;
    if (!target->dead && !target->counts_as_corpse) return;
    target->VaporizeCorpse();
}

// Dead at once without its coins, credited to the source; the body goes only once its running
// animation has played out.
void defer_vaporize(DamageInstance*, Character* target, Character* source, int, const RukObject&) {
    target->held_coins = 0;
    target->last_damage_source =
        source && source->grid_object ? PooledHandle<TacticsObject>(source->grid_object) : PooledHandle<TacticsObject>();
    if (!target->dead) target->Die(false, nullptr, false);
    target->death_animation_started = true;
    const auto take_body = [who = PooledHandle<Character>(target)] {
        Character* t = who.get();
        if (!t) return;
        t->no_splatter = true;
        if (!t->dead) t->Die(true, nullptr, false);
        t->PopCorpse(true);
    };
    if (CombatAnimationQueue* queue = target->combat_animation_queue)
        queue->QueueWaitForAnimationFront(take_body);
    else
        take_body();
}

// Every other character that stands against the player's side (birds excepted), or is dead, or an
// object, leaves the final battlefield without a death scene; the player's cats stay.
void clear_final_boss_battlefield(DamageInstance*, Character* target, Character* source, int, const RukObject&) {
    for (Character* c : battlefield::scene_characters(*target)) {
        if (c == source) continue;
        const bool hostile = c->faction != faction_id::birds && Faction::AreEnemies(faction_id::allies, c->faction);
        if (!hostile && !c->dead && !c->inanimate) continue;
        if (c->IsPlayerCatWithData()) continue;
        if (c->grid_object) c->grid_object->Move({-4000, -4000}, false, false);
        c->suppress_death_hooks = true;
        c->no_splatter = true;
        if (!c->dead) c->Die(true, nullptr, false);
        c->OnCorpsePop(true);
        if (c->grid_object && !c->grid_object->removed) c->grid_object->RemoveFromGrid(true);
    }
}

constexpr InstantEffect kVaporizeEffects[] = {
    {"ClearFinalBossBattlefield", &clear_final_boss_battlefield},
    {"CorpseVaporizer", &corpse_vaporizer},
    {"DeferVaporize", &defer_vaporize},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kVaporizeEffects); ++i) {
        if (i > 0 && !(kVaporizeEffects[i - 1].name < kVaporizeEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kVaporizeEffects[i].name);
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace vaporize_rows

std::span<const InstantEffect> vaporize_effects() { return vaporize_rows::kVaporizeEffects; }

}  // namespace brennic::passives
