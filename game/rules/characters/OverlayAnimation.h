// An extra clip played over a character (a partner sinking into the ground and rising somewhere
// else), reporting its end through its completion callback. The rules keep only its course: the
// view plays the clip, hides the character under it when asked, and marks the overlay finished
// when the clip ends; headless nothing plays, so it is finished at once and ends at its next
// update like a drawn one whose clip is over. While it lives it holds a queue of its source's
// character that waits for its effects.
#pragma once

#include <functional>
#include <string>

#include "game/rules/battlefield/DetatchedCombatEffect.h"
#include "game/rules/characters/Uses.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::characters {

class OverlayAnimation
    : public DeriveComponentWithBoilerplate<OverlayAnimation, DetatchedCombatEffect, 1389> {
public:
    // Run by Scene::AddComponent<OverlayAnimation>(entity, clip, hide, on_done); the creator sets
    // `source` afterwards.
    void init(std::string clip_name, bool hide, std::function<void(long long)> on_done);
    void update() override;
    // The character is drawn again and, unless the scene shuts down, the callback hears the end.
    void end() override;
    bool done_with_owner(TacticsObject*) override { return false; }

    std::string clip;
    bool hide_character = true;
    bool finished = false;
    // What the view plays the clip with; the view owns it.
    ComponentHandle overlay_renderer;
};

}  // namespace brennic::characters
