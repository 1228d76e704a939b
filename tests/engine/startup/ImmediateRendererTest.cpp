// Renderers asked for step by step: slot keys per place and occurrence, reuse across steps, and
// release of what a step did not ask for (at once, or after the clip has played to its end).
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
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

TEST_F(ImmediateRendererTest, ReleaseModeOneLetsTheClipPlayToItsEndFirst) {
    auto file = disptest::load_file(disptest::sprite(3, {{}, {}, {}}));
    ASSERT_TRUE(file && file->ok());
    immediate->early_update();
    ImmediateSlot& slot = immediate->get_slot<MaskedRendererIso>("fade", Params{});
    Renderer* r = fill(slot, "fade", 1);
    r->set_display_object(disptest::instantiate(*file, 3));
    ASSERT_NE(r->get_movieclip(), nullptr);
    immediate->late_update();
    immediate->early_update();
    immediate->late_update(); // not asked for in this step

    EXPECT_TRUE(immediate->slots.empty());
    EXPECT_FALSE(r->entity->being_destroyed) << "the clip still plays";
    swf::MovieClip* clip = r->get_movieclip();
    EXPECT_TRUE(clip->clip_flags & swf::kStopAtEnd);
    auto* deleter = r->entity->GetComponent<AnimationDeleter>();
    ASSERT_NE(deleter, nullptr);
    EXPECT_TRUE(deleter->keep_playing);
    deleter->update();
    EXPECT_FALSE(r->entity->being_destroyed);
    clip->gotoAndStop(clip->frameCount() - 1);
    deleter->update();
    EXPECT_TRUE(r->entity->being_destroyed);
}

} // namespace
} // namespace brennic
