// The question of which slot a cat gives up to learn an ability, a passive or a disorder when it
// has no free one (scene "SelectAbility"): the cat's info panel with the new thing beside it, one
// button per spell slot and per passive slot the mode's frame offers, and a cancel button. The
// answer is 0 to 3 for a spell slot, 100 to 103 for a passive slot, -1 for cancel; the caller's
// scene waits paused until the clip's closing animation calls "close".
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/menus/Uses.h"

namespace brennic {
class MenuPanel;
}  // namespace brennic
namespace brennic::cats {
class CatData;
}  // namespace brennic::cats

namespace brennic::menus {

class AbilityChooser : public DeriveComponentWithBoilerplate<AbilityChooser, Component, 91> {
public:
    enum Mode : int32_t { kAbility = 0, kPassive = 1, kDisorder = 2, kBoth = 3 };

    void init(Scene* resume_scene, cats::CatData* cat, int32_t mode, std::string new_name, int32_t level,
              std::string prompt_key, std::function<void(int32_t)> on_chosen, std::function<bool(int32_t)> spell_filter,
              bool skip);
    void update() override;
    // The first answer wins; the closing animation then plays.
    void choose(int32_t value);
    // The clip's closing animation is over: the caller's scene goes on and hears the answer.
    void finish();

    Scene* resume_scene = nullptr;
    MenuPanel* panel = nullptr;
    int32_t chosen = -1;
    std::function<void(int32_t)> on_chosen;
    bool answered = false;
};

// Pauses the caller's scene and asks in a new scene "SelectAbility"; the prompt key follows the
// mode ("LEVELUP_REPLACE_ABILITY", "LEVELUP_REPLACE_PASSIVE", "LEVELUP_REPLACE_DISORDER").
AbilityChooser* open_ability_chooser(Director& director, Scene* caller, cats::CatData* cat, int32_t mode,
                                     const std::string& new_name, int32_t level, std::function<void(int32_t)> on_chosen);

}  // namespace brennic::menus
