// Cells shared after a move was cut short: dropping a walk's queued steps, pushing apart whoever
// shares the cells once everyone stands still, and the closest pair of cells of two footprints.
#include <gtest/gtest.h>

#include "game/rules/characters/DisplacementManager.h"
#include "tests/game/rules/characters/CharacterFixture.h"

using namespace brennic::characters;

namespace character_test {
namespace {

std::vector<int32_t> step_kinds(const CombatAnimationQueue& q) {
    std::vector<int32_t> kinds;
    for (const CombatAnimation& s : q.steps) kinds.push_back(s.kind);
    return kinds;
}

TEST(CharacterOccupancy, CuttingAWalkShortDropsOnlyItsCancelableMovesAndPushesWhoeverSharesTheCell) {
    for (bool push : {false, true}) {
        DisplaceBattle b;
        Character* walker = b.add_character("W", {4, 4});
        Character* other = b.add_character("O", {4, 4});
        CombatAnimationQueue& q = *walker->combat_animation_queue;
        CombatAnimation fixed_move = CombatAnimationQueue::ConstructMove({6, 4}, nullptr);
        fixed_move.cancelable = false;
        q.Enqueue(CombatAnimationQueue::ConstructMove({5, 4}, nullptr), false);
        q.Enqueue(CombatAnimationQueue::ConstructAnimation("attack", nullptr), false);
        q.Enqueue(fixed_move, false);
        q.Enqueue(CombatAnimationQueue::ConstructCallback(nullptr, true), false);
        q.Enqueue(CombatAnimationQueue::ConstructMove({6, 5}, nullptr), false);

        walker->CancelQueuedMovement(push);
        EXPECT_EQ(step_kinds(q), (std::vector<int32_t>{CombatAnimation::Animation, CombatAnimation::Move,
                                                       CombatAnimation::Callback}));
        EXPECT_EQ(b.manager->IsBeingDisplaced(other), push) << "pushed only when asked";
        b.settle();
        EXPECT_EQ(other->grid_object->cell == iVec2D({4, 4}), !push);

        // Nothing left to drop: nobody is pushed, even when asked.
        Character* third = b.add_character("T", {4, 4});
        walker->CancelQueuedMovement(true);
        EXPECT_FALSE(b.manager->IsBeingDisplaced(third));
    }
}

TEST(CharacterOccupancy, ACharacterSharingTheCellsIsPushedAwayOnlyOnceBothStandStill) {
    DisplaceBattle b;
    Character* a = b.add_character("A", {4, 4});
    Character* other = b.add_character("B", {4, 4});
    a->resolve_overlaps_pending = true;

    // A still has a walk queued: nothing happens yet.
    a->combat_animation_queue->Enqueue(CombatAnimationQueue::ConstructMove({4, 5}, nullptr), false);
    a->ResolveOverlapsWhenStill();
    EXPECT_TRUE(a->resolve_overlaps_pending);
    EXPECT_FALSE(b.manager->IsBeingDisplaced(other));
    EXPECT_TRUE(other->grid_object->cell == iVec2D({4, 4}));

    // B is itself in the air on its way here: A asks again later instead of pushing it.
    a->combat_animation_queue->steps.clear();
    CombatAnimation flying = CombatAnimationQueue::ConstructMove({4, 4}, nullptr);
    flying.owner = PooledHandle<Character>(other);
    b.manager->active_steps.push_back(flying);
    a->ResolveOverlapsWhenStill();
    EXPECT_TRUE(a->resolve_overlaps_pending) << "checked again at the next update";
    b.manager->active_steps.clear();

    // Both still: B goes to a free neighbour, and the request is spent.
    b.step(nullptr);
    EXPECT_FALSE(a->resolve_overlaps_pending);
    b.settle();
    EXPECT_TRUE(a->grid_object->cell == iVec2D({4, 4}));
    EXPECT_FALSE(other->grid_object->cell == iVec2D({4, 4}));
    const iVec2D d{other->grid_object->cell.x - 4, other->grid_object->cell.y - 4};
    EXPECT_EQ(std::abs(d.x) + std::abs(d.y), 1) << "a neighbouring cell";
}

// A character stopped in the middle of what it does (a stun, ice or stone) may stand where its
// cut-short steps left it, on someone else's cell: once it stands still the other is pushed off.
// Stopped with nothing queued, it moved nowhere, and nobody is pushed.
TEST(CharacterOccupancy, AnInterruptedCharacterPushesWhoeverSharesItsCellOnceStillAndOnlyWhenStepsWent) {
    for (bool queued : {true, false}) {
        SCOPED_TRACE(queued ? "steps dropped" : "nothing queued");
        DisplaceBattle b;
        Character* a = b.add_character("A", {5, 4});
        Character* other = b.add_character("B", {4, 4});
        b.step(nullptr);
        b.settle();
        // A's walk was cut short on B's cell: no end of its move follows to look at the cell.
        a->grid_object->Move({4, 4}, true, false);
        a->settled_cell = {4, 4};
        if (queued) a->combat_animation_queue->Enqueue(CombatAnimationQueue::ConstructAnimation("attack", nullptr), false);
        EXPECT_EQ(a->InterruptActions(), queued ? 1 : 0);
        b.step(nullptr);
        b.settle();
        EXPECT_TRUE(a->grid_object->cell == iVec2D({4, 4}));
        EXPECT_EQ(other->grid_object->cell == iVec2D({4, 4}), !queued);
    }
}

TEST(CharacterOccupancy, TheNearestCellOffsetIsTheFirstClosestPairOfTheTwoFootprints) {
    struct Row {
        std::vector<iVec2D> a, b;
        iVec2D offset;
    };
    const Row rows[] = {
        {{{2, 2}}, {{4, 2}}, {2, 0}},                          // two apart on one axis
        {{{2, 2}}, {{2, -1}}, {0, -3}},
        {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {{3, 1}}, {2, 0}},  // a 2x2 to a cell: from its nearest corner
        {{{0, 0}}, {{1, 1}, {2, 0}, {0, 2}}, {1, 1}},          // a tie at distance 2: the first pair wins
        {{{5, 5}}, {{5, 5}}, {0, 0}},
    };
    for (const Row& r : rows) {
        const iVec2D got = Character::NearestCellOffset(r.a, r.b);
        EXPECT_TRUE(got == r.offset) << got.x << "," << got.y;
    }
}

}  // namespace
}  // namespace character_test
