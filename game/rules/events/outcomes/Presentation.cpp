// What the event shows and plays: the subject picture, the cat's reaction and the outcome sound.
#include "game/rules/events/outcomes/OutcomeHandlers.h"

namespace brennic::events::outcomes {

void set_frame(OutcomeContext& context, const RukObject& value) {
    if (context.host) context.host->set_frame(context, value);
}

void play_animation(OutcomeContext& context, const RukObject& value) {
    context.cat_animation_locked = true;
    if (value.is_container() && value.child_count() == 2) {
        context.cat_animation = context.text("play_animation", value.item(0), "");
        const RukObject& delay = value.item(1);
        context.next_cat_animation_delay = delay.type == RukObject::Type::Number ? delay.number_value : 1.0;
    } else {
        // A list of any other length has no text of its own: the reaction is the empty name.
        context.cat_animation = is_scalar_value(value) ? value.string_value : std::string();
    }
}

void play_sound(OutcomeContext& context, const RukObject& value) {
    context.outcome_sound_locked = true;
    context.outcome_sound = context.text("play_sound", value, "");
}

}  // namespace brennic::events::outcomes
