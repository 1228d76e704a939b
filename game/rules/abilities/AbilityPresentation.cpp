/*
 * Forwards what a cast wants to show to the presentation pointer held for the current thread, and
 * puts timed steps on the caster's own queue. The show and darkness calls do nothing when either
 * the pointer or the caster is null. The queue calls don't read that pointer: they work through
 * the caster, and a null caster makes a callback run at once, so game logic chained behind it
 * still happens.
 */
#include "game/rules/abilities/AbilityPresentation.h"

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Presentation.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CombatAnimationQueue.h"

namespace brennic::abilities {

namespace {
thread_local AbilityPresentation* t_presentation = nullptr;
}

AbilityPresentation* ability_presentation() { return t_presentation; }

// The returned pointer lets a caller put the former presentation back when its own goes away;
// ownership stays with the caller.
AbilityPresentation* set_ability_presentation(AbilityPresentation* presentation) {
    AbilityPresentation* before = t_presentation;
    t_presentation = presentation;
    return before;
}

void show_ability_name(Character* caster, const std::u16string& name) {
    if (t_presentation && caster) t_presentation->show_name_popup(caster, name);
}

void darken_screen(Character* caster, double hold_time, const std::vector<Character*>& bright) {
    if (t_presentation && caster) t_presentation->darken(caster, hold_time, bright);
}

void release_darkness(Character* caster) {
    if (t_presentation && caster) t_presentation->release_darkness(caster);
}

void show_beam_piece(Character* caster, const BeamPiece& piece) {
    if (t_presentation && caster) t_presentation->show_beam_piece(caster, piece);
}

void queue_delay(Character* caster, double seconds) {
    if (caster && caster->combat_animation_queue) caster->combat_animation_queue->QueueDelay(seconds, nullptr);
}

void queue_callback(Character* caster, std::function<void()> callback) {
    if (caster) caster->QueueCallback(std::move(callback), true);
    else if (callback) callback();
}

void queue_animation(Character* caster, const std::string& animation, std::function<void()> done) {
    if (!caster) {
        if (done) done();
        return;
    }
    // The lambda keeps the raw caster pointer, so the caster has to be alive when the step runs.
    caster->QueueCallback(
        [caster, animation, done = std::move(done)] {
            if (caster->director) caster->director->presentation().queue_animation(caster, animation);
            if (done) done();
        },
        true);
}

}  // namespace brennic::abilities
