// Phase lists under the director: order, merging of additions, removal of destroyed members.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/components/TestComponents.h"

using namespace comp_test;
using brennic::Director;
using brennic::Entity;
using brennic::Scene;

class PhaseOrder : public ::testing::Test {
protected:
    void SetUp() override {
        journal().clear();
        scene = director.CreateScene("Battle");
    }
    template <class T> T* make(int tag, int priority = 0) {
        g_next_priority = priority;
        T* c = scene->AddComponent<T>(scene->create_entity());
        g_next_priority = 0;
        c->tag = tag;
        return c;
    }
    std::vector<std::string> calls_of(const std::string& hook) const {
        std::vector<std::string> out;
        for (const std::string& line : journal())
            if (line.size() > hook.size() && line.compare(line.size() - hook.size() - 1, std::string::npos, "." + hook) == 0)
                out.push_back(line.substr(0, line.size() - hook.size() - 1));
        return out;
    }
    Director director;
    Scene* scene = nullptr;
};

// Priority first, then class id (Camera 7 before Animator 15), then creation order.
TEST_F(PhaseOrder, UpdateRunsByPriorityThenClassIdThenCreation) {
    make<Animator>(1);
    make<Camera>(2);
    make<Animator>(3);
    make<Camera>(4, -1);
    make<Camera>(5);
    make<Animator>(6, -5);
    director.update();
    EXPECT_EQ(calls_of("update"),
              (std::vector<std::string>{"Animator#6", "Camera#4", "Camera#2", "Camera#5", "Animator#1", "Animator#3"}));
    journal().clear();
    director.update();  // the plain loop over the merged list keeps the same order
    EXPECT_EQ(calls_of("update"),
              (std::vector<std::string>{"Animator#6", "Camera#4", "Camera#2", "Camera#5", "Animator#1", "Animator#3"}));
}

TEST_F(PhaseOrder, OneFixedUpdateRunsListsInPassOrder) {
    make<Transform>(1);
    director.update();
    EXPECT_EQ(journal(), (std::vector<std::string>{"Transform#1.start", "Transform#1.always_update",
                                                   "Transform#1.pre_update", "Transform#1.early_update",
                                                   "Transform#1.update", "Transform#1.late_update",
                                                   "Transform#1.post_update"}));
}

TEST_F(PhaseOrder, ComponentCreatedDuringUpdateWaitsForTheNextFixedUpdate) {
    Camera* maker = make<Camera>(1);
    maker->hooks.on_update = [this](Component* self) {
        static_cast<Camera*>(self)->hooks.on_update = nullptr;
        make<Camera>(2);
    };
    director.update();
    // Started at the next scene step of the same fixed update, but not updated in it.
    EXPECT_EQ(journal(), (std::vector<std::string>{"Camera#1.start", "Camera#1.update", "Camera#2.start"}));
    journal().clear();
    director.update();
    EXPECT_EQ(journal(), (std::vector<std::string>{"Camera#1.update", "Camera#2.update"}));
}

TEST_F(PhaseOrder, ComponentCreatedInEarlyUpdateGetsPostUpdateInTheSameStep) {
    Transform* maker = make<Transform>(1);
    maker->hooks.on_early_update = [this](Component* self) {
        static_cast<Transform*>(self)->hooks.on_early_update = nullptr;
        make<Button>(2);
    };
    director.update();
    const auto& j = journal();
    auto at = [&](const std::string& s) { return std::find(j.begin(), j.end(), s) - j.begin(); };
    ASSERT_NE(at("Button#2.start"), static_cast<long>(j.size()));
    EXPECT_GT(at("Button#2.start"), at("Transform#1.late_update"));
    EXPECT_EQ(at("Button#2.start") + 2, at("Button#2.post_update")) << "after Transform#1.post_update";
    EXPECT_EQ(at("Transform#1.post_update"), at("Button#2.start") + 1);
}

TEST_F(PhaseOrder, DisabledAtCreationGetsStartAndAlwaysUpdateOnly) {
    Transform* t = make<Transform>(1);
    t->disable();
    director.update();
    director.update();
    EXPECT_EQ(journal(), (std::vector<std::string>{"Transform#1.on_disable", "Transform#1.start",
                                                   "Transform#1.always_update", "Transform#1.always_update"}));
}

TEST_F(PhaseOrder, AlwaysUpdateIgnoresAnInactiveEntity) {
    Transform* t = make<Transform>(1);
    t->entity->deactivate();
    director.update();
    EXPECT_EQ(journal(), (std::vector<std::string>{"Transform#1.on_disable", "Transform#1.start",
                                                   "Transform#1.always_update"}));
}

TEST_F(PhaseOrder, EmptyDeclaredPhaseStillFilesTheClass) {
    ButtonManager* m = make<ButtonManager>(1);
    EXPECT_EQ(m->phase_bits, 1u << 3);
    RenderCore* r = make<RenderCore>(2);
    EXPECT_EQ(r->phase_bits, (1u << 11) | (1u << 12) | (1u << 13) | (1u << 14));
    OwnedMaterial* o = make<OwnedMaterial>(3);
    EXPECT_EQ(o->phase_bits, 0u);
    EXPECT_EQ(scene->phases[3].pending.size(), 1u);
    director.update();
    EXPECT_EQ(calls_of("start").size(), 3u) << "a class in no list still gets start";
}

TEST_F(PhaseOrder, DestroyedBeforeItsListRanIsNeverCalled) {
    Camera* c = make<Camera>(1);
    c->destroy();
    director.update();
    EXPECT_EQ(journal(), (std::vector<std::string>{"Camera#1.end"}));
    EXPECT_EQ(scene->phases[brennic::kUpdate].member_count(), 0u);
}

// 30 destructions are removed one by one, 31 by the sweep; both leave compact lists.
TEST_F(PhaseOrder, TargetedAndSweptRemovalBothCompactTheLists) {
    for (int count : {30, 31}) {
        std::vector<Transform*> all;
        for (int i = 0; i < 40; ++i) all.push_back(make<Transform>(i, i % 3));
        director.update();
        for (int i = 0; i < count; ++i) all[static_cast<size_t>(i)]->destroy();
        EXPECT_EQ(scene->destroyed_count, count);
        journal().clear();
        director.update();
        for (int p : {0, 1, 2, 3, 5}) {  // list 4 ran before the clean-up
            const auto& list = scene->phases[static_cast<size_t>(p)];
            EXPECT_EQ(list.items.size(), static_cast<size_t>(40 - count)) << count << " list " << p;
            EXPECT_EQ(std::count(list.items.begin(), list.items.end(), nullptr), 0) << count << " list " << p;
            EXPECT_FALSE(list.dirty);
        }
        EXPECT_EQ(calls_of("update").size(), static_cast<size_t>(40 - count));
        for (size_t i = static_cast<size_t>(count); i < all.size(); ++i) all[i]->destroy();
        director.update();
    }
}

TEST_F(PhaseOrder, ARemovalAloneMakesTheNextRunMerge) {
    Camera* a = make<Camera>(1);
    make<Camera>(2);
    director.update();
    a->destroy();
    director.update();  // clean-up nulls the entry; update's run compacts it
    auto& list = scene->phases[brennic::kUpdate];
    EXPECT_EQ(list.items.size(), 1u);
    EXPECT_FALSE(list.dirty);
}

// A frame's lone removal is closed from whichever side of it is shorter; the lists must come out
// whole and in order wherever it was, with additions and a second removal mixed in.
TEST_F(PhaseOrder, RemovalsAnywhereInTheListsKeepTheRestWholeAndInOrder) {
    struct Step {
        const char* name;
        std::vector<size_t> destroyed;  // places in the update order before the step
        int added_priority;             // a new Transform's priority; none when above 9
    };
    const Step steps[] = {
        {"the first", {0}, 99},
        {"the second", {1}, 99},
        {"just before the middle", {7}, 99},
        {"the middle", {8}, 99},
        {"the last", {15}, 99},
        {"near the end, one added after all", {13}, 9},
        {"near the front, one added in front of all", {2}, -1},
        {"one added into the middle", {4}, 1},
        {"two in one frame", {3, 9}, 99},
        {"the first again, after the front slots were given up", {0}, 99},
        {"the first and one added at the end", {0}, 9},
    };
    struct Live {
        Transform* c;
        int priority;
        int tag;
    };
    std::vector<Live> live;
    int next_tag = 0;
    const auto add = [&](int priority) { live.push_back({make<Transform>(next_tag, priority), priority, next_tag++}); };
    const auto in_update_order = [&] {
        std::stable_sort(live.begin(), live.end(), [](const Live& a, const Live& b) { return a.priority < b.priority; });
    };
    for (int i = 0; i < 20; ++i) add(i % 3);
    director.update();
    in_update_order();
    for (const Step& step : steps) {
        std::vector<Transform*> doomed;
        for (size_t place : step.destroyed) doomed.push_back(live[place].c);
        for (Transform* c : doomed) {
            c->destroy();
            live.erase(std::find_if(live.begin(), live.end(), [c](const Live& l) { return l.c == c; }));
        }
        if (step.added_priority <= 9) add(step.added_priority);
        in_update_order();
        journal().clear();
        director.update();  // the clean-up, then the lists' runs
        std::vector<std::string> expected;
        for (const Live& l : live) expected.push_back("Transform#" + std::to_string(l.tag));
        EXPECT_EQ(calls_of("update"), expected) << step.name;
        EXPECT_EQ(calls_of("late_update"), expected) << step.name;
        for (int p : {0, 1, 2, 3, 5}) {
            const auto& list = scene->phases[static_cast<size_t>(p)];
            EXPECT_EQ(list.items.size(), live.size()) << step.name << ", list " << p;
            EXPECT_EQ(std::count(list.items.begin(), list.items.end(), nullptr), 0) << step.name << ", list " << p;
            EXPECT_FALSE(list.dirty) << step.name << ", list " << p;
        }
    }
}

// A class whose priority changes after it was filed must still be found and removed: bisection
// on the live priority would miss it and leave the freed block in the list.
TEST_F(PhaseOrder, PriorityChangedAfterRegistrationDoesNotLeaveAFreedEntry) {
    std::vector<Camera*> cams;
    for (int i = 0; i < 9; ++i) cams.push_back(make<Camera>(i, i * 10));
    director.update();
    Camera* moved = cams[2];
    moved->priority = 1000;  // update_priority() now disagrees with the list's order
    moved->destroy();
    director.update();
    for (const auto* v : {&scene->phases[brennic::kUpdate].items, &scene->phases[brennic::kUpdate].pending})
        EXPECT_EQ(std::count(v->begin(), v->end(), static_cast<Component*>(moved)), 0);
    EXPECT_EQ(calls_of("update").size(), 9u + 8u);
}

// The lists read the four flags as one word: every combination must give the tests of the lists
// (enabled, not destroyed, entity active and started; for always_update started and not destroyed).
TEST(PhaseTest, OneWordFlagTestsAgreeWithTheFourFlags) {
    for (int bits = 0; bits < 16; ++bits) {
        Component c;
        c.entity_active = bits & 1;
        c.destroyed = bits & 2;
        c.enabled = bits & 4;
        c.started = bits & 8;
        EXPECT_EQ(c.takes_part(), c.enabled && !c.destroyed && c.entity_active && c.started) << bits;
        EXPECT_EQ(c.takes_part_always(), c.started && !c.destroyed) << bits;
    }
}
