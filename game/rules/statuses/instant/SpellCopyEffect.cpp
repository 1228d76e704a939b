// The instant status that copies the target's spells back to its applier.
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterGainsShared.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/ItemBagger.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/items/Inventory.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/passives/items/Pickups.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace spell_copy_rows {

// The spells are copied the other way round: the applier takes them from the target.
void copy_spells(DamageInstance* damage, Character* target, Character* source, int amount, const RukObject& data) {
    // The applier becomes the receiver below, so without one there is nobody to take the spells.
    if (!source) return;
    // Source and target trade places in this call. If A lands CopySpells with amount 2 on B,
    // CopiedSpells lands on A with amount 2 and B as its source. The amount, data and damage pass
    // on unchanged; data goes by address, so it is the caller's object and not a copy.
    apply_status("CopiedSpells", source, amount, &data, target, damage, false, true);
}

// The name here is the status that triggers the copy. CopiedSpells, which the handler applies, is
// a different status and has no row in this table.
constexpr InstantEffect kSpellCopyEffects[] = {
    {"CopySpells", &copy_spells},
};

constexpr bool effects_well_formed() {
    // The bound follows the table's size, so added rows are checked without a change here.
    for (size_t i = 0; i < std::size(kSpellCopyEffects); ++i) {
        if (i > 0 && !(kSpellCopyEffects[i - 1].name < kSpellCopyEffects[i].name)) return false;
        // The lookup goes by name, so renaming the status in only one of the two tables breaks the
        // build.
        const size_t row = status_index_at_compile_time(kSpellCopyEffects[i].name);
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace spell_copy_rows

// Callers get a read-only view of the rows; the table itself stays inside its named namespace.
std::span<const InstantEffect> spell_copy_effects() { return spell_copy_rows::kSpellCopyEffects; }

}  // namespace brennic::passives
