// The animator driving a character clip headless: one-off requests and their callbacks, a label
// played for its frames with a "castpoint" frame script, state transitions and their priorities,
// turns, variants and aliases, the end hook and destruction after a request.
#include <gtest/gtest.h>

#include <set>

#include "brennicswf/util/ScriptBindings.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/Transform.h"
#include "tests/brennicswf/renderer/ScriptSupport.h"

using namespace brennic;
using namespace swftest;

namespace {

using Tags = std::vector<uint8_t>;

// An inner animation of `frames` empty frames.
Tags inner(uint16_t id, int frames) { return disptest::sprite(id, std::vector<Tags>(static_cast<size_t>(frames))); }

// One whose frame `cast` (0-based) runs the frame script castpoint().
scripttest::ClipClass casting(uint16_t id, int frames, int cast, abcasm::Abc& abc) {
    scripttest::ClipClass c;
    c.sprite_id = id;
    c.class_name = "Cast" + std::to_string(id);
    c.frames = scripttest::frames(frames);
    abcasm::Code body = abcasm::script();
    abcasm::call_void(body, abc, "castpoint");
    body.op(abcasm::returnvoid);
    c.scripts = {{cast, body}};
    return c;
}

struct Label {
    const char* name;
    uint16_t inner;
    uint16_t depth = 1;
};

// The character: sprite 2, one frame per label, each showing its inner animation as "ani" (idleB
// at another depth, so that it is a new instance of idle's inner symbol).
const Label kLabels[] = {
    {"idle", 10},      {"idleB", 10, 2},    {"attack#1", 11}, {"attack#2", 12}, {"attackFly", 13},
    {"sit_down", 14},  {"sit", 10},      {"stand_up", 14}, {"turn", 15},     {"hurt", 16},
};

std::unique_ptr<swf::SWF> character_file() {
    std::vector<Tags> frames;
    for (const Label& l : kLabels)
        frames.push_back(cat({frame_label(l.name), frames.empty() ? Tags{} : cat({remove2(1), remove2(2)}),
                              place2(disptest::place(l.depth, l.inner, "ani"))}));
    abcasm::Abc abc;
    return scripttest::build(abc, {casting(11, 6, 3, abc), casting(12, 6, 3, abc), casting(13, 8, 5, abc)},
                             cat({inner(10, 4), inner(14, 5), inner(15, 3), inner(16, 2), disptest::sprite(2, frames)}));
}

enum State : int32_t { kStand = 0, kSit = 1, kLie = 2 };

struct Cat {
    // Before the director: the clips read their names from the file until the scene ends.
    std::unique_ptr<swf::SWF> file = character_file();
    Director director;
    Scene* scene = director.CreateScene("Battle");
    Entity* entity = scene->create_entity();
    Renderer* renderer = nullptr;
    Animator* animator = nullptr;
    int castpoints = 0;

    explicit Cat(int32_t table_id) {
        EXPECT_TRUE(file->ok()) << file->error;
        random_seed(thread_visual_random, 11);
        renderer = scene->AddComponent<Renderer>(entity);
        renderer->set_display_object(disptest::instantiate(*file, 2));
        clip()->onParentFrame();
        clip()->ensureBindings().bind_function("castpoint", [this] { ++castpoints; });
        animator = scene->AddComponent<Animator>(entity);
        animator->set_target(nullptr);
        if (!animator->use_state_table(table_id, true)) {
            AnimatorStateTable& t = *animator->state_table;
            t.set_state_animation(kStand, "idle");
            t.set_state_animation(kSit, "sit");
            t.set_state_animation(kLie, "idle");
            t.add_transition(kStand, kSit, "sit_down", 2);
            t.add_transition(kSit, kStand, "stand_up", 0);
            t.set_alias("strike", "attack");
        }
        animator->set_state(kStand);
        step();
    }
    swf::MovieClip* clip() const { return renderer->get_movieclip(); }
    std::string label() const { return clip()->currentLabel(); }
    swf::MovieClip* ani() const { return animator->get_ani_clip(); }
    void step(int n = 1) { FixedStepper(director).step(n); }
    // Steps until the flag is set; the number of steps taken, or -1 after `limit`.
    int steps_until(const bool& flag, int limit = 100) {
        for (int n = 1; n <= limit; ++n) {
            step();
            if (flag) return n;
        }
        return -1;
    }
};

TEST(Animator, AStateShowsItsLoopingAnimation) {
    Cat cat(1001);
    EXPECT_EQ(cat.label(), "idle");
    EXPECT_FALSE(cat.clip()->playing()) << "the label holds; its ani clip moves";
    cat.step(5);
    EXPECT_EQ(cat.label(), "idle");
    EXPECT_EQ(cat.ani()->current_frame, 2) << "four frames loop: six steps from frame 0 wrap to 2";
    EXPECT_FALSE(cat.animator->running.active);
}

// The battle waits on this: a label plays for its inner animation's frames, its frame script
// raises "castpoint" once on the way, and the callback comes after the last frame.
TEST(Animator, ARequestPlaysItsLabelForItsFramesFiresCastpointThenCallsBack) {
    Cat cat(1002);
    bool done = false;
    int castpoints_at_done = -1;
    ASSERT_TRUE(cat.animator->play("hurt", [&] {
        done = true;
        castpoints_at_done = cat.castpoints;
    }));
    EXPECT_EQ(cat.label(), "idle") << "a request starts at the next update";
    cat.step();
    EXPECT_EQ(cat.label(), "hurt");
    EXPECT_EQ(cat.steps_until(done), 2) << "two frames of animation";
    EXPECT_EQ(cat.label(), "idle") << "then the state's animation again, in the same update";
    EXPECT_EQ(castpoints_at_done, 0);

    done = false;
    ASSERT_TRUE(cat.animator->play_in_state("attack", "Fly", [&] {
        done = true;
        castpoints_at_done = cat.castpoints;
    }));
    cat.step();
    EXPECT_EQ(cat.label(), "attackFly") << "the state's own variant";
    EXPECT_EQ(cat.steps_until(done), 8);
    EXPECT_EQ(castpoints_at_done, 1);
    cat.step(20);
    EXPECT_EQ(cat.castpoints, 1) << "the state animation has no castpoint";
}

TEST(Animator, WhileARequestRunsItsAniClipHoldsAtTheEndUntilTheLateUpdate) {
    Cat cat(1003);
    bool done = false, held = false;
    cat.animator->play("hurt", [&] {
        // Still the request's clip: the state animation starts after the callback.
        swf::MovieClip* ani = cat.ani();
        held = (ani->clip_flags & swf::kStopAtEnd) && !ani->playing() && ani->current_frame == 1;
        done = true;
    });
    cat.step(2);
    EXPECT_FALSE(cat.ani()->clip_flags & swf::kInterpolateLoop) << "a one-off does not blend its end into its start";
    EXPECT_FALSE(done);
    cat.step();
    EXPECT_TRUE(done);
    EXPECT_TRUE(held) << "held on its last frame";
    cat.step();
    EXPECT_TRUE(cat.ani()->clip_flags & swf::kInterpolateLoop) << "the looping idle again";
}

TEST(Animator, RandomVariantsAndAliasesReachTheirLabels) {
    Cat cat(1004);
    std::set<std::string> seen;
    for (int i = 0; i < 12; ++i) {
        bool done = false;
        ASSERT_TRUE(cat.animator->play(i % 2 ? "attack" : "strike", [&] { done = true; }));
        cat.step();
        seen.insert(cat.label());
        ASSERT_GT(cat.steps_until(done), 0);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"attack#1", "attack#2"}));
    EXPECT_TRUE(cat.animator->has_animation("strike", "_DEFAULT", true));
    EXPECT_FALSE(cat.animator->has_animation("strike", "_DEFAULT", false)) << "no label of that exact name";
    EXPECT_TRUE(cat.animator->has_animation("idle", "B", false)) << "idle + state B";
}

TEST(Animator, RequestsAgainstNonInterruptibleOnesAreRefusedWithTheirCallbackAtOnce) {
    Cat cat(1005);
    std::vector<std::string> calls;
    const auto note = [&](std::string s) { return [&calls, s] { calls.push_back(s); }; };

    // Queued, not interruptible: a second request in the same frame is refused.
    ASSERT_TRUE(cat.animator->play("hurt", note("first"), false));
    EXPECT_FALSE(cat.animator->play("attack", note("second")));
    EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
    cat.step();
    EXPECT_EQ(cat.label(), "hurt");
    // Running, not interruptible.
    EXPECT_FALSE(cat.animator->play("attack", note("third")));
    EXPECT_EQ(calls.back(), "third");
    cat.step(2);
    EXPECT_EQ(calls.back(), "first");

    // Queued and interruptible: the second replaces it, and the first's callback runs first.
    calls.clear();
    ASSERT_TRUE(cat.animator->play("hurt", note("a")));
    ASSERT_TRUE(cat.animator->play("attackFly", note("b")));
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    cat.step();
    EXPECT_EQ(cat.label(), "attackFly");

    // A name the clip lacks.
    EXPECT_FALSE(cat.animator->play("dance", note("missing")));
    EXPECT_EQ(calls.back(), "missing");
}

TEST(Animator, AStateChangePlaysItsTransitionThenTheStateAnimation) {
    Cat cat(1006);
    cat.animator->set_state(kSit);
    EXPECT_TRUE(cat.animator->has_pending_change());
    cat.step();
    EXPECT_EQ(cat.label(), "sit_down");
    EXPECT_EQ(cat.animator->running.priority, 2);
    cat.step(5);
    EXPECT_EQ(cat.label(), "sit");
    EXPECT_FALSE(cat.animator->running.active);
    cat.animator->set_state(kStand);
    cat.step();
    EXPECT_EQ(cat.label(), "stand_up");
    // Without a transition the state animation starts at once.
    cat.step(5);
    cat.animator->set_state(kLie);
    EXPECT_FALSE(cat.animator->has_pending_change());
}

struct InterruptCase {
    int32_t priority;
    bool interrupts;
};

// The sitting-down transition has priority 2: lying down interrupts it only through a transition
// of priority 3 or more.
TEST(Animator, ATransitionIsInterruptedOnlyByAHigherPriority) {
    const InterruptCase cases[] = {{2, false}, {3, true}, {0, false}};
    for (const InterruptCase& c : cases) {
        SCOPED_TRACE(c.priority);
        Cat cat(1100 + c.priority);
        cat.animator->state_table->add_transition(kSit, kLie, "stand_up", c.priority);
        cat.animator->set_state(kSit);
        cat.step(2);
        ASSERT_EQ(cat.label(), "sit_down");
        cat.animator->set_state(kLie);
        cat.step();
        EXPECT_EQ(cat.label(), c.interrupts ? "stand_up" : "sit_down");
        cat.step(8);
        EXPECT_EQ(cat.animator->current.state, kLie);
        EXPECT_EQ(cat.label(), "idle") << "lying shows idle in the end either way";
    }
}

TEST(Animator, ADirectionChangeWithoutATurnKeepsTheInnerFrame) {
    Cat cat(1007);
    cat.step();
    const int32_t frame = cat.ani()->current_frame;
    ASSERT_GT(frame, 0);
    // The left-facing form of idle shows the same inner symbol.
    cat.animator->aliases["idle"] = "idleB";
    cat.animator->requested.direction = -1;
    cat.step();
    EXPECT_EQ(cat.label(), "idleB");
    EXPECT_EQ(cat.ani()->current_frame, (frame + 1) % 4) << "the inner animation continued";
    Transform* t = cat.entity->GetComponent<Transform>();
    EXPECT_EQ(t->flip.x, -1);
    EXPECT_EQ(t->previous_flip.x, -1) << "no blend across the flip";
}

// A state shown at once gives its caller the new inner clip to place before the next update,
// which keeps it; behind a queued request the state waits for the update as before.
TEST(Animator, CommitStateShowsTheStateAtOnceAndItsInnerClipKeepsWhereItWasPut) {
    Cat cat(1012);
    cat.animator->default_state = "B";
    cat.animator->set_state(kLie);
    cat.animator->commit_state();
    EXPECT_EQ(cat.label(), "idleB") << "the back view of the lying state's idle, now";
    ASSERT_NE(cat.ani(), nullptr);
    cat.ani()->gotoAndPlay(2);
    cat.step();
    EXPECT_EQ(cat.label(), "idleB");
    EXPECT_EQ(cat.ani()->current_frame, 3) << "the update restarted the state";

    ASSERT_TRUE(cat.animator->play_in_state("hurt", ""));
    cat.animator->set_state(kStand);
    cat.animator->commit_state();
    EXPECT_EQ(cat.animator->current.state, kLie) << "a queued request goes first";
    EXPECT_EQ(cat.label(), "idleB");
}

TEST(Animator, ATurnAnimationHoldsTheOldDirectionUntilItEnds) {
    Cat cat(1008);
    cat.animator->state_table->turns[{kStand, -1}] = "turn";
    Transform* t = cat.entity->GetComponent<Transform>();
    cat.animator->requested.direction = -1;
    EXPECT_TRUE(cat.animator->has_pending_change());
    cat.step();
    EXPECT_EQ(cat.label(), "turn");
    EXPECT_TRUE(cat.animator->direction_pending);
    EXPECT_EQ(t->flip.x, 1);
    cat.step(3);
    EXPECT_EQ(cat.label(), "idle");
    EXPECT_FALSE(cat.animator->direction_pending);
    EXPECT_EQ(t->flip.x, -1);
}

TEST(Animator, PlayThenDestroyEndsTheEntityAfterTheAnimationOrAtOnce) {
    {
        Cat cat(1009);
        const PooledHandle<Animator> h(cat.animator);
        cat.animator->play_then_destroy("hurt");
        cat.step(2);
        EXPECT_TRUE(h.valid());
        cat.step(2);
        EXPECT_FALSE(h.valid());
    }
    {
        Cat cat(1010);
        const PooledHandle<Animator> h(cat.animator);
        cat.animator->play_then_destroy("dance");
        EXPECT_TRUE(cat.animator->destroyed) << "a name the clip lacks ends it at once";
    }
}

TEST(Animator, FinishQueuedAndRestartCompleteRequestsWithoutPlayingThem) {
    Cat cat(1011);
    int called = 0;
    cat.animator->play("hurt", [&] { ++called; });
    cat.animator->finish_queued();
    EXPECT_EQ(called, 1);
    cat.step();
    EXPECT_EQ(cat.label(), "idle");

    cat.animator->play("attack", [&] { ++called; });
    cat.step();
    cat.animator->restart(true);
    cat.step();
    EXPECT_EQ(called, 1) << "the dropped callback never runs";
    EXPECT_EQ(cat.label(), "idle");
    EXPECT_FALSE(cat.animator->running.active);
}

TEST(Animator, EachStartPlaysTheSoundEventOfItsPrefix) {
    std::vector<std::string> events;
    Animator::sound_player() = [&](Animator&, const std::string& e) { events.push_back(e); };
    {
        Cat cat(1012);
        cat.animator->sound_prefix = "cat";
        cat.animator->play("hurt");
        cat.step(3);
    }
    Animator::sound_player() = nullptr;
    EXPECT_EQ(events, (std::vector<std::string>{"cat_hurt", "cat_idle"}));
}

TEST(Animator, AStateTableIsSharedByIdAndOutlivesItsReplacement) {
    Cat first(1013);
    Animator* other = first.scene->AddComponent<Animator>(first.scene->create_entity());
    EXPECT_TRUE(other->use_state_table(1013));
    EXPECT_EQ(other->state_table, first.animator->state_table);
    EXPECT_FALSE(other->use_state_table(1013, true));
    EXPECT_NE(other->state_table, first.animator->state_table);
    first.animator->set_state(kSit);
    first.step();
    EXPECT_EQ(first.label(), "sit_down") << "the first animator keeps its table";
}

}  // namespace
