// The batched container: its advance waits for the update mutex without losing time, and the
// batch it rebuilds holds every drawn child's mesh carried through the children's placements
// (nested containers included), without the hidden ones.
#include <gtest/gtest.h>

#include <mutex>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/DynamicBatch.h"
#include "rendering/RenderStateStack.h"

namespace brennic::swf {
namespace {

// Remembers the time of every advance it gets.
class Counting : public DisplayObject {
public:
    QUILL_DISPLAY_POOLED(Counting)
    Counting() { step_flags |= kAdvances; }
    void advance(double frames) override {
        ++calls;
        total += frames;
    }
    int calls = 0;
    double total = 0.0;
};

// One triangle (0,0) (10,0) (0,10) in opaque white.
void fill_triangle(Tesselator& t) {
    t.tesselated = true;
    for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, {10.0f, 0.0f}, {0.0f, 10.0f}}) {
        ShapeVertex v{};
        v.x = x;
        v.y = y;
        v.r = v.g = v.b = v.a = 1.0f;
        t.mesh.vertices.push_back(v);
    }
    for (uint32_t i : {0u, 1u, 2u})
        t.mesh.indices.push_back(i);
}

Sprite* sprite_of(Tesselator& t, float tx, float ty) {
    auto* s = new Sprite();
    s->tesselator = &t;
    s->matrix.tx = tx;
    s->matrix.ty = ty;
    return s;
}

TEST(DynamicBatchedContainer, AdvanceKeepsItsTimeWhileTheMutexIsHeldElsewhere) {
    auto* container = new DisplayObjectContainer_DynamicBatched();
    auto* child = new Counting();
    container->addChild(child, true);
    {
        std::unique_lock<std::mutex> held(container->update_mutex);
        container->advance(1.5);
        EXPECT_EQ(child->calls, 0);
        EXPECT_DOUBLE_EQ(container->pending_time, 1.5);
    }
    container->advance(0.5);
    EXPECT_EQ(child->calls, 1);
    EXPECT_DOUBLE_EQ(child->total, 2.0) << "the held-back time arrives with the next advance";
    EXPECT_DOUBLE_EQ(container->pending_time, 0.0);

    container->display_flags &= static_cast<uint8_t>(~kLive);
    container->advance(3.0);
    EXPECT_EQ(child->calls, 1);
    EXPECT_DOUBLE_EQ(container->pending_time, 0.0) << "an inactive container gathers no time";
    DisplayObject::release(container);
}

TEST(DynamicBatchedContainer, BatchHoldsTheDrawnChildrenThroughTheirPlacements) {
    Tesselator triangle;
    fill_triangle(triangle);
    auto* container = new DisplayObjectContainer_DynamicBatched();
    // A child moved and tinted, a nested container scaled by 2 with a moved child, a hidden one.
    Sprite* moved = sprite_of(triangle, 100, 0);
    moved->color_transform.mult[0] = 0.5f;
    moved->color_transform.add[2] = -0.25f;
    container->addChild(moved, true);
    auto* nested = new DisplayObjectContainer();
    nested->matrix.a = 2.0f;
    nested->matrix.d = 2.0f;
    nested->matrix.ty = 50.0f;
    nested->color_transform.mult[3] = 0.5f;
    nested->addChild(sprite_of(triangle, 5, 0), true);
    container->addChild(nested, true);
    Sprite* hidden = sprite_of(triangle, 300, 300);
    hidden->display_flags &= static_cast<uint8_t>(~kVisible);
    container->addChild(hidden, true);

    container->rebuildBatch();
    const Tesselator& mesh = container->batch.mesh;
    ASSERT_EQ(mesh.vertex_count(), 6u) << "the hidden child adds nothing";
    ASSERT_EQ(mesh.index_count(), 6u);
    EXPECT_TRUE(mesh.tesselated) << "a draw must not tessellate the batch away";
    EXPECT_TRUE(mesh.mesh.flags & MeshArrays::kDirty);
    const ShapeVertex* v = mesh.mesh.vertices.data();
    EXPECT_FLOAT_EQ(v[1].x, 110.0f);
    EXPECT_FLOAT_EQ(v[1].y, 0.0f);
    EXPECT_FLOAT_EQ(v[1].r, 0.5f);
    EXPECT_FLOAT_EQ(v[1].b, 0.75f);
    // Nested: (10, 0) moved by 5, then scaled by 2 and moved down by 50.
    EXPECT_FLOAT_EQ(v[4].x, 30.0f);
    EXPECT_FLOAT_EQ(v[4].y, 50.0f);
    EXPECT_FLOAT_EQ(v[5].x, 10.0f);
    EXPECT_FLOAT_EQ(v[5].y, 70.0f);
    EXPECT_FLOAT_EQ(v[4].a, 0.5f);
    const uint32_t* i = mesh.mesh.indices.data();
    EXPECT_EQ(i[3], 3u);
    EXPECT_EQ(i[5], 5u);

    // A rebuild starts over, and follows the children as they are now.
    moved->display_flags &= static_cast<uint8_t>(~kLive);
    container->rebuildBatch();
    ASSERT_EQ(mesh.vertex_count(), 3u);
    EXPECT_FLOAT_EQ(mesh.mesh.vertices.data()[1].x, 30.0f);
    DisplayObject::release(container);
}

} // namespace
} // namespace brennic::swf
