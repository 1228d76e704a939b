// A light that goes about with its owner: the battle's lighting sees it on the owner's place, in
// the colours the data gives, for as long as the owner has the passive, its death included.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::passives {

// Data: "color" (red, green, blue, each 1 when missing; one number for all three), "glow" (red,
// green, blue, alpha, the same way; no glow without it), "size" (the light's width in cells, 1).
class CharacterLightSource
    : public DeriveComponentWithBoilerplate<CharacterLightSource, Passive, class_id::CharacterLightSource> {
public:
    void OnInit() override;
    void on_enable() override;
    void on_disable() override;
    void OnRemove() override;

    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float glow[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    double size = 1.0;
    // The view's light (empty headless).
    ComponentHandle light;
};

}  // namespace brennic::passives
