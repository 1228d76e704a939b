// A character's set-up from its definition and from a cat, and what it owns.
#include <algorithm>

#include "game/rules/abilities/Ability.h"
#include "game/rules/characters/Character.h"

namespace brennic {

void Character::release_owned() {
    auto drop = [](std::vector<Ability*>& list) {
        for (Ability* a : list) delete a;
        list.clear();
    };
    delete basic_move;
    delete basic_attack;
    basic_move = basic_attack = nullptr;
    drop(spells);
    drop(extra_abilities);
    drop(retired_abilities);
    drop(stored_abilities);
    stored_ability_slots.clear();
    for (PassiveEntryRecord& r : passive_entries)
        if (r.extra) delete r.entry;
    passive_entries.clear();
    if (owns_cat_copy) delete cat;
    if (owns_cat_copy) cat = nullptr;
    owns_cat_copy = false;
}

}  // namespace brennic
