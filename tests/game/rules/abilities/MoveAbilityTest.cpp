// The walk: its path (straight lines, glides, path finding round blockers), the steps it queues
// (rates, directional animation names) and where the walker ends, on the 10 x 10 test board.
#include "game/rules/abilities/MoveAbility.h"
#include "game/rules/characters/DisplacementManager.h"
#include "tests/game/rules/abilities/AbilityFixture.h"

using namespace brennic::abilities;
using namespace brennic::battlefield;
using namespace brennic::characters;

namespace ability_test {
namespace {

TurnAction cast_at(Ability* a, Character* caster, iVec2D target, iVec2D facing = {0, 0}) {
    return TurnAction::use_ability(a, target, facing, caster);
}

struct PathCase {
    const char* target_block;
    iVec2D start;
    iVec2D target;
    Cells blockers;
    Cells path;  // the origin first
};

TEST(MoveAbility, PathsFollowTheirRuleFromTheOrigin) {
    const PathCase cases[] = {
        // Straight lines look at nothing: x first, then y; with diagonals, the diagonal run first.
        {"straight_shot true", {0, 0}, {3, 1}, {}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}}},
        {"straight_shot true allow_diagonals true", {0, 0}, {3, 1}, {}, {{0, 0}, {1, 1}, {2, 1}, {3, 1}}},
        {"straight_shot true allow_diagonals true", {0, 0}, {0, 2}, {}, {{0, 0}, {0, 1}, {0, 2}}},
        {"straight_shot true allow_diagonals true", {5, 5}, {2, 1}, {}, {{5, 5}, {4, 4}, {3, 3}, {2, 2}, {2, 1}}},
        {"straight_shot true", {2, 2}, {4, 2}, {{3, 2}}, {{2, 2}, {3, 2}, {4, 2}}},
        // A glide is the target alone, even onto itself.
        {"as_the_crow_flies true", {1, 1}, {4, 1}, {}, {{1, 1}, {4, 1}}},
        {"as_the_crow_flies true", {1, 1}, {1, 1}, {}, {{1, 1}, {1, 1}}},
        // Path finding walks round the blockers in the way, by the one shortest way left.
        {"max_range 5", {2, 2}, {4, 2}, {{3, 2}, {3, 1}}, {{2, 2}, {2, 3}, {3, 3}, {4, 3}, {4, 2}}},
        {"max_range 2", {2, 2}, {2, 4}, {}, {{2, 2}, {2, 3}, {2, 4}}},
        // Out of range: no path; the leniency lends the search the steps it lacks.
        {"max_range 2", {2, 2}, {4, 2}, {{3, 2}, {3, 1}}, {{2, 2}}},
        {"max_range 2 bonus_pathing_leniency 2", {2, 2}, {4, 2}, {{3, 2}, {3, 1}},
         {{2, 2}, {2, 3}, {3, 3}, {4, 3}, {4, 2}}},
    };
    for (const PathCase& k : cases) {
        AbilityBattle b(std::string("Walk { class MoveAbility target { range_mode ground_move ") + k.target_block + " } }");
        Character* walker = b.add_character("Walker", k.start, 1);
        for (iVec2D cell : k.blockers) b.add_character("Rock", cell, 2);
        Ability* a = b.give(walker, "Walk");
        ASSERT_NE(dynamic_cast<MoveAbility*>(a), nullptr);
        EXPECT_EQ(text(a->MovementPath(k.start, k.target, {1, 0})), text(k.path))
            << k.target_block << " from " << text({k.start}) << " to " << text({k.target});
    }
}

TEST(MoveAbility, TheWalkEndsOnTheTargetWithItsCastpointAndCompletes) {
    AbilityBattle b("Walk { class MoveAbility cost { move_points 1 act_points 0 } "
                    "target { range_mode ground_move max_range 5 aoe_mode none } }");
    Character* walker = b.add_character("Walker", {2, 2}, 1);
    b.add_character("Rock", {3, 2}, 2);
    Ability* a = b.give(walker, "Walk");
    walker->DoAction(cast_at(a, walker, {4, 2}));
    EXPECT_EQ(walker->position(), (iVec2D{2, 2})) << "nothing moves before the queue plays";
    EXPECT_TRUE(a->casting);
    b.settle();
    EXPECT_EQ(walker->position(), (iVec2D{4, 2}));
    EXPECT_TRUE(a->castpoint_reached);
    EXPECT_FALSE(a->casting);
    EXPECT_FALSE(a->temp_knockback_immune) << "immune only while walking";
    EXPECT_EQ(walker->move_points, 0);
}

TEST(MoveAbility, AWalkWithNoPathCompletesAtOnceWhereItStands) {
    AbilityBattle b("Walk { class MoveAbility cost { move_points 0 act_points 0 } "
                    "target { range_mode ground_move max_range 1 aoe_mode none } }");
    Character* walker = b.add_character("Walker", {2, 2}, 1);
    Ability* a = b.give(walker, "Walk");
    walker->DoAction(cast_at(a, walker, {6, 6}));
    EXPECT_FALSE(a->casting) << "completed in the trigger";
    EXPECT_FALSE(a->castpoint_reached);
    b.settle();
    EXPECT_EQ(walker->position(), (iVec2D{2, 2}));
}

struct StepCase {
    const char* graphics;
    const char* target_block;
    iVec2D start;
    iVec2D target;
    iVec2D facing;
    std::vector<std::string> names;  // of the move steps, in order
    std::vector<double> rates;
};

TEST(MoveAbility, MoveStepsTakeTheirRatesAndAnimationNamesFromTheGraphics) {
    const double r = 10.0 / 3.0;
    const StepCase cases[] = {
        {"", "max_range 5", {1, 1}, {1, 3}, {0, 1}, {"", ""}, {r, r}},
        {"speed 2", "max_range 5", {1, 1}, {3, 1}, {1, 0}, {"", ""}, {2 * r, 2 * r}},
        // Five cells, two a loop: three loops of 30 frames.
        {"sync_speed 30 max_tiles_single_loop 2", "max_range 5", {1, 1}, {6, 1}, {1, 0}, {"", "", "", "", ""},
         {60.0 * 5 / 90, 60.0 * 5 / 90, 60.0 * 5 / 90, 60.0 * 5 / 90, 60.0 * 5 / 90}},
        {"sync_speed 30", "max_range 5", {1, 1}, {2, 1}, {1, 0}, {""}, {2.0}},
        // One glide three cells long takes three cells' time.
        {"", "as_the_crow_flies true max_range 5", {1, 1}, {4, 1}, {1, 0}, {""}, {r / 3}},
        // Facing kept: each step's word comes from its direction against the facing.
        {"animation hop use_directional_animations true dont_orient true", "straight_shot true max_range 5", {3, 3},
         {4, 2}, {1, 0}, {"hopforward", "hopright"}, {r, r}},
        {"animation hop use_directional_animations true dont_orient true", "straight_shot true max_range 5", {3, 3},
         {2, 4}, {0, 1}, {"hopright", "hopforward"}, {r, r}},
        {"animation hop use_directional_animations true dont_orient true", "straight_shot true max_range 5", {3, 3},
         {3, 1}, {0, 1}, {"hopbackward", "hopbackward"}, {r, r}},
        // Turning along the way, every step walks forward.
        {"animation hop use_directional_animations true", "straight_shot true max_range 5", {3, 3}, {4, 2}, {1, 0},
         {"hopforward", "hopforward"}, {r, r}},
    };
    for (const StepCase& k : cases) {
        AbilityBattle b(std::string("Walk { class MoveAbility cost { act_points 0 } target { range_mode ground_move ") +
                        k.target_block + " } graphics { " + k.graphics + " } }");
        Character* walker = b.add_character("Walker", k.start, 1);
        Ability* a = b.give(walker, "Walk");
        a->trigger(cast_at(a, walker, k.target, k.facing));
        std::vector<std::string> names;
        std::vector<double> rates;
        for (const CombatAnimation& s : walker->combat_animation_queue->steps)
            if (s.kind == CombatAnimation::Move) {
                names.push_back(s.name);
                rates.push_back(s.rate);
                const bool keeps_facing = std::string(k.graphics).find("dont_orient") != std::string::npos;
                EXPECT_EQ(s.face_direction, keeps_facing ? k.facing : (iVec2D{0, 0}));
            }
        EXPECT_EQ(names, k.names) << k.graphics;
        ASSERT_EQ(rates.size(), k.rates.size()) << k.graphics;
        for (size_t i = 0; i < rates.size(); ++i) EXPECT_NEAR(rates[i], k.rates[i], 1e-9) << k.graphics << " step " << i;
        b.settle();
        EXPECT_EQ(walker->position(), k.target) << k.graphics;
    }
}

TEST(MoveAbility, StartAndEndAnimationsFrameTheWalk) {
    AbilityBattle b("Walk { class MoveAbility cost { act_points 0 } target { range_mode ground_move max_range 5 } "
                    "graphics { move_start_animation true move_end_animation crouch } }");
    Character* walker = b.add_character("Walker", {1, 1}, 1);
    Ability* a = b.give(walker, "Walk");
    a->trigger(cast_at(a, walker, {2, 1}, {1, 0}));
    std::vector<std::string> shown;
    for (const CombatAnimation& s : walker->combat_animation_queue->steps)
        if (s.kind == CombatAnimation::Animation) shown.push_back(s.name);
    // A value that is not text keeps the key's default name.
    EXPECT_EQ(shown, (std::vector<std::string>{"true", "crouch"}));
    for (const CombatAnimation& s : walker->combat_animation_queue->steps)
        if (s.kind == CombatAnimation::Animation) {
            EXPECT_TRUE(s.ends_at_castpoint) << "the start animation ends at its castpoint";
            EXPECT_EQ(s.face_direction, (iVec2D{1, 0}));
            break;
        }
}

// A trampling walk reserves the cells still ahead, so that those it pushes aside do not land on
// its way; at its end the reservations are gone and an occupant of the last cell is settled off.
TEST(MoveAbility, ATramplingWalkReservesTheCellsAheadAndSettlesWhoIsLeftOnItsCell) {
    AbilityBattle b("Walk { class MoveAbility cost { act_points 0 } target { range_mode ground_move max_range 5 } }");
    auto* manager = b.add_displacement_manager();
    Character* walker = b.add_character("Walker", {1, 1}, 1);
    walker->trample = true;
    Ability* a = b.give(walker, "Walk");
    a->trigger(cast_at(a, walker, {1, 4}, {0, 1}));
    CombatAnimationQueue* q = walker->combat_animation_queue;
    // Knockback immunity on, then the reservation before the first step.
    q->advance(0.0);
    EXPECT_TRUE(a->temp_knockback_immune);
    EXPECT_TRUE(manager->reserved({1, 2}));
    EXPECT_TRUE(manager->reserved({1, 4}));
    EXPECT_FALSE(manager->reserved({1, 1}));
    // Someone steps onto the last cell while the walk is under way.
    Character* late = b.add_character("Late", {1, 4}, 1);
    b.settle();
    for (int i = 0; i < 200 && manager->busy(); ++i) manager->advance(0.1);
    EXPECT_EQ(walker->position(), (iVec2D{1, 4}));
    EXPECT_FALSE(manager->reserved({1, 4}));
    EXPECT_FALSE(late->position() == walker->position()) << "settled off the walker's cell";
    EXPECT_FALSE(a->casting);
}

}  // namespace
}  // namespace ability_test
