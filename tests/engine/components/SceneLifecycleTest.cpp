// Starts, ends, destruction, clean-up and teardown of components in a scene.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "util/memory/ComponentHandle.h"
#include "engine/components/TestComponents.h"

using namespace comp_test;
using brennic::ComponentHandle;
using brennic::ComponentPool;
using brennic::Director;
using brennic::Entity;
using brennic::Scene;

// Drives one scene through its director and compares the journal of hook calls with the expected
// order. A component is ended as soon as it is destroyed but stays in memory, still counted, until
// a later clean-up frees it; tests therefore often act, call director.update() and look again. The
// pool's generation counter shows the two steps apart, rising once at each. Tests of the teardown
// likewise follow DestroyScene() with an update before they check. Each fixture test gets a fresh
// director and an empty journal.
class SceneLifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        journal().clear();
        scene = director.CreateScene("House");
    }
    template <class T> T* make(int tag, Entity* e = nullptr) {
        T* c = scene->AddComponent<T>(e ? e : scene->create_entity());
        // AddComponent returns null when it refuses, as for a scene shutting down.
        if (c) c->tag = tag;
        return c;
    }
    Director director;
    Scene* scene = nullptr;
};

TEST_F(SceneLifecycle, ComponentCreatedInStartIsStartedInTheSameCall) {
    Camera* a = make<Camera>(1);
    // Camera 2 joins the pending starts while they are being run, so start_pending() must also
    // reach entries added during its walk. It has no hook of its own, which ends the chain.
    a->hooks.on_start = [this](Component*) { make<Camera>(2); };
    scene->start_pending();
    EXPECT_EQ(journal(), (std::vector<std::string>{"Camera#1.start", "Camera#2.start"}));
}

TEST_F(SceneLifecycle, DestroyedBeforeStartGetsEndButNeverStart) {
    Camera* a = make<Camera>(1);
    a->destroy();
    director.update();
    director.update();
    EXPECT_EQ(journal(), (std::vector<std::string>{"Camera#1.end"}));
    EXPECT_TRUE(scene->pending_starts.empty());
}

TEST_F(SceneLifecycle, DestroyingTwiceEndsOnceAndFreesOnce) {
    Camera* a = make<Camera>(1);
    const uint64_t g0 = ComponentPool::generation(a).load();
    a->destroy();
    a->destroy();
    scene->destroy_component(a, false);
    EXPECT_EQ(scene->destroyed_count, 1);
    director.update();
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "Camera#1.end"), 1);
    // The address still serves as a key after the release, since the counter belongs to the pool
    // and outlasts the component.
    EXPECT_EQ(ComponentPool::generation(a).load(), g0 + 2) << "one raise at destroy, one at release";
    EXPECT_EQ(scene->component_count(), 0u);
}

TEST_F(SceneLifecycle, DestroyEntityEndsComponentsLastFirstAndOnlyOnce) {
    Entity* e = scene->create_entity();
    Camera* a = make<Camera>(1, e);
    make<Animator>(2, e);
    make<Transform>(3, e);
    a->destroy_entity();
    a->destroy_entity();
    EXPECT_EQ(journal(), (std::vector<std::string>{"Transform#3.end", "Animator#2.end", "Camera#1.end"}));
    EXPECT_TRUE(e->being_destroyed);
    EXPECT_FALSE(e->active);
    EXPECT_EQ(e->components.size(), 3u) << "components stay listed until the clean-up";
    director.update();
    EXPECT_TRUE(scene->entities.empty());
    EXPECT_EQ(scene->component_count(), 0u);
}

// An entity that is being destroyed is deleted at the next clean-up: a component added to it
// now would outlive it and point at freed memory.
TEST_F(SceneLifecycle, AddingToAnEntityBeingDestroyedIsRefused) {
    Entity* e = scene->create_entity();
    Camera* a = make<Camera>(1, e);
    a->destroy_entity();
    const auto before = brennic::class_pool<Animator>().stats();
    EXPECT_EQ(scene->AddComponent<Animator>(e), nullptr);
    EXPECT_EQ(e->AddComponent<Animator>(), nullptr);
    EXPECT_EQ(a->GetOrAddComponent<Animator>(), nullptr);
    EXPECT_EQ(brennic::class_pool<Animator>().stats().free_head, before.free_head) << "nothing allocated";
    director.update();
    EXPECT_EQ(scene->component_count(), 0u);
}

TEST_F(SceneLifecycle, ShuttingDownSceneCreatesNothingAndLeavesThePoolAlone) {
    Entity* e = scene->create_entity();
    // Only the flag is set, with no teardown running, and it is cleared again before the fixture
    // destroys the director.
    scene->shutting_down = true;
    const auto before = brennic::class_pool<Camera>().stats();
    EXPECT_EQ(scene->AddComponent<Camera>(e), nullptr);
    EXPECT_EQ(scene->create_entity(), nullptr);
    const auto after = brennic::class_pool<Camera>().stats();
    EXPECT_EQ(before.free_head, after.free_head);
    EXPECT_EQ(before.commits, after.commits);
    scene->shutting_down = false;
}

TEST_F(SceneLifecycle, EnableAndDisableCallHooksOnlyOnRealChanges) {
    Camera* a = make<Camera>(1);
    // A new component is already enabled, so of the four calls only the first disable() and the
    // last enable() change anything.
    a->enable();
    a->disable();
    a->disable();
    a->enable();
    EXPECT_EQ(journal(), (std::vector<std::string>{"Camera#1.on_disable", "Camera#1.on_enable"}));
}

// A destroyed component takes part in nothing again; waking its hooks would let it act.
TEST_F(SceneLifecycle, EnableOnADestroyedComponentDoesNothing) {
    Camera* a = make<Camera>(1);
    a->destroy();
    journal().clear();
    a->enable();
    EXPECT_TRUE(journal().empty());
    // destroy() has cleared enabled, and enable() must not set it again.
    EXPECT_FALSE(a->enabled);
    director.update();
}

TEST_F(SceneLifecycle, DeactivatingAnEntityOfDisabledComponentsCallsNoHook) {
    Entity* e = scene->create_entity();
    Camera* a = make<Camera>(1, e);
    // With enabled already false, the entity's switch changes only entity_active; the component
    // was off before and stays off, so no hook is due.
    a->disable();
    journal().clear();
    e->deactivate();
    EXPECT_FALSE(a->entity_active);
    EXPECT_TRUE(journal().empty());
    e->activate();
    EXPECT_TRUE(a->entity_active);
    EXPECT_TRUE(journal().empty());
}

TEST_F(SceneLifecycle, RemovingAComponentThatIsNotListedChangesNothing) {
    Entity* e = scene->create_entity();
    Camera* a = make<Camera>(1, e);
    Camera* b = make<Camera>(2);
    // b sits on another entity; a removal that did not check its search result could take a out
    // instead.
    e->remove_component(b);
    EXPECT_EQ(std::vector<Component*>(e->components.begin(), e->components.end()), (std::vector<Component*>{a}));
}

TEST_F(SceneLifecycle, ScaledStepMultipliesEntityComponentAndDirectorStep) {
    Camera* a = make<Camera>(1);
    a->entity->time_scale = 0.5;
    a->time_scale = 3.0;
    // 0.5 * 3.0 * 1/60 is 0.025 seconds.
    EXPECT_DOUBLE_EQ(a->scaled_dt(), (0.5 * 3.0) * (1.0 / 60.0));
}

TEST_F(SceneLifecycle, HandleStopsResolvingAtDestroyAndNeverResolvesForTheNextTenant) {
    Camera* a = make<Camera>(1);
    ComponentHandle h(a);
    EXPECT_TRUE(h.valid());
    // The counter goes from g to g + 1 at destroy and to g + 2 at release, and the next component
    // in the block starts from there.
    const uint64_t g = h.generation;
    a->destroy();
    EXPECT_FALSE(h.valid()) << "invalid before the memory is freed";
    director.update();
    Camera* b = make<Camera>(2);
    ASSERT_EQ(static_cast<Component*>(b), static_cast<Component*>(a)) << "the freed block is reused first";
    ComponentHandle hb(b);
    EXPECT_EQ(hb.generation, g + 2);
    EXPECT_TRUE(hb.valid());
    // Both handles hold the same address now; only the generation tells the old one apart.
    EXPECT_FALSE(h.valid());
}

TEST(ComponentHandle, NullHandleIsNeverValid) {
    ComponentHandle h(nullptr);
    EXPECT_FALSE(h.valid());
    EXPECT_EQ(h.generation, 0u);
    EXPECT_FALSE(ComponentHandle().valid());
}

TEST_F(SceneLifecycle, RemoveExpiredKeepsValidHandlesInOrder) {
    Camera* a = make<Camera>(1);
    Camera* b = make<Camera>(2);
    Camera* c = make<Camera>(3);
    brennic::HandleList list;
    // The null handle is never valid, so it goes out together with b: four entries become two.
    for (Component* x : {static_cast<Component*>(a), static_cast<Component*>(b), static_cast<Component*>(c),
                         static_cast<Component*>(nullptr)})
        list.push_back(ComponentHandle(x));
    // Read after the last push_back, so only remove_expired() could change it.
    const uint32_t capacity = list.capacity;
    b->destroy();
    brennic::remove_expired(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.capacity, capacity) << "the capacity stays";
    EXPECT_EQ(list[0].pointer, a);
    EXPECT_EQ(list[1].pointer, c);
}

// Teardown: every end() runs, last-registered first, before anything is freed; entities after.
TEST_F(SceneLifecycle, TeardownEndsEverythingBeforeFreeingAnything) {
    Camera* a = make<Camera>(1);
    Camera* b = make<Camera>(2);
    Camera* c = make<Camera>(3);
    std::vector<uint64_t> generations_seen;
    // a was registered first and so ends last, which makes its end() the moment to see whether
    // anything was freed too early.
    a->hooks.on_end = [&](Component*) {
        for (Camera* x : {a, b, c}) generations_seen.push_back(ComponentPool::generation(x).load());
    };
    b->destroy();  // destroyed but not yet cleaned up: ended once, freed once by the teardown
    journal().clear();
    // Taken after b's destroy has already raised it, so the teardown's release adds just 1.
    const uint64_t gb = ComponentPool::generation(b).load();
    director.DestroyScene("House");
    director.update();
    EXPECT_EQ(journal(), (std::vector<std::string>{"Camera#3.end", "Camera#1.end"}));
    ASSERT_EQ(generations_seen.size(), 3u);
    // c has been ended but not released at that point, one raise short of its final value.
    EXPECT_EQ(generations_seen[2], ComponentPool::generation(c).load() - 1) << "c not yet freed during a's end";
    EXPECT_EQ(ComponentPool::generation(b).load(), gb + 1);
    EXPECT_EQ(director.GetScene("House"), nullptr);
}

// The destroyed flag is set before end(): an end() that destroys its own component or entity
// must not run end() a second time.
TEST_F(SceneLifecycle, TeardownEndThatDestroysItsOwnEntityRunsEndOnce) {
    Entity* e = scene->create_entity();
    Camera* a = make<Camera>(1, e);
    Animator* b = make<Animator>(2, e);
    // b ends first, and its hook asks for the destruction of an entity that also holds a;
    // whichever way a is ended, it must happen once.
    b->hooks.on_end = [](Component* self) { self->destroy_entity(); };
    a->hooks.on_end = [](Component* self) { self->destroy(); };
    director.DestroyScene("House");
    director.update();
    EXPECT_EQ(journal(), (std::vector<std::string>{"Animator#2.end", "Camera#1.end"}));
}

// Worker threads may still be running work that reads the scene's components: the teardown
// must join them before any end() runs or any block is freed.
TEST_F(SceneLifecycle, TeardownJoinsWorkersBeforeEndingComponents) {
    Camera* a = make<Camera>(1);
    // The flags cross threads: the hook and the worker run on different ones.
    std::atomic<bool> ended{false};
    std::atomic<bool> saw_end_during_work{false};
    std::atomic<bool> work_started{false};
    a->hooks.on_end = [&](Component*) { ended = true; };
    scene->task_pool.start_workers();
    scene->task_pool.enqueue([&] {
        work_started = true;
        // Holds the work open long enough for a teardown that did not wait to run end() in the
        // meantime.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        saw_end_during_work = ended.load();
    });
    while (!work_started) std::this_thread::yield();
    director.DestroyScene("House");
    director.update();
    // Without this the next check would also pass if end() had never run.
    EXPECT_TRUE(ended);
    EXPECT_FALSE(saw_end_during_work);
}

TEST_F(SceneLifecycle, HeldSnapshotKeepsItsElementsWhileTheSceneRebuilds) {
    Camera* a = make<Camera>(1);
    auto held = a->GetSceneComponents<Camera>();
    ASSERT_EQ(held.size(), 1u);
    const brennic::ComponentTypeList* old_list = held.list();
    Camera* b = make<Camera>(2);
    EXPECT_EQ(held.size(), 1u);
    auto fresh = a->GetSceneComponents<Camera>();
    // held keeps the old list alive, so a new list cannot have its address and the comparison
    // proves a rebuild.
    EXPECT_NE(fresh.list(), old_list);
    ASSERT_EQ(fresh.size(), 2u);
    EXPECT_EQ(fresh[1], b);
    EXPECT_EQ(held[0], a);
}

TEST_F(SceneLifecycle, ComponentDestroyedDuringUpdateIsSkippedAndFreedAtTheNextCleanup) {
    Camera* killer = make<Camera>(1);
    Camera* victim = make<Camera>(2);
    Camera* suicidal = make<Camera>(3);
    director.update();
    // Runs before Camera 2's turn, so the victim gets end but no update in this pass.
    killer->hooks.on_update = [victim](Component*) { victim->destroy(); };
    suicidal->hooks.on_update = [](Component* self) { self->destroy(); };
    journal().clear();
    director.update();
    EXPECT_EQ(journal(), (std::vector<std::string>{"Camera#1.update", "Camera#2.end", "Camera#3.update",
                                                   "Camera#3.end"}));
    EXPECT_EQ(scene->component_count(), 3u) << "kept in memory until the next clean-up";
    // The hook holds a bare pointer to the victim, which the next clean-up frees before the
    // updates run; it must be gone by then.
    killer->hooks.on_update = nullptr;
    journal().clear();
    director.update();
    EXPECT_EQ(journal(), (std::vector<std::string>{"Camera#1.update"}));
    EXPECT_EQ(scene->component_count(), 1u);
}

TEST_F(SceneLifecycle, StartComponentsStartsAnEntityAtOnceIgnoringOtherFlags) {
    Entity* e = scene->create_entity();
    Camera* a = make<Camera>(1, e);
    make<Animator>(2, e);
    // Disabled before its start, yet start_components() must still start it; the order is that of
    // the entity's list, first to last.
    a->disable();
    journal().clear();
    e->start_components();
    EXPECT_EQ(journal(), (std::vector<std::string>{"Camera#1.start", "Animator#2.start"}));
    scene->start_pending();
    EXPECT_EQ(journal().size(), 2u) << "the pending starts skip what already started";
}

// Each director counts its own scenes, so a battle's serials do not depend on what else the
// process has run.
TEST(Scene, SerialsCountUpFromOnePerDirector) {
    Director a;
    Scene* s1 = a.CreateScene("x");
    Director b;
    Scene* s2 = b.CreateScene("y");
    // b was made between x and z, yet z follows x with 3; number 1 went to a's shared scene.
    Scene* s3 = a.CreateScene("z");
    EXPECT_EQ(a.shared_scene->serial, 1u);
    EXPECT_EQ(s1->serial, 2u);
    EXPECT_EQ(s3->serial, 3u);
    EXPECT_EQ(b.shared_scene->serial, 1u);
    EXPECT_EQ(s2->serial, 2u);
}
