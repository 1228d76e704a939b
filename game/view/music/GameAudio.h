// Start-up of the game's sound: the audio core in the shared scene with the game's sound-effect
// sets loaded in the order the game expects, the listener that lets every scene's sources sound,
// and the music director.
#pragma once

#include "game/view/music/Uses.h"

namespace brennic {
class Director;
}  // namespace brennic

namespace brennic::music {

class QuilsicController;

QuilsicController* start_game_audio(Director& director);

}  // namespace brennic::music
