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
// scene) nothing is shown. The transition's callback returns to the map, which no director of
// this build does yet: it only ends the transition.
void show_victory_screen(battlefield::Level& level, const battlefield::VictoryTextCapture& capture);

// Fills every display object under root from the capture (the text pass run before each draw).
void fill_victory_texts(swf::DisplayObject& root, const battlefield::VictoryTextCapture& capture);
// The two frame scripts of the screen's clip.
void set_victory_rewards(swf::MovieClip& clip, const battlefield::Level& level);
void set_victory_slot_displays(swf::MovieClip& clip, const battlefield::Level& level);

}  // namespace brennic::battlescene
