// The board of the gear and transform effects' tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/CharacterRecords.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/DamageNumber.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/passives/reactions/CounterLaunchStatuses.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "tests/game/rules/characters/InstalledCharacters.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"
#include "util/text/StringsDatabase.h"

namespace transform_and_gear_effects_test {

using bound_test::BoundBattle;
using bound_test::live;
using namespace brennic;
using namespace brennic::passives;
using items::Equipment;

// Builds new content on each call, so one board's items and injuries are not shared with
// another's.
inline std::shared_ptr<cats::CatContent> gear_content() {
    auto c = std::make_shared<cats::CatContent>();
    // Sword and Keeper are the pair to swap or transform between, Glue is the weapon that refuses
    // to leave its slot, and Hat is worn by nobody at the start.
    c->items = test::ruk(R"(
        Sword { kind weapon durability 5 }
        Keeper { kind weapon durability 5 }
        Glue { kind weapon force_sticky true }
        Pebble { kind trinket durability 3 }
        Hat { kind head }
    )");
    c->injuries = test::ruk(R"(
        limp { id 2 text INJURY_LIMP stats { spd -1 } }
    )");
    return c;
}

// S (3, 3) applies to F (4, 3); both carry cat records, F with a sword and a pebble, S with nothing.
struct Board {
    // Comes first because members are built in order: the content is in place before the battle
    // and its characters exist, and is removed after they are gone.
    test::InstalledContent content{gear_content()};
    BoundBattle b;
    Character* s = b.cat("S", {3, 3}, 1);
    Character* f = b.cat("F", {4, 3}, 2);
    // Declared after the battle, so these records are destroyed before it; that is why the
    // destructor clears both cat pointers.
    cats::CatData thief, record;
    // Tells the very same sword from another item put in its slot.
    int64_t sword_id = 0;

    // The characters are handed the addresses of this board's own records, so a board must stay
    // where it was built.
    Board() {
        record.equipment[Equipment::kWeapon] = Equipment("Sword");
        record.equipment[Equipment::kTrinket] = Equipment("Pebble");
        sword_id = record.equipment[Equipment::kWeapon].id;
        f->cat = &record;
        s->cat = &thief;
    }
    ~Board() {
        f->cat = nullptr;
        s->cat = nullptr;
    }
    Equipment& weapon() { return record.equipment[Equipment::kWeapon]; }
    Equipment& trinket() { return record.equipment[Equipment::kTrinket]; }
    // Collects the texts of the damage numbers now in the scene, in entity order. Entity slots can
    // be null and are skipped.
    std::vector<std::string> popups() {
        std::vector<std::string> texts;
        for (Entity* e : b.scene->entities)
            if (auto* n = e ? e->GetComponent<characters::DamageNumber>() : nullptr) texts.push_back(wide_to_utf8(n->text));
        return texts;
    }
};

// A row of a gear test: arrange changes the fresh board before the status is applied, and holds
// judges the board afterwards.
struct Case {
    const char* what;
    const char* status;
    int amount;
    const char* data;
    std::function<void(Board&)> arrange;
    std::function<bool(Board&)> holds;
};

}  // namespace transform_and_gear_effects_test
