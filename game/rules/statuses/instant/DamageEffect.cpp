// The instant status that deals a hit of its own, described by its data.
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

namespace damage_rows {

// A hit the data describes, dealt by the source to the target (and, as "damage_tiles" says, to the
// ground under it) after the source's passives had their say. Without a source nobody deals it.
void do_damage(DamageInstance* damage, Character* target, Character* source, int, const RukObject& data) {
    // Both bodies are needed further down: the source's to decode and sign the hit, the target's
    // for the cell it is aimed at.
    if (!source || !source->grid_object || !target->grid_object) return;
    DamageInstance hit;
    // Numbers in the data are worked out through the source's deval calls, so they depend on the
    // applier and not on the character being hit.
    hit.Decode(
        data, source->grid_object,
        [source](const RukObject& v, int fallback, bool quiet) { return source->deval_int(v, fallback, 1, 0, 0, 0, quiet); },
        [source](const RukObject& v, double fallback, bool quiet) { return source->deval(v, fallback, 1, 0, 0, 0, quiet); });
    // Set after decoding, so these fields hold whatever the data says.
    hit.source = source->grid_object;
    // The hit belongs to the ability that carried the status, or to none when no hit carried it.
    hit.ability = damage ? damage->ability : nullptr;
    hit.target_cell = target->grid_object->cell;
    // A fresh id keeps this hit apart from the one that carried the status, since bodies remember
    // hits by id.
    hit.id = DamageInstance::NextID();
    // This must come before the hit is dealt, or the changes made by the source's passives would
    // miss the target.
    source->OnConstructDamage(hit);
    target->ReceiveDamage(hit);
    // Data that is not an object, or has no such key, means "none" and leaves the ground alone.
    const std::string tiles = data.type == RukObject::Type::Object ? data.child("damage_tiles").get_string_or("none")
                                                                    : std::string("none");
    // Any other word also counts as "none".
    if (tiles != "all" && tiles != "first") return;
    TacticsGrid* grid = target->grid();
    // The body is tested again because the target has taken the hit since the first test, and the
    // next lines read its cells.
    if (!grid || !target->grid_object) return;
    // For a body covering four cells, "all" strikes the ground of all four and "first" only that
    // of its own cell.
    const std::vector<iVec2D> cells =
        tiles == "all" ? target->grid_object->occupied_tiles() : std::vector<iVec2D>{target->grid_object->cell};
    // Every tile object gets the same hit under the same id; cells without a tile, or whose tile
    // has no object, are passed over.
    for (iVec2D c : cells)
        if (TacticsTile* tile = grid->tile_at(c, TacticsLayer::Tiles))
            if (tile->object) tile->object->ReceiveDamage(hit, false);
}

constexpr InstantEffect kDamageEffects[] = {
    {"DoDamage", &do_damage},
};

// Runs at compile time only, through the assertion below, so a bad row breaks the build and costs
// nothing in play.
constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kDamageEffects); ++i) {
        if (i > 0 && !(kDamageEffects[i - 1].name < kDamageEffects[i].name)) return false;
        // A misspelt name finds no row, which the range test on the next line turns into a
        // failure.
        const size_t row = status_index_at_compile_time(kDamageEffects[i].name);
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace damage_rows

std::span<const InstantEffect> damage_effects() { return damage_rows::kDamageEffects; }

}  // namespace brennic::passives
