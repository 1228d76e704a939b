// A virtual character's data values: numbers as they stand, expressions over its stats and the
// ability's arguments, the truncations and the functions of the expressions, and what a value
// that is no number or that does not compile gives.
#include <gtest/gtest.h>

#include <limits>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/characters/VirtualCharacter.h"
#include "util/ruk/RukObject.h"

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
    o.int_value = static_cast<int32_t>(v);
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
        {text("max(X, durability) + min(item_aux, size)"), 5, 0, 8.0},  // X 7, durability 2, aux 3
        {text("50%"), 5, 0, -1.0},                                      // no percentages here
        {text("no_such_name + 1"), 5, 0, -1.0},
    };
    for (const Case& c : cases) {
        v->str = c.str;
        v->bonus_melee_damage = c.bonus_melee;
        EXPECT_DOUBLE_EQ(v->deval(c.value, -1.0, 4, 2, 3, 7, true), c.expected) << c.value.string_value;
    }
    EXPECT_EQ(v->deval_int(number(2.7), 0, 1, 0, 0, 0, true), 2);
    EXPECT_EQ(v->deval_int(number(-2.3), 0, 1, 0, 0, 0, true), -3);
    EXPECT_EQ(v->deval_int(number(1e12), 0, 1, 0, 0, 0, true), std::numeric_limits<int32_t>::min());
}

TEST(VirtualCharacterDeathTest, AnExpressionThatDoesNotCompileIsAContentErrorUnlessQuiet) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Director director;
            Scene* scene = director.CreateScene("Screen");
            VirtualCharacter* v = scene->AddComponent<VirtualCharacter>(scene->create_entity());
            v->deval(text("str +* 2"), 0.0, 1, 0, 0, 0, false);
        },
        "Error evaluating expression \"str \\+\\* 2\"");
}

}  // namespace
}  // namespace brennic
