// Statuses that act as their owner moves or is pushed, on the ability board with a real push and
// flight manager: pushes played out cell by cell, walks cast, steps taken through the grid.
#include <string>
#include <vector>

#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/DisplacementManager.h"
#include "game/rules/statuses/StatusApply.h"
#include "tests/game/rules/passives/movement/PushYard.h"

namespace knockback_trail_test {
namespace {

using bound_test::live;
using push_yard::Yard;
using namespace brennic;
using namespace brennic::passives;

// Each cell of a push by the applier costs the stacks; a push by another costs nothing; the status
// goes with the push, or at the next idle moment.
TEST(KnockbackTrailStatuses, ADragHurtsAtEveryCellOfThePushItsApplierCauses) {
    struct Case {
        const char* what;
        bool by_applier;
        int health;
    };
    for (const Case& k : {Case{"pushed by the applier", true, 20 - 3 * 2}, Case{"pushed by another", false, 20}}) {
        SCOPED_TRACE(k.what);
        Yard y;
        if (!k.by_applier) y.g->grid_object->Move({1, 3}, true, false);
        ASSERT_NE(y.b.apply("Drag", y.o, 2, "", y.p), nullptr);
        y.push(k.by_applier ? y.p : y.g, 3);
        EXPECT_EQ(y.o->position(), (iVec2D{6, 3}));
        EXPECT_EQ(y.o->health, k.health);
        EXPECT_EQ(live(y.o, "Drag"), 0) << "gone with the push";
    }
    Yard y;
    y.b.apply("Drag", y.o, 2, "", y.p);
    y.o->idle_upkeep();
    EXPECT_EQ(live(y.o, "Drag"), 0) << "gone at the idle moment";
}

// A drag waits for what the end of a push sets going: an asteroid stopped by the board's edge
// bounces back two cells, and each of them still costs the stacks; the drag goes when the bounce
// ends.
TEST(KnockbackTrailStatuses, ADragLastsThroughTheBounceThatEndsThePush) {
    // The health left after the push and its bounce, with a drag or without.
    const auto bounced = [](bool dragged) {
        Yard y;
        y.p->grid_object->Move({2, 7}, true, false);
        y.o->grid_object->Move({9, 3}, true, false);
        Passive* bounce = y.b.attach("AsteroidKnockbackBounce", y.o);
        EXPECT_NE(bounce, nullptr);
        if (bounce) bounce->stacks = 2;
        if (dragged) {
            EXPECT_NE(y.b.apply("Drag", y.o, 2, "", y.p), nullptr);
        }
        y.b.frame();
        y.push(y.p, 1);
        EXPECT_EQ(y.o->position(), (iVec2D{7, 3})) << "bounced back two cells";
        EXPECT_EQ(live(y.o, "Drag"), 0) << "gone with the bounce";
        return y.o->health;
    };
    EXPECT_EQ(bounced(false) - bounced(true), 2 * 2);
}

// Its object is left on the cell the owner stepped off, once per use; without an object, nothing.
TEST(KnockbackTrailStatuses, WhatIsLeftBehindLandsOnTheCellStepppedOffOncePerUse) {
    Yard y;
    y.b.apply("LeaveBehind", y.o, 1, "{ object Puddle }");
    y.o->grid_object->Move({3, 4}, false, false);
    y.o->grid_object->Move({3, 5}, false, false);
    EXPECT_EQ(y.cells_of("Puddle"), (std::vector<iVec2D>{{3, 3}})) << "one use";
    EXPECT_EQ(live(y.o, "LeaveBehind"), 1) << "kept when spent";

    Yard bare;
    bare.b.apply("LeaveBehind", bare.o, 1, "{ }");
    bare.o->grid_object->Move({3, 4}, false, false);
    EXPECT_TRUE(bare.cells_of("Puddle").empty());
    EXPECT_TRUE(bare.cells_of("").empty());
}

// A push leaves a rock a stack on the cells it leaves, and the status goes once the owner rests.
TEST(KnockbackTrailStatuses, APushLeavesARockAStackOnTheCellsItLeaves) {
    for (int stacks : {2, 5}) {
        SCOPED_TRACE(stacks);
        Yard y;
        y.b.apply("LeaveBehindRockOnKnockback", y.o, stacks, "", y.p);
        y.push(y.p, 3);
        std::vector<iVec2D> rocks = y.cells_of("SmallRock");
        const std::vector<iVec2D> all = {{3, 3}, {4, 3}, {5, 3}};
        EXPECT_EQ(rocks, std::vector<iVec2D>(all.begin(), all.begin() + std::min(stacks, 3)));
        y.b.frame();
        EXPECT_EQ(live(y.o, "LeaveBehindRockOnKnockback"), 0);
    }
}

// Stepping onto an occupied cell tramples its occupant with the stacks (pushed aside and hurt),
// a fresh hit each step; an owner with its own trample leaves that to it, and no stacks only push.
TEST(KnockbackTrailStatuses, ATrampleOfLastResortHurtsAndPushesAsideWhatItStepsOn) {
    struct Case {
        const char* what;
        int stacks;
        bool own_trample;
        int health;
        bool pushed_aside;
    };
    const Case cases[] = {
        {"three stacks", 3, false, 17, true},
        {"no stacks", 0, false, 20, true},
        {"an owner that tramples itself", 3, true, 20, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Yard y;
        y.g->grid_object->Move({4, 3}, true, false);
        if (k.own_trample) y.o->trample = true;
        y.b.apply("JustInCaseTrample", y.o, k.stacks);
        y.o->grid_object->Move({4, 3}, false, false);
        y.run();
        EXPECT_EQ(y.g->health, k.health);
        EXPECT_EQ(y.g->position() != (iVec2D{4, 3}), k.pushed_aside);
        if (!k.pushed_aside) continue;
        // The next step onto it again is a new hit.
        y.o->grid_object->Move(y.g->position(), false, false);
        y.run();
        EXPECT_EQ(y.g->health, 20 - 2 * k.stacks);
    }
}

// While it lasts the owner's trample statuses are off; when it goes they are on again.
TEST(KnockbackTrailStatuses, DisablingTrampleHoldsEveryTrampleOffWhileItLasts) {
    Yard y;
    y.b.apply("Trample", y.o, 2);
    y.b.apply("TempTrampleUntilSettled", y.o, 1, "", y.o);
    ASSERT_TRUE(y.o->HasTrample());
    Status* off = y.b.apply("DisableTrample", y.o, 1);
    ASSERT_NE(off, nullptr);
    EXPECT_FALSE(y.o->HasTrample());
    EXPECT_FALSE(y.o->HasStatus("TempTrampleUntilSettled"));
    off->RemoveStacks(1);
    EXPECT_TRUE(y.o->HasTrample());
    EXPECT_TRUE(y.o->HasStatus("Trample"));
    EXPECT_TRUE(y.o->HasStatus("TempTrampleUntilSettled"));
}

}  // namespace
}  // namespace knockback_trail_test
