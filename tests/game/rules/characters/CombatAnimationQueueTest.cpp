// The animation queue: hits land at an animation's castpoints, the rest at its end, the same
// order with a drawn view and headless; callback runs, delays that pass on their spare time,
// cancelling, an emptied queue for a character taken off the grid, the busy frames after the
// work, and the ways a step can no longer wait for ever.
#include <gtest/gtest.h>

#include "common/WarningCapture.h"
#include "tests/game/rules/characters/CharacterFixture.h"

using namespace brennic::characters;

namespace character_test {
namespace {

// An animation step that notes each run of its callback with the step number it ran in.
struct Recorder {
    std::vector<std::string> events;
    int frame = 0;
    std::function<void()> note(const std::string& what) {
        return [this, what] { events.push_back(what + "@" + std::to_string(frame)); };
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const std::string& e : events) out.push_back(e.substr(0, e.find('@')));
        return out;
    }
};

void run(Battle& b, ScriptedView* view, Recorder& r, int steps) {
    for (int i = 0; i < steps; ++i) {
        ++r.frame;
        b.step(view);
    }
}

struct CastCase {
    const char* what;
    int callback_count;
    std::vector<int> castpoints;
    bool ends_at_castpoint;
    // Frames (drawn) at which "hit" runs, and the frame of "after", the next step's callback.
    std::vector<int> hit_frames;
    int after_frame;
};

// The clip has 12 frames and starts in step 1, when the queue begins the step; each later step
// plays one frame before the queue's update, so a castpoint at frame 4 lands in step 5 and the
// end (frame 12) finishes the step in step 13.
TEST(CombatAnimationQueue, HitsLandAtCastpointsAndTheRestAtTheEnd) {
    const CastCase cases[] = {
        {"one castpoint", 1, {4}, false, {5}, 13},
        {"three callbacks, two castpoints", 3, {4, 8}, false, {5, 9, 13}, 13},
        {"no castpoint: at the end", 2, {}, false, {13, 13}, 13},
        {"ends at its castpoint", 1, {4}, true, {5}, 5},
    };
    for (const CastCase& c : cases) {
        Battle b;
        ScriptedView view;
        view.clips["attack"] = {12, c.castpoints};
        set_character_view(*b.director, &view);
        Character* a = b.add_character("A", {1, 1});
        Recorder r;
        CombatAnimation step = CombatAnimationQueue::ConstructAnimation("attack", r.note("hit"));
        step.callback_count = c.callback_count;
        step.ends_at_castpoint = c.ends_at_castpoint;
        a->combat_animation_queue->Enqueue(step, false);
        a->combat_animation_queue->QueueCallback(r.note("after"), true);
        run(b, &view, r, 20);
        std::vector<std::string> expected;
        for (int f : c.hit_frames) expected.push_back("hit@" + std::to_string(f));
        expected.push_back("after@" + std::to_string(c.after_frame));
        EXPECT_EQ(r.events, expected) << c.what;
    }
}

// The same script of two characters' steps gives the same events in the same order drawn and
// headless; headless every animation is over at once, so it only takes fewer steps.
TEST(CombatAnimationQueue, DrawnAndHeadlessGiveTheSameOrder) {
    std::vector<std::string> orders[2];
    int steps_taken[2] = {0, 0};
    for (int drawn = 0; drawn < 2; ++drawn) {
        Battle b;
        ScriptedView view;
        view.clips["attack"] = {12, {4, 9}};
        view.clips["hit"] = {6, {}};
        if (drawn) set_character_view(*b.director, &view);
        Character* a = b.add_character("A", {1, 1});
        Character* t = b.add_character("B", {2, 1});
        Recorder r;
        CombatAnimation attack = CombatAnimationQueue::ConstructAnimation("attack", nullptr);
        attack.callback_count = 2;
        int hits = 0;
        attack.callback = [&, t] {
            r.events.push_back("hit" + std::to_string(++hits));
            t->combat_animation_queue->QueueAnimation("hit", r.note("B recoils"));
        };
        a->combat_animation_queue->Enqueue(attack, false);
        a->combat_animation_queue->QueueDelay(0.1, r.note("A pauses"));
        a->combat_animation_queue->QueueCallback(r.note("A done"), false);
        for (int i = 0; i < 200 && (a->IsAnimationBusy() || t->IsAnimationBusy()); ++i) {
            ++r.frame;
            b.step(drawn ? &view : nullptr);
            ++steps_taken[drawn];
        }
        orders[drawn] = r.names();
    }
    EXPECT_EQ(orders[0], orders[1]);
    EXPECT_EQ(orders[1], (std::vector<std::string>{"hit1", "hit2", "B recoils", "B recoils", "A pauses", "A done"}));
    EXPECT_LT(steps_taken[0], steps_taken[1]);
}

TEST(CombatAnimationQueue, CallbacksQueuedWhileIdleRunInOneFrameInOrder) {
    Battle b;
    Character* a = b.add_character("A", {1, 1});
    Recorder r;
    CombatAnimation twice = CombatAnimationQueue::ConstructCallback(r.note("second"), true);
    twice.callback_count = 2;
    a->combat_animation_queue->QueueCallback(r.note("first"), true);
    a->combat_animation_queue->Enqueue(twice, false);
    a->combat_animation_queue->QueueCallback(r.note("third"), true);
    run(b, nullptr, r, 1);
    EXPECT_EQ(r.events, (std::vector<std::string>{"first@1", "second@1", "second@1", "third@1"}));
}

// A 0.25 s delay with 1/60 s steps passes in its 16th step; what is left of that step goes to the
// next delay, so two of them end in step 31, not 32.
TEST(CombatAnimationQueue, ADelayPassesItsSpareTimeOn) {
    Battle b;
    Character* a = b.add_character("A", {1, 1});
    Recorder r;
    a->combat_animation_queue->QueueDelay(0.25, r.note("first"));
    a->combat_animation_queue->QueueDelay(0.25, r.note("second"));
    run(b, nullptr, r, 40);
    EXPECT_EQ(r.events, (std::vector<std::string>{"first@16", "second@31"}));
}

TEST(CombatAnimationQueue, CancellingKeepsTheRunningStepAndTheStepsThatMustRun) {
    Battle b;
    Character* a = b.add_character("A", {1, 1});
    CombatAnimationQueue* q = a->combat_animation_queue;
    Recorder r;
    q->QueueDelay(1.0, r.note("running"));
    q->QueueCallback(r.note("cancelable"), true);
    q->QueueWaitForEffects();
    q->QueueCallback(r.note("kept"), false);
    run(b, nullptr, r, 1);
    ASSERT_TRUE(q->running());
    EXPECT_EQ(q->CancelQueued(false), 1);
    ASSERT_EQ(q->steps.size(), 2u);
    EXPECT_EQ(q->steps[0].kind, CombatAnimation::WaitForEffects);
    run(b, nullptr, r, 70);
    EXPECT_EQ(r.names(), (std::vector<std::string>{"running", "kept"}));
    q->QueueCallback(nullptr, false);
    q->QueueCallback(nullptr, true);
    EXPECT_EQ(q->CancelQueued(true), 2);
}

// Taken off the grid: the running step ends without finishing its motion and the queue empties;
// keep_queue holds the queue until it falls idle.
TEST(CombatAnimationQueue, ACharacterTakenOffTheGridLosesItsQueueUnlessKept) {
    Battle b;
    Character* a = b.add_character("A", {1, 1});
    CombatAnimationQueue* q = a->combat_animation_queue;
    Recorder r;
    q->Enqueue(CombatAnimationQueue::ConstructMove({5, 1}, r.note("walked")), false);
    q->QueueCallback(r.note("later"), true);
    run(b, nullptr, r, 3);
    ASSERT_TRUE(q->running());
    a->grid_object->RemoveFromGrid(true);
    run(b, nullptr, r, 1);
    EXPECT_FALSE(q->running());
    EXPECT_TRUE(q->steps.empty());
    EXPECT_EQ(r.names(), std::vector<std::string>{"walked"}) << "the running step's callback still ends it";
    EXPECT_FALSE((a->grid_object->cell == iVec2D{5, 1})) << "its motion is not finished";

    Character* kept = b.add_character("K", {3, 3});
    // Started on the board first: a character that starts off the board is placed on it.
    run(b, nullptr, r, 1);
    kept->grid_object->RemoveFromGrid(true);
    kept->combat_animation_queue->keep_queue = true;
    kept->combat_animation_queue->QueueDelay(0.05, r.note("kept delay"));
    run(b, nullptr, r, 1);
    EXPECT_TRUE(kept->combat_animation_queue->running()) << "kept while lingering";
    run(b, nullptr, r, 10);
    EXPECT_EQ(r.names().back(), "kept delay");
    run(b, nullptr, r, 1);
    EXPECT_FALSE(kept->combat_animation_queue->keep_queue) << "cleared once idle";
}

TEST(CombatAnimationQueue, StaysBusyThreeFramesAfterItsWork) {
    Battle b;
    Character* a = b.add_character("A", {1, 1});
    CombatAnimationQueue* q = a->combat_animation_queue;
    EXPECT_FALSE(q->IsBusy());
    q->QueueDelay(0.02, nullptr);
    EXPECT_TRUE(q->IsBusy());
    int frames = 0;
    b.step(nullptr, 2);  // the delay ends in the second step
    while (q->IsBusy() && frames < 10) {
        ++frames;
        b.step(nullptr);
    }
    EXPECT_EQ(frames, 2) << "busy in the step it ended and two more";
}

// An animation the art lacks ends at once with a warning naming it; a step that waits on a
// condition that never holds gives up after half a minute of queue time, with a warning.
TEST(CombatAnimationQueue, NothingWaitsForEver) {
    test::WarningCapture warnings;
    Battle b;
    ScriptedView view;
    set_character_view(*b.director, &view);
    Character* a = b.add_character("Rat", {1, 1});
    CombatAnimationQueue* q = a->combat_animation_queue;
    Recorder r;
    q->QueueAnimation("pounce", r.note("pounced"));
    run(b, &view, r, 1);
    EXPECT_EQ(r.events, std::vector<std::string>{"pounced@1"});
    EXPECT_EQ(warnings.count_containing("character \"Rat\" has no animation \"pounce\""), 1u);

    q->QueueWaitUntil([] { return false; });
    q->QueueCallback(r.note("after the wait"), false);
    run(b, &view, r, 60 * 30 - 2);
    EXPECT_TRUE(q->running()) << "still waiting before half a minute";
    run(b, &view, r, 4);
    EXPECT_FALSE(q->IsBusy() && q->running());
    EXPECT_EQ(r.names().back(), "after the wait");
    EXPECT_EQ(warnings.count_containing("gave up waiting for a condition of character \"Rat\""), 1u);
}

// A step holds its character by handle: destroyed while its step waits, the step is dropped
// without touching it.
TEST(CombatAnimationQueue, AStepOfADestroyedCharacterIsLeftAlone) {
    Battle b;
    ScriptedView view;
    view.clips["attack"] = {12, {4}};
    set_character_view(*b.director, &view);
    Character* a = b.add_character("A", {1, 1});
    CombatAnimation step = CombatAnimationQueue::ConstructAnimation("attack", nullptr);
    step.owner = PooledHandle<Character>(a);
    step.begin();
    EXPECT_FALSE(step.done);
    b.scene->destroy_component(a, true);
    b.scene->cleanup();
    EXPECT_EQ(step.update(0.5), 0.5) << "nothing left to wait for";
    EXPECT_TRUE(step.done);
}

}  // namespace
}  // namespace character_test
