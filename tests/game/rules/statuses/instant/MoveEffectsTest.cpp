// Moves an effect forces: a jump along the hit, and a walk toward a tagged object.
#include <gtest/gtest.h>

#include "game/rules/ai/Brain.h"
#include "tests/game/rules/statuses/instant/RecordBoardFixture.h"

namespace record_and_field_effects_test {
namespace {

// The board with its flights: F stands at (2, 4) and is struck along x.
struct JumpRow {
    // A row gives the jump's input first and the outcome after it. `pending` is the push left
    // waiting on F's grid object, and `hit_keeps` is what remains of it on the hit.
    const char* what;
    int amount;
    int range_bonus;
    int32_t knockback;
    bool immune;
    iVec2D lands;
    iVec2D pending;
    int32_t hit_keeps;
};

// Distance is the amount plus the grid's range bonus, so 2 + 1 carries F from (2, 4) to (5, 4).
// The hit's knockback of 4 moves onto F as (4, 0) and the hit is left with 0. An immune F jumps
// just as far, but the push stays on the hit.
TEST(JumpKnockback, JumpsTheAmountAlongTheHitAndTakesOverItsPush) {
    const JumpRow rows[] = {
        {"two cells and one of low gravity", 2, 1, 4, false, {5, 4}, {4, 0}, 0},
        {"one cell, no push", 1, 0, 0, false, {3, 4}, {0, 0}, 0},
        {"a character that cannot be pushed still jumps", 2, 1, 4, true, {5, 4}, {0, 0}, 4},
    };
    for (const JumpRow& row : rows) {
        SCOPED_TRACE(row.what);
        BoundBattle b;
        auto* flights = b.scene->AddComponent<characters::DisplacementManager>(b.scene->create_entity());
        flights->grid = b.grid;
        flights->clear_reserved();
        b.grid->range_bonus = row.range_bonus;
        Character* s = b.cat("S", {1, 4}, 1);
        Character* f = b.cat("F", {2, 4}, 2);
        f->knockback_immune = row.immune;
        DamageInstance hit;
        hit.source = s->grid_object;
        hit.direction = {1, 0};
        hit.knockback = row.knockback;
        hit.id = DamageInstance::NextID();
        EXPECT_EQ(apply_status("JumpKnockback", f, row.amount, nullptr, s, &hit, false, true), nullptr);
        // Read before the flights advance: the push is already waiting on F while its jump has
        // still to be played out.
        EXPECT_EQ(f->grid_object->knockback, row.pending);
        EXPECT_EQ(hit.knockback, row.hit_keeps);
        // At most 400 steps of 0.25, so a jump that never finishes fails the cell check below
        // instead of hanging the test.
        for (int i = 0; i < 400 && flights->busy(); ++i) flights->advance(0.25);
        EXPECT_EQ(f->grid_object->cell, row.lands);
    }
}

// The status is applied without a damage instance, so there is no direction to jump along. An
// amount of 3 then starts no flight and F keeps its cell.
TEST(JumpKnockback, WithoutAHitNothingJumps) {
    BoundBattle b;
    auto* flights = b.scene->AddComponent<characters::DisplacementManager>(b.scene->create_entity());
    flights->grid = b.grid;
    flights->clear_reserved();
    Character* f = b.cat("F", {2, 4}, 2);
    b.apply("JumpKnockback", f, 3);
    EXPECT_FALSE(flights->busy());
    EXPECT_EQ(f->grid_object->cell, (iVec2D{2, 4}));
}

// The brain sits on the character's own entity and is linked both ways, since the character needs
// its brain and the brain its owner.
Character* thinking_cat(BoundBattle& b, const std::string& name, iVec2D cell, int faction) {
    Character* c = b.cat(name, cell, faction);
    c->brain = b.scene->AddComponent<ai::Brain>(c->entity);
    c->brain->owner = c;
    return c;
}

// C stands at (2, 4) and walks 3; the post that carries the tag stands where the row puts it.
struct TaggedRow {
    // `queues` tells whether the status leaves an action at all, `walks` whether running that
    // action puts a walk in its place. `to` is one of the nearest reachable cells, and is not read
    // in rows that do not walk.
    const char* what;
    const char* data;
    iVec2D post;
    const char* post_tag;
    bool stunned;
    bool queues;
    bool walks;
    iVec2D to;
};

// The effect works in two stages: the status queues a step, and that step looks for the tag and
// queues the walk. A missing tag therefore still queues the first step, while a stunned walker
// queues nothing.
TEST(ForcedMoves, AWalkTowardATaggedObjectEndsAsNearItAsTheWalkReaches) {
    const TaggedRow rows[] = {
        {"toward the beacon", "{ tag beacon }", {8, 4}, "beacon", false, true, true, {5, 4}},
        {"by the walk the data names", "{ ability Walk tag beacon }", {8, 4}, "beacon", false, true, true, {5, 4}},
        {"around a corner of the board", "{ tag beacon }", {9, 9}, "beacon", false, true, true, {3, 6}},
        {"nobody carries the tag", "{ tag beacon }", {8, 4}, "lamp", false, true, false, {0, 0}},
        // Its own cell is no cell of the walk's reach: it steps to another beside the beacon.
        {"already beside it", "{ tag beacon }", {3, 4}, "beacon", false, true, true, {3, 3}},
        {"a stunned walker", "{ tag beacon }", {8, 4}, "beacon", true, false, false, {0, 0}},
    };
    for (const TaggedRow& row : rows) {
        SCOPED_TRACE(row.what);
        BoundBattle b;
        Character* c = thinking_cat(b, "Cat", {2, 4}, 1);
        Character* post = b.cat("Post", row.post, 3);
        // Its tags come back from the kept ones at every recomputation of its numbers.
        post->base_tags.push_back(row.post_tag);
        // The frame comes after the tag is added to the kept ones and before the effect looks for
        // it.
        b.frame();
        if (row.stunned) c->flags.set(21);
        EXPECT_EQ(b.apply("ForceMoveTowardsTaggedObject", c, 1, row.data), nullptr);
        ASSERT_EQ(b.control->actions.size(), row.queues ? 1u : 0u);
        // With nothing queued there is no front step to run.
        if (!row.queues) continue;
        run_front_step(b);
        // The step has left the queue by now, so a single action here is the walk it added, and an
        // empty queue means it found no target.
        ASSERT_EQ(b.control->actions.size(), row.walks ? 1u : 0u);
        if (!row.walks) continue;
        const TurnAction& walk = b.control->actions.front();
        EXPECT_EQ(walk.kind(), TurnActionKind::UseAbility);
        EXPECT_EQ(walk.plain.ability, c->basic_move);
        EXPECT_TRUE(walk.plain.extra);
        // Distances are compared, not cells, because several cells can tie. With the post at (9,
        // 9), a walk of 3 from (2, 4) can end at (3, 6), (4, 5) or (5, 4), each 9 away.
        const int gap = std::abs(walk.plain.target.x - row.post.x) + std::abs(walk.plain.target.y - row.post.y);
        const int best = std::abs(row.to.x - row.post.x) + std::abs(row.to.y - row.post.y);
        EXPECT_EQ(gap, best) << "to (" << walk.plain.target.x << "," << walk.plain.target.y << ")";
    }
}

}  // namespace
}  // namespace record_and_field_effects_test
