// Deleting components: member teardown order, the class's own pool, failed construction.
#include <gtest/gtest.h>

#include <stdexcept>

#include "util/ComponentHandle.h"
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
