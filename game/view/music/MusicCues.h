// The run's music and ambience as the campaign director asks for them: its cues name a layer, a
// music entry or a house boss, and the music director of the shared scene plays what they name.
#pragma once

#include <string>

#include "game/view/music/Uses.h"

namespace brennic {
class Component;
}  // namespace brennic

namespace brennic::music {

// The layer fade rate the run's changes of layer and of map music use.
inline constexpr double kRunMusicFade = 0.5;

// "layer:N" (the map's and the encounters' layer), "map:NAME" (the chapter's music),
// "battle:NAME" (a boss changing the fight's music), "house_boss:BOSS" (that boss's music with
// its intro), "house_boss_battle:NAME" (the house defence's fight music with its intro),
// "fade:RATE:NAME" (an entry played on the map layer, the layers fading at RATE a second); any
// other cue is the name of an entry played on the map layer ("adventure_prepare"). Layer and
// fight cues change the controller found from `from` and do nothing without one; the others make
// the shared one when it is missing.
void play_music_cue(Component& from, const std::string& cue);
// The ambience loop of that name under "audio/ambience/", "none" for silence, on the controller
// found from `from` (none: nothing). A name the data folder lacks plays none, with a warning,
// rather than stopping the stream.
void play_ambience(Component& from, const std::string& name);

}  // namespace brennic::music
