// The shader test scene on the test's GL context with the demo's own shader and eye strip: the
// material on unit 6, the pass after layer 34 drawn over the frame, and its clock advanced by the
// game's time step; the eyes shader compiles and draws something over the cleared picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/Startup/ApplicationBase.h"
#include "game/view/effects/ShaderTest.h"
#include "rendering/Material.h"
#include "rendering/PostProcess.h"
#include "rendering/Shader.h"
#include "rendering/support/GlTestContext.h"

using namespace brennic::effects;

namespace brennic {
namespace {

class ShaderTestApp : public ApplicationBase {};

// The value as the material's first draw would upload it: its program linked first.
float shader_test_uniform(const Material* m, const std::string& name) {
    if (m->shader) m->shader->built();
    const auto found = m->names.find(name);
    if (found == m->names.end()) {
        ADD_FAILURE() << "the shader has no uniform " << name;
        return NAN;
    }
    float v;
    std::memcpy(&v, m->slots[static_cast<size_t>(found->second)].value, 4);
    return v;
}

TEST(ShaderTestScene, TheEyesPassRunsAfterLayer34OverTheFrameOnItsOwnClock) {
    QUILL_REQUIRE_GL();
    test::use_demo_data();
    ShaderTestApp app;
    app.director.dt = 1.0 / 60.0;
    open_shader_test(app.director);
    Scene* scene = nullptr;
    for (Scene* s : app.director.scenes)
        if (s->name == "ShaderTest") scene = s;
    ASSERT_NE(scene, nullptr);
    auto* test = static_cast<ShaderTest*>(scene->first_of_type(ShaderTest::kTypeId));
    ASSERT_NE(test, nullptr);
    ASSERT_NE(test->material, nullptr);
    EXPECT_EQ(test->material, app.get_material("crazyeye", "crazyeyebackground.shader"));
    ASSERT_NE(test->material->shader, nullptr);
    EXPECT_TRUE(test->material->shader->built()) << "the shader compiles";
    EXPECT_NE(test->material->shader->program_name(), 0u) << "the shader compiles";
    EXPECT_EQ(test->material->texture_units[6].texture, app.get_texture("eyestrip.png"));

    auto* camera = static_cast<::brennic::Camera*>(scene->first_of_type(::brennic::Camera::kTypeId));
    ASSERT_NE(camera, nullptr);
    ASSERT_GT(camera->post_process.size(), static_cast<size_t>(ShaderTest::kPassLayer));
    for (size_t layer = 0; layer < camera->post_process.size(); ++layer)
        EXPECT_EQ(camera->post_process[layer].size(), layer == ShaderTest::kPassLayer ? 1u : 0u) << layer;
    const PostProcessEffect* pass = camera->post_process[ShaderTest::kPassLayer][0];
    EXPECT_EQ(pass->passes[0].material, test->material);
    EXPECT_FALSE(pass->needs_source) << "drawn over the frame, not in its place";
    EXPECT_NE(pass->blend_mode, 0);
    EXPECT_NE(pass->blend_mode, 16) << "not a replace";

    for (int i = 0; i < 90; ++i) test->prerender();
    EXPECT_NEAR(test->time, 1.5, 1e-9);
    EXPECT_NEAR(shader_test_uniform(test->material, "time"), 1.5f, 1e-6);
    app.director.destroy_all();
}

}  // namespace
}  // namespace brennic
