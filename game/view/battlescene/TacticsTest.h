// The battle scene's heart: one component that builds a whole battle in one call (the listener,
// the render core and its seven cameras, the shake, the particles, the tileset's objects, the grid,
// the level and the battle's managers), then keeps the cameras together and records what the
// battle camera shows. It also carries the battle scene record that the rules read: how the
// battle is played, the view's top edge, the HUD flag and the overlay clip.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/battlefield/BattleSceneRecord.h"
#include "game/view/battlescene/Uses.h"
#include "util/geometry/Vec.h"

namespace brennic {
class Camera;
class ParticleCore;
class PostProcessEffect;
class Renderer;
class RenderCore;
class RukObject;
class Scene;
class Shell;
}  // namespace brennic
namespace brennic::swf {
class MovieClip;
}  // namespace brennic::swf
namespace brennic::battlefield {
class TacticsGrid;
}  // namespace brennic::battlefield

namespace brennic::battlescene {

class TacticsTest : public DeriveComponentWithBoilerplate<TacticsTest, Component, 1983>, public BattleSceneRecord {
public:
    // The battle's render layers, its default layer and the zoom every camera copies
    // (35 sqrt 5: one unit along x or z spans 70 pixels across and 35 down).
    static constexpr int32_t kLayerCount = 48;
    static constexpr int32_t kDefaultLayer = 30;
    static constexpr double kZoom = 78.26237921249265;
    static constexpr double kMainCameraScale = 1.15;
    // The interface camera's fixed view.
    static constexpr double kViewWidth = 1280.0, kViewHeight = 720.0;
    // The reflection camera draws into a texture of this size at every target size.
    static constexpr int32_t kReflectionWidth = 640, kReflectionHeight = 360;
    // The particle core's names of render layers, in the order they are entered.
    static constexpr std::array<std::pair<const char*, int32_t>, 5> kParticleLayers{{
        {"default", 25}, {"splatters", 11}, {"distortions", 3}, {"sorted_distortions", 1}, {"top", 33}}};

    ~TacticsTest() override;
    int32_t update_priority() const override { return 999; }

    // Builds the battle of `level` on this component's scene. The flags stay with the battle:
    // autoplay (the player's characters are played by the AI), fast_mode (no particles, no
    // presentation steps), random_ai (that AI is the random one).
    void init(std::string level, bool autoplay_flag, bool fast_mode_flag, bool random_ai_flag);
    void update() override;
    void prerender() override;
    void end() override;

    bool overlay_playing() const override;

    // The main camera's position for a grid of that many cells across (x) and deep (z): the
    // projection of the grid's middle.
    static Vec2D centre_for_grid(uint32_t width, uint32_t depth);

    Camera* shade_camera = nullptr;
    Camera* reflection_camera = nullptr;
    Camera* distortion_camera = nullptr;
    Camera* outline_camera = nullptr;
    Camera* ui_camera = nullptr;
    Camera* main_camera = nullptr;
    Camera* clip_camera = nullptr;
    RenderCore* render_core = nullptr;
    TacticsGrid* grid = nullptr;
    std::string level_name;
    // What the main camera shows, written each update: min x, min y, max x, max y.
    std::array<double, 4> visible_world{0.0, 0.0, 0.0, 0.0};
    double zoomout_duration = 0.0;
    double zoomout_time = -1.0;
    Vec2D camera_home{0.0, 0.0};
    // The battle screen's overlay clip; turns wait while it plays more than one frame.
    swf::MovieClip* overlay = nullptr;
    // Set: the developer's reload keys reload this battle's own level.
    bool sticky_level = false;
    // The clip behind the board, chosen by the tileset; null headless.
    Renderer* background = nullptr;
    // Where the background stands, in the battle's world units (its clip's pixels over the zoom).
    static constexpr double kBackgroundX = -766.05 / kZoom, kBackgroundY = 925.4 / kZoom;

    // The background clip's own script functions: its timeline starts the final boss's
    // zoom-out, and a house boss's backdrop shows the frame of the campaign's progress.
    void BeginFinalBossZoomout();
    static void SetHouseBossBackgroundFrame(Director* director, swf::MovieClip* clip);

    // The outline round the character the status display shows, drawn by one of two techniques:
    // 1 a distance search over the shape (jump flood), 0 a blurred glow. Both pairs of effects
    // are made at set-up; each frame enables the pair of the mode and disables the other.
    int32_t outline_mode = 1;
    PostProcessEffect* jump_flood_init_effect = nullptr;
    PostProcessEffect* jump_flood_composite_effect = nullptr;
    PostProcessEffect* outline_blur_effect = nullptr;
    PostProcessEffect* outline_glow_effect = nullptr;
    // The render layer the shown character is drawn on once more for its outline, and the one of
    // the characters standing in front of it (what the cursor hides behind).
    static constexpr int32_t kOutlineLayer = 24;
    static constexpr int32_t kInFrontLayer = 23;
    // The layer every character is drawn on once more for the shade camera, whose picture the
    // shadow materials read on this texture unit.
    static constexpr int32_t kShadeLayer = 22;
    static constexpr int32_t kShadeTextureUnit = 4;
    // The cats' palettes, one row each, that the shared palette material reads in a battle.
    static constexpr const char* kPaletteTexture = "palette.png";

    // The distance-search outline of whatever an outline camera draws, composited over the main
    // camera's picture: the search's first pass on the outline camera at one slot, the composite
    // on the main camera at another, both only while the condition holds. The battle and the
    // house draw their outlines alike. Either effect is null when its material is missing.
    static std::pair<PostProcessEffect*, PostProcessEffect*> add_jump_flood_outline(Shell& shell, Camera& outline_camera,
                                                                                   Camera& main_camera, int32_t init_slot,
                                                                                   int32_t composite_slot,
                                                                                   const std::function<bool()>& condition);
    // The outline's half width in render pixels at a render width: 3.5 pixels of the 1280 wide
    // view by distance search, 4 and a half pixel by glow.
    static double outline_radius(int32_t render_width, bool jump_flood);
    // The steps of the distance search that reach a radius: 2^n down to 1.
    static std::vector<int32_t> jump_flood_steps(double radius);
    // The outline's colour for the faction the shown character shows: green for the player's
    // allies, red for their enemies but the birds, white for the others.
    static std::array<float, 4> outline_colour(int32_t faction);

    // The keyboard scancodes of the developer's reload keys: the newest level file, and "blank".
    static constexpr int32_t kReloadNewestKey = 42;
    static constexpr int32_t kReloadBlankKey = 76;

private:
    // A reload key pressed this step replaces the battle; true when it did.
    bool reload_by_key();
    void create_cameras();
    // The materials that read the shade camera's picture of the characters (on its texture unit):
    // what the characters stand behind, and the spells that melt away over them.
    void create_shadow_materials();
    // The cats' shared palette material, its palettes read from the battle's palette map.
    void create_palette_material();
    void set_up_layers();
    void set_up_particles(bool spawn_nothing);
    void spawn_tileset_objects(const RukObject& tileset);
    void create_background();
    // The materials of the battle's passes and the passes on the cameras: the tileset's own
    // battlefield pass and the vignette, the distortion, the clipped cursor and both outlines.
    void create_battlefield_effects();
    void create_outline_effects();
    // Each frame: the shown character drawn into the outline layer, those in front of it into
    // theirs, and the outline's rectangles, passes and colour.
    void draw_outlines();
    void create_battle_components();
    void centre_cameras();
    bool registered_ = false;
};

// Opens a scene "Battle" holding a new TacticsTest set up with the level and flags; null when the
// scene cannot be made.
TacticsTest* start_battle_scene(Director& director, const std::string& level, bool autoplay = false,
                                bool fast_mode = false, bool random_ai = false);

// The cats' shared palette material, with the battle's palette map, made the current material:
// the battle's cats and those of the scenes that show battle cats are drawn with it.
void use_palette_material(Shell* shell);

// The particle core draws its systems as iso art of `scene` (the battle's, the particle editor's):
// each definition's depth bias and lighting, the containers depth-sorted, emitters' origins at
// their clip's "particle_origin", the battle's projection.
void install_iso_particle_drawing(ParticleCore& core, Scene* scene);

}  // namespace brennic::battlescene
