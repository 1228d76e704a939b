// A camera's post-processing on the shared GL context under Xvfb, read back against a reference
// picture. Its own program: the pass's shared quad stays in the mesh pool of this context, which
// programs that open windows of their own must not inherit.
#include <gtest/gtest.h>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Transform.h"
#include "rendering/PostProcess.h"
#include "support/GlTestContext.h"

namespace brennic {
namespace {

using namespace test;

class CameraPostProcess : public ::testing::Test {
protected:
    void SetUp() override {
        // First the context: it makes the default material, which the core's layers take.
        GlTestContext::get();
        scene = director.CreateScene("Battle");
        scene->AddComponent<RenderCore>(scene->create_entity(), 2);
    }
    void TearDown() override { director.destroy_all(); }
    Director director;
    Scene* scene = nullptr;
};

// A pass filed under layer 0 turns everything drawn so far (the clear colour and the square) into
// its negative; the bar on layer 1 comes after the pass and keeps its colours.
TEST_F(CameraPostProcess, PostProcessPassRunsBetweenTheLayersItSitsAmong) {
    GlTestContext& gl = GlTestContext::get();
    ASSERT_TRUE(gl.ready()) << gl.error();
    set_current_material(DefaultMaterial);
    RenderCore* core = static_cast<RenderCore*>(scene->first_of_type(RenderCore::kTypeId));
    ASSERT_NE(core, nullptr);
    // The layers draw their meshes themselves, in picture pixels (the camera's view is the
    // identity in screen space).
    static VertexBuffer square, bar;
    if (square.vertices.empty()) {
        add_quad(square, 36, 16, 84, 64, 0.9f, 0.5f, 0.2f, 1);
        add_quad(bar, 10, 47, 150, 63, 0.3f, 0.8f, 0.6f, 1);
    }
    core->get_layer(0)->draw_packet = [](const RenderPacket&) { draw_at(square, Matrix4{}); };
    core->get_layer(1)->draw_packet = [](const RenderPacket&) { draw_at(bar, Matrix4{}); };
    Camera* camera = scene->AddComponent<Camera>(scene->create_entity());
    camera->set_screen_space({1280, 720});
    camera->transform->always_update();
    static Material negative(gl.shader("camera_negative.shader",
                                       "#version 150\n"
                                       "#if COMPILING_VERTEX_PROGRAM\n"
                                       "in vec2 position; in vec4 texcoord; out vec2 v_uv;\n"
                                       "void vert() { gl_Position = vec4(position, 0.0, 1.0); v_uv = texcoord.xy; }\n"
                                       "#endif\n"
                                       "#if COMPILING_FRAGMENT_PROGRAM\n"
                                       "uniform sampler2D framebuf; in vec2 v_uv; out vec4 frag_color;\n"
                                       "void frag() { frag_color = vec4(1.0 - texture(framebuf, v_uv).rgb, 1.0); }\n"
                                       "#endif\n"));
    camera->add_post_process(&negative, 0)->blend_mode = 16;

    const Picture p = render_scene(160, 90, [&] {
        core->prerender();
        core->submit_packet(core, nullptr, 0, 0);
        core->submit_packet(core, nullptr, 1, 0);
        core->render();
    });
    const Rgb negative_clear{255 - kClearRgb.r, 255 - kClearRgb.g, 255 - kClearRgb.b};
    EXPECT_TRUE(near(p.at(5, 5), negative_clear)) << p.at(5, 5);
    EXPECT_TRUE(near(p.at(60, 30), {25, 128, 204})) << "the square under the pass, negated: " << p.at(60, 30);
    EXPECT_TRUE(near(p.at(80, 55), {77, 204, 153})) << "the bar over the pass, as drawn: " << p.at(80, 55);
    expect_matches_reference(p, "camera_post_process");
}

}  // namespace
}  // namespace brennic
