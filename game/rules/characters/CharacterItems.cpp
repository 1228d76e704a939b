// Item effects and ability slots of a character: what its cat, its items and its passives put in
// its move, attack, bonus and spell slots.
#include "game/rules/abilities/Ability.h"
#include "game/rules/characters/Character.h"

namespace brennic {

void Character::recompute_item_effects() {
    std::string move = basic_move ? basic_move->name : "None";
    std::string attack = basic_attack ? basic_attack->name : "None";
    std::string bonus = "None";
    std::vector<std::string> names;
    for (Ability* a : spells) names.push_back(a ? a->name : "None");
    for_each_passive([&](Passive* p) { p->OverrideBasicAbilities(move, attack); });
    for_each_passive([&](Passive* p) { p->OverrideBonusAbility(bonus); });
    for_each_passive([&](Passive* p) { p->OverrideSpells(names); });
    for_each_affecting_aura([&](Passive* p) { p->CharacterInAuraOverrideBasicAbilities(this, move, attack); });
    for_each_affecting_aura([&](Passive* p) { p->CharacterInAuraOverrideBonusAbility(this, bonus); });
    for_each_affecting_aura([&](Passive* p) { p->CharacterInAuraOverrideSpells(this, names); });
}

}  // namespace brennic
