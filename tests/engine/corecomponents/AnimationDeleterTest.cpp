// Components tied to clips and transforms: the renderer's animation step, the deleter that ends
// one-shot effects (and the clips that stop at their end, which it leaves alone), and the transform
// follower.
#include <gtest/gtest.h>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/AnimationDeleter.h"
#include "engine/UtilComponents/Animation/FollowTransform.h"
#include "engine/CoreComponents/Transform.h"
#include "tests/brennicswf/renderer/DisplaySupport.h"

using namespace brennic;
using namespace swftest;

namespace {

// Sprite 2 has `frames` frames.
std::unique_ptr<swf::SWF> clip_file(int frames) {
    // Each element holds one frame's tags and stays empty, so the sprite has a length and a
    // playhead but shows nothing.
    std::vector<std::vector<uint8_t>> list(static_cast<size_t>(frames));
    return disptest::load_file(disptest::sprite(2, list));
}

// An entity whose renderer owns an instance of sprite 2. The file is built in the initializer list
// because the constructor body already instantiates the sprite from it.
struct Effect {
    Director director;
    Scene* scene = director.CreateScene("S");
    Entity* entity = scene->create_entity();
    std::unique_ptr<swf::SWF> file;
    Renderer* renderer = nullptr;

    explicit Effect(int frames) : file(clip_file(frames)) {
        renderer = scene->AddComponent<Renderer>(entity);
        renderer->set_display_object(disptest::instantiate(*file, 2));
        // The tests count from here: the clip stands on frame 0, so n steps at normal speed bring
        // it to frame n while that is below its length.
        clip()->onParentFrame();
    }
    // Asked of the renderer on each call, so it follows a replaced display object and is null once
    // that object is not a movie clip.
    swf::MovieClip* clip() const { return renderer->get_movieclip(); }
    void step(int n = 1) { FixedStepper(director).step(n); }
};

TEST(Renderer, AdvancesItsClipBySwfFramesOfTheElapsedTime) {
    Effect e(10);
    int callbacks = 0;
    e.renderer->frame_callback = [&] { ++callbacks; };
    e.step(3);
    EXPECT_EQ(e.clip()->current_frame, 3) << "one frame per 1/60 s step at the default rate";
    EXPECT_EQ(callbacks, 3);
    // Half speed: two steps make 2 * 0.5 = 1 frame, from 3 to 4.
    e.entity->time_scale = 0.5;
    e.step(2);
    EXPECT_EQ(e.clip()->current_frame, 4);
    e.renderer->skip_animation = true;
    e.step(4);
    EXPECT_EQ(e.clip()->current_frame, 4);
    e.renderer->stop();
    EXPECT_FALSE(e.clip()->playing());
    // The argument uses the same numbering as current_frame, which starts at 0, so 7 lands on 7.
    e.renderer->gotoAndStop(7);
    EXPECT_EQ(e.clip()->current_frame, 7);
    EXPECT_EQ(e.clip()->renderer, e.renderer);
    // A new display object releases the old one the renderer owned.
    swf::DisplayObjectHandle old(e.clip());
    // The handle is taken before this call because the old clip's raw pointer must not be used
    // after it. A plain DisplayObject is no movie clip, hence the null below.
    e.renderer->set_display_object(new swf::DisplayObject());
    EXPECT_FALSE(old.valid());
    EXPECT_EQ(e.renderer->get_movieclip(), nullptr);
}

TEST(AnimationDeleter, WithoutRendererOrClipTheEntityEndsAtOnce) {
    Director director;
    Scene* scene = director.CreateScene("S");
    Entity* entity = scene->create_entity();
    Transform* t = scene->AddComponent<Transform>(entity);
    // The entity is already marked destroyed when this call returns; no step runs in between.
    scene->AddComponent<AnimationDeleter>(entity);
    EXPECT_TRUE(t->destroyed);
}

TEST(AnimationDeleter, AOneFrameClipEndsAtTheFirstCrossing) {
    Effect e(1);
    auto* deleter = e.scene->AddComponent<AnimationDeleter>(e.entity);
    const PooledHandle<AnimationDeleter> h(deleter);
    e.step(); // fixed: not finished yet; unlocked: the clip crosses its only frame
    EXPECT_TRUE(h.valid());
    EXPECT_TRUE(deleter->finished);
    EXPECT_FALSE(e.clip()->playing()) << "the end hook stops the clip";
    // The fixed part of this step sees the flag that the previous step set in its unlocked part,
    // so even a one-frame clip lives into a second step.
    e.step();
    EXPECT_FALSE(h.valid());
}

TEST(AnimationDeleter, AClipStoppedBeforeItsEndKeepsTheEntityUnlessKeptPlaying) {
    Effect e(5);
    auto* deleter = e.scene->AddComponent<AnimationDeleter>(e.entity);
    const PooledHandle<AnimationDeleter> h(deleter);
    e.clip()->setPlaying(false);
    // Twice the clip's length: elapsed time alone does not finish the deleter.
    e.step(10);
    EXPECT_TRUE(h.valid());
    EXPECT_FALSE(deleter->finished);
    deleter->keep_playing = true;
    e.step(); // started again, then one frame
    EXPECT_TRUE(e.clip()->playing());
    // The clip is on frame 1 of 0 to 4. Three steps reach frame 4, the fourth crosses the end, the
    // fifth ends the entity, and one is spare.
    e.step(6);
    EXPECT_FALSE(h.valid()) << "played to its end";
}

// A clip that stops at its last frame never runs its end hooks, so nothing finishes the deleter:
// the entity stays with the clip on that frame. Kept playing, the clip is set playing again on
// every update and takes one more (standing) frame step each time.
TEST(AnimationDeleter, AClipThatStopsAtItsEndKeepsItsEntity) {
    for (bool keep_playing : {false, true}) {
        SCOPED_TRACE(keep_playing);
        Effect e(4);
        e.clip()->clip_flags |= swf::kStopAtEnd;
        auto* deleter = e.scene->AddComponent<AnimationDeleter>(e.entity, e.clip());
        deleter->keep_playing = keep_playing;
        const PooledHandle<AnimationDeleter> h(deleter);
        // Three steps go from frame 0 to the last frame, 3, and the fourth is already spent
        // standing there. The count taken below therefore starts with the clip at rest.
        e.step(4);
        EXPECT_EQ(e.clip()->current_frame, 3);
        const int32_t steps_at_end = e.clip()->frames_advanced;
        e.step(10);
        ASSERT_TRUE(h.valid());
        EXPECT_FALSE(deleter->finished);
        EXPECT_EQ(e.clip()->current_frame, 3);
        EXPECT_EQ(e.clip()->frames_advanced - steps_at_end, keep_playing ? 10 : 0);
    }
}

TEST(AnimationDeleter, AClipReleasedElsewhereEndsTheEntity) {
    Effect e(5);
    auto* holder = new swf::DisplayObjectContainer();
    // A second instance, apart from the one the renderer owns. The renderer's clip stays alive, so
    // it is the loss of the watched clip that ends the entity.
    auto* clip = disptest::instantiate(*e.file, 2);
    holder->addChild(clip, true);
    auto* deleter = e.scene->AddComponent<AnimationDeleter>(e.entity, clip);
    const PooledHandle<AnimationDeleter> h(deleter);
    swf::DisplayObject::release(holder);
    // Two steps are fewer than the five frames, so playing to the end cannot be the cause.
    e.step(2);
    EXPECT_FALSE(h.valid());
}

TEST(FollowTransform, CopiesTheTargetWithOffsets) {
    Director director;
    Scene* scene = director.CreateScene("S");
    Entity* leader = scene->create_entity();
    Transform* target = scene->AddComponent<Transform>(leader);
    Entity* follower = scene->create_entity();
    Transform* own = scene->AddComponent<Transform>(follower);
    auto* follow = scene->AddComponent<FollowTransform>(follower, target);
    follow->offset_x = 1;
    follow->offset_z = -2;
    follow->rotation_offset = 90;
    follow->destroy_with_target = true;
    target->position = {5, 6, 7};
    target->rotation = 10;
    // Position becomes (5 + 1, 6 + 0, 7 - 2) = (6, 6, 5) and rotation 10 + 90 = 100.
    FixedStepper(director).step();
    EXPECT_EQ(own->position.x, 6);
    EXPECT_EQ(own->position.y, 6);
    EXPECT_EQ(own->position.z, 5);
    EXPECT_EQ(own->rotation, 100);
    EXPECT_EQ(own->previous_position.x, 0) << "the previous values are not touched";
    const PooledHandle<FollowTransform> h(follow);
    target->destroy_entity();
    // Validity is checked only after both steps, so the test does not fix which of them ends the
    // follower.
    FixedStepper(director).step(2);
    EXPECT_FALSE(h.valid());
}

TEST(FollowTransform, WithoutItsOwnTransformItOnlyWatchesTheTarget) {
    Director director;
    Scene* scene = director.CreateScene("S");
    Transform* target = scene->AddComponent<Transform>(scene->create_entity());
    Entity* follower = scene->create_entity();
    auto* follow = scene->AddComponent<FollowTransform>(follower, target);
    follow->destroy_with_target = true;
    const PooledHandle<FollowTransform> h(follow);
    FixedStepper(director).step();
    // Lacking a transform does not end the follower, unlike an AnimationDeleter that lacks a
    // renderer.
    EXPECT_TRUE(h.valid());
    target->destroy_entity();
    FixedStepper(director).step(2);
    EXPECT_FALSE(h.valid());
}

} // namespace
