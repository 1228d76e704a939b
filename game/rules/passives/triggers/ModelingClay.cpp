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
#include "game/rules/items/EquipmentRules.h"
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

// An item of the pool of the given kind: the first of up to 20 draws that is of that kind, and
// after them whatever the next draw gives.
std::string roll_item_of_kind(const content::ItemPools& pools, const std::string& pool, int32_t kind, double luck,
                              const RukObject& items) {
    constexpr int kKindTries = 20;
    for (int i = 0; i < kKindTries; ++i) {
        std::string name = pools.RollItem(pool, luck, items, thread_random);
        if (items::str_to_equipment_kind(cats::item_definition(name).child("kind").get_string_or("none")) == kind) return name;
    }
    return pools.RollItem(pool, luck, items, thread_random);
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
    int32_t charge = 0;
    for (Ability* a : owner->get_abilities(true))
        if (a && item_id_of(*owner, a) == linked_item_id) {
            charge = a->charge_counter;
            break;
        }
    const cats::CatContent& cats = cats::cat_content();
    const content::SpawnContent& spawn = content::spawn_content();
    content::DirectorPools* running = content::running_pools();
    const content::ItemPools& pools = running ? running->item_pools(spawn, cats.items) : spawn.item_pools;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        const std::string name = roll_item_of_kind(pools, "combat_reward_hard", Equipment::kWeapon, owner->luck_bonus, cats.items);
        const RukObject& def = cats::item_definition(name);
        if (name == slot->name || !def.child("ability").exists() ||
            def.child("str_aux_is_copy_item_active").get_bool_or(false) ||
            def.child("str_aux_is_copy_item_passive").get_bool_or(false))
            continue;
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
        if (control && control->current_character == wearer)
            if (wearer->brain && wearer->brain->has_type(PlayerBrain::kTypeId))
                static_cast<PlayerBrain*>(wearer->brain)->RefreshButtons();
        return;
    }
}

}  // namespace brennic::passives
