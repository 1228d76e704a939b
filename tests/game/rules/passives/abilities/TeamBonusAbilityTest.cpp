// A lent ability reaches every player cat of the alley until the lender's next turn.
#include <algorithm>
#include <string>

#include "game/rules/abilities/Ability.h"
#include "game/rules/passives/abilities/TeamBonusAbility.h"
#include "tests/game/rules/battle/DemoBattle.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"
#include "tests/game/rules/passives/PassiveFixture.h"

namespace brennic::demo_battle {
namespace team_bonus_test {
namespace {

std::string name_of(const Ability* a) { return a ? a->definition_name() : std::string("(none)"); }

// An enemy's lent ability reaches every player cat of the alley until the enemy's next turn
// begins; the cats' own bonus ability comes back then.
TEST(TeamBonusAbility, EveryPlayerCatHoldsTheLentAbilityUntilTheOwnersNextTurn) {
    std::deque<RukObject> kept;
    DemoBattle b{Options{.tie_order = kAlleyTieOrder}, alley_script()};
    Character* pickle = b.find("Pickle");
    Character* marigold = b.find("Marigold");
    Character* raccoon = b.find("Raccoon(7,4)");
    ASSERT_TRUE(pickle && marigold && raccoon);
    b.step(2);
    const std::string pickle_own = name_of(pickle->bonus_ability);
    const std::string marigold_own = name_of(marigold->bonus_ability);
    ASSERT_NE(pickle_own, "NailStab");
    kept.push_back(RukObject::load_from_text("v NailStab").child("v"));
    Status* lent = apply_status("TeamBonusAbility", raccoon, 1, &kept.back(), raccoon, nullptr, false, true);
    ASSERT_NE(lent, nullptr);
    EXPECT_EQ(lent->priority, -2);
    b.step(2);
    EXPECT_EQ(name_of(pickle->bonus_ability), "NailStab");
    EXPECT_EQ(name_of(marigold->bonus_ability), "NailStab");
    EXPECT_NE(name_of(raccoon->bonus_ability), "NailStab");
    passives::run_turn_begin_hooks(raccoon);
    b.step(2);
    EXPECT_TRUE(lent->removed);
    EXPECT_EQ(name_of(pickle->bonus_ability), pickle_own);
    EXPECT_EQ(name_of(marigold->bonus_ability), marigold_own);
}

}  // namespace
}  // namespace team_bonus_test
}  // namespace brennic::demo_battle
