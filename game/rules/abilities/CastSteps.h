// Small steps that the ability kinds queue on their owner's animation queue, shared so that every
// kind ends its cast, reads its graphics texts and settles displaced characters the same way.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/rules/abilities/AbilityTypes.h"
#include "util/geometry/Vec.h"
#include "util/ruk/RukObject.h"

namespace brennic {
class CallbackDelay;
}  // namespace brennic
namespace brennic::characters {
class Character;
class DisplacementManager;
struct CombatAnimation;
}  // namespace brennic::characters

namespace brennic::abilities {

class Ability;

// The value's text form (string, number or bool), else the fallback.
inline std::string cast_text_or(const RukObject& o, const std::string& fallback) {
    return is_text(o) ? o.string_value : fallback;
}

// Appends a step that finishes the cast. Not cancelable: a walk cut short must still end its
// cast, or the ability would stay "casting" for the rest of the battle. Without a queue the
// cast finishes at once.
void queue_cast_complete(Ability& ability);

// Runs `work` `seconds` of battle time from now, alongside whatever the owner's queue plays, as a
// delayed effect of the owner's cast: a CallbackDelay naming the owner as its source, so the
// cast's wait for its effects waits for it as well. Without a scene to wait in it runs at once;
// while the scene shuts down nothing runs. Null when nothing waits.
CallbackDelay* delay_cast_effect(Character* owner, double seconds, std::function<void()> work);

// Appends a step of the owner's queue (or runs it at once without a queue).
void queue_owner_step(Character* owner, std::function<void()> callback, bool cancelable);
// Appends an animation step to the owner's queue. Without a queue nothing plays: only the step's
// work happens, every castpoint at once.
void enqueue_owner_animation(Character* owner, const CombatAnimation& step);

// The holder's clip shows `target` at its placeholder spots (see CharacterView::show_in_placeholder).
void hold_in_placeholder(Character* holder, Character* target, std::function<void(bool)> on_shown, bool with_puppet,
                         bool wince);
// Appends a cancelable step after which the holder's clip shows nobody.
void queue_placeholder_release(Character* holder);

// The scene's displacement manager, or null in a battle without one.
DisplacementManager* displacement_manager_of(const Character* c);

// Every other character on the owner's cells (its own layer) that is not already being displaced
// is settled onto the nearest free cell; returns those that were there.
std::vector<Character*> settle_characters_off(Character* owner);

}  // namespace brennic::abilities
