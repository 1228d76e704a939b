// The named materials of the battlefield's liquids, ground and full-screen effects (water, blood,
// oil, lava, ice, the liquids' borders, the road, the god rays and mist, the pulsing flesh, the
// glitching and shimmering vignettes, the wall of eyes). Tiles, weather and effects fetch them by
// name from the application's material cache; this component makes them with their textures and
// fixed values when a battle is set up, and every drawn frame gives them the battle's clocks and
// the camera's matrices.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/battlefield/Uses.h"
#include "util/geometry/Matrix4.h"

namespace brennic {
class Camera;
class Material;
}  // namespace brennic

namespace brennic::battlefield {

class CombatShaders : public DeriveComponentWithBoilerplate<CombatShaders, Component, 546> {
public:
    // The clocks start again at 0 from here.
    static constexpr double kTimerWrap = 65536.0;
    // The eye weights halve their distance to their targets in this many seconds.
    static constexpr double kEyeHalfLife = 0.15;
    // The units of the materials' own textures; 5 is the reflection camera's.
    static constexpr int32_t kReflectionUnit = 5;

    int32_t update_priority() const override { return 0; }

    // Makes every material (an existing one of the name is reused and set again), and the
    // scene's flow map when neither the scene nor the shared scene has one.
    void init(Camera* on_camera);
    void prerender() override;

    // The names of the materials made, in the order they are made.
    static const std::array<const char*, 17>& material_names();
    // The shader file of one of these materials; empty for any other name.
    static const char* shader_of(std::string_view material);
    // Screen to world, and screen to ground: what the materials got this frame.
    static Matrix4 camera_matrix(const Camera& camera);
    static Matrix4 flow_texture_transform(const Camera& camera);

    double timer = 0.0;
    Camera* camera = nullptr;
    std::array<double, 3> eye_weights{1.0, 0.0, 0.0};
    std::array<double, 3> eye_weight_targets{1.0, 0.0, 0.0};
    std::array<float, 4> glitch_countdowns{0.0f, 0.25f, 0.5f, 0.75f};
    std::array<int32_t, 4> glitch_counters{0, 100, 200, 300};

private:
    Material* material(const char* name, const char* shader) const;
    // Fixed steps of the application per drawn step: the timer counts seconds of play.
    int32_t update_multiplicity_ = 1;
};

// The eye weight targets of the combat shaders of `from`'s scene, else of the shared scene's;
// nothing when neither has any.
void set_eye_weight_targets_of(Component& from, double first, double second, double third);

}  // namespace brennic::battlefield
