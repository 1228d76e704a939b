// The choice of where an adventure sets out: one board per act with its picture, which zooms in
// while the player points at the act, the act's difficulty between two arrows under it, and the
// party seen from behind. Choosing an act plays the embark card and starts the run on that act's
// map. The third act is offered once its map is open in the campaign.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/menus/Uses.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {
class Button;
class MenuPanel;
}  // namespace brennic

namespace brennic::menus {

class ActSelectionScreen : public DeriveComponentWithBoilerplate<ActSelectionScreen, Component, 123> {
public:
    struct Act {
        const char* button;
        const char* label;
        const char* map_file;
        const char* choice_sound;
    };
    static constexpr std::array<Act, 3> kActs{{{"act1", "Act I", "alley.ruk", "ActSelect_Choose_1"},
                                               {"act2", "Act II", "desert.ruk", "ActSelect_Choose_2"},
                                               {"act3", "Act III", "lab.ruk", "ActSelect_Choose_3"}}};

    void init();
    void update() override;
    // Plays the embark card and, once it covers the screen, starts the run on act 1, 2 or 3.
    void SelectAct(int32_t act);
    // Shows an act's difficulty (0-based act index), kept between 0 and what the act has
    // unlocked, and keeps it as the act's choice.
    void SetDifficulty(int32_t act_index, int32_t difficulty);

    MenuPanel* panel = nullptr;
    bool third_act = false;
    // The act each button stands for: pointing at an act's difficulty counts as pointing at it.
    std::vector<std::pair<PooledHandle<Button>, int32_t>> act_of_button;

private:
    int32_t focused_act() const;
    // The act's highest difficulty the player may choose.
    int32_t max_difficulty(int32_t act_index) const;
    std::array<bool, 3> zooming_in_{};
};

}  // namespace brennic::menus
