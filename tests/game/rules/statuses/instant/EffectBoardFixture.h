// The board of the instant effects' tests: cats with records, a swallower and its art.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/ThrowAbility.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/passives/PassiveMarks.h"
#include "game/rules/passives/field/BattleModifiers.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "game/rules/passives/minds/GuiseStatuses.h"
#include "game/rules/passives/movement/SwallowStatuses.h"
#include "game/rules/statuses/PendingStatuses.h"
#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "tests/game/rules/characters/CharacterLookFixture.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace body_cat_boss_test {

using bound_test::BoundBattle;
using namespace brennic;
using namespace brennic::passives;
using characters::DamageInstance;
using items::Equipment;

// Builds a fresh item and class table on each call, so a board that alters its content leaves the
// next one's alone. The catalogue's cases name Sword, Keeper and Leech directly, so renaming an
// item here breaks their expectations.
inline std::shared_ptr<cats::CatContent> board_content() {
    auto c = std::make_shared<cats::CatContent>();
    c->items = test::ruk(R"(
        Sword { kind weapon durability 5 }
        Keeper { kind weapon durability 5 }
        Leech { kind weapon }
        Hat { kind head }
    )");
    c->classes = test::ruk(R"(
        Fighter { }
        Mage { graphics { alt_animations { idle mage_idle attack mage_attack } } }
        Witch { graphics { default_face smug } }
    )");
    return c;
}

// S applies to F, its foe beside it; M is S's ally far off, a mouse to be swallowed. S and F carry
// cat records; d is a hit of S's spell.
struct Board {
    // Declared first so that the content is installed before the battle and its cats are made, and
    // goes only after they are destroyed.
    test::InstalledContent content{board_content()};
    BoundBattle b;
    Character* s = b.cat("S", {3, 3}, 1);
    Character* f = b.cat("F", {4, 3}, 2);
    Character* m = b.cat("M", {6, 6}, 1);
    cats::CatData s_record, f_record;
    DamageInstance d;

    Board() {
        // Only S is armed here. A case that needs a weapon on F puts one into f_record itself.
        s_record.equipment[Equipment::kWeapon] = Equipment("Sword");
        s->cat = &s_record;
        f->cat = &f_record;
        d.source = s->grid_object;
        d.ability = s->spells[0];
        // The hit takes an id of its own, so no two boards share one.
        d.id = DamageInstance::NextID();
    }
    // The records are declared after b and so die before it. This body runs ahead of both,
    // clearing the pointers while the cats still exist, so no cat is left pointing at a destroyed
    // record.
    ~Board() {
        s->cat = nullptr;
        f->cat = nullptr;
    }
    // The target is F in every case. Without with_hit the status gets a null hit, even when it has
    // a source.
    Status* land(const char* name, int amount, const std::string& data, Character* source, bool with_hit) {
        return apply_status(name, f, amount, &b.keep(data), source, with_hit ? &d : nullptr, false, true);
    }
    // The victim bears the status and the eater is its source. A failed ASSERT leaves only this
    // helper, and the test goes on.
    void swallow(Character* eater, Character* victim) { ASSERT_NE(b.apply("Consumed", victim, 1, "", eater), nullptr); }
    const std::vector<FamiliarRecord>& familiars() { return battle_services(*b.director).adventure.familiars; }
};

// Adds up the stacks of all passives that answer to the name, so two of them with 1 and 2 stacks
// count as 3. A passive marked removed may still be in the list and is passed over. With no match
// the result is 0.
inline int live_stacks(Character* c, const char* name) {
    int n = 0;
    for (Passive* p : c->get_passives())
        if (p && !p->removed && p->IsA(name)) n += p->stacks;
    return n;
}

}  // namespace body_cat_boss_test
