// A developer scene that shows one animated full-screen shader ("crazyeye": a wall of cats' eyes)
// over the frame, for checking the renderer's post-process path on its own, without a battle.
#pragma once

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/effects/Uses.h"

namespace brennic {
class Director;
class Material;
}  // namespace brennic

namespace brennic::effects {

class ShaderTest : public DeriveComponentWithBoilerplate<ShaderTest, Component, 1703> {
public:
    // The render layer after which the shader is drawn.
    static constexpr int32_t kPassLayer = 34;

    void init();
    void prerender() override;

    Material* material = nullptr;
    double time = 0.0;
};

// Opens the shader test in a scene of its own.
void open_shader_test(Director& director);

}  // namespace brennic::effects
