// The house's scene host: the render core and cameras of the house's world and of its interface,
// the sky, the garden and the house's surroundings (a frame per season, the night and the house
// boss's dusk), then the house of the day and the click manager of its cats. `open_house_scene` is
// the director's house-scene set-up.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/director/DirectorView.h"
#include "game/view/house/Uses.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {
class Camera;
class ParticleCore;
struct RenderPacket;
class PostProcessEffect;
class Renderer;
class Scene;
}  // namespace brennic
namespace brennic::director {
class QuilDirector;
}  // namespace brennic::director

namespace brennic::house {

class House;

// A colour in bytes, red, green, blue and alpha.
struct HighlightColour {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

// The season of a month (0 January): 0 spring, 1 summer, 2 autumn, 3 winter.
int32_t season_of_month(int32_t month);
const char* season_name(int32_t season);
// The sky's frame: the season's day, the weather's own frame, the night, or the dusk of the day a
// house boss comes.
std::string sky_label(int32_t month, const std::string& weather_frame, bool night, bool boss_today);
// The garden tree's stage on a date (month 0 January), 1 to 4: it grows one stage each summer and
// never shrinks (January and February belong to the winter of the year before).
int32_t tree_stage(int32_t year, int32_t month);
// The blur's radius in pixels behind an open drawer, at a render width and a strength 0 to 1.
float house_blur_radius(int32_t render_width, double amount);
// The outline's radius in pixels at a render width, and the offsets of its distance search.
float house_outline_radius(int32_t render_width);
std::vector<int32_t> house_outline_offsets(int32_t render_width);
// The rectangle a renderer's art covers on the 1280 x 720 view through a camera, at an
// interpolation fraction, as fractions of the view from its bottom left (x0, x1, y0, y1); false
// without art.
bool covered_on_view(const Renderer& r, const Camera& camera, double t, double out[4]);
// The order of the house's layer that stands things by height: the higher one is drawn first (so
// what stands lower, nearer the viewer, covers it), at the frame's interpolation fraction; at the
// same height the greater depth key first.
bool house_draws_before(const RenderPacket& a, const RenderPacket& b);

class HouseTest : public DeriveComponentWithBoilerplate<HouseTest, Component, 1101> {
public:
    static constexpr int32_t kLayerCount = 48;
    static constexpr double kPixelsPerUnit = 30.0;
    // Drawn only into textures: the drop shadows (as black shapes) and the outline's mask (white).
    static constexpr int32_t kShadowLayer = 1, kOutlineLayer = 2;
    // Sorted by height (house_draws_before).
    static constexpr int32_t kHeightSortedLayer = 16;
    // The interface camera draws layers 32 to 35, the overlay camera (the drawers, the cat stats
    // and the build menu) 35 to 40.
    static constexpr int32_t kInterfaceFirst = 32, kOverlayFirst = 35, kOverlayLast = 40;
    // The blur is faded in or out over a quarter of a second.
    static constexpr double kBlurFadePerSecond = 4.0;

    void init(bool night, bool skip_boss_music);
    void SetBlueprintMode(bool on);
    // The renderer is outlined in the colour until another is given or the outline is cleared.
    void Highlight(Renderer* renderer, HighlightColour colour);
    void ClearHighlight();
    void late_update() override;
    void unlocked_update() override;
    void prerender() override;

    Camera* main_camera = nullptr;
    Camera* interface_camera = nullptr;
    Camera* overlay_camera = nullptr;
    // Draws the carried and loose furniture over the interface, the drop shadow laid under it.
    Camera* shadow_overlay_camera = nullptr;
    Camera* shadow_camera = nullptr;
    Camera* outline_camera = nullptr;
    PostProcessEffect* outline_init_effect = nullptr;
    PostProcessEffect* outline_composite_effect = nullptr;
    PostProcessEffect* blur_effect = nullptr;
    PostProcessEffect* shadow_blur_effect = nullptr;
    PostProcessEffect* drop_shadow_effect = nullptr;
    // A new house starts fully blurred and clears.
    double blur_amount = 1.0;
    bool blur_wanted = false;
    // The storage overflowed; the trash drawers open as soon as nothing stands in their way.
    bool trash_pending = false;
    House* house = nullptr;
    bool ui_hidden = false;
    bool blueprint_mode = true;
    std::string sky_label;
    Renderer* skybox_renderer = nullptr;
    Renderer* background_renderer = nullptr;
    Renderer* foreground_renderer = nullptr;
    PooledHandle<Renderer> outline_target;
    std::array<float, 4> outline_color{0.0f, 0.0f, 0.0f, 1.0f};

    ParticleCore* particles = nullptr;

private:
    static constexpr const char* kParticleFile = "data/particles2D.ruk";
    void make_post_process();
    void show_storage_frame();
    void keep_storage();
    void draw_outline(Renderer& target);
};

// Builds the house in the scene; `args.flag`: the house is shown at night. Null when the house
// cannot be shown (the slot is then refused).
Component* open_house_scene(director::QuilDirector& d, Scene& scene, const director::PlaceArgs& args);
// The house of the director's live scene "House", or null.
House* live_house(director::QuilDirector& d);

}  // namespace brennic::house
