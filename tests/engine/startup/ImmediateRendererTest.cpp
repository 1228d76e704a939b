// Renderers asked for step by step: slot keys per place and occurrence, reuse across steps, and
// release of what a step did not ask for (at once, or after the clip has played to its end).
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/ImmediateRenderer.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/AnimationDeleter.h"
#include "tests/brennicswf/renderer/DisplaySupport.h"

namespace brennic {
namespace {

struct Params {
    std::string id = "auto";
};

class ImmediateRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = director.CreateScene("Battle");
        immediate = scene->AddComponent<ImmediateRenderer>(scene->create_entity());
    }
    void TearDown() override { director.destroy_all(); }

    // What the game's status code does with a slot: a renderer for the clip when it has none.
    Renderer* fill(ImmediateSlot& slot, const std::string& clip, int32_t release_mode = 0) {
        if (slot.component.get() == nullptr) {
            auto* r = scene->AddComponent<MaskedRendererIso>(scene->create_entity());
            r->clip_name = clip;
            slot.component = PooledHandle<Renderer>(r);
        }
        slot.release_mode = release_mode;
        return slot.component.get();
    }
    // One fixed step in which the same place asks for the clips in turn.
    std::vector<Renderer*> step(const std::vector<std::string>& clips, Params params = {}) {
        immediate->early_update();
        std::vector<Renderer*> got;
        for (const std::string& clip : clips)
            got.push_back(fill(immediate->get_slot<MaskedRendererIso>(clip, params), clip));
        immediate->late_update();
        scene->cleanup();
        return got;
    }
    Director director;
    Scene* scene = nullptr;
    ImmediateRenderer* immediate = nullptr;
};

TEST_F(ImmediateRendererTest, RequestsFromOnePlaceGetOneSlotEachAndKeepThemNextStep) {
    const std::vector<Renderer*> first = step({"spark", "spark"});
    ASSERT_EQ(first.size(), 2u);
    EXPECT_NE(first[0], first[1]);
    ASSERT_EQ(immediate->slots.size(), 2u);
    const std::string key0 = immediate->slots.begin()->first;
    const std::string key1 = std::next(immediate->slots.begin())->first;
    EXPECT_EQ(key0.substr(0, 6), "spark|");
    EXPECT_TRUE(key0.ends_with("|1265|0|") || key0.ends_with("1265|0|")) << key0;
    EXPECT_TRUE(key1.ends_with("1265|1|")) << key1;

    const std::vector<Renderer*> second = step({"spark", "spark"});
    EXPECT_EQ(second, first);
    EXPECT_FALSE(first[0]->entity->being_destroyed);
}

TEST_F(ImmediateRendererTest, AnotherClipUnderTheSameKeyReleasesTheOldRenderer) {
    Params params{"status_icon"};
    Renderer* old_one = step({"poison"}, params)[0];
    EXPECT_EQ(immediate->slots.begin()->first, "status_icon1265|0|");
    Entity* old_entity = old_one->entity;
    const PooledHandle<Renderer> old_handle(old_one);

    immediate->early_update();
    ImmediateSlot& slot = immediate->get_slot<MaskedRendererIso>("burn", params);
    EXPECT_EQ(slot.component.get(), nullptr) << "the caller makes a new renderer";
    EXPECT_TRUE(old_entity->being_destroyed);
    EXPECT_TRUE(slot.used);
    fill(slot, "burn");
    immediate->late_update();
    scene->cleanup();
    EXPECT_FALSE(old_handle.valid());
    EXPECT_EQ(immediate->slots.size(), 1u);
}

TEST_F(ImmediateRendererTest, SlotsNotAskedForAreReleasedAtTheEndOfTheStep) {
    Renderer* gone = step({"spark"})[0];
    const PooledHandle<Renderer> handle(gone);
    step({});
    EXPECT_FALSE(handle.valid()) << "release mode 0 destroys the entity at once";
    EXPECT_TRUE(immediate->slots.empty());
}

// The slot holds its renderer weakly: one whose entity went by other means reads as none, and
// the caller makes a new one instead of writing into the old one's memory.
TEST_F(ImmediateRendererTest, RendererDestroyedElsewhereLeavesAnEmptySlot) {
    Renderer* first = step({"spark"})[0];
    first->destroy_entity();
    scene->cleanup();
    immediate->early_update();
    ImmediateSlot& slot = immediate->get_slot<MaskedRendererIso>("spark", Params{});
    EXPECT_EQ(slot.component.get(), nullptr);
    EXPECT_NE(fill(slot, "spark"), nullptr);
    immediate->late_update();
}

// Released with mode 1, a clip plays on (from where the caller stopped it, if it did) to its last
// frame, shows it without going round to the first, and then its entity goes: a one-frame clip
// at its first crossing.
TEST_F(ImmediateRendererTest, ReleaseModeOneLetsTheClipPlayToItsEndFirst) {
    struct Case {
        int frames;
        bool stopped; // left stopped on its first frame by the caller, or still playing
    };
    for (const Case c : {Case{1, false}, Case{1, true}, Case{3, false}, Case{3, true}}) {
        const int frames = c.frames;
        SCOPED_TRACE(testing::Message() << frames << " frames, stopped " << c.stopped);
        auto file = disptest::load_file(disptest::sprite(3, std::vector<std::vector<uint8_t>>(frames)));
        ASSERT_TRUE(file && file->ok());
        immediate->early_update();
        ImmediateSlot& slot = immediate->get_slot<MaskedRendererIso>("fade", Params{});
        Renderer* r = fill(slot, "fade", 1);
        r->set_display_object(disptest::instantiate(*file, 3));
        swf::MovieClip* clip = r->get_movieclip();
        ASSERT_NE(clip, nullptr);
        if (c.stopped)
            clip->gotoAndStop(0);
        immediate->late_update();
        const PooledHandle<Renderer> handle(r);

        FixedStepper stepper(director); // no one asks for the slot any more
        stepper.step();
        EXPECT_TRUE(immediate->slots.empty());
        auto* deleter = r->entity->GetComponent<AnimationDeleter>();
        ASSERT_NE(deleter, nullptr);
        EXPECT_TRUE(deleter->keep_playing);
        std::vector<int32_t> seen;
        while (handle.valid() && stepper.steps() < 20) {
            seen.push_back(clip->current_frame);
            stepper.step();
        }
        EXPECT_FALSE(handle.valid()) << "the entity stays for ever";
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back(), frames - 1) << "its last frame shows before it goes";
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "it never goes round to the first frame";
    }
}

// With blending between frames on, a clip that goes round blends its last frame towards the
// first; a released clip does not go round, so its last frame holds still until it goes.
TEST_F(ImmediateRendererTest, AReleasedClipsLastFrameDoesNotBlendTowardsTheFirst) {
    using swftest::cat;
    using swftest::place2;
    auto file = disptest::load_file(cat({disptest::square(1),
                                         disptest::sprite(3, {place2(disptest::placed(1, 1, "x", 0, 0)),
                                                              place2(disptest::placed(1, 1, "x", 10, 0)),
                                                              place2(disptest::placed(1, 1, "x", 20, 0))})}));
    ASSERT_TRUE(file && file->ok());
    immediate->early_update();
    Renderer* r = fill(immediate->get_slot<MaskedRendererIso>("fade", Params{}), "fade", 1);
    r->set_display_object(disptest::instantiate(*file, 3));
    swf::MovieClip* clip = r->get_movieclip();
    ASSERT_NE(clip, nullptr);
    immediate->late_update();
    const PooledHandle<Renderer> handle(r);

    swf::interpolate_movieclips = true;
    FixedStepper stepper(director, 1.0 / 120.0); // half a frame a step
    std::vector<float> last_frame_x;
    while (handle.valid() && stepper.steps() < 20) {
        stepper.step();
        if (handle.valid() && clip->current_frame == 2)
            last_frame_x.push_back(clip->getChildByName("x")->matrix.tx);
    }
    swf::interpolate_movieclips = false;
    EXPECT_FALSE(handle.valid());
    ASSERT_FALSE(last_frame_x.empty());
    for (float x : last_frame_x)
        EXPECT_FLOAT_EQ(x, 20.0f);
}

} // namespace
} // namespace brennic
