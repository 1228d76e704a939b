// What the drawing passes hand to the draws below them: the stencil skip counter around clips
// that may ignore masks, the depth test and depth level of a layer-blended object, and whether
// the silhouette pass clips masked content through the stencil or hides it. Probes (callbacks
// drawn in place of art) read the pending GL state each draw would be recorded with; one picture
// under Xvfb shows that a layer composes its overlapping children once.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/Tesselator.h"
#include "rendering/FrameState.h"
#include "rendering/GLState.h"
#include "rendering/Material.h"
#include "rendering/RenderStateStack.h"
#include "rendering/StencilStack.h"
#include "rendering/support/GlTestContext.h"
#include "rendering/support/HeadlessRenderer.h"
#include "util/memory/ComponentPool.h"

namespace brennic::swf {
namespace {

// What one probe saw when it was drawn.
struct Seen {
    int id;
    bool depth_test;
    float depth_bias;
    bool stencil_test;
    bool writes;
    uint8_t read_mask;
    uint8_t write_mask;
    int32_t skip_counter;
    int32_t silhouette_off;
    float mult_red, add_red;
    Material* material;
};

std::vector<Seen>& seen() {
    static std::vector<Seen> s;
    return s;
}

DisplayObject* probe(int id) {
    auto* p = new CallbackOnRender();
    p->callback = [id] {
        const GLState& g = pending_gl_state;
        const RenderColorTransform& c = render_state_stack().color_transform();
        seen().push_back({id, (g.flags & glstate::kDepthTest) != 0, current_depth_bias,
                          (g.flags & glstate::kStencilTest) != 0, (g.flags & glstate::kWrites) != 0,
                          g.stencil_read_mask, g.stencil_write_mask, depth_only_nesting, silhouette_stencil_off,
                          c.mult[0], c.add[0], current_material});
    };
    return p;
}

DisplayObjectContainer* holding(std::initializer_list<DisplayObject*> children) {
    auto* c = new DisplayObjectContainer();
    for (DisplayObject* child : children) {
        c->addChild(child, true);
        if (child->clip_depth > 0)
            c->display_flags |= kHasMasks;
    }
    return c;
}

DisplayObject* mask_over(DisplayObject* shape, uint32_t depth) {
    shape->clip_depth = depth;
    return shape;
}

const Seen& seen_of(int id) {
    for (const Seen& s : seen())
        if (s.id == id)
            return s;
    static const Seen none{-1, false, 0, false, false, 0, 0, 0, 0, 0, 0, nullptr};
    ADD_FAILURE() << "probe " << id << " was not drawn";
    return none;
}

std::vector<int> drawn_ids() {
    std::vector<int> ids;
    for (const Seen& s : seen())
        ids.push_back(s.id);
    return ids;
}

// The probes make no GL call: the drawing globals at a frame's start are all they need.
class DrawPassState : public ::testing::Test {
protected:
    void SetUp() override {
        seen().clear();
        begin_render_frame(DefaultMaterial);
        test::reset_stencil_state();
        cull_suppression = 0;
        silhouette_stencil_off = 0;
    }
    void TearDown() override {
        EXPECT_EQ(depth_only_nesting, 0) << "the skip counter is back where it started";
        EXPECT_EQ(silhouette_stencil_off, 0);
        EXPECT_EQ(mask_depth, -1);
        test::reset_stencil_state();
        begin_render_frame(DefaultMaterial);
    }
};

// Inside a depth-only mask (the masked renderers' kind) in the skippable mode, a clip that may
// ignore masks and an object of blend mode 13 are tested by the depth bits alone (read mask 3
// for four levels); their siblings keep the whole value.
TEST_F(DrawPassState, MaskIgnoringObjectsAreTestedByNestingDepthOnly) {
    stencil_mode = 2;
    stencil_mode_limit = 4;
    DisplayObjectContainer* skipping = holding({probe(2)});
    skipping->clip_flags |= kStencilSkip;
    DisplayObjectContainer* blend13 = holding({probe(3)});
    blend13->blend_mode = 13;
    // A mask shape that may ignore masks still only marks the stencil: no content test there.
    DisplayObject* mask_shape = holding({probe(5)});
    mask_shape->clip_flags |= kStencilSkip;
    DisplayObjectContainer* root =
        holding({probe(1), skipping, blend13, probe(4), mask_over(mask_shape, 7), probe(6)});

    StencilStack::PushMask(true);
    StencilStack::BeginStencilRender();
    StencilStack::EndStencilRender();
    root->render();
    EXPECT_EQ(seen_of(1).read_mask, 255);
    EXPECT_EQ(seen_of(1).skip_counter, 0);
    EXPECT_EQ(seen_of(2).read_mask, 3);
    EXPECT_EQ(seen_of(2).skip_counter, 1);
    EXPECT_EQ(seen_of(3).read_mask, 3);
    EXPECT_EQ(seen_of(4).read_mask, 255) << "the whole test comes back after the skipping clip";
    EXPECT_FALSE(seen_of(5).writes) << "the mask shape is written, not painted";
    EXPECT_EQ(seen_of(5).write_mask, 3) << "into the nested level's depth bits";
    EXPECT_EQ(seen_of(6).read_mask, 255);
    EXPECT_TRUE(seen_of(6).writes);
    StencilStack::BeginStencilUndo();
    StencilStack::EndStencilUndo();
    StencilStack::PopMask(true);

    // Under an ordinary mask the counter is raised all the same, but the test stays whole.
    seen().clear();
    StencilStack::PushMask(false);
    StencilStack::BeginStencilRender();
    StencilStack::EndStencilRender();
    root->render();
    EXPECT_EQ(seen_of(2).skip_counter, 1);
    EXPECT_EQ(seen_of(2).read_mask, 255);
    StencilStack::BeginStencilUndo();
    StencilStack::EndStencilUndo();
    StencilStack::PopMask(false);
    DisplayObject::release(root);
}

// An object that may be culled and lies wholly outside the view is not drawn; one that may
// not, or whose container keeps its descendants from culling, is; one across the edge is.
TEST_F(DrawPassState, ObjectsWhollyOutsideTheViewAreCulledWhereCullingIsAllowed) {
    const struct {
        const char* name;
        bool cull_self;
        bool container_culls;
        float x;
        bool drawn;
    } cases[] = {
        {"inside, may be culled", true, true, 0.0f, true},
        {"outside, may be culled", true, true, 5.0f, false},
        {"left of the view, may be culled", true, true, -5.0f, false},
        {"across the edge, may be culled", true, true, 1.1f, true},
        {"outside, may not be culled", false, true, 5.0f, true},
        {"outside, in a container that keeps its descendants", true, false, 5.0f, true},
    };
    RenderStateStack& stack = render_state_stack();
    const double saved[4] = {stack.cull_rect[0], stack.cull_rect[1], stack.cull_rect[2], stack.cull_rect[3]};
    stack.cull_rect[0] = stack.cull_rect[2] = -1.0;
    stack.cull_rect[1] = stack.cull_rect[3] = 1.0;
    stack.push();
    stack.set_ortho(-1.0f, 1.0f, -1.0f, 1.0f);
    for (const auto& c : cases) {
        seen().clear();
        DisplayObject* p = probe(1);
        p->bounds = {c.x - 0.2f, c.x + 0.2f, -0.2f, 0.2f};
        if (c.cull_self)
            p->display_flags |= kCullSelf;
        DisplayObjectContainer* root = holding({p});
        if (!c.container_culls)
            root->display_flags &= static_cast<uint8_t>(~kCullChildren);
        root->render();
        EXPECT_EQ(drawn_ids(), c.drawn ? std::vector<int>{1} : std::vector<int>{}) << c.name;
        EXPECT_EQ(cull_suppression, 0) << c.name;
        DisplayObject::release(root);
    }
    stack.pop();
    for (int i = 0; i < 4; ++i)
        stack.cull_rect[i] = saved[i];
}

// An object that keeps mirroring is drawn with the handedness of the view's projection, however
// its parents mirror it; other objects follow their parents.
TEST_F(DrawPassState, AnObjectThatKeepsMirroringIsDrawnWithTheViewsHandedness) {
    const struct {
        const char* name;
        float parent_x_scale;
        float own_x_scale;
        bool keeps;
        bool as_the_view;
    } cases[] = {
        {"mirrored parent, kept", -1.0f, 1.0f, true, true},
        {"mirrored parent, not kept", -1.0f, 1.0f, false, false},
        {"plain parent, kept", 1.0f, 1.0f, true, true},
        {"mirrored by itself, kept", 1.0f, -2.0f, true, true},
        {"mirrored twice, kept", -1.0f, -1.0f, true, true},
        {"mirrored twice, not kept", -1.0f, -1.0f, false, true},
    };
    RenderStateStack& stack = render_state_stack();
    // The game's projection: y down, which mirrors.
    stack.push();
    stack.set_ortho(0.0f, 320.0f, 200.0f, 0.0f);
    ASSERT_TRUE(stack.is_mirrored());
    for (const auto& c : cases) {
        bool drawn = false, as_view = false;
        float x_scale = 0.0f;
        auto* p = new CallbackOnRender();
        p->callback = [&] {
            drawn = true;
            const RenderStateStack& s = render_state_stack();
            as_view = s.transform().is_mirrored() == s.is_mirrored();
            x_scale = s.transform().m[0];
        };
        p->matrix.a = c.own_x_scale;
        if (c.keeps)
            p->render_flags |= kKeepMirroring;
        DisplayObjectContainer* root = holding({p});
        root->matrix.a = c.parent_x_scale;
        root->render();
        ASSERT_TRUE(drawn) << c.name;
        EXPECT_EQ(as_view, c.as_the_view) << c.name;
        // Turned back by its x axis: the size stays.
        EXPECT_NEAR(std::fabs(x_scale), std::fabs(c.parent_x_scale * c.own_x_scale) * 2.0f / 320.0f, 1e-6f) << c.name;
        DisplayObject::release(root);
    }
    stack.pop();
}

// A layer-blended object's art is drawn front to back under the depth test at one depth level;
// what follows starts on the next level, nearer the viewer. Inside a front-to-back render layer
// the test stays on, and so does the level: what that layer draws next lies behind.
TEST_F(DrawPassState, LayerBlendDrawsItsArtFrontToBackUnderTheDepthTestOnItsOwnLevel) {
    for (const bool in_front_to_back_layer : {false, true}) {
        SCOPED_TRACE(in_front_to_back_layer ? "in a front-to-back layer" : "in a normal layer");
        seen().clear();
        current_depth_bias = 4.0f;
        if (in_front_to_back_layer)
            pending_gl_state.flags |= glstate::kDepthTest;
        else
            pending_gl_state.flags = static_cast<uint8_t>(pending_gl_state.flags & ~glstate::kDepthTest);
        DisplayObjectContainer* layer = holding({probe(2), probe(3)});
        layer->blend_mode = 2;
        DisplayObjectContainer* root = holding({probe(1), layer, probe(4)});
        root->render();
        EXPECT_EQ(drawn_ids(), (std::vector<int>{1, 3, 2, 4}));
        EXPECT_EQ(seen_of(1).depth_test, in_front_to_back_layer);
        EXPECT_EQ(seen_of(1).depth_bias, 4.0f);
        for (int id : {2, 3}) {
            EXPECT_TRUE(seen_of(id).depth_test) << id;
            EXPECT_EQ(seen_of(id).depth_bias, 4.0f) << id;
        }
        EXPECT_EQ(seen_of(4).depth_test, in_front_to_back_layer);
        EXPECT_EQ(seen_of(4).depth_bias, in_front_to_back_layer ? 4.0f : 3.0f);
        DisplayObject::release(root);
    }
    pending_gl_state.flags = static_cast<uint8_t>(pending_gl_state.flags & ~glstate::kDepthTest);
}

// The silhouette pass: masks clip through the stencil unless the container or an ancestor asks
// for no stencil; then the mask shows as silhouette and the content it masks is not drawn.
TEST_F(DrawPassState, SilhouetteMasksUseTheStencilUnlessAskedNotTo) {
    enum Where { kNone, kContainer, kAncestor };
    struct Case {
        const char* name;
        Where no_stencil;
    };
    const Case cases[] = {
        {"plain", kNone},
        {"container without stencil", kContainer},
        {"ancestor without stencil", kAncestor},
    };
    const Color white(1, 1, 1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seen().clear();
        // Probe 1 is the mask of probe 2; probe 3 lies above the mask's range.
        DisplayObjectContainer* masked = holding({mask_over(probe(1), 1), probe(2), probe(3)});
        DisplayObjectContainer* root = holding({masked});
        if (c.no_stencil == kContainer)
            masked->render_flags |= kSilhouetteNoStencil;
        if (c.no_stencil == kAncestor)
            root->render_flags |= kSilhouetteNoStencil;
        root->renderSilhouette(white);
        if (c.no_stencil == kNone) {
            EXPECT_EQ(drawn_ids(), (std::vector<int>{1, 2, 1, 3}));
            EXPECT_FALSE(seen_of(1).writes) << "the mask is written into the stencil";
            EXPECT_TRUE(seen_of(2).stencil_test);
            EXPECT_FALSE(seen_of(3).stencil_test);
        } else {
            EXPECT_EQ(drawn_ids(), (std::vector<int>{1, 3}));
            EXPECT_TRUE(seen_of(1).writes) << "the mask shows as silhouette";
            EXPECT_FALSE(seen_of(1).stencil_test);
            EXPECT_GE(seen_of(1).silhouette_off, 1);
        }
        EXPECT_EQ(seen_of(3).mult_red, 0.0f);
        EXPECT_EQ(seen_of(3).add_red, 1.0f) << "drawn in the silhouette colour";
        DisplayObject::release(root);
    }
}

// A renderer's root container whose material asks to stay out of the silhouette pass draws its
// own colours, with that material current.
TEST_F(DrawPassState, NoSilhouetteMaterialDrawsTheContainerInItsOwnColours) {
    Material own;
    own.no_silhouette = true;
    DisplayObjectContainer* keeps = holding({probe(1)});
    keeps->material_override = &own;
    keeps->color_transform.add[0] = 0.25f;
    DisplayObjectContainer* other = holding({probe(2)});
    other->color_transform.add[0] = 0.25f;
    keeps->renderSilhouette(Color(0, 0, 0, 1));
    other->renderSilhouette(Color(0, 0, 0, 1));
    EXPECT_EQ(seen_of(1).mult_red, 1.0f);
    EXPECT_EQ(seen_of(1).add_red, 0.25f) << "its own colour transform, once";
    EXPECT_EQ(seen_of(1).material, &own);
    EXPECT_EQ(seen_of(2).mult_red, 0.0f);
    EXPECT_EQ(seen_of(2).add_red, 0.0f) << "without that material it is a black silhouette";
    EXPECT_EQ(render_state_stack().top, 0) << "the stack is balanced";
    DisplayObject::release(keeps);
    DisplayObject::release(other);
}

// A reference draws its live target with or without the target's own placement, and nothing once
// the target is gone or hidden.
TEST_F(DrawPassState, ReferenceDrawsItsLiveTargetOnly) {
    for (const bool with_placement : {false, true}) {
        SCOPED_TRACE(with_placement ? "with the target's placement" : "without it");
        seen().clear();
        DisplayObjectContainer* target = holding({probe(1)});
        target->color_transform.mult[0] = 0.5f;
        auto* ref = new ReferenceRenderer();
        ref->draw_with_target_placement = with_placement;
        ref->setTarget(target);
        ref->render();
        EXPECT_EQ(seen_of(1).mult_red, with_placement ? 0.5f : 1.0f);
        // A target without silhouette stencil keeps the masks below it out of the stencil, also
        // when the reference bypasses the target's own entry point.
        auto* leaf = new ReferenceRenderer();
        leaf->draw_with_target_placement = with_placement;
        DisplayObject* bare = probe(9);
        bare->render_flags |= kSilhouetteNoStencil;
        leaf->setTarget(bare);
        leaf->renderSilhouette(Color(0, 0, 0, 1));
        EXPECT_EQ(seen_of(9).silhouette_off, 1);
        DisplayObject::release(leaf);
        DisplayObject::release(bare);
        seen().pop_back();
        target->display_flags = static_cast<uint8_t>(target->display_flags & ~kVisible);
        ref->render();
        EXPECT_EQ(seen().size(), 1u) << "a hidden target is not drawn";
        target->display_flags |= kVisible;
        DisplayObject::release(target);
        ref->render();
        ref->renderLayered();
        ref->renderSilhouette(Color(0, 0, 0, 1));
        EXPECT_EQ(seen().size(), 1u) << "a released target is not drawn";
        DisplayObject::release(ref);
    }
}

// ---- under Xvfb ----

const test::Rgb kRgbRed{255, 0, 0};

// A quad of the given pixel span, the whole height of the picture, red unless told otherwise.
std::unique_ptr<Tesselator> red_quad(float x0, float x1, float height, std::array<float, 3> colour = {1, 0, 0}) {
    std::unique_ptr<Tesselator> t(construct_in_class_pool<Tesselator>());
    t->tesselated = true;
    for (const auto& [x, y] : {std::pair{x0, 0.0f}, {x1, 0.0f}, {x1, height}, {x0, height}})
        t->mesh.vertices.push_back({x, y, colour[0], colour[1], colour[2], 1, {}});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        t->mesh.indices.push_back(i);
    t->mesh.flags |= MeshArrays::kDynamic;
    return t;
}

// Two overlapping red squares in a container at half alpha: blended one by one the overlap is
// redder than either square alone; as a layer the container is one picture, so it is not.
TEST(LayerBlendPicture, OverlappingChildrenOfALayerComposeOnce) {
    QUILL_REQUIRE_GL();
    set_current_material(DefaultMaterial);
    auto left = red_quad(0, 30, 20), right = red_quad(20, 50, 20);
    for (const uint8_t blend : {uint8_t{0}, uint8_t{2}}) {
        SCOPED_TRACE(blend == 2 ? "layer" : "normal");
        auto* a = new Sprite();
        a->tesselator = left.get();
        auto* b = new Sprite();
        b->tesselator = right.get();
        DisplayObjectContainer* group = holding({a, b});
        group->blend_mode = blend;
        group->color_transform.mult[3] = 0.5f;
        const test::Picture p = test::render_scene(60, 20, [&] { group->render(); });
        const test::Rgb single = p.at(10, 10), overlap = p.at(25, 10);
        EXPECT_NE(single, test::kClearRgb) << "the squares are drawn";
        EXPECT_NE(single, kRgbRed) << "at half alpha";
        EXPECT_EQ(p.at(40, 10), single);
        if (blend == 2)
            EXPECT_EQ(overlap, single);
        else
            EXPECT_GT(overlap.r, single.r);
        DisplayObject::release(group);
    }
}

// Two layer-blended siblings that overlap: the later one, green, is drawn over the earlier red
// one, in a normal pass as in a front-to-back one.
TEST(LayerBlendPicture, ALaterLayerIsDrawnInFrontOfAnEarlierOne) {
    QUILL_REQUIRE_GL();
    set_current_material(DefaultMaterial);
    auto left = red_quad(0, 30, 20), right = red_quad(20, 50, 20, {0, 1, 0});
    for (const bool front_to_back : {false, true}) {
        SCOPED_TRACE(front_to_back ? "front to back" : "normal");
        auto* a = new Sprite();
        a->tesselator = left.get();
        auto* b = new Sprite();
        b->tesselator = right.get();
        DisplayObjectContainer* first = holding({a});
        DisplayObjectContainer* second = holding({b});
        first->blend_mode = 2;
        second->blend_mode = 2;
        DisplayObjectContainer* group = holding({first, second});
        const test::Picture p = test::render_scene(60, 20, [&] {
            if (!front_to_back) {
                group->render();
                return;
            }
            // A front-to-back render layer: its packets go last first under the depth test.
            pending_gl_state.flags |= glstate::kDepthTest;
            second->render();
            first->render();
            pending_gl_state.flags = static_cast<uint8_t>(pending_gl_state.flags & ~glstate::kDepthTest);
        });
        EXPECT_EQ(p.at(10, 10), kRgbRed);
        EXPECT_EQ(p.at(25, 10), (test::Rgb{0, 255, 0})) << "the overlap shows the later layer";
        EXPECT_EQ(p.at(40, 10), (test::Rgb{0, 255, 0}));
        DisplayObject::release(group);
    }
}

} // namespace
} // namespace brennic::swf
