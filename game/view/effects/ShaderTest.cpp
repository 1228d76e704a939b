/*
 * Opens a scene with its own render core and camera, hangs one post-process pass on that camera
 * and animates it by writing a running time into its material. open_shader_test creates the scene
 * and adds the component, whose init builds the pass before prerender drives it.
 */
#include "game/view/effects/ShaderTest.h"

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "rendering/Material.h"
#include "rendering/PostProcess.h"
#include "rendering/Texture.h"
#include "util/diagnostics/Logger.h"

namespace brennic::effects {
namespace {

constexpr int32_t kShaderTestEyesUnit = 6;
// Of the post-process blend modes, anything not named is alpha blending.
constexpr uint8_t kShaderTestAlphaBlend = 1;

}  // namespace

void ShaderTest::init() {
    Scene* s = scene;
    // The default layer, 30, lies below kPassLayer, 34, so what is drawn there comes before the
    // shader.
    if (auto* core = s->AddComponent<RenderCore>(s->create_entity(), 48)) core->default_layer = 30;
    Camera* camera = s->AddComponent<Camera>(s->create_entity());
    Shell* shell = director != nullptr ? director->context.shell : nullptr;
    // On this way out material stays null, which prerender checks before writing the time.
    if (shell == nullptr || camera == nullptr) {
        Logger::warning("shader test: no window to draw in", "render");
        return;
    }
    material = shell->material("crazyeye", "crazyeyebackground.shader");
    Texture2D* eyes = shell->texture("eyestrip.png");
    eyes->generate_mipmaps();
    material->set_texture("eyes", eyes, kShaderTestEyesUnit);
    material->set_float("time", 0.0f);
    if (PostProcessEffect* pass = camera->add_post_process(material, kPassLayer)) {
        // Over the frame rather than in its place.
        pass->needs_source = false;
        pass->blend_mode = kShaderTestAlphaBlend;
    }
}

void ShaderTest::prerender() {
    // Summed as a double and narrowed only for the shader, so small steps are not lost as the
    // total grows.
    time += scaled_dt();
    if (material != nullptr) material->set_float("time", static_cast<float>(time));
}

void open_shader_test(Director& director) {
    if (Scene* s = director.CreateScene("ShaderTest")) s->AddComponent<ShaderTest>(s->create_entity());
}

}  // namespace brennic::effects
