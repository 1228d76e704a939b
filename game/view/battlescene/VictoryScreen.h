// The battle's victory screen: the level's message clip played as a transition, its texts, luck
// icons and reward slots filled from the won battle.
#pragma once

#include "game/rules/battlefield/VictoryScreen.h"

namespace brennic::battlefield {
class Level;
}  // namespace brennic::battlefield

namespace brennic::swf {
class DisplayObject;
class MovieClip;
}  // namespace brennic::swf

namespace brennic::battlescene {

// Starts the victory transition on the director's transition scene; without one (a bare test
// scene) nothing is shown. Once the transition covers the board its cue runs the level's victory
// callback.
void show_victory_screen(battlefield::Level& level, const battlefield::VictoryTextCapture& capture);

// The defeat's own message clip on the transition scene, for a battle no campaign covers; its
// cue runs the level's defeat callback.
void show_defeat_screen(battlefield::Level& level);

// Fills every display object under root from the capture (the text pass run before each draw).
void fill_victory_texts(swf::DisplayObject& root, const battlefield::VictoryTextCapture& capture);
// The two frame scripts of the screen's clip.
void set_victory_rewards(swf::MovieClip& clip, const battlefield::Level& level);
void set_victory_slot_displays(swf::MovieClip& clip, const battlefield::Level& level);

}  // namespace brennic::battlescene
