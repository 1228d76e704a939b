// A sandstorm starts at the amount's strength and grows by each amount after.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TileKinds.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/passives/field/BattleModifiers.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace field_and_turn_effects_test {
namespace {

using bound_test::BoundBattle;
using namespace brennic;
using namespace brennic::passives;
using battlefield::TacticsTile;
using characters::DamageInstance;

// Gathers the storms still in force on the grid's entity. The order of the tests matters: null is
// ruled out before any access, and the type is confirmed before the casts.
std::vector<Sandstorm*> storms(BoundBattle& b) {
    std::vector<Sandstorm*> found;
    for (Component* c : b.grid->entity->components)
        if (c && !c->destroyed && c->has_type(Sandstorm::kTypeId) && !static_cast<Passive*>(c)->removed)
            found.push_back(static_cast<Sandstorm*>(c));
    return found;
}

TEST(FieldAndTurnEffects, ASandstormStartsAtTheAmountsStrengthAndGrowsByEachAmountAfter) {
    // The expected bonus is the sum of the amounts less one: 3 gives 2, 3 and 3 give 5, 1 gives 0,
    // and 2, 1 and 4 give 6.
    struct Case {
        std::vector<int> amounts;
        int bonus;  // the storm strikes for one more
    };
    auto spawn = std::make_shared<content::SpawnContent>();
    spawn->weather = RukObject::load_from_text("Sandstorm { effects { Sandstorm 1 } }");
    // The content is installed for the whole process and not for one battle, so it is set once
    // before the loop and taken away after it.
    content::set_spawn_content(spawn);
    for (const Case& c : {Case{{3}, 2}, Case{{3, 3}, 5}, Case{{1}, 0}, Case{{2, 1, 4}, 6}}) {
        BoundBattle b;
        Character* s = b.cat("S", {3, 3}, 1);
        for (int amount : c.amounts) b.apply("StackingSandstorm", s, amount);
        b.frame();
        const std::vector<Sandstorm*> blowing = storms(b);
        // Asserted and not merely expected, because the next line reads the first element.
        ASSERT_EQ(blowing.size(), 1u) << "one storm, however often it is called";
        EXPECT_EQ(blowing[0]->extra_damage, c.bonus) << c.amounts.size() << " applications";
    }
    content::set_spawn_content(nullptr);
}

}  // namespace
}  // namespace field_and_turn_effects_test
