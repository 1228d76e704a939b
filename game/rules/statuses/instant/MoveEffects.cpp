// Instant statuses that move the character: a jump along the hit, a walk toward a tagged object.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <sstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/TargetOptimizer.h"
#include "game/rules/ai/TargetSearch.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/CharacterLookups.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/DamageNumber.h"
#include "game/rules/characters/DisplacementManager.h"
#include "game/rules/characters/Transformation.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/content/SpawnDatabase.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/statuses/ApplyStatus.h"
#include "game/rules/statuses/BattleLookHooks.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "game/rules/passives/minds/HitGovernedAggro.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/PassiveMarks.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/instant/CatRecordData.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"
#include "util/text/StringsDatabase.h"

namespace brennic::passives {

namespace move_rows {

using items::Equipment;

using cat_record_data::field;
using cat_record_data::field_or_self;
using cat_record_data::is_text;
using cat_record_data::shutting_down;
using cat_record_data::turn_control_of;

// --- Moves.

// A jump of the amount (and the low gravity's reach) along the hit's push, which the jumper then
// carries as its own push instead of the hit.
void jump_knockback(DamageInstance* damage, Character* target, Character*, int amount, const RukObject&) {
    // Without a hit there is no direction to jump along, and without a grid object no cell to
    // start from.
    if (!damage || !target->grid_object) return;
    TacticsGrid* grid = target->FindSceneComponent<TacticsGrid>();
    auto* flights = target->FindSceneComponent<characters::DisplacementManager>();
    if (!grid || !flights) return;
    // With an amount of 3 and a range bonus of 1 the distance is 4; from cell {2, 5} along {1, 0}
    // the jump then aims at {6, 5}.
    const int distance = amount + grid->range_bonus;
    const iVec2D d = damage->direction;
    const iVec2D from = target->grid_object->cell;
    flights->DisplaceCharacterTo(target, {from.x + distance * d.x, from.y + distance * d.y},
                                 characters::DisplacementManager::BlockedBehavior(2), 0.0, {}, 0, 999, -1.0, 1.0, true);
    // An immune character still makes the jump, but takes over no push, and the hit keeps its own.
    if (target->knockback_immune) return;
    const double k = damage->knockback;
    // The strength is read before the hit's is zeroed. A strength of 2 along {0, -1} gives {0,
    // -2}; the casts drop any fraction toward zero. Zeroing the hit afterwards keeps the same push
    // from counting twice.
    target->grid_object->knockback = {static_cast<int32_t>(k * d.x), static_cast<int32_t>(k * d.y)};
    damage->knockback = 0;
}

// A walk (the data's "ability", else "move") to a cell of its reach nearest to a character that
// carries the data's "tag", unless it stands on one already or none can be reached.
void force_move_towards_tagged_object(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    // Either flag cancels the walk. Both are tested when the status lands, not again when the
    // callback runs.
    if (target->has_flag(21) || target->has_flag(20)) return;
    TurnControl* control = turn_control_of(target);
    if (!control) return;
    const RukObject& ability_value = field(data, "ability");
    const RukObject& tag_value = field(data, "tag");
    // The cell is chosen when the queue reaches the callback, from the positions of that moment.
    // Until then the character or the turn control may go, so both are held by handle and tested
    // again, and the texts are copied out of the data.
    control->QueueCallback([who = PooledHandle<Character>(target),
                            move = is_text(ability_value) ? ability_value.get_string_or("move") : std::string("move"),
                            tag = is_text(tag_value) ? tag_value.get_string_or("") : std::string(),
                            turns = PooledHandle<TurnControl>(control)] {
        Character* t = who.get();
        TurnControl* queue = turns.get();
        if (!t || !queue || !t->grid_object) return;
        Ability* ability = t->FindOrCreateAbility(move);
        ai::TargetOptimizer* optimizer = ability ? ai::scene_target_optimizer(*t) : nullptr;
        if (!optimizer) return;
        // The cells the ability can target are the only ones considered, so the walk never aims
        // beyond its reach.
        const std::vector<iVec2D> candidates = ability->target_cells();
        if (candidates.empty()) return;
        // The cells of every tagged character, whatever layer it stands on.
        std::set<std::pair<int32_t, int32_t>> tagged;
        // A character on several cells adds each of them, so being near any part of it counts.
        for (Character* c : battlefield::scene_characters(*t))
            if (c->grid_object && !c->grid_object->removed && c->has_tag(tag))
                for (iVec2D p : c->grid_object->occupied_tiles()) tagged.insert({p.x, p.y});
        // The tagged cells are the goals; the values are read below as distances to the nearest of
        // them.
        const dynamic_grid<int> distances =
            optimizer->distance_grid(t, [&](iVec2D p) { return tagged.count({p.x, p.y}) != 0; });
        const auto distance_at = [&](iVec2D p) {
            // A candidate off the grid gets 9999, the same as the starting value of best, so it
            // can never beat a cell that has a real distance.
            if (p.x < 0 || p.y < 0 || uint32_t(p.x) >= distances.width || uint32_t(p.y) >= distances.height) return 9999;
            return distances.cells[distances.index_of(uint32_t(p.x), uint32_t(p.y))];
        };
        int best = 9999;
        for (iVec2D p : candidates) best = std::min(best, distance_at(p));
        // Large values mean no way there. Distances 4, 2, 2 and 9999 give a best of 2, while 9999
        // for all of them ends here without a walk.
        if (best >= 9000) return;
        // Keeps all the cells that share the best distance, two of them in that example.
        std::vector<iVec2D> nearest;
        for (iVec2D p : candidates)
            if (distance_at(p) == best) nearest.push_back(p);
        // If the character's own cell is among the best, walking would gain nothing, so it stays.
        if (std::find(nearest.begin(), nearest.end(), t->position()) != nearest.end()) return;
        // Ties are broken at random. The list can't be empty, since best came from one of these
        // same candidates.
        const iVec2D cell = nearest[static_cast<size_t>(random_index(static_cast<int>(nearest.size()), thread_random))];
        TurnAction walk = TurnAction::use_ability(ability, cell, t->GetFacingTowards(cell), t);
        walk.plain.source = PooledHandle<Character>(t);
        walk.plain.extra = true;
        // Put at the front, so the walk comes before the actions already waiting in the queue.
        queue->QueueActionFront(std::move(walk));
    });
}

// Rows must stay sorted by byte value: "F" comes before "J". A new row goes in its sorted place,
// or the build fails.
constexpr InstantEffect kMoveEffects[] = {
    {"ForceMoveTowardsTaggedObject", &force_move_towards_tagged_object},
    {"JumpKnockback", &jump_knockback},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kMoveEffects); ++i) {
        // The strict comparison also rejects a name that appears twice, since equal names are not
        // less than each other.
        if (i > 0 && !(kMoveEffects[i - 1].name < kMoveEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kMoveEffects[i].name);
        // A name whose index falls outside the status table fails before the table is read. A
        // status with any stack mode other than NoInstance fails too.
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace move_rows

// Hands out a view of the constant table, not a copy, so callers own nothing and may keep the
// span.
std::span<const InstantEffect> move_effects() { return move_rows::kMoveEffects; }

}  // namespace brennic::passives
