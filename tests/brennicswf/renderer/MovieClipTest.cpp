// Movie clips on timelines made by the SWF writer: entering frames, stepping by time, stopping
// at the end or looping, jumps through frame snapshots, frame blending, hooks, masks, blend
// modes, ratios and names of placements, "_Append_" merges, clips nested five deep, and the
// bounds on hostile timelines (clips that place themselves, snapshots of huge timelines).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

#include "brennicswf/renderer/MovieClip.h"
#include "tests/brennicswf/renderer/DisplaySupport.h"

using namespace brennic;
using namespace brennic::swf;
using namespace swftest;
using disptest::Owned;
using disptest::place;
using disptest::sprite;
using disptest::square;

namespace {

// A text of the clip's slots: "depth:name@x" for each child, x in pixels.
std::string slots(const DisplayObjectContainer& c) {
    std::ostringstream out;
    // The index in children is the depth and empty depths hold null, so the text comes out in
    // depth order with gaps skipped. Each entry ends in a space, the last one too, which is why
    // the expected strings end in one.
    for (uint32_t i = 0; i < c.children.size(); ++i) {
        const DisplayObject* child = c.children[i];
        if (child == nullptr)
            continue;
        out << i << ":" << child->name << "@" << child->matrix.tx << " ";
    }
    return out.str();
}

void append(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }

// tx is in twips, 20 to the pixel, while slots prints pixels: 200 here shows as "@10". The matrix
// flag is set even when tx is 0, so applying the record again puts a moved child back at 0.
Place2 named(uint16_t depth, int32_t character, const std::string& name, int32_t tx = 0) {
    Place2 p = place(depth, character, name);
    p.has_matrix = true;
    p.tx = tx;
    return p;
}

// Sprite 2: frame 0 places "a" at depth 1 and "b" at depth 2; frame 1 moves a; frame 2 removes b;
// frame 3 places "c" at depth 3. Labels "one" (frame 1) and "end" (frame 3).
std::vector<uint8_t> four_frames() {
    // Each element of the inner list is one frame, and cat joins the commands of a frame that has
    // several. The tests below rely on the positions: a is at 0 and then at 400 twips (20 pixels),
    // b at 10 pixels, c at 30.
    return cat({square(1),
                sprite(2, {cat({place2(named(1, 1, "a")), place2(named(2, 1, "b", 200))}),
                           cat({frame_label("one"), place2(disptest::move_to(1, 400, 0))}), remove2(2),
                           cat({frame_label("end"), place2(named(3, 1, "c", 600))})})});
}

// The clip is made from the file's dictionary, so TearDown releases it while the file is still
// alive; the unique_ptr goes only when the fixture itself is destroyed.
struct FourFrames : ::testing::Test {
    void SetUp() override {
        file = disptest::load_file(four_frames());
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use file and
        // clip without checking them again.
        ASSERT_TRUE(file->ok()) << file->error;
        clip = disptest::instantiate(*file, 2);
        ASSERT_NE(clip, nullptr);
    }
    void TearDown() override { DisplayObject::release(clip); }
    std::unique_ptr<SWF> file;
    MovieClip* clip = nullptr;
};

TEST_F(FourFrames, ANewClipShowsNothingUntilItEntersFrameZero) {
    EXPECT_EQ(clip->current_frame, -1);
    EXPECT_EQ(clip->children.size(), 0u);
    int entered = 0;
    // The hook is set before the first onParentFrame, so the count takes in the entry to frame 0;
    // a second call that entered the frame again would make it 2.
    MovieClip::setHook(clip->enterframeHooks(), [&] { ++entered; }, 5);
    clip->onParentFrame();
    EXPECT_EQ(clip->current_frame, 0);
    EXPECT_EQ(slots(*clip), "1:a@0 2:b@10 ");
    EXPECT_EQ(entered, 1) << "entering frame 0 runs the enter-frame hooks";
    clip->onParentFrame();
    EXPECT_EQ(clip->current_frame, 0) << "only the first time";
}

// A frame that places or removes a child counts as a change of the clip's children; one that
// only moves them does not. A move that renames a child counts, as its old name is gone.
TEST_F(FourFrames, FramesThatPlaceRemoveOrRenameCountAndMovesDoNot) {
    clip->onParentFrame();
    struct Step {
        const char* what;
        bool counts;
    };
    // The rows follow the timeline in order, as each pass of the loop advances the same clip by
    // one frame.
    const Step steps[] = {{"frame 1 moves a", false}, {"frame 2 removes b", true}, {"frame 3 places c", true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Only a difference in the counter matters here, not by how much it grows.
        const uint32_t before = clip->subtree_changes;
        clip->advance(1.0);
        EXPECT_EQ(clip->subtree_changes != before, step.counts);
    }

    // The record is a move of the child at depth 1, with a name added. The name flag has to be set
    // along with the name, since the record carries its optional parts by flags.
    Place2 rename = disptest::move_to(1, 0, 0);
    rename.name = "z";
    rename.has_name = true;
    std::unique_ptr<SWF> renaming =
        disptest::load_file(cat({square(1), sprite(2, {place2(named(1, 1, "a")), place2(rename)})}));
    ASSERT_TRUE(renaming->ok()) << renaming->error;
    disptest::Owned owner(disptest::instantiate(*renaming, 2));
    auto* renamed = static_cast<MovieClip*>(owner.object);
    renamed->onParentFrame();
    const uint32_t before = renamed->subtree_changes;
    renamed->advance(1.0);
    EXPECT_EQ(slots(*renamed), "1:z@0 ");
    EXPECT_NE(renamed->subtree_changes, before) << "a child named anew";
}

TEST_F(FourFrames, StepsByElapsedTime) {
    clip->onParentFrame();
    // Time is counted in frames: two halves add up to one step, and the first half alone leaves
    // the clip in frame 0.
    clip->advance(0.5);
    EXPECT_EQ(clip->current_frame, 0);
    clip->advance(0.5);
    EXPECT_EQ(clip->current_frame, 1);
    EXPECT_EQ(slots(*clip), "1:a@20 2:b@10 ");
    // From frame 1, 2.5 frames make two steps, through 2 to 3, and the half left over stays in
    // frame_time. The removal in frame 2 must be applied on the way, or b would still be listed.
    clip->advance(2.5);
    EXPECT_EQ(clip->current_frame, 3);
    EXPECT_DOUBLE_EQ(clip->frame_time, 0.5);
    EXPECT_EQ(slots(*clip), "1:a@20 3:c@30 ");
    // Entering frame 0 counts as one, then come one step and two more: 1 + 1 + 2 = 4.
    EXPECT_EQ(clip->frames_advanced, 4);
}

TEST_F(FourFrames, LoopsToFrameZeroOrStopsAtTheEnd) {
    clip->onParentFrame();
    // Four steps from frame 0 go 1, 2, 3 and back to 0, so the list must lose c, regain b and move
    // a back.
    clip->advance(4.0);
    EXPECT_EQ(clip->current_frame, 0) << "wrapped";
    EXPECT_EQ(slots(*clip), "1:a@0 2:b@10 ") << "frame 0's commands remove c and restore a and b";
    clip->clip_flags |= kStopAtEnd;
    // There is time for ten steps, but with the flag set the clip takes three, to the last frame,
    // and ends up not playing.
    clip->advance(10.0);
    EXPECT_EQ(clip->current_frame, 3);
    EXPECT_FALSE(clip->playing());
}

TEST_F(FourFrames, JumpsGiveTheSameListAsStepping) {
    clip->onParentFrame();
    // Stepping gives the reference list for each frame. The text is stored before the advance, so
    // entry f belongs to frame f; the last advance only wraps the clip to frame 0.
    std::vector<std::string> stepped;
    for (int f = 0; f < 4; ++f) {
        stepped.push_back(slots(*clip));
        clip->advance(1.0);
    }
    // From every frame to every frame.
    for (int from = 0; from < 4; ++from) {
        // All 16 pairs are tried, a frame to itself included. Backward jumps are the harder half:
        // 3 to 1, for example, must drop c and bring b back.
        for (int to = 0; to < 4; ++to) {
            clip->gotoFrame(from);
            clip->gotoFrame(to);
            EXPECT_EQ(slots(*clip), stepped[static_cast<size_t>(to)]) << from << " -> " << to;
        }
    }
    // The flag lives in the sprite's timeline, which belongs to the file and not to the clip. A
    // value of 1 shows that the jumps above built the frame snapshots, so it was not plain
    // stepping that matched.
    EXPECT_EQ(file->dictionary.get_sprite(2)->timeline.frame_cache_valid.load(), 1);
}

TEST_F(FourFrames, JumpsClampAndLabelsName) {
    // The clip has not entered any frame yet (current_frame is -1), so this also shows that a jump
    // works as the first thing done to a clip.
    clip->gotoFrame(-5);
    EXPECT_EQ(clip->current_frame, 0);
    clip->gotoFrame(99);
    EXPECT_EQ(clip->current_frame, 3);
    EXPECT_EQ(clip->currentLabel(), "end");
    EXPECT_EQ(clip->labelFrame("one"), 1);
    EXPECT_EQ(clip->labelFrame("none"), -1);
    EXPECT_FALSE(clip->hasLabel("none"));
    // The clip is stopped first, so that playing() being true afterwards can only come from the
    // call with the unknown label.
    clip->setPlaying(false);
    clip->gotoAndPlayLabel("none");
    EXPECT_EQ(clip->current_frame, 3) << "a missing label does not move";
    EXPECT_TRUE(clip->playing()) << "but the play state is set";
    clip->gotoAndStopLabel("one");
    EXPECT_EQ(clip->current_frame, 1);
    EXPECT_FALSE(clip->playing());
    // The time is set by hand to stand for a clip part way through a frame; the jump to the same
    // frame must clear it.
    clip->frame_time = 0.25;
    clip->gotoFrame(1);
    EXPECT_EQ(clip->frame_time, 0.0) << "a jump to the current frame only resets the time";
}

TEST_F(FourFrames, RestartsFromAFrameOrALabel) {
    clip->onParentFrame();
    clip->advance(2.0);
    // A handle is used because the child is expected to be destroyed: it can still be asked
    // whether its object lives, where a plain pointer would dangle.
    DisplayObjectHandle a(clip->getChildByName("a"));
    clip->restartAtLabel("one");
    EXPECT_FALSE(a.valid()) << "children are made anew";
    EXPECT_EQ(clip->current_frame, 1);
    EXPECT_FALSE(clip->playing());
    // An unknown label restarts at frame 0, unlike gotoAndPlayLabel, which stays where it is.
    clip->restartAtLabel("nowhere");
    EXPECT_EQ(clip->current_frame, 0);
    clip->restart();
    EXPECT_EQ(clip->current_frame, 0);
    EXPECT_TRUE(clip->playing());
    // A restart also starts the count of frames anew; the 1 is the entry to frame 0.
    EXPECT_EQ(clip->frames_advanced, 1);
}

TEST_F(FourFrames, RemoveLeavesAChildThatCodeAddedUnowned) {
    clip->onParentFrame();
    DisplayObject* b = clip->childAt(2);
    ASSERT_NE(b, nullptr);
    b->display_flags |= kNotOwned; // as code that keeps it would
    // Two steps pass frame 2, whose command removes depth 2. As b is marked as not owned, the
    // command leaves it in its slot.
    clip->advance(2.0);
    EXPECT_EQ(clip->childAt(2), b);
    // The clip does not own b, so the test takes it out of the list first and then releases it;
    // otherwise b would leak.
    clip->removeChildAt(2);
    DisplayObject::release(b);
}

TEST_F(FourFrames, FrozenOrHiddenClipsDoNotAdvance) {
    clip->onParentFrame();
    clip->clip_flags |= kFrozen;
    clip->advance(3.0);
    EXPECT_EQ(clip->current_frame, 0);
    // The frozen flag is cleared before the live flag is, so that the second advance tests the
    // live flag alone. The cast is needed because ~ widens the flag to int.
    clip->clip_flags &= static_cast<uint8_t>(~kFrozen);
    clip->display_flags &= static_cast<uint8_t>(~kLive);
    clip->advance(3.0);
    EXPECT_EQ(clip->current_frame, 0);
}

TEST_F(FourFrames, HooksRunAroundFrameSteps) {
    clip->onParentFrame();
    std::vector<std::string> calls;
    MovieClip::setHook(clip->advanceHooks(), [&] { calls.push_back("advance " + std::to_string(clip->current_frame)); }, 3);
    MovieClip::setHook(clip->enterframeHooks(), [&] { calls.push_back("enter " + std::to_string(clip->current_frame)); }, 3);
    // The last argument sets the order of hooks on one list: this one has 57 and the next has 2,
    // so the next runs first although it was added later.
    MovieClip::setHook(clip->endHooks(), [&] { calls.push_back("end " + std::to_string(clip->current_frame)); }, 57);
    MovieClip::setHook(clip->endHooks(), [&] { calls.push_back("end first"); }, 2);
    clip->advance(1.0);
    // The jump runs no hooks: nothing stands between "enter 1" and "end first" in the expected
    // calls. It only brings the clip to its last frame, so that the next step crosses the end.
    clip->gotoFrame(3);
    clip->advance(1.0);
    // Advance hooks see the frame being left and enter-frame hooks the new one. On the step past
    // the end, the end hooks run before both, with current_frame still at 3.
    EXPECT_EQ(calls, (std::vector<std::string>{"advance 0", "enter 1", "end first", "end 3", "advance 3", "enter 0"}));
    // A hook that releases the clip ends the step safely.
    Owned other(disptest::instantiate(*file, 2));
    auto* doomed = static_cast<MovieClip*>(other.object);
    doomed->onParentFrame();
    // The hook with order 1 destroys the clip while its hook list is being run, so the step must
    // not touch the clip or the list afterwards, and the hook with order 2 must not run. Clearing
    // other.object keeps the holder from releasing the clip a second time.
    MovieClip::setHook(doomed->advanceHooks(), [&] {
        DisplayObject::release(doomed);
        other.object = nullptr;
    }, 1);
    MovieClip::setHook(doomed->advanceHooks(), [&] { ADD_FAILURE() << "ran after the release"; }, 2);
    doomed->advance(1.0);
}

TEST(MovieClip, OneFrameClipRunsItsEndHooksOnEveryCrossing) {
    auto f = disptest::load_file(cat({square(1), sprite(2, {place2(named(1, 1, "x"))})}));
    Owned holder(disptest::instantiate(*f, 2));
    auto* clip = static_cast<MovieClip*>(holder.object);
    clip->onParentFrame();
    DisplayObject* x = clip->childAt(1);
    x->matrix.tx = 77; // a re-applied frame would put it back to 0
    int ends = 0;
    MovieClip::setHook(clip->endHooks(), [&] { ++ends; }, 57);
    clip->advance(1.0);
    clip->advance(1.0);
    // In all 2.5 frames pass, which crosses the end twice; the half frame left over runs no end
    // hook.
    clip->advance(0.5);
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(clip->childAt(1)->matrix.tx, 77);
    // A clip with one frame whose only child is a square has nothing to animate, even though its
    // end hooks keep running.
    EXPECT_TRUE(clip->isStill());
    EXPECT_FALSE(clip->isAnimating());
}

// ---- blending ----

TEST(MovieClip, BlendsChildrenBetweenFramesAndJumpsOverFlips) {
    Place2 start = named(1, 1, "x");
    Place2 end = disptest::move_to(1, 200, 0);
    Place2 flip_start = named(2, 1, "f");
    // Scales are 16.16 fixed point, so -0x10000 is -1: the child starts mirrored in x.
    flip_start.has_scale = true;
    flip_start.sx = -0x10000;
    Place2 flip_end = disptest::move_to(2, 0, 0);
    flip_end.has_scale = true; // scale x back to +1: the determinant changes sign
    auto f = disptest::load_file(
        cat({square(1), sprite(2, {cat({place2(start), place2(flip_start)}), cat({place2(end), place2(flip_end)})})}));
    Owned holder(disptest::instantiate(*f, 2));
    auto* clip = static_cast<MovieClip*>(holder.object);
    // This switch is global, so it is turned off right after the one advance that needs it; left
    // on, it would change the poses seen by later tests.
    interpolate_movieclips = true;
    clip->onParentFrame();
    clip->advance(0.25);
    interpolate_movieclips = false;
    EXPECT_FLOAT_EQ(clip->childAt(1)->matrix.tx, 2.5) << "a quarter of the way to 10 pixels";
    EXPECT_TRUE(clip->clip_flags & kInterpolated);
    // Blending from -1 to +1 would pass through 0 and flatten the child; at a quarter of the way
    // it would read -0.5. The child keeps the start frame's -1 instead.
    EXPECT_FLOAT_EQ(clip->childAt(2)->matrix.a, -1) << "no collapsed matrix between the flips";
    // No time passes, so the clip is still a quarter into the frame; the call only works out the
    // pose again, now without blending.
    clip->advance(0.0);
    EXPECT_FLOAT_EQ(clip->childAt(1)->matrix.tx, 0) << "with the switch off the pose goes back";
    EXPECT_FALSE(clip->clip_flags & kInterpolated);
}

// ---- placements ----

TEST(MovieClip, MasksBlendModesRatiosAndNames) {
    Place2 mask = named(1, 1, "mask");
    mask.clip_depth = 3;
    Place2 blended = named(2, 1, "blended");
    blended.blend_mode = 8;
    Place2 tinted = named(3, 1, "tinted");
    tinted.has_color = true;
    tinted.mult[3] = 128;
    tinted.add[0] = 255;
    Place2 ratio = place(4, 5, "morph");
    ratio.ratio = 1;
    // A move that also names a character is a replacement. This one repeats character 5 and ratio
    // 1, so it must leave the existing clip in place, with its state.
    Place2 same_ratio = place(4, 5);
    same_ratio.move = true;
    same_ratio.ratio = 1;
    // Only the ratio differs from the placement before, so the ratio alone must be enough to have
    // the child made anew.
    Place2 next_ratio = place(4, 5);
    next_ratio.move = true;
    next_ratio.ratio = 2;
    auto f = disptest::load_file(cat({square(1), sprite(5, {{}}),
                                      sprite(2, {cat({place2(mask), place2(blended), place2(tinted), place2(ratio)}),
                                                 place2(same_ratio), place2(next_ratio)})}));
    ASSERT_TRUE(f->ok()) << f->error;
    Owned holder(disptest::instantiate(*f, 2));
    auto* clip = static_cast<MovieClip*>(holder.object);
    clip->onParentFrame();
    EXPECT_EQ(clip->getChildByName("mask")->clip_depth, 3u);
    EXPECT_TRUE(clip->display_flags & kHasMasks);
    EXPECT_EQ(clip->getChildByName("blended")->blend_mode, 8);
    const ColorTransform& ct = clip->getChildByName("tinted")->color_transform;
    EXPECT_FLOAT_EQ(ct.mult[3], 128 * 0.003921569f) << "colour terms read in units of 1/255";
    EXPECT_FLOAT_EQ(ct.add[0], 255 * 0.003921569f);
    DisplayObject* morph = clip->getChildByName("morph");
    ASSERT_NE(morph, nullptr);
    EXPECT_EQ(morph->kind(), 2) << "sprite 5 makes a clip";
    EXPECT_EQ(morph->ratio, 1);
    DisplayObjectHandle first(morph);
    clip->advance(1.0);
    EXPECT_TRUE(first.valid()) << "same character and ratio: the child stays";
    clip->advance(1.0);
    EXPECT_FALSE(first.valid()) << "a new ratio makes a new child";
    DisplayObject* second = clip->childAt(4);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->ratio, 2);
    EXPECT_STREQ(second->name, "morph") << "a replacing placement keeps the old name";
}

TEST(MovieClip, ClipsNestedFiveDeepAdvanceTogether) {
    // Sprite 10 has three frames; 11 holds 10 as "e", 12 holds 11 as "d", and so on to 14 ("b"),
    // which the root places as "a".
    auto f = disptest::load_file(
        cat({square(1), sprite(10, {place2(named(1, 1, "leaf")), {}, {}}), sprite(11, {place2(place(1, 10, "e"))}),
             sprite(12, {place2(place(1, 11, "d"))}), sprite(13, {place2(place(1, 12, "c"))}),
             sprite(14, {place2(place(1, 13, "b"))}), place2(place(1, 14, "a")), show_frame()}));
    ASSERT_TRUE(f->ok()) << f->error;
    Owned holder(disptest::instantiate(*f, 0));
    auto* root = static_cast<MovieClip*>(holder.object);
    root->advance(1.0); // enters frame 0 of every level at once
    auto* e = static_cast<MovieClip*>(root->getChildByPath("a.b.c.d.e"));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->current_frame, 0);
    // The root counts as 0, so a is 1 and e is 5.
    EXPECT_EQ(e->nestingDepth(), 5);
    // findChild looks below the direct children: it finds e five levels down and accepts a path
    // that starts part way, where getChildByPath above is given the whole path from the root.
    EXPECT_EQ(root->findChild("e"), e);
    EXPECT_EQ(root->findChild("c.d.e"), e);
    root->advance(1.0);
    EXPECT_EQ(e->current_frame, 1);
    // From frame 1 of three, two steps go to 2 and wrap to 0, so time reaches the innermost clip
    // undiminished through four clips of one frame each.
    root->advance(2.0);
    EXPECT_EQ(e->current_frame, 0);
    // The root has a single frame, but a clip with several frames below it is enough to make it
    // count as animating.
    EXPECT_TRUE(root->isAnimating());
}

// A part appended from another file plays after the target's frames, with its characters from
// its own file and its labels shifted.
TEST(MovieClip, AppendedAnimationsPlayAfterTheTarget) {
    auto target = disptest::load_file(
        cat({square(1), sprite(2, {place2(named(1, 1, "body")), {}}), symbol_class({{2, "Walk"}})}), "target.swf");
    auto part = disptest::load_file(cat({square(1, 400), sprite(3, {place2(named(1, 1, "tail")), {}, {}}),
                                         symbol_class({{3, "_Append_Walk"}})}),
                                    "part.swf");
    ASSERT_TRUE(target->ok() && part->ok());
    std::vector<SWF*> loaded = {target.get(), part.get()};
    // The part's symbol "_Append_Walk" is matched to the target's symbol "Walk". The target has
    // two frames and the part three, hence the five frames expected below.
    process_animation_merges(*part, loaded);
    auto* sp = target->dictionary.get_sprite(2);
    ASSERT_NE(sp->merged, nullptr);
    Owned holder(disptest::instantiate(*target, 2));
    auto* clip = static_cast<MovieClip*>(holder.object);
    EXPECT_EQ(clip->frameCount(), 5);
    clip->onParentFrame();
    EXPECT_STREQ(clip->childAt(1)->name, "body");
    clip->advance(2.0);
    EXPECT_EQ(clip->current_frame, 2);
    // Both files use character 1 at depth 1, so neither the id nor the depth would show a mix-up;
    // the name does. Frame 2 is the part's frame 0, and its ratio becomes 0 + 2 = 2.
    DisplayObject* tail = clip->childAt(1);
    EXPECT_STREQ(tail->name, "tail");
    EXPECT_EQ(tail->dictionary_index, 1) << "made by the part's file";
    EXPECT_EQ(tail->ratio, 2) << "ratios of the part are shifted by the target's frames";
    clip->advance(3.0);
    EXPECT_EQ(clip->current_frame, 0);
    EXPECT_STREQ(clip->childAt(1)->name, "body");
}

// ---- hostile timelines ----

// A sprite placed inside itself, directly or through others, would nest without end (and one
// placing itself twice would double at each level): such a placement is left out.
TEST(MovieClip, ASpriteIsNeverPlacedInsideItself) {
    swftest::LogCapture log;
    // 2 places itself; 3 and 4 place each other; 5 places itself and 6, which places 5.
    auto f = disptest::load_file(cat({sprite(2, {place2(place(1, 2, "self"))}), sprite(3, {place2(place(1, 4))}),
                                      sprite(4, {place2(place(1, 3))}),
                                      sprite(5, {cat({place2(place(1, 5)), place2(place(2, 6))})}),
                                      sprite(6, {place2(place(1, 5))})}),
                                 "mirror.swf");
    ASSERT_TRUE(f->ok()) << f->error;
    // The objects below each root: none under 2, sprite 4 under 3, sprite 6 under 5.
    const std::pair<uint16_t, int> cases[] = {{2, 0}, {3, 1}, {5, 1}};
    for (const auto& [id, objects] : cases) {
        SCOPED_TRACE(id);
        Owned holder(disptest::instantiate(*f, id));
        auto* clip = static_cast<MovieClip*>(holder.object);
        clip->onParentFrame();
        // More time passes after the first frame, so a refused placement would show up here if a
        // later pass let it through.
        clip->advance(3.0);
        int count = 0;
        clip->iterateChildren([&](DisplayObject*) { ++count; return IterateChildrenNext::Continue; }, false);
        EXPECT_EQ(count, objects);
    }
    EXPECT_TRUE(log.contains("auto|Clip of character 2 in mirror.swf places a sprite that contains it"));
    // The symbol named is the one that does the placing. Sprite 3 is not among them, because its
    // placement of 4 is allowed and only 4's placement of 3 closes the loop.
    EXPECT_EQ(log.count("places a sprite that contains it"), 4u) << "once per symbol: 2, 4, 5 and 6";
}

// Sprites 10 to 79 each hold the next: a chain of 70 distinct clips stops at 64 levels.
TEST(MovieClip, DeepChainsStopNesting) {
    swftest::LogCapture log;
    std::vector<uint8_t> tags;
    // Each sprite places the next id at depth 1, and 79, the last, has an empty frame.
    for (uint16_t id = 10; id < 80; ++id)
        append(tags, sprite(id, {id + 1 < 80 ? place2(place(1, id + 1)) : std::vector<uint8_t>{}}));
    auto f = disptest::load_file(tags, "chain.swf");
    ASSERT_TRUE(f->ok()) << f->error;
    Owned holder(disptest::instantiate(*f, 10));
    auto* clip = static_cast<MovieClip*>(holder.object);
    clip->onParentFrame();
    int depth = 0;
    // The kind is checked before the cast, so the walk ends at an empty slot or at anything that
    // is not a clip.
    for (DisplayObject* o = clip; o != nullptr && o->kind() == 2; o = static_cast<MovieClip*>(o)->childAt(1))
        ++depth;
    // The root is level 0, so 64 levels below it make 65 clips, ids 10 to 74. Clip 74 is the one
    // whose placement of 75 is refused, as the log line says.
    EXPECT_EQ(depth, MovieClip::kMaxNesting + 1);
    EXPECT_TRUE(log.contains("auto|Clip of character 74 in chain.swf nests clips more than 64 deep"));
}

// Sprite 2 places 47 of sprite 3, which places 47 of sprite 4, which places 47 squares: one
// frame would make over 106,000 objects. It stops at the step's cap.
TEST(MovieClip, OneStepMakesABoundedNumberOfObjects) {
    swftest::LogCapture log;
    // The total without a cap would be 47 + 47 x 47 + 47 x 47 x 47 = 106,079 objects, from only
    // three small sprites.
    const auto fan = [](uint16_t id, uint16_t child) {
        std::vector<uint8_t> frame;
        for (uint16_t d = 1; d <= 47; ++d)
            append(frame, place2(place(d, child)));
        return sprite(id, {frame});
    };
    auto f = disptest::load_file(cat({square(1), fan(4, 1), fan(3, 4), fan(2, 3)}), "fan.swf");
    ASSERT_TRUE(f->ok()) << f->error;
    Owned holder(disptest::instantiate(*f, 2));
    auto* clip = static_cast<MovieClip*>(holder.object);
    clip->onParentFrame();
    size_t count = 0;
    // The count takes in every level below the root, since the cap covers the whole step and not
    // each clip by itself.
    clip->iterateChildren([&](DisplayObject*) { ++count; return IterateChildrenNext::Continue; }, false);
    EXPECT_EQ(count, MovieClip::kMaxPlacementsPerStep);
    EXPECT_TRUE(log.contains("display objects in one frame; the rest are left out"));
}

// One placement at the deepest depth in a long timeline: dense snapshots would take frames x
// 65,536 records (tens of gigabytes for 16,000 frames). They hold only what is placed.
TEST(MovieClip, SnapshotsOfADeepLongTimelineAreSparse) {
    Place2 deep = place(65535, 1, "deep");
    std::vector<uint8_t> inner = cat({place2(deep), show_frame()});
    // The first frame is already in inner, so the loop adds frames - 1 more, each an empty one
    // that inherits the placement.
    const int frames = 16000;
    for (int i = 1; i < frames; ++i)
        append(inner, show_frame());
    auto f = disptest::load_file(cat({square(1), define_sprite(2, frames, inner)}));
    ASSERT_TRUE(f->ok()) << f->error;
    Owned holder(disptest::instantiate(*f, 2));
    auto* clip = static_cast<MovieClip*>(holder.object);
    clip->gotoFrame(12345);
    EXPECT_EQ(clip->current_frame, 12345);
    ASSERT_NE(clip->childAt(65535), nullptr);
    EXPECT_STREQ(clip->childAt(65535)->name, "deep");
    const Timeline& t = f->dictionary.get_sprite(2)->timeline;
    ASSERT_EQ(t.frame_cache.size(), static_cast<size_t>(frames));
    size_t records = 0;
    for (const auto& s : t.frame_cache)
        records += s.size();
    // The child stays placed from the first frame to the last, so each of the 16,000 snapshots
    // holds exactly one record.
    EXPECT_EQ(records, static_cast<size_t>(frames));
}

// When a timeline's snapshots would take more records than its file may make, jumps replay
// the frames instead: the same list, no snapshot memory.
TEST(MovieClip, RefusedSnapshotsStillJumpRight) {
    swftest::LogCapture log;
    std::vector<uint8_t> inner;
    // The offset equals the depth in twips, which gives each child a position of its own: depth
    // 300 ends up at 300 / 20 = 15 pixels.
    for (uint16_t d = 1; d <= 300; ++d)
        append(inner, place2(named(d, 1, "p", d)));
    append(inner, show_frame());
    const int frames = 4000; // 300 x 4000 = 1.2 M records, past the 2^20 floor of a small file
    for (int i = 1; i < frames; ++i) {
        // The removal is written before the show_frame that closes frame 2000, so depth 7 is
        // placed in frames 0 to 1999 and empty from 2000 on.
        if (i == 2000)
            append(inner, remove2(7));
        append(inner, show_frame());
    }
    auto f = disptest::load_file(cat({square(1), define_sprite(2, frames, inner)}), "big.swf");
    ASSERT_TRUE(f->ok()) << f->error;
    Owned holder(disptest::instantiate(*f, 2));
    auto* clip = static_cast<MovieClip*>(holder.object);
    clip->gotoFrame(3000);
    // The count is exact: 300 x 4000 = 1,200,000 records, less the 2000 frames in which depth 7 is
    // empty, gives 1,198,000.
    EXPECT_TRUE(log.contains("auto|Clip of character 2 in big.swf: frame snapshots of 1198000 records are more"));
    EXPECT_TRUE(f->dictionary.get_sprite(2)->timeline.frame_cache.empty());
    EXPECT_EQ(clip->childAt(7), nullptr) << "removed in frame 2000";
    EXPECT_NE(clip->childAt(8), nullptr);
    // Going back cannot undo commands one by one, so the replay must rebuild the list as of frame
    // 5, where depth 7 is still placed.
    clip->gotoFrame(5);
    EXPECT_NE(clip->childAt(7), nullptr);
    EXPECT_FLOAT_EQ(clip->childAt(300)->matrix.tx, 15.0f);
}

TEST(MovieClip, HostileTimescalesDoNotHangOrPoisonTheClip) {
    auto f = disptest::load_file(four_frames());
    Owned holder(disptest::instantiate(*f, 2));
    auto* clip = static_cast<MovieClip*>(holder.object);
    clip->onParentFrame();
    // A NaN would make every later sum of frame_time NaN too, and comparisons with it are false,
    // so the step must leave the time untouched.
    clip->timescale = std::nanf("");
    clip->advance(1.0);
    EXPECT_EQ(clip->current_frame, 0);
    EXPECT_EQ(clip->frame_time, 0.0);
    swftest::LogCapture log;
    clip->timescale = 1e30f;
    clip->advance(1.0);
    EXPECT_TRUE(std::isfinite(clip->frame_time));
    EXPECT_LT(clip->frame_time, 1.0);
    // The 1 is the entry to frame 0; after that the call takes as many steps as the cap allows.
    // The time beyond them is dropped, which is why less than one frame is left in frame_time.
    EXPECT_EQ(clip->frames_advanced, 1 + MovieClip::kMaxFrameSteps);
    EXPECT_TRUE(log.contains("steps 10000 and drops the rest"));
}

} // namespace
