// Deleting components: member teardown order, the class's own pool, failed construction, and the
// order and bookkeeping of the clean-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "util/memory/ComponentHandle.h"
#include "engine/components/TestComponents.h"

using namespace comp_test;
using brennic::ComponentPool;
using brennic::Director;
using brennic::Scene;

namespace comp_test {

struct Tracked {
    explicit Tracked(const char* n) : name(n) {}
    ~Tracked() { journal().push_back(std::string("free ") + name); }
    const char* name;
};

// Members declared first are freed last; the derived class's members before its base's.
class Canvas : public DeriveComponentWithBoilerplate<Canvas, RendererBase, 32> {
public:
    Tracked first{"Canvas.first"};
    std::vector<std::string> texts{"a long string that does not fit the small buffer"};
    Tracked second{"Canvas.second"};
};

inline bool g_cursor_throws = false;

class Cursor : public DeriveComponentWithBoilerplate<Cursor, Component, 39> {
public:
    Cursor() {
        if (g_cursor_throws) throw std::runtime_error("no cursor art");
    }
    Tracked member{"Cursor.member"};
};

}  // namespace comp_test

TEST(Deletion, FreesMembersInReverseAndReturnsTheBlockToTheClassOwnPool) {
    journal().clear();
    Director d;
    Scene* s = d.CreateScene("S");
    Canvas* c = s->AddComponent<Canvas>(s->create_entity());
    void* block_object = c;
    c->destroy();
    journal().clear();
    d.update();
    EXPECT_EQ(journal(), (std::vector<std::string>{"free Canvas.second", "free Canvas.first"}));
    void* head[1];
    ASSERT_EQ(brennic::class_pool<Canvas>().free_objects(head, 1), 1u);
    EXPECT_EQ(head[0], block_object) << "the block heads Canvas's own free list";
    void* base_head[1];
    const size_t n = brennic::class_pool<RendererBase>().free_objects(base_head, 1);
    EXPECT_TRUE(n == 0 || base_head[0] != block_object) << "never the base class's pool";
}

TEST(Deletion, FailedConstructionReturnsTheBlockAndPropagates) {
    Director d;
    Scene* s = d.CreateScene("S");
    Cursor* ok = s->AddComponent<Cursor>(s->create_entity());
    ok->destroy();
    d.update();  // ok's block is now the head, at generation 2
    void* head[1];
    ASSERT_EQ(brennic::class_pool<Cursor>().free_objects(head, 1), 1u);
    const uint64_t g = ComponentPool::generation(head[0]).load();
    g_cursor_throws = true;
    EXPECT_THROW(s->AddComponent<Cursor>(s->create_entity()), std::runtime_error);
    g_cursor_throws = false;
    void* after[1];
    ASSERT_EQ(brennic::class_pool<Cursor>().free_objects(after, 1), 1u);
    EXPECT_EQ(after[0], head[0]) << "the block went straight back";
    EXPECT_EQ(ComponentPool::generation(after[0]).load(), g + 1);
    EXPECT_EQ(s->components_by_type[39].size(), 0u) << "nothing was registered";
}

TEST(Deletion, ComponentAliveAtTeardownIsReleasedWithOneRaise) {
    Director d;
    Scene* s = d.CreateScene("S");
    Cursor* c = s->AddComponent<Cursor>(s->create_entity());
    brennic::ComponentHandle h(c);
    const uint64_t g = h.generation;
    d.DestroyScene("S");
    d.update();
    EXPECT_EQ(ComponentPool::generation(c).load(), g + 1);
    EXPECT_FALSE(h.valid());
}

namespace comp_test {

// Notes its tag when deleted, so a test can see the order of the deletions.
class DebugScene : public DeriveComponentWithBoilerplate<DebugScene, Component, 22> {
public:
    ~DebugScene() override {
        journal().push_back("delete " + std::to_string(tag));
        if (takes_down != nullptr) takes_down->destroy();
    }
    int tag = 0;
    Component* takes_down = nullptr;  // destroyed from this one's destructor
};

// Makes a DebugScene on its own entity inside its constructor, before it is registered itself:
// the inner one is registered first although its serial is the higher one.
inline Scene* g_nesting_scene = nullptr;
class MenuPanel : public DeriveComponentWithBoilerplate<MenuPanel, Component, 19> {
public:
    MenuPanel() : inner(g_nesting_scene->AddComponent<DebugScene>(g_nesting_scene->create_entity())) {}
    DebugScene* inner;
};

}  // namespace comp_test

// A clean-up deletes the destroyed components in the order they were registered, whatever the
// order of their destruction, both when it removes them one by one (up to 30) and when it
// sweeps (more); the arrays and entity list keep the order of the rest.
TEST(Deletion, CleanUpDeletesInRegistrationOrderAndKeepsTheRestInOrder) {
    for (int destroyed : {3, 30, 31, 45}) {
        Director d;
        Scene* s = d.CreateScene("S");
        std::vector<DebugScene*> all;
        for (int i = 0; i < 60; ++i) {
            all.push_back(s->AddComponent<DebugScene>(s->create_entity()));
            all.back()->tag = i;
        }
        d.update();
        journal().clear();
        std::vector<std::string> expected;
        for (int i = 0; i < destroyed; ++i) expected.push_back("delete " + std::to_string(i * 60 / destroyed));
        for (int i = destroyed; i-- > 0;) all[static_cast<size_t>(i * 60 / destroyed)]->destroy_entity();
        d.update();
        EXPECT_EQ(journal(), expected) << destroyed;
        std::vector<int> left, left_of_class;
        for (Component* c : s->components_by_type[0]) left.push_back(static_cast<DebugScene*>(c)->tag);
        for (Component* c : s->components_by_type[22]) left_of_class.push_back(static_cast<DebugScene*>(c)->tag);
        ASSERT_EQ(left.size(), static_cast<size_t>(60 - destroyed));
        EXPECT_TRUE(std::is_sorted(left.begin(), left.end())) << destroyed;
        EXPECT_EQ(left_of_class, left);
        ASSERT_EQ(s->entities.size(), static_cast<uint32_t>(60 - destroyed));
        for (uint32_t i = 0; i < s->entities.size(); ++i)
            EXPECT_EQ(s->entities[i]->components[0], s->components_by_type[0][i]) << destroyed;
    }
}

// Registration order and serial order part when a constructor makes another component; the
// clean-up must still find both and leave nothing destroyed listed.
TEST(Deletion, ComponentMadeInsideAConstructorIsCleanedUp) {
    Director d;
    Scene* s = d.CreateScene("S");
    g_nesting_scene = s;
    std::vector<MenuPanel*> outer;
    for (int i = 0; i < 4; ++i) outer.push_back(s->AddComponent<MenuPanel>(s->create_entity()));
    g_nesting_scene = nullptr;
    ASSERT_EQ(s->components_by_type[0].size(), 8u);
    ASSERT_EQ(s->components_by_type[0][0], outer[0]->inner) << "fixture: the inner one is registered first";
    ASSERT_GT(outer[0]->inner->id, outer[0]->id) << "fixture: but has the higher serial";
    outer[1]->destroy();
    outer[2]->inner->destroy();
    outer[0]->inner->destroy();
    d.update();
    for (Component* c : s->components_by_type[0]) EXPECT_FALSE(c->destroyed);
    EXPECT_EQ(s->components_by_type[0].size(), 5u);
    EXPECT_EQ(s->components_by_type[19].size(), 3u);
    EXPECT_EQ(s->components_by_type[22].size(), 2u);
}

// A deletion that destroys another component runs inside the clean-up: that one is taken out by
// the next clean-up, once, and until then it stays listed but takes no part.
TEST(Deletion, ComponentDestroyedWhileTheCleanUpDeletesGoesAtTheNextOne) {
    Director d;
    Scene* s = d.CreateScene("S");
    DebugScene* doomed = s->AddComponent<DebugScene>(s->create_entity());
    DebugScene* victim = s->AddComponent<DebugScene>(s->create_entity());
    DebugScene* bystander = s->AddComponent<DebugScene>(s->create_entity());
    doomed->tag = 1;
    victim->tag = 2;
    bystander->tag = 3;
    doomed->takes_down = victim;
    d.update();
    journal().clear();
    doomed->destroy();
    d.update();
    EXPECT_EQ(journal(), (std::vector<std::string>{"delete 1"}));
    ASSERT_EQ(s->components_by_type[22].size(), 2u);
    EXPECT_TRUE(victim->destroyed);
    d.update();
    EXPECT_EQ(journal(), (std::vector<std::string>{"delete 1", "delete 2"}));
    EXPECT_EQ(s->components_by_type[0].size(), 1u);
    EXPECT_EQ(s->components_by_type[0][0], bystander);
    d.update();
    EXPECT_EQ(journal().size(), 2u) << "deleted once";
}

// An entity keeps its first two components inline and the rest outside: taking out members
// from both parts keeps the others in order, and destroying the entity then takes them all.
TEST(Deletion, EntityBeyondItsInlineComponentsKeepsTheRestInOrder) {
    Director d;
    Scene* s = d.CreateScene("S");
    brennic::Entity* e = s->create_entity();
    std::vector<DebugScene*> parts;
    for (int i = 0; i < 6; ++i) {
        parts.push_back(s->AddComponent<DebugScene>(e));
        parts.back()->tag = i;
    }
    d.update();
    journal().clear();
    parts[4]->destroy();
    parts[0]->destroy();
    parts[1]->destroy();
    d.update();
    EXPECT_EQ(journal(), (std::vector<std::string>{"delete 0", "delete 1", "delete 4"}));
    std::vector<int> left;
    for (Component* c : e->components) left.push_back(static_cast<DebugScene*>(c)->tag);
    EXPECT_EQ(left, (std::vector<int>{2, 3, 5}));
    EXPECT_EQ(e->get_components_by_type(22).size(), 3u);
    parts[5]->destroy_entity();
    d.update();
    EXPECT_EQ(journal().size(), 6u);
    EXPECT_TRUE(s->entities.empty());
    EXPECT_TRUE(s->components_by_type[0].empty());
}

// Whatever was destroyed since the last clean-up (the newest component alone, one from the
// middle, whole entities of three classes, entities newest first, a mix, or more than the
// one-by-one limit), every class array of the chains keeps exactly its survivors in registration
// order, so do the entity list and the update list, and the deletions follow registration order.
TEST(Deletion, EveryClassArrayKeepsItsSurvivorsInOrderWhateverWasDestroyed) {
    // Entity k holds a DebugScene (chain 0, 22) tagged 3k, then a Renderer (0, 5, 6) tagged 3k + 1
    // when k % 3 == 0, then a Camera (0, 7) tagged 3k + 2 when k % 4 == 0: tags rise with
    // registration.
    constexpr int kEntities = 40;
    struct Case {
        const char* name;
        std::vector<int> components;  // tags, destroyed one by one in this order
        std::vector<int> entities;    // entity numbers, destroyed in this order
    };
    std::vector<int> odd_entities, all_cameras;
    for (int k = 1; k < kEntities; k += 2) odd_entities.push_back(k);
    for (int k = 0; k < kEntities; k += 4) all_cameras.push_back(3 * k + 2);
    const Case cases[] = {
        {"the newest alone", {3 * 39}, {}},
        {"one Renderer from the middle", {3 * 21 + 1}, {}},
        {"an entity of three classes", {}, {12}},
        {"entities newest first", {}, {36, 24, 13, 0}},
        {"singles and entities out of order", {3 * 27 + 1, 3 * 5, 3 * 32 + 2}, {17, 8, 33}},
        {"more than the one-by-one limit", all_cameras, odd_entities},
    };
    for (const Case& tc : cases) {
        journal().clear();
        Director d;
        Scene* s = d.CreateScene("S");
        struct Made {
            Component* c;
            int tag;
            int entity;
            std::vector<int32_t> ids;
        };
        std::vector<Made> made;
        std::vector<brennic::Entity*> entities;
        for (int k = 0; k < kEntities; ++k) {
            brennic::Entity* e = s->create_entity();
            entities.push_back(e);
            DebugScene* ds = s->AddComponent<DebugScene>(e);
            ds->tag = 3 * k;
            made.push_back({ds, 3 * k, k, {0, 22}});
            if (k % 3 == 0) {
                Renderer* r = s->AddComponent<Renderer>(e);
                r->tag = 3 * k + 1;
                made.push_back({r, 3 * k + 1, k, {0, 5, 6}});
            }
            if (k % 4 == 0) {
                Camera* c = s->AddComponent<Camera>(e);
                c->tag = 3 * k + 2;
                made.push_back({c, 3 * k + 2, k, {0, 7}});
            }
        }
        d.update();
        std::vector<bool> gone(made.size(), false), entity_gone(kEntities, false);
        for (int tag : tc.components)
            for (size_t i = 0; i < made.size(); ++i)
                if (made[i].tag == tag) {
                    made[i].c->destroy();
                    gone[i] = true;
                }
        for (int k : tc.entities) {
            entities[static_cast<size_t>(k)]->components[0]->destroy_entity();
            entity_gone[static_cast<size_t>(k)] = true;
            for (size_t i = 0; i < made.size(); ++i)
                if (made[i].entity == k) gone[i] = true;
        }
        journal().clear();
        d.update();

        std::vector<std::string> deletions, expected_deletions;
        for (const std::string& line : journal())
            if (line.rfind("delete ", 0) == 0) deletions.push_back(line);
        for (size_t i = 0; i < made.size(); ++i)
            if (gone[i] && made[i].ids.back() == 22) expected_deletions.push_back("delete " + std::to_string(made[i].tag));
        EXPECT_EQ(deletions, expected_deletions) << tc.name;
        for (int32_t id : {0, 5, 6, 7, 22}) {
            std::vector<Component*> expected;
            for (size_t i = 0; i < made.size(); ++i)
                if (!gone[i] && std::find(made[i].ids.begin(), made[i].ids.end(), id) != made[i].ids.end())
                    expected.push_back(made[i].c);
            const brennic::ComponentArray& v = s->components_by_type[static_cast<size_t>(id)];
            EXPECT_EQ(std::vector<Component*>(v.begin(), v.end()), expected) << tc.name << ", class id " << id;
        }
        std::vector<brennic::Entity*> expected_entities;
        for (int k = 0; k < kEntities; ++k)
            if (!entity_gone[static_cast<size_t>(k)]) expected_entities.push_back(entities[static_cast<size_t>(k)]);
        EXPECT_EQ(std::vector<brennic::Entity*>(s->entities.begin(), s->entities.end()), expected_entities) << tc.name;
        std::vector<Component*> expected_cameras;
        for (size_t i = 0; i < made.size(); ++i)
            if (!gone[i] && made[i].ids.back() == 7) expected_cameras.push_back(made[i].c);
        const brennic::ComponentArray& updates = s->phases[brennic::kUpdate].items;
        EXPECT_EQ(std::vector<Component*>(updates.begin(), updates.end()), expected_cameras) << tc.name;
    }
}
