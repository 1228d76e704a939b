// A character's abilities by the words passives, statuses, AI and turn actions use for them: slot
// words, spell slots and definition names; and whether the character still acts while dead.
#include <charconv>
#include <string>

#include "game/rules/abilities/Ability.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "util/diagnostics/Logger.h"

namespace brennic::characters {

namespace {

[[noreturn]] void not_located(std::string_view name) {
    Logger::raise_error("couldn't locate ability " + std::string(name) + " in FindAbility", "data");
}

}  // namespace

std::vector<Ability*> Character::get_abilities(bool include_move) const {
    std::vector<Ability*> out;
    if (include_move && basic_move) out.push_back(basic_move);
    if (basic_attack) out.push_back(basic_attack);
    for (Ability* a : spells)
        if (a) out.push_back(a);
    if (bonus_ability) out.push_back(bonus_ability);
    return out;
}

Ability* Character::FindAbility(std::string_view ability_name, bool quiet) const {
    if (ability_name == "none") return nullptr;
    if (ability_name == "move") return basic_move;
    if (ability_name == "attack") return basic_attack;
    if (ability_name == "bonus") return bonus_ability;
    // "weapon" and "trinket" name the abilities an item brings; with none they are searched as
    // definition names below.
    if (ability_name == "weapon" || ability_name == "trinket") {
        const bool weapon = ability_name == "weapon";
        const int slot = weapon ? Equipment::kWeapon : Equipment::kTrinket;
        for (Ability* a : get_abilities(true)) {
            // A sub-ability belongs to the item of the ability it was made for.
            const Ability* root = a;
            while (root->parent_ability) root = root->parent_ability;
            if (weapon ? root->is_weapon : root->is_trinket) return a;
            const Character* holder = root->owner;
            if (root->source_item_id != -1 && holder && holder->cat && holder->cat->equipment[slot].id == root->source_item_id)
                return a;
        }
    }
    if (ability_name.substr(0, 5) == "spell") {
        const std::string_view rest = ability_name.substr(5);
        long long index = 0;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), index);
        if (rest.empty() || error != std::errc() || end != rest.data() + rest.size()) {
            if (!quiet) not_located(ability_name);
            index = 0;
        }
        // A negative index names no slot ("spell-1" must not read before the first one).
        if (index >= 0 && static_cast<unsigned long long>(index) < spells.size()) return spells[static_cast<size_t>(index)];
        if (!quiet) not_located(ability_name);
        return nullptr;
    }
    for (Ability* a : get_abilities(true))
        if (a->name == ability_name) return a;
    // Abilities made for the character at run time are found by their names too.
    for (Ability* a : extra_abilities)
        if (a && a->name == ability_name) return a;
    for (const std::unique_ptr<Ability>& a : abilities)
        if (a && a->name == ability_name) return a.get();
    if (!quiet) not_located(ability_name);
    return nullptr;
}

bool Character::CanActWhileDead() const {
    // The data's own flag counts as much as an ability that may be cast while dead.
    if (can_act_while_dead) return true;
    for (Ability* a : get_abilities(true))
        if (a->cost_info.can_cast_while_dead) return true;
    return false;
}

bool Character::TakesTurnsNow() const { return turn_order.takes_turns && (!dead || CanActWhileDead()); }

}  // namespace brennic::characters
