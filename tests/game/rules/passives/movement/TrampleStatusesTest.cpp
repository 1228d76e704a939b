// The lasting trample and the one that lasts until its owner rests, on the ability board with a
// real push and flight manager: pushes played out cell by cell, steps taken through the grid.
#include <string>

#include "game/rules/characters/Character.h"
#include "game/rules/statuses/SharedStatusClasses.h"
#include "tests/game/rules/passives/movement/PushYard.h"

namespace trample_statuses_test {
namespace {

using bound_test::live;
using push_yard::Yard;
using namespace brennic;
using namespace brennic::passives;

// A push through three occupied cells: every occupant is pushed aside and hit once, with the
// stacks of all the owner's tramples, even when it is pushed into a later cell of the path. The
// trample that lasts until its owner rests is gone once the push is over; the lasting one keeps
// its owner's hit id only while the push runs.
TEST(TrampleStatuses, APushThroughOccupantsHitsEachOnceWithTheStacksOfEveryTrample) {
    Yard y;
    Character* in_path[] = {y.b.cat("A", {4, 3}, 2), y.b.cat("B", {5, 3}, 2), y.b.cat("C", {6, 3}, 2)};
    auto* lasting = static_cast<Trample*>(y.b.apply("Trample", y.o, 2));
    ASSERT_NE(lasting, nullptr);
    ASSERT_NE(y.b.apply("TempTrampleUntilSettled", y.o, 3, "", y.o), nullptr);
    y.push(y.p, 3);
    EXPECT_EQ(y.o->position(), (iVec2D{6, 3}));
    for (Character* c : in_path) {
        SCOPED_TRACE(c->name);
        EXPECT_EQ(c->health, 20 - 5);
        EXPECT_NE(c->position(), y.o->position());
    }
    y.b.frame();
    EXPECT_EQ(live(y.o, "TempTrampleUntilSettled"), 0) << "gone once its owner rests";
    EXPECT_EQ(live(y.o, "Trample"), 1);
    EXPECT_EQ(lasting->tracked_value, -1) << "the next push takes a hit id of its own";
    EXPECT_TRUE(y.pushes->trampling.empty());
}

// Walking onto an occupied cell: the occupant is pushed aside and hurt with the stacks; one the
// trample may not push (knockback-immune, or a pickup the trampler collects) stays and is not
// hurt; with no stacks it is only pushed aside; a switched-off trample does neither.
TEST(TrampleStatuses, AStepOntoAnOccupantPushesItAsideAndHurtsIt) {
    struct Case {
        const char* what;
        int stacks;
        bool immune;
        bool disabled;
        int health;
        bool pushed_aside;
    };
    const Case cases[] = {
        {"three stacks", 3, false, false, 17, true},
        {"no stacks", 0, false, false, 20, true},
        {"a knockback-immune occupant", 3, true, false, 20, false},
        {"a switched-off trample", 3, false, true, 20, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Yard y;
        y.g->grid_object->Move({4, 3}, true, false);
        y.g->knockback_immune = k.immune;
        ASSERT_NE(y.b.apply("Trample", y.o, k.stacks), nullptr);
        if (k.disabled) y.b.apply("DisableTrample", y.o, 1);
        y.o->grid_object->Move({4, 3}, false, false);
        y.run();
        EXPECT_EQ(y.g->health, k.health);
        EXPECT_EQ(y.g->position() != (iVec2D{4, 3}), k.pushed_aside);
    }
}

// Only the first trample of a character acts: a second instance adds its stacks to the hit and
// hits nobody a second time.
TEST(TrampleStatuses, OnlyTheFirstTrampleOfACharacterActs) {
    Yard y;
    y.g->grid_object->Move({4, 3}, true, false);
    y.b.apply("Trample", y.o, 2);
    Status* second = apply_status("Trample", y.o, 3, nullptr, y.o, nullptr, true, true);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(live(y.o, "Trample"), 2) << "a separate instance";
    y.o->grid_object->Move({4, 3}, false, false);
    y.run();
    EXPECT_EQ(y.g->health, 20 - 5);
}

// The trample that lasts until its owner rests is a trample on its own: a push carries its owner
// through the occupants of the path, and the trample of last resort leaves a step to it.
TEST(TrampleStatuses, ATrampleUntilSettledAloneMakesItsOwnerATrampler) {
    {
        Yard y;
        Character* in_path[] = {y.b.cat("A", {4, 3}, 2), y.b.cat("B", {5, 3}, 2)};
        ASSERT_NE(y.b.apply("TempTrampleUntilSettled", y.o, 3, "", y.o), nullptr);
        EXPECT_TRUE(y.o->HasTrample());
        y.push(y.p, 3);
        EXPECT_EQ(y.o->position(), (iVec2D{6, 3})) << "not stopped by the first occupant";
        for (Character* c : in_path) {
            SCOPED_TRACE(c->name);
            EXPECT_EQ(c->health, 20 - 3);
            EXPECT_NE(c->position(), y.o->position());
        }
    }
    Yard y;
    y.g->grid_object->Move({4, 3}, true, false);
    ASSERT_NE(y.b.apply("JustInCaseTrample", y.o, 4), nullptr);
    ASSERT_NE(y.b.apply("TempTrampleUntilSettled", y.o, 3, "", y.o), nullptr);
    y.o->grid_object->Move({4, 3}, false, false);
    y.run();
    EXPECT_EQ(y.g->health, 20 - 3) << "one trample, not the last resort's as well";
    EXPECT_NE(y.g->position(), (iVec2D{4, 3}));
}

}  // namespace
}  // namespace trample_statuses_test
