// The particle editor of the developer launcher: one emitter of a chosen definition shown over a
// battle's ground (3D) or the house's garden (2D), moved with the mouse, given a fake speed and
// wind, crowded with cats, and reloaded whenever the definitions file changes or R is pressed.
#pragma once

#include <string>

#include "engine/DebugTools/IMGUISceneBase.h"
#include "game/view/particles/Uses.h"
#include "resource_manager/FileWatch.h"
#include "util/geometry/Vec.h"

namespace brennic {
class Camera;
class ParticleCore;
class ParticleEmitter;
}  // namespace brennic

namespace brennic::particles {

class ParticleTest : public DeriveComponentWithBoilerplate<ParticleTest, IMGUISceneBase, 1407> {
public:
    static constexpr const char* kFile3D = "data/particles.ruk";
    static constexpr const char* kFile2D = "data/particles2D.ruk";
    // Where a newly chosen definition's emitter stands, in both modes.
    static constexpr Vec3D kEmitterHome{4.5, 0.5, 4.5};
    static constexpr int32_t kScancodeR = 21, kScancodeC = 6;
    static constexpr int32_t kCrowd = 10;

    void init(bool three_d_mode);
    void update() override;
    void build_gui() override;

    // The window's choices, as its widgets make them.
    void select(const std::string& name);
    void set_sim_speed(bool on);
    void set_sim_wind(bool on);
    // Every cat of the scene goes; ten new ones stand on ten different cells of the grid.
    void crowd_with_cats();

    FileWatch file_watch;
    ParticleEmitter* emitter = nullptr;
    double zip_time = 0.0;
    bool zip_around = false;
    std::string particle_name;
    Vec3D sim_velocity{0, 0, 0};
    bool sim_speed = false;
    bool sim_wind = false;
    bool vsync = true;
    bool three_d = true;
    ParticleCore* core = nullptr;
    Camera* main_camera = nullptr;
    Camera* distortion_camera = nullptr;

private:
    void init_3d();
    void init_2d();
    // The palette material the game's cats and art are drawn with.
    void palette_drawing();
    void place_emitter();
    Renderer* backdrop(const char* clip, int32_t layer);
};

// Opens the editor in a scene of its own ("ParticleTest").
void open_particle_editor(Director& director, bool three_d_mode);

}  // namespace brennic::particles
