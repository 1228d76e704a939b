// Straight shots pierce and fly on until the turn ends.

#include "tests/game/rules/passives/turns/ReloadBoardFixture.h"

namespace reload_trail_test {
namespace {

// A straight shot flies past the first one it strikes while the status lasts; other abilities
// keep their own rules, and the turn's end takes it away.
TEST(TempPenetrate, StraightShotsPierceAndFlyOnUntilTheTurnEnds) {
    Board w;
    auto* arrow = dynamic_cast<abilities::StraightShotRanged*>(w.b.own(w.o, "Arrow"));
    ASSERT_NE(arrow, nullptr);
    w.o->abilities.emplace_back(arrow);
    auto end_of_shot = [&] {
        w.b.refresh(w.o);
        return arrow->ComputeShots(w.o->position(), {1, 0}).at(0).end;
    };
    EXPECT_EQ(end_of_shot(), (iVec2D{3, 4}));
    w.b.apply("TempPenetrate", w.o, 1);
    EXPECT_GT(end_of_shot().x, 3);
    EXPECT_TRUE(arrow->damage_instance.piercing);
    EXPECT_TRUE(arrow->target_info.upgrade_straight_shot_to_piercing);
    EXPECT_FALSE(w.o->basic_attack->damage_instance.piercing);
    w.b.end_turn(w.o);
    EXPECT_EQ(live(w.o, "TempPenetrate"), 0);
    EXPECT_EQ(end_of_shot(), (iVec2D{3, 4}));
    EXPECT_FALSE(arrow->damage_instance.piercing);
}

}  // namespace
}  // namespace reload_trail_test
