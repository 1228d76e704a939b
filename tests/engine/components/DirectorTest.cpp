// Scene management and the three passes of the director.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "util/diagnostics/Logger.h"

#include "engine/components/TestComponents.h"

using namespace comp_test;
using brennic::Director;
using brennic::Scene;

namespace {

// Puts each component on an entity of its own. The tag is set only after AddComponent returns; it
// is the number after "#" in the journal lines the tests compare.
template <class T> T* make_in(Scene* s, int tag) {
    T* c = s->AddComponent<T>(s->create_entity());
    c->tag = tag;
    return c;
}

// Copies the journal, dropping the lines of one hook. The dot is part of the search, so "start"
// matches "Camera#1.start", while a hook that merely ends in the given name stays.
std::vector<std::string> journal_without(const std::string& hook) {
    std::vector<std::string> out;
    for (const auto& line : journal())
        if (line.find("." + hook) == std::string::npos) out.push_back(line);
    return out;
}

}  // namespace

TEST(Director, StartsWithTheSharedSceneFirst) {
    Director d;
    ASSERT_NE(d.shared_scene, nullptr);
    EXPECT_EQ(d.shared_scene->name, "Shared");
    // Minus infinity sorts ahead of every finite priority, so no scene given an ordinary number
    // can run before the shared one.
    EXPECT_EQ(d.shared_scene->priority, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(d.scenes.size(), 1u);
    EXPECT_DOUBLE_EQ(d.dt, 1.0 / 60.0);
}

// The tags spell out the expected order: shared 0, A 1, B 2, Late 3. Late is created before A and
// B but runs after them because of its priority 5, while A and B keep the default and fall back to
// creation order.
TEST(Director, ScenesRunByPriorityAndEqualPrioritiesInCreationOrder) {
    journal().clear();
    Director d;
    Scene* late = d.CreateScene("Late");
    Scene* a = d.CreateScene("A");
    Scene* b = d.CreateScene("B");
    late->priority = 5;
    make_in<Camera>(late, 3);
    make_in<Camera>(a, 1);
    make_in<Camera>(b, 2);
    make_in<Camera>(d.shared_scene, 0);
    d.update();
    EXPECT_EQ(journal_without("start"),
              (std::vector<std::string>{"Camera#0.update", "Camera#1.update", "Camera#2.update", "Camera#3.update"}));
}

TEST(Director, PausedSceneGetsAlwaysUpdateCleanupAndRenderOnly) {
    journal().clear();
    Director d;
    Scene* s = d.CreateScene("Menu");
    Transform* t = make_in<Transform>(s, 1);
    RenderCore* r = make_in<RenderCore>(s, 2);
    InputCore* in = make_in<InputCore>(s, 3);
    Camera* doomed = make_in<Camera>(s, 4);
    d.PauseScene("Menu");
    doomed->destroy();
    // Drops whatever creation and destroy() may have logged, so the journal below holds only the
    // three passes.
    journal().clear();
    d.update();
    d.unlocked_update(0.02);
    d.render(0.02, 0.5);
    // Pausing does not hold back start, which still runs for the three live components. InputCore
    // gets nothing from the unlocked pass, and the destroyed Camera never starts.
    EXPECT_EQ(journal(), (std::vector<std::string>{"Transform#1.start", "RenderCore#2.start", "InputCore#3.start",
                                                   "Transform#1.always_update", "RenderCore#2.prerender",
                                                   "RenderCore#2.render", "RenderCore#2.postrender"}));
    // Four components were made and one destroyed; the count falls to 3 only when the update's
    // cleanup frees the marked Camera.
    EXPECT_EQ(s->component_count(), 3u) << "the paused scene was cleaned up";
    EXPECT_EQ(s->tick_count, 1u);
    (void)t; (void)r; (void)in;
}

TEST(Director, InactiveSceneGetsNothingNotEvenCleanup) {
    journal().clear();
    Director d;
    Scene* s = d.CreateScene("Off");
    Camera* c = make_in<Camera>(s, 1);
    d.DeactivateScene("Off");
    c->destroy();
    d.update();
    // destroy() only marks the component. With the scene inactive no cleanup comes round, so it
    // still counts, and the tick count stays at 0 too. The first update after activation frees it.
    EXPECT_EQ(s->component_count(), 1u);
    EXPECT_EQ(s->tick_count, 0u);
    d.ActivateScene("Off");
    d.update();
    EXPECT_EQ(s->component_count(), 0u);
}

TEST(Director, UnlockedAndRenderPassesUseTheirStepAndDebugSwitch) {
    journal().clear();
    Director d;
    Scene* s = d.CreateScene("S");
    make_in<InputCore>(s, 1);
    make_in<RenderCore>(s, 2);
    d.unlocked_update(0.25);
    // The unlocked pass leaves its own step in dt, replacing the fixed 1/60.
    EXPECT_DOUBLE_EQ(d.dt, 0.25);
    d.render(0.5, 0.75);
    EXPECT_DOUBLE_EQ(d.interpolation, 0.75);
    bool debug = true;
    // The director keeps a pointer to the flag, not its value, so the flag must stay alive while
    // render can read it. The first render ran with no switch set and logs no debug_render; the
    // second ends with one.
    d.debug_draw_switch = &debug;
    d.render(0.5, 1.0);
    EXPECT_EQ(journal_without("start"),
              (std::vector<std::string>{"InputCore#1.pre_unlocked_update", "InputCore#1.unlocked_update",
                                        "InputCore#1.post_unlocked_update", "RenderCore#2.prerender",
                                        "RenderCore#2.render", "RenderCore#2.postrender", "RenderCore#2.prerender",
                                        "RenderCore#2.render", "RenderCore#2.postrender", "RenderCore#2.debug_render"}));
}

TEST(Director, SceneLookupByNameAndDestruction) {
    Director d;
    Scene* s = d.CreateScene("Battle");
    // An unknown name is ignored and marks no other scene.
    d.DestroyScene("Nothing");
    EXPECT_FALSE(s->destroy_requested);
    d.DestroyScene("Battle");
    // Destruction is deferred: until the next update the marked scene is still found by GetScene,
    // but no longer by GetLiveScene. After the update only the shared scene is left.
    EXPECT_EQ(d.GetScene("Battle"), s);
    EXPECT_EQ(d.GetLiveScene("Battle"), nullptr);
    d.update();
    EXPECT_EQ(d.GetScene("Battle"), nullptr);
    EXPECT_EQ(d.scenes.size(), 1u);
}

// Second comes into being inside First's update step. In that same director update its Button is
// still started and gets post_update, so those loops must see scenes added after the pass began. A
// list of scenes copied at the start would miss it.
TEST(Director, SceneCreatedDuringAPassIsReachedByTheLaterLoops) {
    journal().clear();
    Director d;
    Scene* s = d.CreateScene("First");
    Camera* c = make_in<Camera>(s, 1);
    c->hooks.on_update = [&d](Component* self) {
        static_cast<Camera*>(self)->hooks.on_update = nullptr;
        Scene* n = d.CreateScene("Second");
        make_in<Button>(n, 2);
    };
    d.update();
    EXPECT_EQ(journal(), (std::vector<std::string>{"Camera#1.start", "Camera#1.update", "Button#2.start",
                                                   "Button#2.post_update"}));
}

TEST(Director, DestroyAllTearsSharedDownLast) {
    journal().clear();
    // Declared outside the block because the on_end hooks write to it while the director is being
    // destroyed at the block's closing brace.
    std::vector<std::string> order;
    {
        Director d;
        Scene* a = d.CreateScene("A");
        Camera* in_shared = make_in<Camera>(d.shared_scene, 0);
        Camera* in_a = make_in<Camera>(a, 1);
        // Reading current_scene here also checks that teardown sets it for each scene; a null
        // pointer would break the hook.
        in_shared->hooks.on_end = [&](Component*) { order.push_back(brennic::current_scene->name); };
        in_a->hooks.on_end = [&](Component*) { order.push_back(brennic::current_scene->name); };
    }
    EXPECT_EQ(order, (std::vector<std::string>{"A", "Shared"}));
}

TEST(Director, CurrentSceneAndPassAreSetOnlyDuringSceneSteps) {
    Director d;
    Scene* s = d.CreateScene("S");
    std::vector<std::pair<Scene*, int>> seen;
    Transform* t = make_in<Transform>(s, 1);
    // The globals are recorded from inside a hook, since they are back to null and 0 once update()
    // returns.
    t->hooks.on_update = [&](Component*) { seen.emplace_back(brennic::current_scene, brennic::current_pass); };
    d.update();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, s);
    EXPECT_EQ(seen[0].second, 1);
    EXPECT_EQ(brennic::current_scene, nullptr);
    EXPECT_EQ(brennic::current_pass, 0);
}

// One update gives one sample, and that sample is the total over all scenes: one Camera in S plus
// one in the shared scene makes 2.
TEST(Director, ComponentCountIsSampledEveryUpdate) {
    Director d;
    Scene* s = d.CreateScene("S");
    make_in<Camera>(s, 1);
    make_in<Camera>(d.shared_scene, 2);
    std::vector<int64_t> samples;
    d.record_component_count = [&](int64_t n) { samples.push_back(n); };
    d.update();
    EXPECT_EQ(samples, (std::vector<int64_t>{2}));
}

TEST(Director, AtlasIsMarkedOnSceneChangesOnlyWhenSwitchedOn) {
    Director d;
    int marks = 0;
    d.mark_atlas_reusable = [&] { ++marks; };
    d.CreateScene("A");
    EXPECT_EQ(marks, 0);
    d.atlas_mark_on_scene_change = true;
    d.CreateScene("B");
    // The mark is made even though no scene has this name: creating B gives the first, this call
    // the second. Creating A earlier, with the switch off, gave none.
    d.DestroyScene("nothing");
    EXPECT_EQ(marks, 2);
}

// The handler ends the child process with code 3, so the test can tell the fatal path from a
// normal return or another crash. It is installed inside the statement, so the parent process
// keeps its own handler.
TEST(DirectorDeathTest, DestroyingTheSharedSceneIsFatal) {
    EXPECT_EXIT(
        {
            brennic::Logger::set_fatal_handler([] { std::_Exit(3); });
            Director d;
            d.DestroyScene("Shared");
        },
        ::testing::ExitedWithCode(3), "");
}

// A scene that plays its animation in fixed steps gets its unlocked phases once per fixed update,
// however many frames pass in between; the others follow the frames.
TEST(Director, ASceneAnimatedInFixedStepsTakesItsUnlockedPhasesInTheFixedUpdate) {
    journal().clear();
    Director d;
    Scene* battle = d.CreateScene("Battle");
    battle->unlocked_in_fixed_steps = true;
    make_in<InputCore>(battle, 1);
    Scene* menu = d.CreateScene("Menu");
    make_in<InputCore>(menu, 2);
    // Compares whole lines, so counting "unlocked_update" does not also take in the pre_ and post_
    // variants.
    const auto count = [](const std::string& line) {
        return std::count(journal().begin(), journal().end(), line);
    };
    // Three frames and two fixed updates give the two scenes different counts: Menu follows the
    // frames and gets 3, Battle follows the fixed updates and gets 2.
    for (int frame = 0; frame < 3; ++frame) d.unlocked_update(0.005);
    d.update();
    d.update();
    EXPECT_EQ(count("InputCore#1.unlocked_update"), 2);
    EXPECT_EQ(count("InputCore#2.unlocked_update"), 3);
    EXPECT_EQ(count("InputCore#1.pre_unlocked_update"), 2);
    EXPECT_EQ(count("InputCore#1.post_unlocked_update"), 2);
}
