// Abilities chosen by the moment, on the demo's cats in the alley: each through the character's
// own rebuild of its abilities.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>

#include "game/rules/abilities/Ability.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/passives/PassiveByName.h"
#include "tests/game/rules/battle/DemoBattle.h"

namespace brennic::demo_battle {
namespace conditional_abilities_test {

struct Alley {
    DemoBattle b{Options{.tie_order = kAlleyTieOrder}, alley_script()};
    std::deque<RukObject> kept;
    Passive* attach(const std::string& name, Character* c, const std::string& text) {
        kept.push_back(RukObject::load_from_text("v " + text).child("v"));
        return attach_passive_of_class(name, c, kept.back(), false);
    }
    // The slots after a rebuild: one asked for while the character is between cells waits.
    void settle() { b.step(2); }
};

std::string name_of(const Ability* a) { return a ? a->definition_name() : std::string("(none)"); }

// The tinkerer crafts with an empty weapon hand and throws what it holds; without both names in
// its data it keeps its own attack.
TEST(TinkererBasicAttackSwitching, TheBasicAttackCraftsWithAnEmptyHandAndThrowsWhatItHolds) {
    struct Case {
        const char* data;
        bool holds_weapon;
        const char* attack;
    };
    const Case cases[] = {
        {"{ craft_ability NailStab throw_ability ClawSwipe }", false, "NailStab"},
        {"{ craft_ability NailStab throw_ability ClawSwipe }", true, "ClawSwipe"},
        {"{ craft_ability NailStab }", false, "BasicMelee"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.data) + (c.holds_weapon ? ", holding a stick" : ", empty-handed"));
        Alley a;
        Character* pickle = a.b.find("Pickle");
        ASSERT_NE(pickle, nullptr);
        ASSERT_NE(pickle->cat, nullptr);
        items::Equipment& hand = pickle->cat->equipment[items::Equipment::kWeapon];
        hand = c.holds_weapon ? items::Equipment("Stick") : items::Equipment{};
        ASSERT_NE(a.attach("TinkererBasicAttackSwitching", pickle, c.data), nullptr);
        pickle->recompute_item_effects();
        a.settle();
        EXPECT_EQ(name_of(pickle->basic_attack), c.attack);
    }
}

// The familiar's ability: a cat takes it as its bonus ability; a character not made from a cat
// takes it in an extra slot and keeps its bonus slot.
TEST(FamiliarBonusAbility, ACatTakesItAsItsBonusAndOtherCharactersInAnExtraSlot) {
    Alley a;
    Character* pickle = a.b.find("Pickle");
    Character* soot = a.b.find("Soot");
    Character* raccoon = nullptr;
    for (Character* c : a.b.characters())
        if (c && !c->has_cat_data && c->name.find("Raccoon") != std::string::npos) raccoon = c;
    ASSERT_NE(pickle, nullptr);
    ASSERT_NE(raccoon, nullptr);
    (void)soot;
    const auto extra_zaps = [](const Character* c) {
        return std::count_if(c->extra_abilities.begin(), c->extra_abilities.end(),
                             [](const Ability* x) { return x && x->definition_name() == "Zap"; });
    };
    const Ability* raccoon_bonus = raccoon->bonus_ability;
    ASSERT_NE(a.attach("FamiliarBonusAbility", pickle, "{ ability Zap }"), nullptr);
    ASSERT_NE(a.attach("FamiliarBonusAbility", raccoon, "{ ability Zap }"), nullptr);
    pickle->recompute_item_effects();
    raccoon->recompute_item_effects();
    a.settle();
    EXPECT_EQ(name_of(pickle->bonus_ability), "Zap");
    EXPECT_EQ(extra_zaps(pickle), 0);
    EXPECT_EQ(extra_zaps(raccoon), 1);
    EXPECT_EQ(raccoon->bonus_ability, raccoon_bonus);
}

// While the condition ability can be cast the basic attack is the named one; once it cannot (its
// caster lies dead), the next frame gives the cat its own attack back.
TEST(ReplaceBasicAttackWhenCastable, TheAttackIsReplacedOnlyWhileTheConditionCanBeCast) {
    Alley a;
    Character* pickle = a.b.find("Pickle");
    ASSERT_NE(pickle, nullptr);
    // Between its turns the cat has no action left to cast with: it is given one.
    pickle->act_points = 1;
    ASSERT_NE(a.attach("ReplaceBasicAttackWhenCastable", pickle, "{ ability NailStab condition_ability Zap }"), nullptr);
    pickle->recompute_item_effects();
    a.settle();
    EXPECT_EQ(name_of(pickle->basic_attack), "NailStab");
    pickle->Die(false, nullptr, true);
    a.settle();
    EXPECT_EQ(name_of(pickle->basic_attack), "BasicMelee");
}

}  // namespace conditional_abilities_test
}  // namespace brennic::demo_battle
