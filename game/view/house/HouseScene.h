// The house's scene host: the render core and cameras of the house's world and of its interface,
// the sky, the garden and the house's surroundings (a frame per season, the night and the house
// boss's dusk), then the house of the day and the click manager of its cats. `open_house_scene` is
// the director's house-scene set-up.
#pragma once

#include <cstdint>
#include <string>

#include "brennicswf/util/ColorTransform.h"
#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/director/DirectorView.h"
#include "game/view/house/Uses.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {
class Camera;
class ParticleCore;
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

class HouseTest : public DeriveComponentWithBoilerplate<HouseTest, Component, 1101> {
public:
    static constexpr int32_t kLayerCount = 48;
    static constexpr double kPixelsPerUnit = 30.0;

    void init(bool night, bool skip_boss_music);
    void SetBlueprintMode(bool on);
    // One renderer at a time is tinted toward the colour; clearing gives it back its own colours.
    void Highlight(Renderer* renderer, HighlightColour colour);
    void ClearHighlight();

    Camera* main_camera = nullptr;
    Camera* interface_camera = nullptr;
    House* house = nullptr;
    bool ui_hidden = false;
    bool blueprint_mode = true;
    std::string sky_label;
    Renderer* skybox_renderer = nullptr;
    Renderer* background_renderer = nullptr;
    Renderer* foreground_renderer = nullptr;
    PooledHandle<Renderer> highlighted;
    HighlightColour highlight_colour;
    swf::ColorTransform highlight_rest;

    ParticleCore* particles = nullptr;

private:
    static constexpr const char* kParticleFile = "data/particles2D.ruk";
};

// Builds the house in the scene; `args.flag`: the house is shown at night. Null when the house
// cannot be shown (the slot is then refused).
Component* open_house_scene(director::QuilDirector& d, Scene& scene, const director::PlaceArgs& args);
// The house of the director's live scene "House", or null.
House* live_house(director::QuilDirector& d);

}  // namespace brennic::house
