/*
 * Answers a tile question and writes a death marker for the statuses, both accepting a null
 * character.
 */
#include "game/rules/statuses/PlainStatuses.h"

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/battlefield/TacticsTile.h"

namespace brennic::passives {

// One glitch tile among those stood on is enough.
bool plain_status_detail::stands_on_glitch(const Character* c) {
    if (!c) return false;
    for (TacticsTile* t : c->standing_tiles())
        if (t->is_a(class_id::GlitchTile)) return true;
    return false;
}

void plain_status_detail::leave_no_injury(Character* c) {
    if (c) c->death_injury = "no_injury";
}

}  // namespace brennic::passives
