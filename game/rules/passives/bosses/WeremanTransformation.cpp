/*
 * Makes a character cast its transformation ability when the instant status
 * "TriggerWerewolfTransform" lands on it. The effect searches the target's components for a
 * receiver, whose own flag limits it to one cast.
 */
#include "game/rules/passives/bosses/WeremanTransformation.h"

#include <string>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "game/rules/characters/Character.h"
#include "game/rules/statuses/StatusApply.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace {

std::string receiver_ability_name(const RukObject* data) { return data ? data->get_string_or("") : std::string(); }


// The first live receiver casts its ability at once, once.
void trigger_wereman_transform(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    if (!target->entity) return;
    for (Component* x : target->entity->components) {
        if (!x || !x->has_type(class_id::WeremanTransformationReceiver) || !x->is_live()) continue;
        auto* receiver = static_cast<WeremanTransformationReceiver*>(x);
        // A receiver already spent ends the search, so a second one on the same entity is not
        // reached through it.
        if (receiver->triggered) return;
        // Set before the cast, so a trigger arriving while the ability runs finds the receiver
        // spent.
        receiver->triggered = true;
        receiver->CastAbilityNow(receiver_ability_name(receiver->data), true);
        return;
    }
}

constexpr InstantEffect kWeremanEffects[] = {
    {"TriggerWerewolfTransform", &trigger_wereman_transform},
};

}  // namespace

std::span<const InstantEffect> wereman_effects() { return kWeremanEffects; }

}  // namespace brennic::passives
