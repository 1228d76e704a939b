// Reference scenes drawn through the draw list on a real context. CTest runs this program once
// per submission path (extensions removed with MESA_EXTENSION_OVERRIDE); every path must give the
// same pictures.
#include <gtest/gtest.h>

#include "support/GlTestContext.h"

namespace brennic {
namespace {

using namespace test;

// The path follows from the extensions MESA_EXTENSION_OVERRIDE removed (llvmpipe has them all).
TEST(DrawPath, IsTheOneTheRemovedExtensionsLeave) {
    QUILL_REQUIRE_GL();
    const char* removed_text = std::getenv("MESA_EXTENSION_OVERRIDE");
    const std::string removed = removed_text ? removed_text : "";
    std::string expected = "Cp";
    if (removed.find("-GL_ARB_base_instance") != std::string::npos)
        expected = "A";
    else if (removed.find("-GL_ARB_multi_draw_indirect") != std::string::npos)
        expected = "B";
    else if (removed.find("-GL_ARB_buffer_storage") != std::string::npos)
        expected = "C";
    EXPECT_EQ(path_suffix(), expected) << "MESA_EXTENSION_OVERRIDE=" << removed;
    EXPECT_EQ(draw_path_features().base_instance, draw_list().features().base_instance);
    EXPECT_EQ(draw_path_features().persistent_buffers, draw_list().features().persistent_buffers);
}

// Pooled and dynamic meshes, transforms with rotation and scale, colour transforms, alpha and
// additive blending, many draws of one mesh in a row (instances), a reversed draw and lines.
void sprites_scene() {
    static VertexBuffer square, fan, star, outline;
    if (square.vertices.empty()) {
        add_quad(square, -8, -8, 8, 8, 1, 1, 1, 1);
        const uint32_t base = fan.vertices.size();
        add_vertex(fan, 0, -12, 1, 0.2f, 0.2f, 1);
        add_vertex(fan, 12, 10, 0.2f, 1, 0.2f, 1);
        add_vertex(fan, -12, 10, 0.2f, 0.2f, 1, 1);
        for (uint32_t i : {0u, 1u, 2u})
            fan.indices.push_back(base + i);
        fan.flags |= VertexBuffer::kDirty;
        star.flags |= VertexBuffer::kDynamic;
        add_polygon(star, 0, 0, 14, 5, 1, 0.85f, 0.2f, 1);
        outline.flags |= VertexBuffer::kDynamic;
        for (auto [x, y] : {std::pair{-10.f, -6.f}, {10.f, -6.f}, {10.f, 6.f}, {-10.f, 6.f}})
            add_vertex(outline, x, y, 1, 1, 1, 1);
        for (uint32_t i : {0u, 1u, 1u, 2u, 2u, 3u, 3u, 0u})
            outline.indices.push_back(i);
    }
    // A row of one mesh under eight colour transforms: instances of one command.
    for (int i = 0; i < 8; ++i) {
        const float t = static_cast<float>(i) / 7.0f;
        draw_at(square, placed(12.0f + i * 14.0f, 12, 0.75f), {{t, 0.5f, 1 - t, 1}, {0, 0, 0, 0}});
    }
    draw_at(fan, placed(24, 44, 1.2f, 20));
    draw_at(star, placed(60, 44, 1.0f, -10));
    // Half-transparent squares over each other.
    draw_at(square, placed(92, 40, 1.5f, 45), {{1, 0.2f, 0.2f, 1}, {0, 0, 0, 0}});
    draw_at(square, placed(102, 48, 1.5f), {{0.2f, 0.4f, 1, 0.5f}, {0, 0, 0, 0}});
    // Additive blending, then the default again.
    push_blend_state({GL_ONE, GL_ONE, GL_ONE, GL_ONE, GL_FUNC_ADD, GL_FUNC_ADD});
    draw_at(square, placed(20, 78, 1.2f), {{0.6f, 0, 0, 1}, {0, 0, 0, 0}});
    draw_at(square, placed(28, 82, 1.2f), {{0, 0.6f, 0, 1}, {0, 0, 0, 0}});
    pop_blend_state();
    // A colour offset, a mirrored transform and a reversed draw.
    RenderStateStack& state = render_state_stack();
    state.push();
    state.multiply_transform(placed(58, 80));
    Matrix4 mirror;
    mirror.m[0] = -1;
    state.multiply_transform(mirror);
    state.concat_color_transform({{0.5f, 0.5f, 0.5f, 1}, {0.4f, 0, 0.3f, 0}});
    fan.draw_reversed();
    state.pop();
    // Lines.
    RenderStateStack& s = render_state_stack();
    s.push();
    s.multiply_transform(placed(96, 78, 1.5f));
    outline.draw(-1, GL_LINES);
    s.pop();
}

TEST(Scene, SpritesMatchTheReference) {
    QUILL_REQUIRE_GL();
    const Picture picture = render_scene(128, 96, sprites_scene);
    expect_matches_reference(picture, "sprites");
    EXPECT_EQ(picture.at(2, 2), kClearRgb);
    EXPECT_EQ(picture.at(127, 95), kClearRgb);
    // The first square of the row has multipliers (0, 0.5, 1): white becomes (0, 128, 255).
    EXPECT_TRUE(near(picture.at(12, 12), {0, 128, 255})) << picture.at(12, 12);
}

// Two nested masks, then a second top-level mask beside the first: content shows only inside
// every open mask, and a later mask is not clipped by the marks an earlier one left.
void masks_scene() {
    static VertexBuffer big, outer_shape, inner_shape, second_shape;
    if (big.vertices.empty()) {
        add_quad(big, 0, 0, 96, 64, 1, 1, 1, 1);
        add_quad(outer_shape, 8, 8, 48, 56, 1, 1, 1, 1);
        add_polygon(inner_shape, 28, 32, 12, 8, 1, 1, 1, 1);
        add_quad(second_shape, 56, 16, 88, 48, 1, 1, 1, 1);
    }
    const RenderColorTransform red{{0.9f, 0.1f, 0.1f, 1}, {0, 0, 0, 0}};
    const RenderColorTransform green{{0.1f, 0.8f, 0.2f, 1}, {0, 0, 0, 0}};
    const RenderColorTransform yellow{{0.9f, 0.8f, 0.1f, 1}, {0, 0, 0, 0}};
    const RenderColorTransform blue{{0.2f, 0.3f, 0.9f, 1}, {0, 0, 0, 0}};
    StencilStack::PushMask(false);
    StencilStack::BeginStencilRender();
    outer_shape.draw();
    StencilStack::EndStencilRender();
    draw_at(big, Matrix4{}, red);
    {
        StencilStack::PushMask(false);
        StencilStack::BeginStencilRender();
        inner_shape.draw();
        StencilStack::EndStencilRender();
        draw_at(big, Matrix4{}, green);
        StencilStack::BeginStencilUndo();
        inner_shape.draw();
        StencilStack::EndStencilUndo();
        StencilStack::PopMask(false);
    }
    // Back in the outer mask only: a stripe across it and beyond.
    draw_at(big, placed(0, 44), yellow);
    StencilStack::BeginStencilUndo();
    outer_shape.draw();
    StencilStack::EndStencilUndo();
    StencilStack::PopMask(false);

    StencilStack::PushMask(false);
    StencilStack::BeginStencilRender();
    second_shape.draw();
    StencilStack::EndStencilRender();
    draw_at(big, Matrix4{}, blue);
    StencilStack::BeginStencilUndo();
    second_shape.draw();
    StencilStack::EndStencilUndo();
    StencilStack::PopMask(false);
}

struct MaskCase {
    int mode;
    uint8_t limit;
};

TEST(Scene, NestedMasksClipAlikeInEveryStencilMode) {
    QUILL_REQUIRE_GL();
    for (const MaskCase& c : {MaskCase{0, 0}, MaskCase{1, 0}, MaskCase{2, 0}, MaskCase{2, 4}}) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " limit " + std::to_string(c.limit));
        stencil_mode = c.mode;
        stencil_mode_limit = c.limit;
        mask_depth = -1;
        mask_counter = 0;
        const Picture picture = render_scene(96, 64, masks_scene);
        expect_matches_reference(picture, "masks");
        // Outside every mask the clear colour stays; inside the outer only red; inside both green;
        // the stripe is yellow inside the outer mask and absent outside it; the second mask blue.
        EXPECT_EQ(picture.at(4, 4), kClearRgb);
        EXPECT_EQ(picture.at(52, 50), kClearRgb);
        EXPECT_TRUE(near(picture.at(12, 12), {230, 26, 26})) << picture.at(12, 12);
        EXPECT_TRUE(near(picture.at(28, 32), {26, 204, 51})) << picture.at(28, 32);
        EXPECT_TRUE(near(picture.at(12, 50), {230, 204, 26})) << picture.at(12, 50);
        EXPECT_EQ(picture.at(4, 50), kClearRgb);
        EXPECT_TRUE(near(picture.at(70, 30), {51, 77, 230})) << picture.at(70, 30);
        EXPECT_EQ(picture.at(92, 30), kClearRgb);
        EXPECT_EQ(mask_depth, -1);
        EXPECT_TRUE(draw_list().recording_enabled);
    }
    stencil_mode = 0;
    stencil_mode_limit = 0;
}

// The scene drawn into a target of the given samples, made with depth and stencil or with them
// on demand; the picture is read after a resolve.
Picture render_into(RenderTarget& target, int width, int height, int samples, bool on_demand,
                    const std::function<void()>& scene) {
    target.create(width, height, samples, kRenderTargetRenderbuffer, false, !on_demand);
    target.depth_stencil_on_demand = on_demand;
    draw_scene_into(target, width, height, scene);
    if (target.samples == 0)
        return read_framebuffer(target.framebuffer.get(), width, height);
    const double whole[4] = {0, 1, 0, 1};
    target.resolve(whole);
    return read_framebuffer(target.resolve_framebuffer.get(), width, height);
}

// The masks, then a draw that tests depth (a reversed canvas does) in a corner of no mask.
void masks_then_depth_scene() {
    masks_scene();
    static VertexBuffer corner;
    if (corner.vertices.empty())
        add_quad(corner, 90, 0, 96, 6, 1, 1, 1, 1);
    pending_gl_state.flags |= glstate::kDepthTest;
    draw_at(corner, Matrix4{}, {{0.5f, 0.5f, 0.5f, 1}, {0, 0, 0, 0}});
    pending_gl_state.flags = static_cast<uint8_t>(pending_gl_state.flags & ~glstate::kDepthTest);
}

// The sizes GL gives the target's depth and stencil attachment: (0, 0) when there is none.
std::pair<GLint, GLint> depth_and_stencil_bits(const RenderTarget& target) {
    if (!target.depth_stencil_renderbuffer)
        return {0, 0};
    GLint depth = -1, stencil = -1;
    glBindRenderbuffer(GL_RENDERBUFFER, target.depth_stencil_renderbuffer.get());
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_DEPTH_SIZE, &depth);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_STENCIL_SIZE, &stencil);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return {depth, stencil};
}

// Draws handed to the driver in batches of at most one quad's indices (the fence waits between
// them, masks and blend changes among them) make the same pictures, byte for byte, as the scene
// sent in one batch, single-sampled and at the window's four samples.
TEST(Scene, DrawsSentInSmallBatchesMakeTheSamePictures) {
    QUILL_REQUIRE_GL();
    stencil_mode = 0;
    stencil_mode_limit = 0;
    DrawCommandList& list = draw_list();
    const int64_t limit_before = list.batch_index_limit;
    for (int samples : {0, 4}) {
        struct Case {
            const char* name;
            void (*scene)();
        };
        for (const auto& [name, scene] : {Case{"sprites", sprites_scene}, Case{"masks", masks_scene}}) {
            SCOPED_TRACE(std::string(name) + ", samples " + std::to_string(samples));
            list.batch_index_limit = 0;
            mask_depth = -1;
            mask_counter = 0;
            RenderTarget whole_target;
            const Picture whole = render_into(whole_target, 96, 64, samples, false, scene);
            list.batch_index_limit = 6;
            const int64_t ended_before = list.batches_ended;
            mask_depth = -1;
            mask_counter = 0;
            RenderTarget batched_target;
            const Picture batched = render_into(batched_target, 96, 64, samples, false, scene);
            EXPECT_GE(list.batches_ended - ended_before, 4);
            EXPECT_TRUE(batched.rgb == whole.rgb) << "the batched draws made another picture";
        }
    }
    list.batch_index_limit = limit_before;
}

// A target that gets depth and stencil on demand (the window's) stays without them for a scene
// that tests neither, gets a stencil buffer alone at a scene's first mask, and the whole
// depth-stencil at its first depth test; each draws exactly what a target made with depth and
// stencil draws, single-sampled and multisampled.
TEST(Scene, DepthAndStencilOnDemandComeWithTheFirstMaskOrDepthTest) {
    QUILL_REQUIRE_GL();
    stencil_mode = 0;
    stencil_mode_limit = 0;
    enum class Made { None, Stencil, DepthStencil };
    struct Case {
        const char* name;
        void (*scene)();
        Made made;
    };
    for (int samples : {0, 4}) {
        for (const Case& c : {Case{"sprites", sprites_scene, Made::None}, Case{"masks", masks_scene, Made::Stencil},
                              Case{"masks then depth", masks_then_depth_scene, Made::DepthStencil}}) {
            SCOPED_TRACE(std::string(c.name) + ", samples " + std::to_string(samples));
            mask_depth = -1;
            mask_counter = 0;
            RenderTarget full;
            const Picture expected = render_into(full, 96, 64, samples, false, c.scene);
            mask_depth = -1;
            mask_counter = 0;
            RenderTarget lazy;
            const Picture picture = render_into(lazy, 96, 64, samples, true, c.scene);
            EXPECT_EQ(static_cast<bool>(lazy.depth_stencil_renderbuffer), c.made != Made::None);
            EXPECT_EQ(lazy.stencil_only, c.made == Made::Stencil);
            EXPECT_EQ(lazy.depth_stencil, c.made == Made::DepthStencil);
            EXPECT_EQ(lazy.depth_stencil_on_demand, c.made != Made::DepthStencil);
            const auto [depth_bits, stencil_bits] = depth_and_stencil_bits(lazy);
            EXPECT_EQ(depth_bits > 0, c.made == Made::DepthStencil) << depth_bits;
            EXPECT_EQ(stencil_bits, c.made == Made::None ? 0 : 8);
            EXPECT_TRUE(picture.rgb == expected.rgb) << "the on-demand target drew another picture";
            glBindFramebuffer(GL_FRAMEBUFFER, lazy.framebuffer.get());
            EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
    }
}

// A borrower of a lender that makes its buffers on demand (a texture camera drawing in the
// window's buffers) makes the lender's stencil at its first mask and the lender's depth-stencil at
// its first depth test, taking each in; it draws what a target made with both draws.
TEST(Scene, ABorrowerMakesItsLendersStencilOrDepthStencilOnDemand) {
    QUILL_REQUIRE_GL();
    stencil_mode = 0;
    stencil_mode_limit = 0;
    struct Case {
        const char* name;
        void (*scene)();
        bool stencil;
        bool depth;
    };
    const auto lent_picture = [](RenderTarget& lender, void (*scene)()) {
        RenderTarget borrower;
        borrower.borrow_buffers_of(lender);
        mask_depth = -1;
        mask_counter = 0;
        draw_scene_into(borrower, 96, 64, scene);
        glBindFramebuffer(GL_FRAMEBUFFER, borrower.framebuffer.get());
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        EXPECT_TRUE(borrower.borrows_from(lender)) << "the borrower lost track of the lender's buffers";
        // The borrower drew into the lender's colour buffer, which the lender's own resolve reads.
        const double whole[4] = {0, 1, 0, 1};
        lender.needs_resolve = true;
        lender.resolve(whole);
        return read_framebuffer(lender.resolve_framebuffer.get(), 96, 64);
    };
    for (const Case& c : {Case{"sprites", sprites_scene, false, false}, Case{"masks", masks_scene, true, false},
                          Case{"masks then depth", masks_then_depth_scene, true, true}}) {
        SCOPED_TRACE(c.name);
        mask_depth = -1;
        mask_counter = 0;
        RenderTarget whole;
        const Picture expected = render_into(whole, 96, 64, 4, false, c.scene);
        EXPECT_NE(expected.at(12, 12), kClearRgb) << "nothing drawn";
        RenderTarget lazy;
        lazy.create(96, 64, 4, kRenderTargetRenderbuffer, false, false);
        lazy.depth_stencil_on_demand = true;
        const Picture picture = lent_picture(lazy, c.scene);
        EXPECT_EQ(static_cast<bool>(lazy.depth_stencil_renderbuffer), c.stencil);
        EXPECT_EQ(lazy.stencil_only, c.stencil && !c.depth);
        EXPECT_EQ(lazy.depth_stencil, c.depth);
        EXPECT_EQ(depth_and_stencil_bits(lazy).first > 0, c.depth);
        EXPECT_TRUE(picture.rgb == expected.rgb) << "the borrower of the on-demand lender drew another picture";
    }
}

// Asked for at a later frame (the first game frame after the loading screen, or the first depth
// test after the title's masks), depth and stencil join the same colour buffer, cleared, in place
// of a stencil buffer the masks left marked: a depth-tested draw behind nothing still shows.
TEST(Scene, DepthAndStencilAddedLaterKeepTheColourBufferAndStartCleared) {
    QUILL_REQUIRE_GL();
    for (const bool after_masks : {false, true}) {
        SCOPED_TRACE(after_masks ? "after a stencil buffer alone" : "after none");
        RenderTarget target;
        target.create(32, 16, 4, kRenderTargetRenderbuffer, false, false);
        target.depth_stencil_on_demand = true;
        const uint32_t colour = target.colour_renderbuffer.get();
        if (after_masks) {
            target.ensure_stencil();
            ASSERT_TRUE(target.stencil_only);
            EXPECT_EQ(depth_and_stencil_bits(target), std::make_pair(GLint{0}, GLint{8}));
            glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer.get());
            EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
            glClearStencil(5);
            glClear(GL_STENCIL_BUFFER_BIT);
            glClearStencil(0);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
        // Whatever GL state a frame left: the new buffer is cleared in full.
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 1, 1);
        glStencilMask(0);
        glDepthMask(GL_FALSE);
        target.ensure_depth_stencil();
        EXPECT_EQ(target.colour_renderbuffer.get(), colour);
        ASSERT_TRUE(target.depth_stencil_renderbuffer);
        EXPECT_TRUE(target.depth_stencil);
        EXPECT_FALSE(target.stencil_only);
        EXPECT_GT(depth_and_stencil_bits(target).first, 0);
        GLint stencil_writes = -1;
        GLboolean depth_writes = GL_TRUE;
        glGetIntegerv(GL_STENCIL_WRITEMASK, &stencil_writes);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depth_writes);
        EXPECT_EQ(stencil_writes, 0) << "the write masks are kept";
        EXPECT_EQ(depth_writes, GL_FALSE);
        EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
        glDisable(GL_SCISSOR_TEST);
        glStencilMask(0xFF);
        glDepthMask(GL_TRUE);
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer.get());
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        // Read back through a single-sample copy of depth and stencil.
        RenderTarget copy;
        copy.create(32, 16, 0, kRenderTargetRenderbuffer, false, true);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer.get());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copy.framebuffer.get());
        glBlitFramebuffer(0, 0, 32, 16, 0, 0, 32, 16, GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, copy.framebuffer.get());
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{20, 10}, std::pair{31, 15}}) {
            float depth = 0;
            GLubyte stencil = 7;
            glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
            glReadPixels(x, y, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &stencil);
            EXPECT_EQ(depth, 1.0f) << x << "," << y;
            EXPECT_EQ(stencil, 0) << x << "," << y;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
}

// Three levels deep, in the modes that allow it: only the innermost intersection shows.
TEST(Scene, ThreeNestedMasksInTheModesThatAllowThem) {
    QUILL_REQUIRE_GL();
    static VertexBuffer big, a, b, c;
    if (big.vertices.empty()) {
        add_quad(big, 0, 0, 64, 64, 1, 1, 1, 1);
        add_quad(a, 0, 0, 40, 64, 1, 1, 1, 1);
        add_quad(b, 0, 24, 64, 64, 1, 1, 1, 1);
        add_quad(c, 20, 0, 64, 44, 1, 1, 1, 1);
    }
    for (const MaskCase& mode : {MaskCase{0, 0}, MaskCase{1, 0}, MaskCase{2, 4}}) {
        SCOPED_TRACE("mode " + std::to_string(mode.mode));
        stencil_mode = mode.mode;
        stencil_mode_limit = mode.limit;
        mask_counter = 0;
        const Picture p = render_scene(64, 64, [&] {
            for (VertexBuffer* shape : {&a, &b, &c}) {
                StencilStack::PushMask(false);
                StencilStack::BeginStencilRender();
                shape->draw();
                StencilStack::EndStencilRender();
            }
            draw_at(big, Matrix4{}, {{1, 1, 1, 1}, {0, 0, 0, 0}});
            for (VertexBuffer* shape : {&c, &b, &a}) {
                StencilStack::BeginStencilUndo();
                shape->draw();
                StencilStack::EndStencilUndo();
                StencilStack::PopMask(false);
            }
        });
        const Rgb white{255, 255, 255};
        EXPECT_EQ(p.at(30, 34), white);     // inside a, b and c
        EXPECT_EQ(p.at(10, 34), kClearRgb);  // a and b only
        EXPECT_EQ(p.at(30, 10), kClearRgb);  // a and c only
        EXPECT_EQ(p.at(50, 34), kClearRgb);  // b and c only
    }
    stencil_mode = 0;
    stencil_mode_limit = 0;
}

// The fill shaders: a ramp from a gradient atlas (linear and radial), and a bitmap from a layered
// atlas through its slot table (repeating, clipped, smoothed and not).
TEST(Scene, GradientAndBitmapFillsMatchTheReference) {
    QUILL_REQUIRE_GL();
    GlTestContext& context = GlTestContext::get();
    static Material gradient(context.shader("default_gradient.shader"));
    static Material full(context.shader("default_full.shader"));
    static Texture2D ramp;
    static Texture2DArray atlas;
    static BufferTexture info;
    static VertexBuffer linear, radial, repeating, clipped;
    if (!ramp.created) {
        // Row 0 white, row 1 red to blue, row 2 transparent to green; two texel rows each.
        std::vector<uint8_t> pixels(256 * 6 * 4);
        for (int x = 0; x < 256; ++x)
            for (int row = 0; row < 6; ++row) {
                uint8_t* p = &pixels[(static_cast<size_t>(row) * 256 + static_cast<size_t>(x)) * 4];
                const uint8_t t = static_cast<uint8_t>(x);
                const std::array<uint8_t, 4> c = row < 2   ? std::array<uint8_t, 4>{255, 255, 255, 255}
                                                 : row < 4 ? std::array<uint8_t, 4>{static_cast<uint8_t>(255 - t), 0, t, 255}
                                                           : std::array<uint8_t, 4>{0, 255, 0, t};
                std::copy(c.begin(), c.end(), p);
            }
        ramp.upload(256, 6, pixels.data(), 1);
        // A 4x4 checker of red and white in the corner of a 16x16 layer.
        atlas.create(16, 16, 1, 0, false);
        std::vector<uint8_t> checker(16 * 16 * 4, 0);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                uint8_t* p = &checker[(static_cast<size_t>(y) * 16 + static_cast<size_t>(x)) * 4];
                const bool odd = (x + y) % 2 != 0;
                p[0] = 255;
                p[1] = odd ? 255 : 0;
                p[2] = odd ? 255 : 0;
                p[3] = 255;
            }
        atlas.upload_region(16, 16, checker.data(), 0, 0, 0, 0, false);
        atlas.set_filter(false);
        info.create();
        const float slot[5] = {0, 0, 4.0f / 16, 4.0f / 16, 0};
        glBindBuffer(GL_TEXTURE_BUFFER, info.buffer.get());
        glBufferData(GL_TEXTURE_BUFFER, sizeof slot, slot, GL_STATIC_DRAW);
        gradient.set_texture("gradient_atlas", &ramp, 0);
        gradient.standard = true;
        full.set_texture("gradient_atlas", &ramp, 0);
        full.set_texture("bitmap_atlas", &atlas, 1);
        full.set_texture("bitmap_atlas_info", &info, 2);
        full.set_float("mip_max", 0);
        full.standard = true;

        auto fill_quad = [](VertexBuffer& m, float u0, float u1, float param, float kind) {
            add_vertex(m, 0, 0, 1, 1, 1, 1, {u0, u0, param, kind});
            add_vertex(m, 40, 0, 1, 1, 1, 1, {u1, u0, param, kind});
            add_vertex(m, 40, 40, 1, 1, 1, 1, {u1, u1, param, kind});
            add_vertex(m, 0, 40, 1, 1, 1, 1, {u0, u1, param, kind});
            for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
                m.indices.push_back(i);
            m.flags |= VertexBuffer::kDirty;
        };
        fill_quad(linear, -1, 1, 1, 0);
        fill_quad(radial, -1, 1, -2, 0);
        fill_quad(repeating, 0, 2, 0, 2);
        fill_quad(clipped, -0.5f, 1.5f, 0, -1);
    }
    DefaultGradientMaterial = &gradient;
    DefaultFullMaterial = &full;
    const Picture p = render_scene(96, 96, [&] {
        set_current_material(&gradient);
        draw_at(linear, placed(4, 4));
        draw_at(radial, placed(52, 4));
        set_current_material(&full);
        draw_at(repeating, placed(4, 52));
        draw_at(clipped, placed(52, 52));
        set_current_material(DefaultMaterial);
    });
    expect_matches_reference(p, "fills");
    // Linear: red on the left, blue on the right.
    EXPECT_TRUE(near(p.at(5, 20), {245, 0, 10}, 8)) << p.at(5, 20);
    EXPECT_TRUE(near(p.at(42, 20), {10, 0, 245}, 8)) << p.at(42, 20);
    // Radial: transparent at the centre (the clear colour shows), green at the edge.
    EXPECT_TRUE(near(p.at(72, 24), kClearRgb, 12)) << p.at(72, 24);
    // Near the left edge t is 0.925: green at that alpha over the clear colour.
    EXPECT_TRUE(near(p.at(53, 24), {2, 238, 4}, 10)) << p.at(53, 24);
    // Not smoothed, repeating twice, 5 pixels a texel: texel (0,0) red, (1,0) white; the pattern
    // starts again at 20 pixels.
    EXPECT_EQ(p.at(5, 53), (Rgb{255, 0, 0}));
    EXPECT_EQ(p.at(10, 53), (Rgb{255, 255, 255}));
    EXPECT_EQ(p.at(25, 53), (Rgb{255, 0, 0}));
}

}  // namespace
}  // namespace brennic
