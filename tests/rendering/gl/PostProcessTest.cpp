// Post-processing passes on a real context, one effect per quarter of the picture (each limited
// to its quarter by the output area): two passes ping-ponging, one pass repeated three times,
// and passes without a source added or multiplied onto the target.
#include <gtest/gtest.h>

#include "rendering/PostProcess.h"
#include "support/GlTestContext.h"

namespace brennic {
namespace {

using namespace test;

const char* const kVertex =
    "#version 150\n"
    "#if COMPILING_VERTEX_PROGRAM\n"
    "in vec2 position;\n"
    "in vec4 texcoord;\n"
    "out vec2 v_uv;\n"
    "void vert() { gl_Position = vec4(position, 0.0, 1.0); v_uv = texcoord.xy; }\n"
    "#endif\n"
    "#if COMPILING_FRAGMENT_PROGRAM\n"
    "uniform sampler2D framebuf;\n"
    "in vec2 v_uv;\n"
    "out vec4 frag_color;\n";

std::string fragment(const std::string& body) { return std::string(kVertex) + "void frag() { " + body + " }\n#endif\n"; }

Material& material(const std::string& name, const std::string& body) {
    static std::map<std::string, std::unique_ptr<Material>> made;
    std::unique_ptr<Material>& m = made[name];
    if (!m) m = std::make_unique<Material>(GlTestContext::get().shader(name, fragment(body)));
    return *m;
}

Material& invert() { return material("pp_invert.shader", "vec4 c = texture(framebuf, v_uv); frag_color = vec4(1.0 - c.rgb, 1.0);"); }
// Moves the picture 3 pixels right (of 160).
Material& shift() { return material("pp_shift.shader", "frag_color = texture(framebuf, v_uv - vec2(3.0 / 160.0, 0.0));"); }
Material& constant(const char* name, const char* colour) {
    return material(name, std::string("frag_color = ") + colour + ";");
}

// Four quarters of 40 × 40 with the same stripes: a white bar on dark blue in each.
void base_picture() {
    static VertexBuffer bars;
    if (bars.vertices.empty())
        for (int q = 0; q < 4; ++q) add_quad(bars, q * 40.0f + 10, 8, q * 40.0f + 18, 32, 1, 1, 1, 1);
    draw_at(bars, Matrix4{});
}

PostProcessEffect effect_in_quarter(int quarter, std::vector<PostProcessEffect::Pass> passes, uint8_t blend) {
    PostProcessEffect e;
    e.passes = std::move(passes);
    e.blend_mode = blend;
    e.output_area[0] = quarter * 0.25;
    e.output_area[1] = (quarter + 1) * 0.25;
    return e;
}

TEST(PostProcess, PassesAndBlendModesMatchTheReference) {
    QUILL_REQUIRE_GL();
    const Picture picture = render_scene(160, 40, [] {
        base_picture();
        // Two passes: inverted into the ping-pong texture, then shifted back over the target.
        effect_in_quarter(0, {{&invert(), 1}, {&shift(), 1}}, 16).process();
        // One pass three times: 9 pixels right.
        effect_in_quarter(1, {{&shift(), 3}}, 16).process();
        // Without a source: a dim red added, then a half grey multiplied.
        PostProcessEffect add = effect_in_quarter(2, {{&constant("pp_red.shader", "vec4(0.4, 0.0, 0.0, 1.0)"), 1}}, 8);
        add.needs_source = false;
        add.process();
        PostProcessEffect multiply =
            effect_in_quarter(3, {{&constant("pp_grey.shader", "vec4(0.5, 0.5, 0.5, 1.0)"), 1}}, 3);
        multiply.needs_source = false;
        multiply.process();
        // Neither a disabled effect, one whose condition fails, nor one with no output area draws.
        PostProcessEffect off = effect_in_quarter(0, {{&constant("pp_white.shader", "vec4(1.0)"), 1}}, 16);
        off.needs_source = false;
        off.enabled = false;
        off.process();
        off.enabled = true;
        off.condition = [] { return false; };
        off.process();
        off.condition = nullptr;
        off.output_area[1] = off.output_area[0];
        off.process();
    });
    expect_matches_reference(picture, "postprocess");
    const Rgb inverted_clear{255 - kClearRgb.r, 255 - kClearRgb.g, 255 - kClearRgb.b};
    EXPECT_TRUE(near(picture.at(2, 20), inverted_clear)) << picture.at(2, 20);
    EXPECT_TRUE(near(picture.at(10 + 3, 20), {0, 0, 0})) << "the bar inverted and moved 3 pixels";
    EXPECT_TRUE(near(picture.at(10 + 2, 20), inverted_clear)) << picture.at(12, 20);
    EXPECT_TRUE(near(picture.at(50 + 9, 20), {255, 255, 255})) << "three shifts";
    EXPECT_TRUE(near(picture.at(50 + 8, 20), kClearRgb)) << picture.at(58, 20);
    EXPECT_TRUE(near(picture.at(85, 20), {kClearRgb.r + 102, kClearRgb.g, kClearRgb.b})) << picture.at(85, 20);
    EXPECT_TRUE(near(picture.at(125, 20), {kClearRgb.r / 2, kClearRgb.g / 2, kClearRgb.b / 2}, 3)) << picture.at(125, 20);
    EXPECT_TRUE(near(picture.at(131, 20), {128, 128, 128})) << picture.at(131, 20);
}

// What a camera draws after its effects at a layer draws as before them: a pass leaves the
// material current that was current, so a bar drawn after a pass without a source that paints
// its quarter red is white, not red.
TEST(PostProcess, DrawsAfterAnEffectKeepTheMaterialTheyHadBefore) {
    QUILL_REQUIRE_GL();
    Material* seen_after = nullptr;
    const Picture picture = render_scene(160, 40, [&] {
        PostProcessEffect paint = effect_in_quarter(0, {{&constant("pp_solid_red.shader", "vec4(1.0, 0.0, 0.0, 1.0)"), 1}}, 16);
        paint.needs_source = false;
        set_current_material(DefaultMaterial);
        paint.process();
        seen_after = current_material;
        base_picture();
    });
    EXPECT_EQ(seen_after, DefaultMaterial);
    EXPECT_TRUE(near(picture.at(14, 20), {255, 255, 255})) << picture.at(14, 20);
    EXPECT_TRUE(near(picture.at(4, 20), {255, 0, 0})) << picture.at(4, 20);
}

// On a multisampled target the first pass resolves instead of copying: into the target's own
// texture (which then is the source), or straight into the copy texture, with no resolve buffer
// made beside it to hold the same picture.
TEST(PostProcess, MultisampledTargetsAreResolvedAsTheSource) {
    QUILL_REQUIRE_GL();
    for (int32_t mode : {kRenderTargetRenderbuffer, kRenderTargetOwnTexture}) {
        SCOPED_TRACE(mode);
        RenderTarget target;
        target.create(160, 40, 4, mode, false, true);
        ASSERT_GT(target.samples, 0);
        begin_render_frame(DefaultMaterial);
        target.bind(false);
        draw_list().add_callback([] {
            glClearColor(kClear[0], kClear[1], kClear[2], kClear[3]);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        });
        glEnable(GL_BLEND);
        render_state_stack().set_ortho(0, 160, 40, 0);
        base_picture();
        effect_in_quarter(1, {{&shift(), 3}}, 16).process();
        EXPECT_EQ(current_render_target, &target);
        target.unbind(false);
        draw_list().flush();
        if (mode == kRenderTargetRenderbuffer) {
            EXPECT_FALSE(target.resolve_renderbuffer) << "the copy texture is the resolve's only picture";
        }
        target.needs_resolve = true;
        const double whole[4] = {0, 1, 0, 1};
        target.resolve(whole);
        const Picture picture = read_framebuffer(target.resolve_framebuffer.get(), 160, 40);
        EXPECT_TRUE(near(picture.at(50 + 9, 20), {255, 255, 255})) << picture.at(59, 20);
        EXPECT_TRUE(near(picture.at(50 + 8, 20), kClearRgb)) << picture.at(58, 20);
        EXPECT_TRUE(near(picture.at(10, 20), {255, 255, 255})) << "outside the output area nothing moved";
    }
}

// The renderer's release frees the shared quad, textures and target; the next effect makes them
// again and draws the same picture.
TEST(PostProcess, SharedResourcesAreMadeAgainAfterTheirRelease) {
    QUILL_REQUIRE_GL();
    const auto picture = [] {
        return render_scene(160, 40, [] {
            base_picture();
            effect_in_quarter(0, {{&invert(), 1}, {&shift(), 1}}, 16).process();
        });
    };
    const Picture before = picture();
    const PostProcessCommon* first = &post_process_common();
    EXPECT_TRUE(first->initialised);
    ASSERT_TRUE(first->ping_pong_target);
    release_post_process_common();
    EXPECT_FALSE(post_process_common().initialised);
    EXPECT_FALSE(post_process_common().ping_pong_target) << "made on the next effect's first need";
    EXPECT_EQ(picture().rgb, before.rgb);
}

TEST(PostProcess, PixelRectanglesAreOrderedAndClamped) {
    const double area[4] = {0.75, 0.1, -0.5, 2.0};
    const PostProcessEffect::PixelRect r = PostProcessEffect::pixel_rect(area, 100, 50);
    EXPECT_EQ(r.x0, 10);
    EXPECT_EQ(r.x1, 75);
    EXPECT_EQ(r.y0, 0);
    EXPECT_EQ(r.y1, 50);
}

}  // namespace
}  // namespace brennic
