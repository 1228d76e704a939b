// Shown when a save quit in a house-boss battle is continued: it waits until the guide's save-scum
// dialogue is over and no transition runs, then covers the change of scene with one circle
// transition, at whose cue its scene goes and the battle's continuation runs.
#pragma once

#include <functional>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/director/Uses.h"

namespace brennic::director {

class HouseBossSaveScumCutscene
    : public DeriveComponentWithBoilerplate<HouseBossSaveScumCutscene, Component, 1090> {
public:
    void init(std::function<void()> then) { continuation = std::move(then); }
    void update() override;

    std::function<void()> continuation;
};

}  // namespace brennic::director
