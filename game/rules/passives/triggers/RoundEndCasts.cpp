/*
 * Queues a cast of the ability named in the passive's data when a round ends.
 */
#include "game/rules/passives/triggers/RoundEndCasts.h"

#include <string>

#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

template <class Self, int32_t Id, bool Once> void RoundEndCast<Self, Id, Once>::OnRoundEnd() {
    const RukObject& d = *this->data;
    // Reading a child is meant for object data only, so plain text data is taken as the name
    // itself.
    const std::string ability = d.type == RukObject::Type::Object ? d.child("ability").get_string_or("") : d.get_string_or("");
    // A mod's entry that names no ability must not end the battle.
    if (ability.empty()) {
        if (!warned) Logger::warning(this->type_name() + " names no \"ability\" to cast at the round's end; it casts nothing", "passives");
        warned = true;
        return;
    }
    this->QueueCastAITargetedAbility(ability, Once, false);
}
// The template's body lives in this .cpp, so both kinds must be instantiated here or other units
// would fail to link.
template class RoundEndCast<AbilityOnRoundEnd, class_id::AbilityOnRoundEnd, false>;
template class RoundEndCast<AbilityOnRoundEndOnce, class_id::AbilityOnRoundEndOnce, true>;

}  // namespace brennic::passives
