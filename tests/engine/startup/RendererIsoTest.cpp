// Isometric and masked renderers without a GL context: the art is a probe that records the
// state each draw sees (transform, colour, mirroring, stencil nesting), so placement, the floor
// reflection and the order of the mask protocol are checked from the records.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "brennicswf/renderer/DisplayObject.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "rendering/RenderStateStack.h"
#include "rendering/StencilStack.h"

namespace brennic {
namespace {

const double kRoot5 = std::sqrt(5.0);

struct Seen {
    std::string who;
    Matrix4 transform;
    float alpha;
    bool mirrored;
    int32_t mask_depth;
};

std::vector<Seen>* seen = nullptr;

class Probe : public swf::DisplayObject {
public:
    QUILL_DISPLAY_POOLED(Probe)
    std::string who;
    void draw() override {
        const RenderStateStack& s = render_state_stack();
        seen->push_back({who, s.transform(), s.color_transform().mult[3], s.is_mirrored(), mask_depth});
    }
};

class RendererIsoTest : public ::testing::Test {
protected:
    void SetUp() override {
        seen = &records;
        scene = director.CreateScene("Battle");
        scene->AddComponent<RenderCore>(scene->create_entity(), 30);
        // Identity at the bottom: the records then hold the renderers' own placement.
        render_state_stack() = RenderStateStack();
        render_state_stack().transform() = Matrix4();
        render_state_stack().color_transform() = RenderColorTransform();
        saved_mask_depth = mask_depth;
        mask_depth = 0;
    }
    void TearDown() override {
        director.destroy_all();
        seen = nullptr;
        // The drawing tests after these in the process start outside every mask: left at 0, the
        // first mask they draw hid everything drawn after it.
        mask_depth = saved_mask_depth;
    }
    int32_t saved_mask_depth = -1;
    // A renderer of the class with probe art; it is set up as init does, without a symbol.
    template <class T> T* make(const std::string& who, Vec3D at = {}) {
        T* r = scene->AddComponent<T>(scene->create_entity());
        r->RendererBase::init();
        r->transform->position = at;
        r->transform->always_update();
        auto* probe = new Probe();
        probe->who = who;
        r->set_display_object(probe);
        r->cull_self = false;
        r->sync_display_object();
        return r;
    }
    Director director;
    Scene* scene = nullptr;
    std::vector<Seen> records;
};

TEST_F(RendererIsoTest, DepthIsXPlusZWithOffsetsAndPlacementIsTheProjection) {
    struct Case {
        Vec3D at;
        Vec3D offset;
        double depth;
        Vec2D plane;
    };
    const Case cases[] = {
        {{2, 0, 1}, {0, 0, 0}, 3.0, {2 / kRoot5, 3 / kRoot5}},
        {{1, 0, 1}, {0.5, 0, -0.5}, 2.0, {0, 2 / kRoot5}},
        {{0, 4, 0}, {0, 0, 0}, 0.0, {0, 4}}, // height goes straight up the plane
    };
    for (const Case& c : cases) {
        RendererIso* r = make<RendererIso>("art", c.at);
        r->depth_offset = c.offset;
        r->prerender();
        EXPECT_DOUBLE_EQ(r->transform->depth, c.depth);
        const Vec2D p = iso_project(c.at);
        EXPECT_NEAR(p.x, c.plane.x, 1e-12);
        EXPECT_NEAR(p.y, c.plane.y, 1e-12);
        const Matrix4 m = r->iso_matrix();
        EXPECT_NEAR(m.m[12], c.plane.x, 1e-6);
        EXPECT_NEAR(m.m[13], c.plane.y, 1e-6);
    }
}

TEST_F(RendererIsoTest, GroundInverseUndoesTheProjection) {
    for (const Vec3D g : {Vec3D{1, 0, 0}, Vec3D{0, 0, 1}, Vec3D{-2.5, 0, 3.25}}) {
        const Vec3D back = iso_ground_point(iso_project(g));
        EXPECT_NEAR(back.x, g.x, 1e-12);
        EXPECT_NEAR(back.z, g.z, 1e-12);
    }
}

TEST_F(RendererIsoTest, StartSetsBothDepthsAndAutoDepthOffKeepsAGivenDepth) {
    RendererIso* r = make<RendererIso>("art", {3, 0, 4});
    r->update_depth();
    EXPECT_EQ(r->transform->depth, 7.0);
    EXPECT_EQ(r->transform->previous_depth, 7.0);
    r->auto_depth = false;
    r->transform->depth = 100.0;
    r->transform->position.x = 50.0;
    r->prerender();
    EXPECT_EQ(r->transform->depth, 100.0);
}

TEST_F(RendererIsoTest, DrawPlacesTheArtAtItsProjectionWithAlpha) {
    RendererIso* r = make<RendererIso>("art", {2, 0, 1});
    r->alpha = 0.5;
    r->draw_to_camera();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NEAR(records[0].transform.m[12], 2 / kRoot5, 1e-6);
    EXPECT_NEAR(records[0].transform.m[13], 3 / kRoot5, 1e-6);
    EXPECT_FLOAT_EQ(records[0].alpha, 0.5f);
    EXPECT_FALSE(records[0].mirrored);
    EXPECT_EQ(render_state_stack().top, 0);

    r->visible = false;
    r->draw_to_camera();
    r->visible = true;
    r->set_display_object(nullptr);
    r->draw_to_camera();
    EXPECT_EQ(records.size(), 1u) << "hidden or without art: nothing is drawn";
}

TEST_F(RendererIsoTest, ReflectionIsUpsideDownOneHeightBelowTheGroundPoint) {
    RendererIso* r = make<RendererIso>("art", {1, 1, 2});
    r->draw_to_camera();
    r->draw_reflection();
    ASSERT_EQ(records.size(), 2u);
    const Seen& up = records[0];
    const Seen& down = records[1];
    EXPECT_NEAR(up.transform.m[13], 3 / kRoot5 + 1, 1e-6);
    EXPECT_NEAR(down.transform.m[13], 3 / kRoot5 - 1, 1e-6);
    EXPECT_NEAR(down.transform.m[12], up.transform.m[12], 1e-6);
    // The art's vertical axis turns over; the horizontal one stays.
    EXPECT_FLOAT_EQ(down.transform.m[5], -up.transform.m[5]);
    EXPECT_FLOAT_EQ(down.transform.m[0], up.transform.m[0]);
    EXPECT_TRUE(down.mirrored);
    EXPECT_EQ(render_state_stack().top, 0);
}

// The mask is drawn with the state below the masked renderer's own (its own place, not the
// masked renderer's), inside the stencil level, then the art, then the mask again to undo it.
TEST_F(RendererIsoTest, MaskedArtIsDrawnBetweenTheMaskAndItsUndo) {
    Renderer* mask = make<Renderer>("mask", {1, 0, 0});
    MaskedRenderer* art = make<MaskedRenderer>("art", {5, 0, 0});
    art->set_mask(mask);
    art->alpha = 0.25;
    art->draw_to_camera();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].who, "mask");
    EXPECT_EQ(records[1].who, "art");
    EXPECT_EQ(records[2].who, "mask");
    for (const Seen& s : records)
        EXPECT_EQ(s.mask_depth, 1) << s.who;
    EXPECT_FLOAT_EQ(records[0].transform.m[12], 1.0f);
    EXPECT_FLOAT_EQ(records[1].transform.m[12], 5.0f);
    EXPECT_FLOAT_EQ(records[2].transform.m[12], 1.0f);
    EXPECT_FLOAT_EQ(records[1].alpha, 0.25f);
    EXPECT_FLOAT_EQ(records[0].alpha, 1.0f);
    EXPECT_EQ(mask_depth, 0);
    EXPECT_EQ(render_state_stack().top, 0);
    EXPECT_FLOAT_EQ(render_state_stack().transform().m[12], 0.0f);
}

TEST_F(RendererIsoTest, ArtIsUnclippedWhenTheMaskIsHiddenDisabledOrGone) {
    for (int how = 0; how < 3; ++how) {
        records.clear();
        Renderer* mask = make<Renderer>("mask");
        MaskedRenderer* art = make<MaskedRenderer>("art");
        art->set_mask(mask);
        if (how == 0)
            mask->visible = false;
        if (how == 1)
            mask->render_enabled = false;
        if (how == 2) {
            mask->destroy_entity();
            scene->cleanup();
        }
        art->draw_to_camera();
        ASSERT_EQ(records.size(), 1u) << how;
        EXPECT_EQ(records[0].who, "art");
        EXPECT_EQ(records[0].mask_depth, 0);
    }
}

TEST_F(RendererIsoTest, ReflectedMaskedArtIsClippedByTheMasksReflection) {
    RendererIso* mask = make<RendererIso>("mask", {0, 1, 0});
    MaskedRendererIso* art = make<MaskedRendererIso>("art", {0, 1, 0});
    art->set_mask(mask);
    art->draw_reflection();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].who, "mask");
    EXPECT_TRUE(records[0].mirrored);
    EXPECT_NEAR(records[0].transform.m[13], -1.0, 1e-6);
    EXPECT_EQ(records[1].who, "art");
    EXPECT_EQ(records[1].mask_depth, 1);

    // A flat mask has no reflection to clip by.
    records.clear();
    Renderer* flat = make<Renderer>("flat");
    art->set_mask(flat);
    art->draw_reflection();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].mask_depth, 0);
}

} // namespace
} // namespace brennic
