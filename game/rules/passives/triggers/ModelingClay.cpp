/*
 * Swaps an equipped item for another rolled weapon once the item's own ability completes.
 * OnAbilityComplete ties the ability to the item through item_id_of, saves the charge, rolls a
 * replacement and renames the equipment slot in place. The order matters: the old effect records
 * are released before the rebuild, and the charge is put back only when the rebuilt abilities
 * exist.
 */
#include "game/rules/passives/triggers/ModelingClay.h"

#include <string>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/characters/Character.h"
#include "game/rules/content/DirectorPools.h"
#include "game/rules/content/ItemPools.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/passives/items/Crafting.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace {

// The item an ability of the character came from: the item's grant, else the slot's supplier.
int64_t item_id_of(const Character& c, const Ability* a) {
    auto it = c.ability_item_ids.find(a);
    return it != c.ability_item_ids.end() ? it->second : a->source_item_id;
}


}  // namespace

void ModelingClayPassive::OnAbilityComplete(Ability* ability, int) {
    if (!ability || !owner || !owner->cat || linked_item_id < 0) return;
    if (item_id_of(*owner, ability) != linked_item_id) return;
    Equipment* slot = nullptr;
    for (Equipment& e : owner->cat->equipment.slots)
        if (e.id == linked_item_id) {
            slot = &e;
            break;
        }
    if (!slot) return;
    // Read before the rebuild, which replaces the item's ability. With no matching ability the
    // charge stays 0.
    int32_t charge = 0;
    for (Ability* a : owner->get_abilities(true))
        if (a && item_id_of(*owner, a) == linked_item_id) {
            charge = a->charge_counter;
            break;
        }
    // Nothing is written until a roll is accepted, so when all 100 rolls are rejected the item is
    // left untouched.
    for (int attempt = 0; attempt < kTries; ++attempt) {
        const std::string name = roll_item_of_kind(*owner, "combat_reward_hard", "weapon", owner->luck_bonus);
        const RukObject& def = cats::item_definition(name);
        if (name == slot->name || !def.child("ability").exists() ||
            def.child("str_aux_is_copy_item_active").get_bool_or(false) ||
            def.child("str_aux_is_copy_item_passive").get_bool_or(false))
            continue;
        // The rebuild can take this passive away with the old item's grants, so the id and the
        // owner are copied to locals and no member is read afterwards.
        const int64_t item = linked_item_id;
        Character* wearer = owner;
        slot->name = name;
        // Every grant of the old item lets go, so the rebuild grants the new one under the same id.
        for (ItemEffectRecord& r : wearer->item_effect_entries)
            if (r.item_id == item) r.item_id = -1;
        wearer->recompute_item_effects();
        for (Ability* a : wearer->get_abilities(true))
            if (a && item_id_of(*wearer, a) == item) {
                a->charge_counter = charge;
                break;
            }
        const TurnControl* control = wearer->FindSceneComponent<TurnControl>();
        // The brain's type is tested before the static_cast, which checks nothing itself.
        if (control && control->current_character == wearer)
            if (wearer->brain && wearer->brain->has_type(PlayerBrain::kTypeId))
                static_cast<PlayerBrain*>(wearer->brain)->RefreshButtons();
        return;
    }
}

}  // namespace brennic::passives
