// A virtual character's data values: numbers as they stand, expressions over its stats and the
// ability's arguments, the truncations and the functions of the expressions, and what a value
// that is no number or that does not compile gives.
#include <gtest/gtest.h>

#include <typeinfo>

#include <filesystem>
#include <limits>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/VirtualCharacter.h"
#include "tests/common/TempFolder.h"
#include "tests/common/WarningCapture.h"
#include "util/ruk/RukObject.h"
#include "util/core/HeldInt.h"

using namespace brennic::characters;

namespace brennic {
namespace {

RukObject text(const char* t) {
    RukObject o;
    o.type = RukObject::Type::String;
    o.string_value = t;
    return o;
}

RukObject number(double v) {
    RukObject o;
    o.type = RukObject::Type::Number;
    o.number_value = v;
    o.int_value = held_from_double(v);
    return o;
}

TEST(VirtualCharacter, EvaluatesNumbersAndExpressionsOverItsStats) {
    Director director;
    Scene* scene = director.CreateScene("Screen");
    VirtualCharacter* v = scene->AddComponent<VirtualCharacter>(scene->create_entity());
    RukObject flag;
    flag.type = RukObject::Type::Bool;
    flag.bool_value = true;
    struct Case {
        RukObject value;
        int str, bonus_melee;
        double expected;
    };
    const Case cases[] = {
        {number(3), 5, 0, 3.0},
        {text("2*level+1"), 5, 0, 9.0},  // level 4
        {flag, 5, 0, -1.0},              // neither number nor text: the default
        {text("bonus_melee_ability_damage"), 5, 5, 2.0},
        {text("bonus_melee_ability_damage"), 5, -3, -1.0},  // truncated toward zero
        {text("clamp(str, 6, 8)"), 5, 0, 6.0},
        {text("clamp(str, 6, 8)"), 7, 0, 7.0},
        {text("clamp(str, 6, 8)"), 10, 0, 8.0},
        {text("clamp(str/lck, 1, 5)"), 0, 0, 1.0},  // 0/0: a NaN clamps to the low end
        {text("max(X, durability) + min(item_aux, size)"), 5, 0, 8.0},  // X 7, durability 2, aux 3
        {text("50%"), 5, 0, -1.0},                                      // no percentages here
        {text("no_such_name + 1"), 5, 0, -1.0},
    };
    v->lck = 0;  // read only by the clamp of str/lck
    for (const Case& c : cases) {
        v->str = c.str;
        v->bonus_melee_damage = c.bonus_melee;
        EXPECT_DOUBLE_EQ(v->deval(c.value, -1.0, 4, 2, 3, 7, true), c.expected) << c.value.string_value;
    }
    EXPECT_EQ(v->deval_int(number(2.7), 0, 1, 0, 0, 0, true), 2);
    EXPECT_EQ(v->deval_int(number(-2.3), 0, 1, 0, 0, 0, true), -3);
    EXPECT_EQ(v->deval_int(number(1e12), 0, 1, 0, 0, 0, true), std::numeric_limits<int32_t>::min());
}

// A cat screen shows a mod's cat whose stats stand at the int's ends: its move and bonuses are
// held at the range instead of wrapping round to the other end.
TEST(VirtualCharacter, ACatsStatsAtTheIntsEndsGiveHeldMoveAndBonuses) {
    Director director;
    Scene* scene = director.CreateScene("Screen");
    VirtualCharacter* v = scene->AddComponent<VirtualCharacter>(scene->create_entity());
    struct Case {
        int32_t stat, mov, melee, ranged;
    };
    constexpr int32_t top = std::numeric_limits<int32_t>::max(), bottom = std::numeric_limits<int32_t>::min();
    const Case cases[] = {
        {5, 4, 0, 0},
        {9, 6, 4, 2},
        {top, 1073741825, top - 5, 1073741821},
        {bottom, 1, bottom, -1073741826},
    };
    for (const Case& c : cases) {
        cats::CatData cat;
        for (int i = 0; i < 7; ++i) cat.base_stats[i] = c.stat;
        v->init(&cat);
        EXPECT_EQ(v->mov, c.mov) << c.stat;
        EXPECT_EQ(v->bonus_melee_damage, c.melee) << c.stat;
        EXPECT_EQ(v->bonus_ranged_damage, c.ranged) << c.stat;
    }
}

// Tooltips and cat screens build a cat's abilities with no battle: each is made by its class,
// owned by the virtual character when kept, and reads its numbers over that character's stats.
TEST(VirtualCharacter, BuildsAbilitiesByClassThatReadTheirNumbersOverItsStats) {
    brennic::test::WarningCapture warnings;
    const RukObject abilities = RukObject::load_from_text(R"(
        Swipe { class MeleeAttackAbility damage_instance { damage "str * 2" } target { max_range "1 + bonus_range" } }
        Shot { class AOESpellAbility damage_instance { damage "dex - 1" } target { max_range 4 } }
        Plain { damage_instance { damage 3 } }
        Typo { class MeleeAtackAbility }
    )");
    Director director;
    Scene* scene = director.CreateScene("Screen");
    VirtualCharacter* v = scene->AddComponent<VirtualCharacter>(scene->create_entity());
    v->str = 9;
    v->dex = 7;
    v->bonus_range = 2;
    abilities::Ability* kept = nullptr;
    EXPECT_EQ(CreateVirtualAbility(*v, abilities, "Swipe", true, &kept), nullptr) << "a kept ability is the owner's";
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(v->abilities.size(), 1u);
    EXPECT_EQ(kept->virtual_owner, v);
    EXPECT_EQ(kept->owner, nullptr);
    EXPECT_EQ(kept->damage_instance.amount, 18);
    EXPECT_EQ(kept->target_info.max_range, 3);
    const std::unique_ptr<abilities::Ability> shot = CreateVirtualAbility(*v, abilities, "Shot", false);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->damage_instance.amount, 6);
    const std::unique_ptr<abilities::Ability> plain = CreateVirtualAbility(*v, abilities, "Plain", false);
    ASSERT_NE(plain, nullptr) << "a definition without a class makes the plain ability";
    EXPECT_EQ(typeid(*plain), typeid(abilities::Ability));
    EXPECT_EQ(plain->damage_instance.amount, 3);
    EXPECT_EQ(warnings.count_containing("NO ABILITY NAMED"), 0u);
    EXPECT_EQ(CreateVirtualAbility(*v, abilities, "Typo", false), nullptr) << "a class nobody knows makes nothing";
    EXPECT_EQ(warnings.count_containing("NO ABILITY NAMED MeleeAtackAbility"), 1u);
    EXPECT_EQ(CreateVirtualAbility(*v, abilities, "Missing", false), nullptr);
    v->end();
    EXPECT_TRUE(v->abilities.empty());
}

// Every ability of the demo can be shown on a cat screen: none of their constructions leans on
// a battle owner.
TEST(VirtualCharacter, BuildsEveryAbilityOfTheDemo) {
    Director director;
    Scene* scene = director.CreateScene("Screen");
    VirtualCharacter* v = scene->AddComponent<VirtualCharacter>(scene->create_entity());
    size_t built = 0;
    for (const auto& file : std::filesystem::directory_iterator(std::string(QUILL_SOURCE_DIR) + "/demo/data/abilities")) {
        const RukObject abilities = RukObject::load_from_text(test::read_file_text(file.path().string()));
        for (const RukObject& definition : abilities.children) {
            EXPECT_NE(CreateVirtualAbility(*v, abilities, definition.name, false), nullptr) << definition.name;
            ++built;
        }
    }
    EXPECT_GT(built, 20u);
}

// The evaluator's fatal error it was ended the game over a slip in a mod's ability: named once,
// read as the default; quiet, not named.
TEST(VirtualCharacter, AnExpressionThatDoesNotCompileIsNamedOnceUnlessQuietAndGivesTheDefault) {
    brennic::test::WarningCapture warnings;
    Director director;
    Scene* scene = director.CreateScene("Screen");
    VirtualCharacter* v = scene->AddComponent<VirtualCharacter>(scene->create_entity());
    EXPECT_EQ(v->deval(text("str +* 2"), 3.0, 1, 0, 0, 0, true), 3.0);
    EXPECT_TRUE(warnings.texts.empty());
    for (int i = 0; i < 2; ++i) EXPECT_EQ(v->deval(text("str +* 2"), 2.0, 1, 0, 0, 0, false), 2.0);
    ASSERT_EQ(warnings.texts.size(), 1u);
    EXPECT_EQ(warnings.texts[0],
              "Error evaluating expression \"str +* 2\" (key \"\", read for a cat outside a battle); it counts as 2");
}

}  // namespace
}  // namespace brennic
