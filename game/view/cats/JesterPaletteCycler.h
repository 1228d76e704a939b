// Cycles a fur material through the palettes of the "Jester" class, a new one every quarter
// second, never the same twice in a row: the look of a cat whose class has every colour.
#pragma once

#include <memory>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/cats/Uses.h"

namespace brennic {
class Material;
}  // namespace brennic

namespace brennic::cats {

class JesterPaletteCycler : public DeriveComponentWithBoilerplate<JesterPaletteCycler, Component, 1167> {
public:
    static constexpr double kPeriod = 0.25;

    JesterPaletteCycler();
    ~JesterPaletteCycler() override;
    void init();
    void update() override;
    // One step of dt seconds; true when the palette changed.
    bool advance(double dt);

    double timer = 0.0;
    Material* material = nullptr;
    int32_t palette = -1;

private:
    int32_t draw_palette() const;
    std::unique_ptr<Material> owned_;
};

}  // namespace brennic::cats
