// Passives that screens read and nothing in a battle: the level-up screen reads the cat's entries
// of the first five by their names (LevelUpOffer.cpp), the status displays look for a live
// HideSomeHudStuff in the battle (TooltipBuilders.cpp). Their values are the data of the entries;
// the classes hold their stacks and their place in the battle, where nothing else asks for them.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// Extra rerolls of the level-up offers, its value each.
class AddLevelUpRerolls : public DeriveComponentWithBoilerplate<AddLevelUpRerolls, Passive, class_id::AddLevelUpRerolls> {};
// More points to each stat offered at a level-up, its value each.
class AddLevelUpStatMultiplier
    : public DeriveComponentWithBoilerplate<AddLevelUpStatMultiplier, Passive, class_id::AddLevelUpStatMultiplier> {};
// After a reroll, the offers are drawn as a Jester's.
class JesterLevelUpRerolls : public DeriveComponentWithBoilerplate<JesterLevelUpRerolls, Passive, class_id::JesterLevelUpRerolls> {};
// The abilities a level-up offers of the class its value names come one level up.
class UpgradeLevelUpClassActives
    : public DeriveComponentWithBoilerplate<UpgradeLevelUpClassActives, Passive, class_id::UpgradeLevelUpClassActives> {};
// The passives a level-up offers of the class its value names come one level up.
class UpgradeLevelUpClassPassives
    : public DeriveComponentWithBoilerplate<UpgradeLevelUpClassPassives, Passive, class_id::UpgradeLevelUpClassPassives> {};
// While one lives in the battle, the status displays hide the health values.
class HideSomeHudStuff : public DeriveComponentWithBoilerplate<HideSomeHudStuff, Passive, class_id::HideSomeHudStuff> {};

}  // namespace brennic::passives
