/*
 * Asks the view to play a clip, then waits for the finished flag, which update polls to destroy
 * the overlay.
 */
#include "game/rules/characters/OverlayAnimation.h"

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/characters/CharacterView.h"

namespace brennic::characters {

void OverlayAnimation::init(std::string clip_name, bool hide, std::function<void(long long)> on_done) {
    clip = std::move(clip_name);
    hide_character = hide;
    // Cleared before the view is called, so a finish marked during that call is kept.
    finished = false;
    on_complete = std::move(on_done);
    // Without a director nothing can play, which counts as finished.
    const bool playing = director && character_view(*director).play_overlay(*this);
    if (!playing) finished = true;
}

void OverlayAnimation::update() {
    if (finished) destroy();
}

void OverlayAnimation::end() {
    if (director) character_view(*director).end_overlay(*this);
    if (scene && scene->shutting_down) {
        on_complete = nullptr;
        return;
    }
    finish();
}

}  // namespace brennic::characters
