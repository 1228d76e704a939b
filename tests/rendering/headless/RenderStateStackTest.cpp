// The render state stack's maths and the blend stack, without a window.
#include <gtest/gtest.h>

#include "support/HeadlessRenderer.h"

namespace brennic {
namespace {

// Runs the transform, colour and cull state mostly on RenderStateStack objects local to a test,
// and the blend stack through free functions that work on global state. A push copies the top
// entry upward and a pop only lowers the index, so the tests look into the arrays to see what
// stays there. The cull rectangle is the exception: it lands on the global stack whichever object
// is asked.
Matrix4 translation(float x, float y) {
    Matrix4 m;
    m.m[12] = x;
    m.m[13] = y;
    return m;
}

Matrix4 scaling(float x, float y) {
    Matrix4 m;
    m.m[0] = x;
    m.m[5] = y;
    return m;
}

// Where a point goes under a column-major matrix.
std::pair<float, float> apply(const Matrix4& m, float x, float y) {
    // z is taken as 0 and w as 1 with no division, which is enough for the affine matrices used
    // here.
    return {m.m[0] * x + m.m[4] * y + m.m[12], m.m[1] * x + m.m[5] * y + m.m[13]};
}

TEST(RenderStateStack, StartsWithThirtyTwoZeroEntriesAndDoublesOnTheThirtyThirdPush) {
    RenderStateStack s;
    ASSERT_EQ(s.transforms.size(), 32u);
    EXPECT_EQ(s.transforms[31].m[0], 0.0f);
    EXPECT_EQ(s.color_transforms[0].mult[0], 0.0f);
    EXPECT_EQ(s.cull_rect[0], -1.0);
    EXPECT_EQ(s.cull_rect[3], 1.0);

    // Entry i holds i when it is pushed. The push at i = 31 moves the top to 32, one past the 32
    // entries, so the three arrays double to 64 together and must keep the old values.
    for (int i = 0; i < 32; ++i) {
        s.transform() = translation(static_cast<float>(i), 0);
        s.push();
    }
    EXPECT_EQ(s.top, 32);
    ASSERT_EQ(s.transforms.size(), 64u);
    ASSERT_EQ(s.color_transforms.size(), 64u);
    ASSERT_EQ(s.mirrored.size(), 64u);
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(s.transforms[static_cast<size_t>(i)].m[12], static_cast<float>(i)) << i;
    // The new top is a copy of the entry below.
    EXPECT_EQ(s.transform().m[12], 31.0f);
    EXPECT_EQ(s.transforms[40].m[0], 0.0f);
}

TEST(RenderStateStack, PopAtTheBottomIsRefusedAndPushPopKeepsEntriesAbove) {
    RenderStateStack s;
    s.transform() = translation(5, 0);
    s.push();
    s.transform() = translation(7, 0);
    s.pop();
    EXPECT_EQ(s.top, 0);
    EXPECT_EQ(s.transform().m[12], 5.0f);
    EXPECT_EQ(s.transforms[1].m[12], 7.0f);  // overwritten by the next push only
    s.pop();
    s.pop();
    EXPECT_EQ(s.top, 0);
    // The entry above still holds the 7, so this push has to overwrite it with the 5 from the
    // bottom.
    s.push();
    EXPECT_EQ(s.top, 1);
    EXPECT_EQ(s.transform().m[12], 5.0f);
}

TEST(RenderStateStack, OrthographicProjectionMapsTheVirtualScreenWithYDown) {
    RenderStateStack s;
    s.transform() = Matrix4{};
    // The arguments are left, right, bottom, top. Bottom 720 and top 0 make the y scale -2/720, so
    // y = 720 gives -2 + 1 = -1, and the negative scale sets the mirrored flag.
    s.set_ortho(0, 1280, 720, 0);
    const Matrix4& m = s.transform();
    EXPECT_FLOAT_EQ(m.m[0], 2.0f / 1280.0f);
    EXPECT_FLOAT_EQ(m.m[5], 2.0f / (0.0f - 720.0f));
    EXPECT_FLOAT_EQ(m.m[10], 0.0001f);
    EXPECT_FLOAT_EQ(m.m[12], -1.0f);
    EXPECT_FLOAT_EQ(m.m[13], 1.0f);
    EXPECT_EQ(m.m[15], 1.0f);
    EXPECT_EQ(m.m[1], 0.0f);
    EXPECT_TRUE(s.is_mirrored());
    auto [x0, y0] = apply(m, 0, 0);
    EXPECT_FLOAT_EQ(x0, -1.0f);
    EXPECT_FLOAT_EQ(y0, 1.0f);  // the top-left corner of the virtual screen is the top
    auto [x1, y1] = apply(m, 1280, 720);
    EXPECT_FLOAT_EQ(x1, 1.0f);
    EXPECT_FLOAT_EQ(y1, -1.0f);

    s.set_ortho(0, 1280, 0, 720);
    EXPECT_FALSE(s.is_mirrored());
}

TEST(RenderStateStack, MultiplyAppliesTheNewMatrixToVerticesFirst) {
    RenderStateStack s;
    s.transform() = translation(100, 0);
    // Translating first would give (1, 1) -> (101, 1) -> (202, 2) instead.
    s.multiply_transform(scaling(2, 2));
    // Scale first, then translate: (1, 1) -> (2, 2) -> (102, 2).
    auto [x, y] = apply(s.transform(), 1, 1);
    EXPECT_FLOAT_EQ(x, 102.0f);
    EXPECT_FLOAT_EQ(y, 2.0f);
    // The mirrored flag is not recomputed by a multiply.
    s.multiply_transform(scaling(-1, 1));
    EXPECT_FALSE(s.is_mirrored());
}

TEST(RenderStateStack, ColourTransformsComposeInnerFirst) {
    RenderStateStack s;
    s.color_transform() = {{0.5f, 1, 1, 1}, {0.25f, 0, 0, 0}};
    // The outer mult also scales the inner add: red is 0.5 * 0.1 + 0.25 = 0.3. Composed the other
    // way round it would be 0.5 * 0.25 + 0.1 = 0.225.
    s.concat_color_transform({{0.5f, 1, 1, 0.5f}, {0.1f, 0.2f, 0, 0}});
    const RenderColorTransform& c = s.color_transform();
    // Red: inner 0.5r + 0.1, outer 0.5(.) + 0.25 = 0.25r + 0.3.
    EXPECT_FLOAT_EQ(c.mult[0], 0.25f);
    EXPECT_FLOAT_EQ(c.add[0], 0.3f);
    EXPECT_FLOAT_EQ(c.mult[3], 0.5f);
    EXPECT_FLOAT_EQ(c.add[1], 0.2f);
}

struct CullCase {
    double in[4];
    double clamped[4];
    double ndc[4];
};

const CullCase kCullCases[] = {
    {{0.5, 0.4, 0, 1}, {0, 0, 0, 0}, {-1, -1, -1, -1}},
    {{-0.5, 2, 0.25, 0.75}, {0, 1, 0.25, 0.75}, {-1, 1, -0.5, 0.5}},
    {{0, 1, 0.9, 0.1}, {0, 0, 0, 0}, {-1, -1, -1, -1}},
    {{0.25, 0.5, -1, 3}, {0.25, 0.5, 0, 1}, {-0.5, 0, -1, 1}},
};

TEST(RenderStateStack, CullRectangleIsClampedWrittenBackAndSetOnTheGlobalState) {
    RenderStateStack other;
    for (const CullCase& c : kCullCases) {
        // set_cull_rect writes the clamped values into the caller's array, so each case passes a
        // copy.
        double rect[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
        other.set_cull_rect(rect);
        for (int i = 0; i < 4; ++i) {
            EXPECT_DOUBLE_EQ(rect[i], c.clamped[i]) << c.in[0] << " " << i;
            EXPECT_DOUBLE_EQ(render_state_stack().cull_rect[i], c.ndc[i]) << c.in[0] << " " << i;
        }
        EXPECT_EQ(other.cull_rect[0], -1.0);  // only the global instance changes
    }
}

struct BlendCodeCase {
    BlendState state;
    uint8_t src_rgb, dst_rgb, src_alpha, dst_alpha, eq_rgb, eq_alpha;
};

// Factors and equations are numbered separately: 2 is kSrcColor as a factor but kFuncAdd as an
// equation.
const BlendCodeCase kBlendCodes[] = {
    {{glenum::kSrcAlpha, glenum::kOneMinusSrcAlpha, glenum::kOne, glenum::kZero, glenum::kFuncAdd, glenum::kFuncAdd},
     4, 5, 1, 0, 2, 2},
    {{glenum::kSrcColor, glenum::kSrcAlphaSaturate, glenum::kDstColor, glenum::kOneMinusDstAlpha, glenum::kMin,
      glenum::kMax},
     2, 10, 8, 7, 3, 4},
    {{glenum::kOne, glenum::kOne, glenum::kOne, glenum::kOne, glenum::kFuncSubtract, glenum::kFuncReverseSubtract},
     1, 1, 1, 1, 6, 7},
};

TEST(BlendStack, StatesReachThePendingStateAsCompactCodes) {
    test::HeadlessRenderer renderer;
    for (const BlendCodeCase& c : kBlendCodes) {
        set_blend_state(c.state);
        const GLState& p = pending_gl_state;
        EXPECT_EQ(p.blend_src_rgb, c.src_rgb);
        EXPECT_EQ(p.blend_dst_rgb, c.dst_rgb);
        EXPECT_EQ(p.blend_src_alpha, c.src_alpha);
        EXPECT_EQ(p.blend_dst_alpha, c.dst_alpha);
        EXPECT_EQ(p.blend_equation_rgb, c.eq_rgb);
        EXPECT_EQ(p.blend_equation_alpha, c.eq_alpha);
        // And back to the GL values when applied.
        EXPECT_EQ(glstate::blend_factor(p.blend_dst_rgb), static_cast<uint32_t>(c.state.dst_rgb));
        EXPECT_EQ(glstate::blend_equation(p.blend_equation_alpha), static_cast<uint32_t>(c.state.equation_alpha));
    }
}

TEST(BlendStack, PushesBeyondThirtyTwoAndPopsAtTheBottomAreRefused) {
    test::HeadlessRenderer renderer;
    const BlendState additive{glenum::kOne, glenum::kOne, glenum::kOne, glenum::kOne, glenum::kFuncAdd,
                              glenum::kFuncAdd};
    const BlendState last{glenum::kZero, glenum::kSrcColor, glenum::kZero, glenum::kOne, glenum::kFuncAdd,
                          glenum::kFuncAdd};
    // Entry 0 is the frame's default, so these 30 pushes and the one after fill entries 1 to 31,
    // which makes 32 in all.
    for (int i = 0; i < 30; ++i)
        push_blend_state(additive);
    push_blend_state(last);
    EXPECT_EQ(blend_stack_top(), 31);
    push_blend_state(additive);  // a 33rd entry: refused
    EXPECT_EQ(blend_stack_top(), 31);
    EXPECT_EQ(blend_state_top(), last);
    // Code 2 is the kSrcColor of last; a 1 would mean that the refused push had still reached the
    // pending state.
    EXPECT_EQ(pending_gl_state.blend_dst_rgb, 2);

    for (int i = 0; i < 31; ++i)
        pop_blend_state();
    EXPECT_EQ(blend_stack_top(), 0);
    EXPECT_EQ(pending_gl_state.blend_src_rgb, 4);  // the frame's default again
    pop_blend_state();
    EXPECT_EQ(blend_stack_top(), 0);
    // Landing on entry 1 shows that the pop refused at the bottom did not take the index below 0.
    push_blend_state(additive);
    EXPECT_EQ(blend_stack_top(), 1);
}

}  // namespace
}  // namespace brennic
