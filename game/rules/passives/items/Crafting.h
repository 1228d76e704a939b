// The tinkerer's crafting: a new item out of an item pool, straight into an empty equipment slot
// of a cat in battle. The pool is the crafter's tinkerer pool for its tech level unless the data
// names another; the source's passives may swap the pool and change the item, and a craft made
// with the tech level pays that level. A status trades each used weapon for a crafted one.
#pragma once

#include <span>
#include <string>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/statuses/Status.h"
#include "game/rules/statuses/StatusApply.h"

namespace brennic {
class RukObject;
}  // namespace brennic

namespace brennic::passives {

// An item of the pool of that kind ("weapon", "head" ...): a campaign draws through its troll
// engine, which also remembers the item for the run; a battle outside one draws as the engine
// would, up to its 100 draws until an item of the kind comes, the last draw standing.
std::string roll_item_of_kind(const Character& drawer, const std::string& pool, const std::string& kind, double luck);

// Data: "slot" (default "weapon"; "random_empty", "random_empty_armor" and
// "random_empty_armor_or_weapon" take a random open one), "pool" (default "tinkerer_default", the
// pool tinkerer_<level>), "works_with_tech" (the pool gets "_<level>" added), "temporary"
// (default true: the item is gone after the battle). Whatever finds nothing ends it quietly,
// with nothing made and nothing paid.
struct Craft {
    static void OnAppliedToCharacter(DamageInstance* damage, Character* target, Character* source, int amount,
                                     const RukObject& data);
};

// Each weapon cast that is not a follow-up uses the weapon up and crafts a new one into its slot
// from the owner's tinkerer pool, one stack a time.
class Switcheroo : public DeriveComponentWithBoilerplate<Switcheroo, Status, class_id::Switcheroo> {
public:
    void OnAbilityComplete(Ability* ability, int repeat_pending) override;
};

// No spend of the owner's tech takes more than the stacks.
class CapTechSpent : public DeriveComponentWithBoilerplate<CapTechSpent, Passive, class_id::CapTechSpent> {
public:
    void OnSpendTech(Tech* tech, int& amount) override;
};

// The owner's tech never falls below the stacks: a spend leaves at least that many, one from
// below raises it to that many, and an owner idle without tech gets that many.
class MinimumTech : public DeriveComponentWithBoilerplate<MinimumTech, Passive, class_id::MinimumTech> {
public:
    void OnSpendTech(Tech* tech, int& amount) override;
    void OnIdleUpkeep() override;
};

// Each key of the data names a pool the owner's crafts draw from another pool instead: the key's
// value (a text, number or flag, read as text).
class AlternateCraftingPools
    : public DeriveComponentWithBoilerplate<AlternateCraftingPools, Passive, class_id::AlternateCraftingPools> {
public:
    void ModifyCraftPool(std::string& pool) override;
};

// What the owner crafts stays after the battle: cursed at level 1, free of any curse from level 2.
class PermanentItems : public DeriveComponentWithBoilerplate<PermanentItems, Passive, class_id::PermanentItems> {
public:
    void ModifyCraftedItem(items::Equipment& item) override;
};

// The crafting effects by name, for the registry.
std::span<const InstantEffect> crafting_effects();

}  // namespace brennic::passives
