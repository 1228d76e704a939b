// Instant statuses that hand the statuses listed in their data on to someone other than the
// character they land on: its applier, a near ally, a party cat, the others of its kind, or the
// ground under the hit. One walk of the list serves them all; each row only says who receives.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/GridDirections.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/StatusEntryLists.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

// Named, not anonymous: the unity build joins this file with others that have helpers of these names.
namespace apply_to_others {

// Each entry of the list as one application, read by the given evaluators; one whose chance is
// below 1 is rolled with the luck of its source against its receiver's.
template <class F>
void each_landing_entry(const RukObject& data, const EntryEvaluators& by, Character* source, Character* receiver, F&& fn) {
    for (const RukObject& entry : data) {
        const DamageInstance::StatusApplication e = decode_entry(entry, by);
        if (e.chance < 1.0) {
            const double luck = DamageInstance::StatusApplication::ChanceLuck(e, source, receiver);
            if (!(random_luck_roll(-luck, thread_random) < e.chance)) continue;
        }
        fn(e);
    }
}

// `reader` reads the entries' formulas when the hit has no ability (none: plain numbers only).
void hand_on(DamageInstance* damage, const RukObject& data, Character* receiver, Character* source,
             Character* reader = nullptr) {
    if (!receiver) return;
    each_landing_entry(data, entry_evaluators(damage, reader), source, receiver, [&](const DamageInstance::StatusApplication& e) {
        apply_status(e.name, receiver, e.stacks, e.data, source, damage, false, true);
    });
}

Character* any_of(const std::vector<Character*>& pool) {
    if (pool.empty()) return nullptr;
    return pool[static_cast<size_t>(random_index(static_cast<int>(pool.size()), thread_random))];
}

// The applier hands the statuses to itself, as their source too: the hit's dealer, else the
// application's source.
void apply_to_source(DamageInstance* damage, Character*, Character* source, int, const RukObject& data) {
    if (names_only_itself(data, "ApplyToSource")) return;
    Character* receiver = damage ? damage->GetSourceCharacter() : nullptr;
    if (!receiver) receiver = source;
    hand_on(damage, data, receiver, receiver, receiver);
}

void apply_to_random_closest_ally(DamageInstance* damage, Character* target, Character* source, int,
                                  const RukObject& data) {
    if (names_only_itself(data, "ApplyToRandomClosestAlly")) return;
    auto* grid = target->FindSceneComponent<battlefield::TacticsGrid>();
    if (!grid || !target->grid_object) return;
    // Footprint to footprint: a big ally is as near as its nearest cell.
    const std::vector<iVec2D> own = target->grid_object->occupied_tiles();
    std::vector<Character*> nearest;
    int32_t best = INT32_MAX;
    for (Character* c : battlefield::scene_characters(*target)) {
        if (c == target || c->dead || !c->grid_object || !grid->in_bounds(c->grid_object->cell) ||
            !target->IsAlly(c, false))
            continue;
        const int32_t d = battlefield::min_cell_distance(own, c->grid_object->occupied_tiles());
        if (d < best) {
            best = d;
            nearest.assign(1, c);
        } else if (d == best) {
            nearest.push_back(c);
        }
    }
    hand_on(damage, data, any_of(nearest), source, source);
}

void apply_to_random_party_member(DamageInstance* damage, Character* target, Character* source, int,
                                  const RukObject& data) {
    if (names_only_itself(data, "ApplyToRandomPartyMemberIfPossible")) return;
    std::vector<Character*> party;
    for (Character* c : battlefield::scene_characters(*target))
        if (c != target && !c->dead && c->IsPartyCat() && target->IsAlly(c, false)) party.push_back(c);
    // "If possible": with no other party cat to take them, the statuses stay with the target.
    Character* receiver = any_of(party);
    hand_on(damage, data, receiver ? receiver : target, source);
}

// Every other living character that shares a tag with the target and stands towards the hit's
// dealer as the target does.
void apply_to_others_with_shared_tag_and_faction(DamageInstance* damage, Character* target, Character* source, int,
                                                 const RukObject& data) {
    if (names_only_itself(data, "ApplyToOthersWithSharedTagAndFaction")) return;
    Character* dealer = damage ? damage->GetSourceCharacter() : nullptr;
    if (!dealer) return;
    auto stance = [dealer](const Character* c) { return dealer->IsEnemy(c, false) ? 1 : (dealer->IsAlly(c, false) ? 2 : 0); };
    const int target_stance = stance(target);
    std::vector<Character*> receivers;
    for (Character* c : battlefield::scene_characters(*target)) {
        if (c == target || c->dead || stance(c) != target_stance) continue;
        const bool shares = std::any_of(c->tags.begin(), c->tags.end(), [target](const std::string& tag) {
            return std::find(target->tags.begin(), target->tags.end(), tag) != target->tags.end();
        });
        if (shares) receivers.push_back(c);
    }
    for (Character* c : receivers) hand_on(damage, data, c, source);
}

// The statuses reach the ground of the hit's cell through their tile hooks.
void apply_to_tile(DamageInstance* damage, Character* target, Character* source, int, const RukObject& data) {
    if (!damage) return;
    each_landing_entry(data, entry_evaluators(damage, nullptr), source, target, [&](const DamageInstance::StatusApplication& e) {
        OnStatusAppliedToTile(e.name, *damage, damage->target_cell, e.stacks, e.data);
    });
}

constexpr InstantEffect kApplyToOthers[] = {
    {"ApplyToOthersWithSharedTagAndFaction", &apply_to_others_with_shared_tag_and_faction},
    {"ApplyToRandomClosestAlly", &apply_to_random_closest_ally},
    {"ApplyToRandomPartyMemberIfPossible", &apply_to_random_party_member},
    {"ApplyToSource", &apply_to_source},
    {"ApplyToTile", &apply_to_tile},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kApplyToOthers); ++i) {
        if (i > 0 && !(kApplyToOthers[i - 1].name < kApplyToOthers[i].name)) return false;
        const size_t row = status_index_at_compile_time(kApplyToOthers[i].name);
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace apply_to_others

std::span<const InstantEffect> apply_to_others_effects() { return apply_to_others::kApplyToOthers; }

}  // namespace brennic::passives
