// The battle's ground lighting: an ambient colour that blends toward the global ambient colour, a
// 10 by 10 grid of ambient cell colours and one of light colours added by the scene's light
// sources, uploaded as two 12 by 12 float textures (a one-texel border around the grid) for the
// multiplying and the adding ground-lighting materials. The textures get GL names only at their
// first upload, so a Lighting deleted before its first prerender owns none.
#pragma once

#include <array>

#include "game/rules/battlefield/Instantiatable_InCombat.h"
#include "rendering/Texture.h"

namespace brennic {

class Material;
class ScreenDarkener;

class Lighting : public DeriveComponentWithBoilerplate<Lighting, Instantiatable_InCombat, 1216> {
public:
    static constexpr int kCells = 10;
    struct Rgb {
        double r, g, b;
    };
    struct Rgba {
        float r, g, b, a;
    };

    Lighting();

    Texture2D multiplying_lightmap;
    Texture2D adding_lightmap;
    Material* material = nullptr;
    ScreenDarkener* darkener = nullptr;
    Rgb ambient{0.5, 0.5, 0.5};
    // What each early update restores; start copies the ambient colour into it.
    Rgb base{0.5, 0.5, 0.5};
    // The ambient colour of the last refresh of the cell colours: any difference refreshes them,
    // so the first late update always does.
    Rgb last_applied{1.0, 1.0, 1.0};
    double glow_strength = 0.3;
    double blend_progress = 0.0;
    double blend_duration = 0.0;
    bool refresh_needed = true;
    bool upload_needed = true;
    std::array<Rgba, kCells * kCells> ambient_cells;
    std::array<Rgba, kCells * kCells> light_cells;
};

}  // namespace brennic
