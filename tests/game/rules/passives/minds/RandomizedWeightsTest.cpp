// A mind that changes its mind: each turn begin of the owner weighs its brain's choices by one
// pair of presets drawn from the data, through the battle's own turn begin.
#include <gtest/gtest.h>

#include <memory>

#include "game/rules/ai/SpeculativeAbilityMetric.h"
#include "game/rules/characters/CharacterContent.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"
#include "tests/game/rules/passives/OneCastBrain.h"

namespace randomized_weights_test {
namespace {

using bound_test::BoundBattle;
using namespace brennic;
using namespace brennic::ai;
using namespace brennic::characters;

struct Presets {
    Presets() {
        auto c = std::make_shared<CharacterContent>();
        c->decision_presets = RukObject::load_from_text("hunt { damage_enemy 3 } flee { damage_enemy 0.5 }");
        c->move_presets = RukObject::load_from_text("near { distance_to_enemy -1 } far { distance_to_enemy 2 }");
        set_character_content(c);
    }
    ~Presets() { set_character_content(nullptr); }
};

// Every turn takes one whole pair, never a mixture; over enough turns both pairs come up. A pair
// naming a preset that does not exist leaves the defaults, with a warning, and the turn goes on.
TEST(RandomizeAIWeightsEachTurn, EachTurnWeighsByOnePairOfPresetsDrawnFromTheData) {
    Presets presets;
    BoundBattle b;
    Character* c = b.cat("C", {3, 3}, 2);
    auto* brain = b.scene->AddComponent<bound_test::DicerBrain>(c->entity);
    brain->init(c, RukObject::shared_null);
    c->brain = brain;
    ASSERT_NE(b.attach("RandomizeAIWeightsEachTurn", c,
                       "[ { decision_weights hunt move_weights near } { decision_weights flee move_weights far } ]"),
              nullptr);
    const SpeculativeAbilityMetric hunting = MetricFromPresets(c, "hunt", "near");
    const SpeculativeAbilityMetric fleeing = MetricFromPresets(c, "flee", "far");
    int hunts = 0, flights = 0;
    for (int turn = 0; turn < 40; ++turn) {
        b.begin_turn(c);
        const bool hunt = brain->metric == hunting, flee = brain->metric == fleeing;
        EXPECT_TRUE(hunt || flee) << "turn " << turn;
        hunts += hunt;
        flights += flee;
    }
    EXPECT_GT(hunts, 0);
    EXPECT_GT(flights, 0);

    test::WarningCapture warnings;
    BoundBattle bad;
    Character* d = bad.cat("D", {3, 3}, 2);
    auto* mind = bad.scene->AddComponent<bound_test::DicerBrain>(d->entity);
    mind->init(d, RukObject::shared_null);
    d->brain = mind;
    mind->metric.damage_enemy = 9.0;
    ASSERT_NE(bad.attach("RandomizeAIWeightsEachTurn", d, "[ { decision_weights nosuch move_weights near } ]"), nullptr);
    bad.begin_turn(d);
    EXPECT_TRUE(mind->metric == SpeculativeAbilityMetric{}) << "the defaults";
    ASSERT_EQ(warnings.texts.size(), 1u);
    EXPECT_NE(warnings.texts[0].find("NO DECISION WEIGHTS NAMED nosuch"), std::string::npos) << warnings.texts[0];
}

}  // namespace
}  // namespace randomized_weights_test
