// A trap's picture: its clip among the characters, on an animator whose states are "unarmed" and
// "armed", arming as the trap is laid, playing "trigger" when it springs and landing its hit at the
// clip's "castpoint". The picture shows the fade the rules work out for a hostile trap. The rules
// wait for it only through the presentation's "busy" (CombatEffectArt.h), and the battle plays its
// clips in its fixed steps, so a drawn trap springs and hits at the same step at any frame rate.
#pragma once

#include <string_view>

#include "game/view/battlefield/Uses.h"

namespace brennic::battlefield {

class Trap;

// The render layer of traps: among the characters, sorted with who stands on them.
inline constexpr int32_t kTrapLayer = 25;

// One of the trap's own animations ("arm", "trigger") on its animator. The trap's clip (its
// graphic), animator and "castpoint" binding are made first when it has none yet; the clip follows
// the trap's cell, opacity and firing from then on. Headless scenes, and art without the graphic,
// get nothing: such a trap fires as soon as it springs.
void play_trap_animation(Trap& trap, std::string_view animation);
// Whether the trap's picture plays something the rules wait for: once sprung, only its trigger
// clip; before, any one-off animation (its arming holds off the fade).
bool trap_animating(const Trap& trap);

}  // namespace brennic::battlefield
