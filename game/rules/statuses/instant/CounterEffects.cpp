// Instant statuses that change a character's own counter, and trade its move and act points.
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
#include "game/rules/passives/movement/SplittableMove.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"
#include "util/text/StringsDatabase.h"

namespace brennic::passives {

namespace counter_rows {

using items::Equipment;

using cat_record_data::field;
using cat_record_data::field_or_self;
using cat_record_data::is_text;
using cat_record_data::shutting_down;
using cat_record_data::turn_control_of;

// --- The character's own counter.

// The maximum: "max" (or the data itself when it is a number), else the amount; the change:
// "change", else 1.
std::pair<int32_t, int32_t> counter_max_and_change(const RukObject& data, int amount) {
    // A plain number as data is the maximum itself, so data 5 with amount 2 gives a maximum of 5.
    const RukObject& max = field_or_self(data, "max");
    const RukObject& change = field(data, "change");
    // The type is tested before the value is read, so a "max" or "change" that is not a number
    // counts as absent: the status's amount, or a change of 1, takes its place.
    return {max.type == RukObject::Type::Number ? max.get_int_or(amount) : amount,
            change.type == RukObject::Type::Number ? change.get_int_or(1) : 1};
}

// Adds the change and stops at either end. With a maximum of 5, a counter of 4 changed by 3 goes
// to 7 and is stored as 5; a counter of 1 changed by -4 goes to -3 and is stored as 0.
void inc_aux_counter_clamped(DamageInstance*, Character* target, Character*, int amount, const RukObject& data) {
    const auto [max, change] = counter_max_and_change(data, amount);
    // Added in 64 bits, since a counter near the int32 limit would overflow before the clamp could
    // catch it.
    int64_t counter = int64_t{target->ability_state.aux_counter} + change;
    // A negative maximum counts as 0, so the upper bound never falls below the lower one and the
    // result fits the 32-bit field again.
    counter = std::min<int64_t>(std::max<int64_t>(counter, 0), std::max(max, 0));
    target->ability_state.aux_counter = static_cast<int32_t>(counter);
}

// Round from the maximum back to 0, and from 0 down to the maximum.
void inc_aux_counter_cycle(DamageInstance*, Character* target, Character*, int amount, const RukObject& data) {
    const auto [max, change] = counter_max_and_change(data, amount);
    // Both 0 and the maximum are valid values, hence one more step than the maximum; in 64 bits
    // the largest int32 maximum can still take that one.
    const int64_t span = int64_t{max} + 1;
    // A maximum of -1 would divide by zero below, and a lower one has no range to go round; the
    // counter then stays as it is.
    if (span <= 0) return;
    const int64_t counter = int64_t{target->ability_state.aux_counter} + change;
    // The remainder keeps the sign of the dividend in C++, so the span is added and the remainder
    // taken again. With a maximum of 3 the span is 4: 3 + 1 gives 0, and 0 - 1 gives -1, then 3.
    target->ability_state.aux_counter = static_cast<int32_t>((counter % span + span) % span);
}

// With no walk left an action point becomes a walk, and with no action left a walk point becomes an
// action (its attack charged again); the passives hear the point spent either way.
void interchange_move_act_points(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    // A trade needs one pool at exactly 0 and the other above it. Move 0 and act 2 become 1 and 1,
    // and a second call then trades nothing because neither pool is empty.
    if (target->move_points == 0 && target->act_points > 0) {
        // The passives are told before the counts change, so one that reads the points still sees
        // the old ones. Each gets its own `one`, which is not read afterwards, so the trade stays
        // at a single point.
        target->for_each_passive([](Passive* p) {
            int one = 1;
            p->OnSpendActionPoint(nullptr, one);
        });
        ++target->move_points;
        --target->act_points;
    } else if (target->move_points > 0 && target->act_points == 0) {
        target->for_each_passive([](Passive* p) {
            int one = 1;
            p->OnSpendMovePoint(nullptr, one);
        });
        ++target->act_points;
        --target->move_points;
        // Only this direction touches the charge: the gained action comes with the basic attack's
        // full charge count, where the character has such an attack.
        if (Ability* attack = target->basic_attack) attack->charge_counter = attack->cost_info.charge;
    }
    // These refreshes come after the trade so that they work from the new counts; they also run
    // when nothing was traded.
    passives::refresh_splittable_moves(target);
    if (target->basic_move) target->basic_move->refresh_data();
    if (target->basic_attack) target->basic_attack->refresh_data();
}

constexpr InstantEffect kCounterEffects[] = {
    {"IncAuxCounterClamped", &inc_aux_counter_clamped},
    {"IncAuxCounterCycle", &inc_aux_counter_cycle},
    {"InterchangeMoveActPoints", &interchange_move_act_points},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kCounterEffects); ++i) {
        // Strictly less, so a repeated name fails as well as a misplaced one.
        if (i > 0 && !(kCounterEffects[i - 1].name < kCounterEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kCounterEffects[i].name);
        // The range test must stay first: it stops the evaluation before a name without a row
        // could index past the end of kStatusRows.
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace counter_rows

// The span points into a table with static storage, so callers may keep it.
std::span<const InstantEffect> counter_effects() { return counter_rows::kCounterEffects; }

}  // namespace brennic::passives
