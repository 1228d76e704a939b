// Straight shots on the 10 x 10 test board: where each line of a shot stops (first character,
// reach, edge of the grid), worked out by hand, and a cast whose projectile strikes the first
// character in its way.
#include "engine/ComponentSystem/FixedStepper.h"
#include "game/rules/abilities/StraightShotRanged.h"
#include "tests/game/rules/abilities/AbilityFixture.h"

using namespace brennic::abilities;
using namespace brennic::battlefield;
using namespace brennic::characters;

namespace ability_test {
namespace {

struct ShotCase {
    const char* target_keys;
    iVec2D shooter;
    iVec2D target;
    iVec2D facing;
    Cells blockers;
    Cells ends;  // in shot order
};

TEST(StraightShot, EachLineStopsAtTheFirstCharacterTheReachOrTheEdge) {
    const ShotCase cases[] = {
        {"target_mode direction max_aoe 4", {2, 4}, {2, 4}, {1, 0}, {{4, 4}, {5, 4}}, {{4, 4}}},
        {"target_mode direction max_aoe 4", {2, 4}, {2, 4}, {1, 0}, {}, {{6, 4}}},
        // The edge: the last cell inside; none at all when the first cell is outside.
        {"target_mode direction max_aoe 4", {7, 4}, {7, 4}, {1, 0}, {}, {{9, 4}}},
        {"target_mode direction max_aoe 4", {9, 4}, {9, 4}, {1, 0}, {}, {}},
        // Piercing walks the whole reach.
        {"target_mode direction max_aoe 4 upgrade_straight_shot_to_piercing true", {2, 4}, {2, 4}, {1, 0}, {{4, 4}}, {{6, 4}}},
        // A pattern turned to face +y: (1, 0) walks (0, 1) to the blocker; (1, 1) walks (-1, 1)
        // and leaves the grid after (0, 4).
        {"target_mode direction max_aoe 4 aoe_mode custom custom_aoe [[1 0] [1 1]]", {2, 2}, {2, 2}, {0, 1}, {{2, 4}},
         {{2, 4}, {0, 4}}},
        // A diagonal direction turns no pattern.
        {"target_mode direction8 max_aoe 4 aoe_mode custom custom_aoe [[1 0]]", {2, 2}, {2, 2}, {1, 1}, {}, {}},
        // A single ray at a tile stops at the first character on its way.
        {"max_range 6 max_aoe 6", {2, 4}, {7, 4}, {1, 0}, {{5, 4}}, {{5, 4}}},
        // Its reach is a diamond: the third diagonal step is 6 cells along the axes, past reach 5.
        {"max_range 8 max_aoe 5", {1, 1}, {8, 8}, {1, 1}, {}, {{4, 4}}},
        // Fans reach a square: the diagonal ray goes on to (7, 7), three cells along each axis,
        // where a single ray's diamond would have stopped at (6, 6). The pattern is read sorted
        // by y, then x.
        {"target_mode direction max_aoe 3 aoe_mode custom shotgun_mode true custom_aoe [[1 0] [1 1] [1 -1]]", {4, 4},
         {4, 4}, {1, 0}, {}, {{7, 1}, {7, 4}, {7, 7}}},
        // A fan's ray stops at a character; one whose first cell is off the grid ends where it
        // started.
        {"target_mode direction max_aoe 3 aoe_mode custom shotgun_mode true custom_aoe [[1 0] [1 1]]", {9, 8}, {9, 8},
         {1, 0}, {}, {{9, 8}, {9, 8}}},
        {"target_mode direction max_aoe 3 aoe_mode custom shotgun_mode true custom_aoe [[1 0] [1 1]]", {4, 4}, {4, 4},
         {1, 0}, {{6, 6}}, {{7, 4}, {6, 6}}},
        // Lobbed at the area's cells, nothing traced.
        {"max_range 6 min_aoe 0 max_aoe 0 upgrade_straight_shot_to_targeted true", {2, 4}, {7, 4}, {1, 0}, {{5, 4}}, {{7, 4}}},
    };
    for (const ShotCase& k : cases) {
        AbilityBattle b(std::string("Shot { class StraightShotRanged target { ") + k.target_keys + " } }");
        Character* shooter = b.add_character("Cat", k.shooter, 1);
        for (iVec2D c : k.blockers) b.add_character("E", c, 2);
        auto* a = dynamic_cast<StraightShotRanged*>(b.give(shooter, "Shot"));
        ASSERT_NE(a, nullptr);
        Cells ends;
        for (const StraightShot& s : a->ComputeShots(k.target, k.facing)) ends.push_back(s.end);
        EXPECT_EQ(text(ends), text(k.ends)) << k.target_keys << " from " << text({k.shooter});
    }
}

TEST(StraightShot, ACastStrikesTheFirstCharacterAndAnEmptyWeaponHurtsOnlyTheShooter) {
    for (bool empty : {false, true}) {
        AbilityBattle b(std::string("Shot { class StraightShotRanged damage_instance { damage 2 } "
                                    "empty_self_damage { damage 3 } target { target_mode direction max_aoe 5 ") +
                        (empty ? "max_targets 0" : "") + " } }");
        Character* shooter = b.add_character("Cat", {2, 4}, 1);
        Character* first = b.add_character("E1", {4, 4}, 2);
        Character* second = b.add_character("E2", {5, 4}, 2);
        first->facing = second->facing = {-1, 0};
        Ability* a = b.give(shooter, "Shot");
        shooter->DoAction(TurnAction::use_ability(a, {2, 4}, {1, 0}, shooter));
        int frames = 0;
        while (a->casting && frames++ < 3000) FixedStepper(*b.director).step(1);
        EXPECT_FALSE(a->casting) << empty;
        EXPECT_EQ(first->health, empty ? 10 : 8) << empty;
        EXPECT_EQ(second->health, 10) << empty;
        EXPECT_EQ(shooter->health, empty ? 7 : 10) << empty;
    }
}

}  // namespace
}  // namespace ability_test
