// The instant status that grows a character to four cells.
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

namespace enlarge_rows {

using battlefield::Faction;
using battlefield::TurnControl;
using items::Equipment;

constexpr int kStunnedFlag = 21;

// Twice the size: a trampler on four cells, drawn and shadowed twice as large as its definition
// says, anchored at the lowest corner of where it stood and where the cast aimed.
void enlarge(DamageInstance* damage, Character* target, Character*, int amount, const RukObject&) {
    // The passive comes before the test for a body, so a target without a grid object still gains
    // Trample with the given amount but keeps its size and stats as they were.
    attach_passive("Trample", target, amount);
    TacticsObject* o = target->grid_object;
    if (!o) return;
    // The footprint grows before the moves below, so that they already place a body of four cells.
    o->set_footprint_2x2();
    const RukObject& graphics = target->definition->child("graphics");
    // Both sizes are worked out from the definition and not from the current values, so a second
    // Enlarge does not double them again: a defined scale of 1.5 gives 3.0 each time, and a
    // missing one counts as 1.0 and gives 2.0.
    target->base_scale = 2.0 * graphics.child("scale").get_number_or(1.0);
    target->shadow_size = 2.0 * graphics.child("shadow_size").get_number_or(1.0);
    if (damage && damage->ability) {
        // The lowest x and the lowest y are sought separately, starting from the target's own
        // cell. Standing on (5, 5) with hit cells (4, 6) and (6, 4) gives (4, 4), which is none of
        // the three. With no hit cells the corner stays where the target stands.
        iVec2D corner = o->cell;
        for (iVec2D c : damage->ability->hit_cells) {
            corner.x = std::min(corner.x, c.x);
            corner.y = std::min(corner.y, c.y);
        }
        // The body goes to a far-off cell first, so the move to the corner is a real change of
        // cell even when the corner is the one it already stood on.
        o->Move({-100, -100}, true, false);
        o->Move(corner, true, false);
    }
    // Read from the body's cell after the moves, which also covers a cast without an ability,
    // where no move took place. The drawn position would otherwise still be that of the small
    // body.
    target->display_position = o->display_position(o->cell);
    // Runs last, when the passive, the footprint and the new place are all set.
    target->recompute_stats(nullptr, false);
}

// A new row needs a NoInstance entry of the same name in the status table and its place in byte
// order.
constexpr InstantEffect kEnlargeEffects[] = {
    {"Enlarge", &enlarge},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kEnlargeEffects); ++i) {
        // Equal neighbours fail too, which is what keeps a name from having two handlers.
        if (i > 0 && !(kEnlargeEffects[i - 1].name < kEnlargeEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kEnlargeEffects[i].name);
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace enlarge_rows

// The view refers to static storage and may be kept.
std::span<const InstantEffect> enlarge_effects() { return enlarge_rows::kEnlargeEffects; }

}  // namespace brennic::passives
