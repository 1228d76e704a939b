// The board of the damage and item effects' tests: a party cat with worn items.
#pragma once

#include <algorithm>
#include <functional>
#include <string>

#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/ItemBagger.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/items/Pickups.h"
#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "tests/game/rules/characters/InstalledCharacters.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace damage_and_item_effects_test {

using bound_test::BoundBattle;
using namespace brennic;
using namespace brennic::passives;
using items::Equipment;

// The items the board's cats can wear.
inline std::shared_ptr<cats::CatContent> item_content() {
    auto c = std::make_shared<cats::CatContent>();
    c->items = test::ruk(R"(
        Sword { kind weapon durability 5 }
        Keeper { kind weapon durability 5 dont_destroy_on_0 true }
        Anvil { kind weapon durability 5 indestructible true }
        Pebble { kind trinket durability 3 }
        Hat { kind head }
    )");
    return c;
}

// S applies to F, its foe beside it; F carries a cat record with a sword and a pebble.
struct Board {
    test::InstalledContent content{item_content()};
    BoundBattle b;
    Character* s = b.cat("S", {3, 3}, 1);
    Character* f = b.cat("F", {4, 3}, 2);
    cats::CatData record;

    Board() {
        record.equipment[Equipment::kWeapon] = Equipment("Sword");
        record.equipment[Equipment::kWeapon].durability = 5;
        record.equipment[Equipment::kTrinket] = Equipment("Pebble");
        record.equipment[Equipment::kTrinket].durability = 3;
        f->cat = &record;
    }
    ~Board() { f->cat = nullptr; }
    Equipment& weapon() { return record.equipment[Equipment::kWeapon]; }
    Equipment& trinket() { return record.equipment[Equipment::kTrinket]; }
    // The fight-wide modifiers on the grid, by class.
    std::vector<std::string> modifiers() {
        std::vector<std::string> names;
        for (Component* c : b.grid->entity->components)
            if (c && !c->destroyed && c->IsA("GlobalModifier") && !static_cast<Passive*>(c)->removed)
                names.emplace_back(c->type_name());
        return names;
    }
    Status* land(const char* name, int amount, const std::string& data, Character* source) {
        return apply_status(name, f, amount, &b.keep(data), source, nullptr, false, true);
    }
};

inline const auto none = [](Board&) {};

}  // namespace damage_and_item_effects_test
