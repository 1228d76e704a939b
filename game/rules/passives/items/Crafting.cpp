/*
 * Rolls an item for an open equipment slot of a cat in battle and equips it, with tech choosing
 * the pool and paying for the result. Craft settles the slot and the pool name, lets the source's
 * passives change the pool, draws, lets them change the item, and spends tech once the item is on.
 * The slot is the target's while tech, luck and passives are the source's, so two characters may
 * be involved. Switcheroo reaches Craft through its status name, and the passives further down act
 * through the hooks of a craft or a tech spend.
 */
#include "game/rules/passives/items/Crafting.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/characters/Character.h"
#include "game/rules/content/DirectorPools.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/items/TechStatus.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

// Named, not anonymous: the unity build joins this file with others that have helpers of these names.
namespace crafting_rows {

using items::Equipment;

// How many draws a craft of a battle without a campaign makes for an item of its slot's kind
// before it takes what came: as many as the campaign's troll engine makes.
constexpr int kKindDraws = 100;

// The last Tech the character holds, or null.
Tech* tech_of(Character* c) {
    // Without a character there is no tech, so a craft without a source goes on at level 0. A
    // disabled Tech still counts, since the search skips only removed ones.
    if (!c) return nullptr;
    Tech* found = nullptr;
    for (Passive* p : c->get_passives())
        if (p && !p->removed && p->has_type(Tech::kTypeId)) found = static_cast<Tech*>(p);
    return found;
}

// The open slots among the names, in their order.
std::string random_open_slot(const cats::CatData& cat, std::initializer_list<std::string_view> names) {
    std::vector<std::string_view> open;
    for (std::string_view n : names)
        if (cat.IsItemSlotOpen(n)) open.push_back(n);
    // With nothing open the result matches none of the five worn kinds, so slot_open turns it down
    // and the craft ends.
    if (open.empty()) return {};
    return std::string(open[static_cast<size_t>(random_index(static_cast<int>(open.size()), thread_random))]);
}

// A slot named outright comes back unchecked, so Craft must still ask slot_open whether it is
// free.
std::string chosen_slot(const cats::CatData& cat, const std::string& slot) {
    if (slot == "random_empty") return random_open_slot(cat, {"weapon", "head", "neck", "face", "trinket"});
    if (slot == "random_empty_armor") return random_open_slot(cat, {"head", "neck", "face"});
    if (slot == "random_empty_armor_or_weapon") return random_open_slot(cat, {"weapon", "head", "neck", "face"});
    return slot;
}

// Only the five worn kinds are slots; any other word is never open.
bool slot_open(const cats::CatData& cat, const std::string& slot) {
    for (std::string_view kind : {"head", "face", "neck", "weapon", "trinket"})
        if (slot == kind) return cat.IsItemSlotOpen(slot);
    return false;
}


void craft(DamageInstance* damage, Character* target, Character* source, int amount, const RukObject& data) {
    Craft::OnAppliedToCharacter(damage, target, source, amount, data);
}

constexpr InstantEffect kCraftingEffects[] = {
    {"Craft", &craft},
};

}  // namespace crafting_rows

std::string roll_item_of_kind(const Character& crafter, const std::string& pool, const std::string& kind, double luck) {
    director::QuilDirector* campaign = crafter.director ? director::QuilDirector::live(*crafter.director) : nullptr;
    // The troll engine is given the kind along with the pool. The loop below can only name a pool
    // and has to test the kind of each draw itself.
    if (campaign != nullptr && campaign->troll_engine != nullptr)
        return campaign->troll_engine->RollItemFromPool(pool, kind, nullptr, luck, thread_random);
    const cats::CatContent& cats = cats::cat_content();
    const content::SpawnContent& spawn = content::spawn_content();
    content::DirectorPools* running = content::running_pools();
    const content::ItemPools& pools = running ? running->item_pools(spawn, cats.items) : spawn.item_pools;
    std::string name;
    // The first draw of the right kind ends the loop. If none comes, the last name is returned
    // whatever its kind, so a caller must test it, as Craft does.
    for (int i = 0; i < crafting_rows::kKindDraws; ++i) {
        name = pools.RollItem(pool, luck, cats.items, thread_random);
        if (cats::item_definition(name).child("kind").get_string_or("") == kind) break;
    }
    return name;
}

void Craft::OnAppliedToCharacter(DamageInstance*, Character* target, Character* source, int, const RukObject& data) {
    using namespace crafting_rows;
    if (!target || !target->cat) return;
    cats::CatData& cat = *target->cat;
    const std::string slot = chosen_slot(cat, data.child("slot").get_string_or("weapon"));
    // Tested before the roll, so a taken slot draws nothing from the pool.
    if (!slot_open(cat, slot)) return;
    std::string pool = data.child("pool").get_string_or("tinkerer_default");
    int level = 0;
    Tech* tech = nullptr;
    // The default name stands for the source's own level: a Tech of level 2 gives "tinkerer_2",
    // and a source without Tech gives "tinkerer_0".
    if (pool == "tinkerer_default") {
        tech = tech_of(source);
        if (tech) level = tech->level();
        pool = "tinkerer_" + std::to_string(level);
    }
    // A named pool depends on tech only through this flag. At level 2 a pool "hats" becomes
    // "hats_2"; without Tech it becomes "hats_0" and nothing is paid later.
    if (data.child("works_with_tech").get_bool_or(false)) {
        if (Tech* again = tech_of(source)) {
            tech = again;
            level = tech->level();
        }
        pool += "_" + std::to_string(level);
    }
    if (source) {
        // Every passive still on the source has its say, enabled or not.
        const std::vector<Passive*>& list = source->get_passives();
        ++source->passive_iteration;
        // Walked by index with the size read anew each round, so a passive added by a hook is
        // reached too. Each hook sees the pool name as the ones before it left it.
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] && !list[i]->removed && !list[i]->destroyed) list[i]->ModifyCraftPool(pool);
        --source->passive_iteration;
    }
    const std::string name = roll_item_of_kind(*target, pool, slot, source ? source->luck_bonus : 0.0);
    // The roll may end on an item of another kind, and the pool hooks have run since the slot was
    // first tested, so both are tested before anything is equipped.
    if (cats::item_definition(name).child("kind").get_string_or("") != slot || !cat.IsItemSlotOpen(slot)) return;
    Equipment item(name);
    // The mark goes on before the passives see the item, because PermanentItems acts only on items
    // that carry it.
    if (data.child("temporary").get_bool_or(true)) item.flags |= Equipment::kTemporary;
    if (source) source->for_each_passive([&](Passive* p) { p->ModifyCraftedItem(item); });
    // 5: the item comes out of no inventory.
    if (!cat.TryEquipToEmptySlot(item, 5)) return;
    // Paid only after the item is on, so a craft that fails earlier costs nothing. tech is still
    // null for a named pool that does not work with tech, which makes that craft free.
    if (tech) tech->Spend(level);
    target->recompute_item_effects();
    ai::refresh_buttons_if_its_turn(target);
}

void Switcheroo::OnAbilityComplete(Ability* ability, int repeat_pending) {
    if (repeat_pending || !ability || !ability->IsWeaponAbility() || !owner || !owner->cat) return;
    Character* holder = owner;
    apply_status("DestroyWeapon", holder, 1, nullptr, holder, nullptr, false, true);
    // Craft needs an open weapon slot, so a weapon left at durability 0 is broken here first. The
    // cat is looked up again because applying the status may have changed the holder.
    if (holder->cat) {
        items::Equipment& weapon = holder->cat->equipment[items::Equipment::kWeapon];
        if (!weapon.empty() && weapon.durability == 0) holder->BreakEquipment(&weapon, false);
    }
    apply_status("Craft", holder, 1, nullptr, holder, nullptr, false, true);
    holder->recompute_item_effects();
    ai::refresh_buttons_if_its_turn(holder);
    // The stack goes last, when the holder's work is finished, and it goes even if the craft made
    // nothing.
    RemoveStacks(1);
}

void CapTechSpent::OnSpendTech(Tech*, int& amount) { amount = std::min(amount, static_cast<int>(stacks)); }

// With 2 stacks and 5 tech, a spend of 4 would leave 1, so it is cut to 3 and leaves 2. With only
// 1 tech the amount becomes -1, a negative spend that brings the tech up to 2.
void MinimumTech::OnSpendTech(Tech* tech, int& amount) {
    if (tech && tech->stacks - amount < stacks) amount = tech->stacks - stacks;
}

void MinimumTech::OnIdleUpkeep() {
    // Only an owner with no Tech at all is given some here; one that holds too little is raised at
    // its next spend.
    if (!owner || crafting_rows::tech_of(owner)) return;
    apply_status("Tech", owner, stacks, nullptr, owner, nullptr, false, true);
}

void AlternateCraftingPools::ModifyCraftPool(std::string& pool) {
    if (!data) return;
    // The name is looked up once, so a swapped name is not swapped again by the same passive,
    // though a later passive may do so. A pool without an entry, or with one of another type,
    // keeps its name.
    const RukObject& swap = data->child(pool);
    using Type = RukObject::Type;
    if (swap.type == Type::String || swap.type == Type::Number || swap.type == Type::Bool) pool = swap.string_value;
}

void PermanentItems::ModifyCraftedItem(items::Equipment& item) {
    using items::Equipment;
    // An item that was not temporary is left as it is, so a craft whose data already makes it
    // lasting gets no curse from this passive.
    if (!(item.flags & Equipment::kTemporary)) return;
    item.flags &= ~Equipment::kTemporary;
    if (stacks < 2) item.flags |= Equipment::kCursedMark;
}

std::span<const InstantEffect> crafting_effects() { return crafting_rows::kCraftingEffects; }

}  // namespace brennic::passives
