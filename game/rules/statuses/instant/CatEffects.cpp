// Instant statuses that change a cat's captivity, class and items, and the elite buffs of an enemy.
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

namespace cat_rows {

using battlefield::Faction;
using battlefield::TurnControl;
using items::Equipment;

constexpr int kStunnedFlag = 21;

void capture_familiar(DamageInstance*, Character* target, Character*, int, const RukObject&) { target->Capture(); }

// The character whose turn it is sees its buttons again after its items changed.
// The cat takes the class of the data's "class" at the level it had, without the class's bonus
// items; the character takes on the class's animations and refreshes its looks and abilities.
void change_cat_class(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    if (!target->cat) return;
    cats::CatData& cat = *target->cat;
    const std::string name = (data.type == RukObject::Type::Object ? data.child("class") : data).get_string_or("");
    const int32_t level = cat.level;
    cat.class_name = "Colorless";
    cat.level = 0;
    cat.set_class(name, false);
    cat.level = level;
    const RukObject& graphics = cats::cat_content().class_definition(cat.class_name).child("graphics");
    for (const RukObject& alias : graphics.child("alt_animations")) target->SetAnimationAlias(alias.name, alias.get_string_or(""));
    characters::CharacterLook& look = characters::character_look(target->director);
    // A class drawn with a face of its own puts it on at once; the art ignores a face it lacks.
    const RukObject& face = graphics.child("default_face");
    if (face.type == RukObject::Type::String && !face.get_string_or("").empty()) look.set_face(*target, face.get_string_or(""));
    look.refresh_cat_parts(*target);
    target->recompute_item_effects();
}

// A copy of the source cat's weapon, temporary and under an id of its own, goes into the target
// cat's open weapon slot; the source's passives hear that their weapon was handed on.
void clone_weapon_temp(DamageInstance*, Character* target, Character* source, int, const RukObject&) {
    if (!source || !target->cat || !source->cat || !target->cat->IsItemSlotOpen(Equipment::kWeapon)) return;
    const Equipment& weapon = source->cat->equipment[Equipment::kWeapon];
    if (weapon.empty()) return;
    Equipment copy = weapon;
    copy.id = Equipment(weapon.name).id;
    copy.flags |= Equipment::kTemporary;
    if (!target->cat->TryEquipToEmptySlot(copy, 5)) return;
    target->recompute_item_effects();
    ai::refresh_buttons_if_its_turn(target);
    Equipment* given = &target->cat->equipment[Equipment::kWeapon];
    // Told under the source's own weapon's id, so what is bound to that weapon follows the copy.
    const int64_t handed_id = weapon.id;
    source->for_each_passive([&](Passive* p) { p->OnWeaponTransferred(target, given, handed_id); });
}

// The names of an item list, item pools opened into their items (a pool met again is not
// opened a second time, so a pool that names itself ends).
void expand_items(const std::string& name, std::vector<std::string>& out, std::vector<std::string>& opened) {
    const content::ItemPools& pools = content::spawn_content().item_pools;
    if (!pools.HasItemPool(name)) {
        out.push_back(name);
        return;
    }
    if (std::find(opened.begin(), opened.end(), name) != opened.end()) return;
    opened.push_back(name);
    for (const content::ItemPoolEntry& e : pools.GetItemPool(name).entries) expand_items(e.name, out, opened);
}

// A parasite takes a slot: the first item of the shuffled pool whose slot is not locked and does
// not hold the same item already goes on, cursed, and the item it replaces breaks.
void destroy_equipment_and_attach_parasite(DamageInstance*, Character* target, Character*, int, const RukObject& data) {
    if (!target->cat) return;
    cats::CatData& cat = *target->cat;
    std::vector<std::string> names, opened;
    const RukObject& pool = data.type == RukObject::Type::Object ? data.child("pool") : data;
    if (pool.is_container()) {
        for (const RukObject& e : pool) expand_items(e.get_string_or(""), names, opened);
    } else if (pool.exists()) {
        expand_items(pool.get_string_or(""), names, opened);
    }
    random_shuffle(names, thread_random);
    Equipment chosen;
    bool found = false;
    for (const std::string& name : names) {
        Equipment item(name);
        const int kind = item.GetKind();
        const Equipment* slot = cat.equipment.GetSlot(kind);
        if (slot && !slot->empty() && slot->name == item.name) continue;
        if (cat.IsItemSlotLocked(kind)) continue;
        chosen = item;
        found = true;
        break;
    }
    if (!found) return;
    if (Equipment* worn = cat.equipment.GetSlot(chosen.GetKind()); worn && !worn->empty())
        target->BreakEquipment(worn, true);
    if (!chosen.IsCursed()) chosen.flags |= Equipment::kCursedMark;
    cat.EquipFromInventory(chosen, 4, true);
    target->recompute_item_effects();
    ai::refresh_buttons_if_its_turn(target);
}

// One elite buff the target may still take, drawn from the boss table for a boss: its passives
// stay on a dead owner but rest while it is dead, and its name is recorded.
void add_random_elite_buff(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    const characters::CharacterContent& content = characters::character_content();
    const bool boss = target->kind == characters::CharacterKind::boss;
    const RukObject& table = boss ? content.boss_elite_buffs : content.elite_buffs;
    if (!table.is_container()) return;
    std::vector<std::string> unique_held;
    for (const std::string& held : target->elite_buffs) {
        const RukObject& d = content.GetEliteBuff(held, boss, nullptr);
        if (d.child("unique").get_bool_or(false)) unique_held.push_back(held.rfind("Boss", 0) == 0 ? held.substr(4) : held);
    }
    const RukObject& props = target->definition->child("properties");
    const TurnControl* control = target->FindSceneComponent<TurnControl>();
    // Not the round count: an ambush round holds it at 0 while its turns are played.
    const bool battle_began = control && control->battle_began;
    const AdventureState* adventure = target->director ? &battle_services(*target->director).adventure : nullptr;
    std::vector<const RukObject*> candidates;
    for (const RukObject& e : table) {
        if (e.child("requires_corpse").get_bool_or(false) && props.child("corpse_health").get_int_or(1) < 1) continue;
        if (!e.child("rollable").get_bool_or(true)) continue;
        if (e.child("specific_chapter").exists() &&
            e.child("specific_chapter").get_int_or(0) != (adventure ? adventure->chapter : 0))
            continue;
        if (e.child("only_at_battle_start").get_bool_or(false) && battle_began) continue;
        if (e.child("unique").get_bool_or(false) &&
            std::find(unique_held.begin(), unique_held.end(), e.name) != unique_held.end())
            continue;
        bool banned = false;
        for (const RukObject& b : props.child("banned_elite_buffs")) banned = banned || b.get_string_or("") == e.name;
        if (!banned) candidates.push_back(&e);
    }
    if (candidates.empty()) return;
    const RukObject& pick = *candidates[static_cast<size_t>(random_index(static_cast<int>(candidates.size()), thread_random))];
    const std::string name = boss ? "Boss" + pick.name : pick.name;
    bool from_boss_table = false;
    const RukObject& buff = content.GetEliteBuff(name, boss, &from_boss_table);
    for (const RukObject& p : buff.child("passives")) {
        Passive* made = attach_passive(p.name, target, p, true);
        if (made && made->IsStatus()) static_cast<Status*>(made)->make_permanent();
    }
    target->elite_buffs.push_back(from_boss_table ? "Boss" + pick.name : pick.name);
}

constexpr InstantEffect kCatEffects[] = {
    {"AddRandomEliteBuff", &add_random_elite_buff},
    {"CaptureFamiliar", &capture_familiar},
    {"ChangeCatClass", &change_cat_class},
    {"CloneWeaponTemp", &clone_weapon_temp},
    {"DestroyEquipmentAndAttachParasite", &destroy_equipment_and_attach_parasite},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kCatEffects); ++i) {
        if (i > 0 && !(kCatEffects[i - 1].name < kCatEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kCatEffects[i].name);
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace cat_rows

std::span<const InstantEffect> cat_effects() { return cat_rows::kCatEffects; }

}  // namespace brennic::passives
