// Render targets on a real context: what each mode attaches, sample clamping, resolving, the
// chain of bound targets, how a picture is presented, and supersampled output through the
// presentation shaders.
#include <gtest/gtest.h>

#include "support/GlTestContext.h"

namespace brennic {
namespace {

using namespace test;

// Asks the driver, not the RenderTarget's own fields, what hangs on colour attachment 0.
// Attachments are recorded in the draw list, so callers flush it first or they would read the
// state from before. The framebuffer stays bound to GL_FRAMEBUFFER afterwards, for reading and
// drawing alike.
GLint attachment(GLuint framebuffer, GLenum what) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GLint value = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, what, &value);
    return value;
}

TEST(RenderTarget, SamplesAreClampedToWhatTheDriverAllows) {
    QUILL_REQUIRE_GL();
    RenderTarget target;
    // The equality below holds only where the driver's maximum is at most 64, since a higher one
    // would leave the request unclamped.
    target.create(32, 16, 64, kRenderTargetRenderbuffer, false, true);
    GLint max_samples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
    EXPECT_EQ(target.samples, max_samples);
    EXPECT_EQ(target.colour_format, static_cast<uint32_t>(GL_RGBA8));
    // The same target is made again without depth and stencil, so the renderbuffer the first
    // create asked for must be gone, not merely left unused.
    target.create(32, 16, 0, kRenderTargetRenderbuffer, true, false);
    EXPECT_EQ(target.colour_format, static_cast<uint32_t>(GL_RGBA16F));
    EXPECT_FALSE(target.depth_stencil_renderbuffer);
}

TEST(RenderTarget, AnOwnTextureIsDrawnIntoDirectlyOrReceivesTheResolvedPicture) {
    QUILL_REQUIRE_GL();
    RenderTarget single;
    single.create(32, 16, 0, kRenderTargetOwnTexture, false, true);
    ASSERT_NE(single.texture, nullptr);
    EXPECT_FALSE(single.colour_renderbuffer);
    draw_list().flush();  // the attachment is recorded
    EXPECT_EQ(attachment(single.framebuffer.get(), GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE), GL_TEXTURE);
    EXPECT_EQ(attachment(single.framebuffer.get(), GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME),
              static_cast<GLint>(single.texture->name()));

    RenderTarget multi;
    multi.create(32, 16, 4, kRenderTargetOwnTexture, false, true);
    // If the sample count were clamped to 0, the target would take the single-sampled form and the
    // multisampled checks below would mean nothing, so the test stops here.
    ASSERT_GT(multi.samples, 0);
    EXPECT_TRUE(multi.colour_renderbuffer);
    draw_list().flush();
    EXPECT_EQ(attachment(multi.framebuffer.get(), GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE), GL_RENDERBUFFER);
    ASSERT_TRUE(multi.resolve_framebuffer);
    // With samples the texture hangs on the resolve framebuffer, while drawing goes to the
    // multisampled renderbuffer. The texture is itself the place resolved into, which is why no
    // resolve renderbuffer exists.
    EXPECT_EQ(attachment(multi.resolve_framebuffer.get(), GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME),
              static_cast<GLint>(multi.texture->name()));
    EXPECT_FALSE(multi.resolve_renderbuffer);
}

TEST(RenderTarget, ResolveCopiesOnlyItsAreaAndOnlyOnceAfterABind) {
    QUILL_REQUIRE_GL();
    RenderTarget target;
    target.create(100, 50, 4, kRenderTargetRenderbuffer, false, false);
    // Made ahead of the resolve so that it can be filled with black first. Pixels outside the
    // resolved area then have a known colour to be compared with.
    target.ensure_resolve_framebuffer();
    const float red[4] = {1, 0, 0, 1};
    glBindFramebuffer(GL_FRAMEBUFFER, target.resolve_framebuffer.get());
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    begin_render_frame(DefaultMaterial);
    target.bind(false);
    // The clear runs at the flush, between the recorded bind and unbind. It takes red by
    // reference, which is valid because the flush comes before this scope ends.
    draw_list().add_callback([&] {
        glClearBufferfv(GL_COLOR, 0, red);
    });
    target.unbind(false);
    draw_list().flush();
    EXPECT_TRUE(target.needs_resolve);
    // Fractions of the target, as left, right and then the vertical pair. Of 100 columns, 0.25 to
    // 0.5 gives 25 up to but not including 50, so columns 24 and 50 stay black while 25 and 49
    // turn red.
    const double area[4] = {0.25, 0.5, 0, 1};
    target.resolve(area);
    EXPECT_FALSE(target.needs_resolve);
    Picture p = read_framebuffer(target.resolve_framebuffer.get(), 100, 50);
    EXPECT_EQ(p.at(24, 10), (Rgb{0, 0, 0}));
    EXPECT_EQ(p.at(25, 10), (Rgb{255, 0, 0}));
    EXPECT_EQ(p.at(49, 40), (Rgb{255, 0, 0}));
    EXPECT_EQ(p.at(50, 40), (Rgb{0, 0, 0}));
    // Not bound since: nothing more is copied.
    const double whole[4] = {0, 1, 0, 1};
    // A second copy, of the whole area this time, would turn pixel (10, 10) red; it stays black
    // because needs_resolve is already false.
    target.resolve(whole);
    p = read_framebuffer(target.resolve_framebuffer.get(), 100, 50);
    EXPECT_EQ(p.at(10, 10), (Rgb{0, 0, 0}));
}

TEST(RenderTarget, UnbindingReturnsToThePreviousTargetWithoutClearingIt) {
    QUILL_REQUIRE_GL();
    RenderTarget a, b;
    a.create(40, 30, 0, kRenderTargetRenderbuffer, false, false);
    b.create(20, 10, 0, kRenderTargetRenderbuffer, false, false);
    const float blue[4] = {0, 0, 1, 1};
    begin_render_frame(DefaultMaterial);
    a.bind(true);
    draw_list().add_callback([&] { glClearBufferfv(GL_COLOR, 0, blue); });
    b.bind(true);
    // The current target and the render size change as soon as bind or unbind is called, before
    // any flush. What the framebuffers hold, and which one GL has bound, is checked only after the
    // flush.
    EXPECT_EQ(current_render_target, &b);
    EXPECT_EQ(render_width, 20);
    b.unbind(false);
    EXPECT_EQ(current_render_target, &a);
    EXPECT_EQ(render_width, 40);
    EXPECT_EQ(render_height, 30);
    a.unbind(false);
    EXPECT_EQ(current_render_target, nullptr);
    draw_list().flush();
    // a was bound again after b without a clear: its blue stays.
    EXPECT_EQ(read_framebuffer(a.framebuffer.get(), 40, 30).at(5, 5), (Rgb{0, 0, 255}));
    // Starts at -1 so that a query that writes nothing cannot pass for framebuffer 0.
    GLint bound = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
}

// The target is always 64 x 32 in these cases, so w and h decide whether the picture keeps its
// size or is scaled.
struct PresentCase {
    int window_samples, samples, w, h;
    RenderTarget::PresentWay way;
};

TEST(RenderTarget, PresentChoosesDirectResolvedOrScaled) {
    QUILL_REQUIRE_GL();
    // At equal size the picture goes out directly if the window has no samples or as many as the
    // target; 4 samples into 2 must be resolved first. At half size a multisampled target is
    // resolved before scaling. A single-sampled one going to a multisampled window needs an
    // intermediate, as GL does not scale while blitting into a multisampled framebuffer.
    const PresentCase cases[] = {
        {0, 0, 64, 32, RenderTarget::PresentWay::Direct},   {0, 4, 64, 32, RenderTarget::PresentWay::Direct},
        {2, 4, 64, 32, RenderTarget::PresentWay::Resolved}, {4, 4, 64, 32, RenderTarget::PresentWay::Direct},
        {0, 0, 32, 16, RenderTarget::PresentWay::Direct},   {0, 4, 32, 16, RenderTarget::PresentWay::Resolved},
        {4, 0, 32, 16, RenderTarget::PresentWay::Scaled},
    };
    const int32_t saved = window_samples;
    RenderTarget target;
    for (const PresentCase& c : cases) {
        // The target is never created: the choice is made from these fields and window_samples
        // alone.
        target.width = 64;
        target.height = 32;
        target.samples = c.samples;
        window_samples = c.window_samples;
        EXPECT_EQ(target.present_way(c.w, c.h), c.way) << c.window_samples << " " << c.samples << " " << c.w;
    }
    window_samples = saved;
}

TEST(RenderTarget, TheScaledWayKeepsItsIntermediateWhileTheSizeStays) {
    QUILL_REQUIRE_GL();
    const int32_t saved = window_samples;
    window_samples = 4;  // as a multisampled window would report
    RenderTarget target;
    target.create(64, 32, 0, kRenderTargetRenderbuffer, false, false);
    // Window samples 4, target samples 0 and a halved size are the last case of the table above,
    // the scaled way.
    target.present(0, 0, 32, 16);
    ASSERT_TRUE(target.scale_created);
    const uint32_t first = target.scale_framebuffer.get();
    target.present(0, 0, 32, 16);
    EXPECT_EQ(target.scale_framebuffer.get(), first);
    target.present(0, 0, 16, 8);
    EXPECT_EQ(target.scale_width, 16u);
    window_samples = saved;
}

TEST(RenderTarget, ReCreatingAnExternalTextureTargetDropsTheTextureWithoutDeletingIt) {
    QUILL_REQUIRE_GL();
    // Declared before the target, so it is destroyed after it and the target's pointer to it never
    // dangles.
    Texture2D external;
    external.create_empty(16, 16, 1);
    RenderTarget target;
    target.create(16, 16, 0, kRenderTargetExternalTexture, false, false);
    target.attach_texture(&external);
    draw_list().flush();
    EXPECT_EQ(target.texture, &external);
    target.create(16, 16, 0, kRenderTargetExternalTexture, false, false);
    EXPECT_EQ(target.texture, nullptr);
    EXPECT_EQ(glIsTexture(external.name()), GL_TRUE);
}

// A one-texel checker of black and white rendered at scale n and drawn through the presentation
// shader into a target of the output size: each output pixel is the mean of its n x n texels.
Picture supersampled(double scale, const char* shader, int out_w, int out_h, int scale_uniform = 0) {
    // The product is cut to a whole number, so the scale should divide out evenly: 16 x 12 at 1.5
    // gives 24 x 18.
    const int in_w = static_cast<int>(out_w * scale), in_h = static_cast<int>(out_h * scale);
    static std::map<std::string, std::unique_ptr<Material>> materials;
    // A reference into the map, so a material made here is kept and reused by later calls with the
    // same shader.
    std::unique_ptr<Material>& material = materials[shader];
    if (!material)
        material = std::make_unique<Material>(GlTestContext::get().shader(shader));
    // Zero means the shader is given no scale.
    if (scale_uniform)
        material->set_integer("scale", scale_uniform);
    static Texture2D checker;
    std::vector<uint8_t> pixels(static_cast<size_t>(in_w) * static_cast<size_t>(in_h) * 4);
    for (int y = 0; y < in_h; ++y)
        for (int x = 0; x < in_w; ++x) {
            // Texel (0, 0) is black and its direct neighbours are white.
            const uint8_t v = ((x + y) % 2) ? 255 : 0;
            uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(in_w) + static_cast<size_t>(x)) * 4];
            p[0] = p[1] = p[2] = v;
            p[3] = 255;
        }
    RenderTarget output, source;
    output.create(out_w, out_h, 0, kRenderTargetRenderbuffer, false, false);
    source.create(in_w, in_h, 0, kRenderTargetOwnTexture, false, false);
    source.texture->upload(in_w, in_h, pixels.data(), 1);
    draw_list().flush();  // the source's attachment
    begin_render_frame(DefaultMaterial);
    output.bind(false);
    source.bind(false);
    Material* m = material.get();
    // Source is captured by reference and the material as a plain pointer, since a unique_ptr
    // cannot be copied into the callback. Both are still alive when the flush below runs it.
    draw_list().add_callback([&source, m, out_w, out_h] { source.blit_with_shader(0, 0, out_w, out_h, m); });
    output.unbind(false);
    draw_list().flush();
    return read_framebuffer(output.framebuffer.get(), out_w, out_h);
}

struct ScaleCase {
    double scale;
    const char* shader;
    int uniform;
};

TEST(Supersample, WholeScalesAverageTheirTexelsExactly) {
    QUILL_REQUIRE_GL();
    for (const ScaleCase& c : {ScaleCase{2, "supersampler2i.shader", 0}, ScaleCase{3, "supersampler3i.shader", 0},
                               ScaleCase{4, "supersampler4i.shader", 0}, ScaleCase{5, "supersamplerNi.shader", 5}}) {
        SCOPED_TRACE(c.shader);
        const Picture p = supersampled(c.scale, c.shader, 8, 6, c.uniform);
        // Even scales give half white in every block, so 128 everywhere. Odd ones alternate: at 3
        // a block holds 4 or 5 white texels of 9, giving 113 or 142.
        const int n = static_cast<int>(c.scale);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                // White texels under output pixel (x, y): the block starts at (n x, n y).
                int white = 0;
                // Picture row y is matched with the texel block starting at n * (5 - y), as the
                // rows run the opposite way. For odd n, dropping this flip would swap the two
                // expected greys.
                for (int j = 0; j < n; ++j)
                    for (int i = 0; i < n; ++i)
                        white += ((n * x + i + n * (5 - y) + j) % 2) ? 1 : 0;
                const int v = static_cast<int>(std::lround(255.0 * white / (n * n)));
                ASSERT_TRUE(near(p.at(x, y), {v, v, v})) << x << "," << y << ": " << p.at(x, y) << " not " << v;
            }
    }
}

TEST(Supersample, AFractionalScaleGivesTheMeanGrey) {
    QUILL_REQUIRE_GL();
    // Each output pixel spans 1.5 texels a side, so single pixels may differ in grey and only
    // their mean is checked. Half the 24 x 18 texels are white, hence 127.5. One channel is enough
    // because the checker is grey.
    const Picture p = supersampled(1.5, "supersampler.shader", 16, 12);
    double sum = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            sum += p.at(x, y).g;
    EXPECT_NEAR(sum / (16 * 12), 127.5, 8.0);
}

}  // namespace
}  // namespace brennic
