#include "game/rules/passives/PlainStatuses.h"

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/battlefield/TacticsTile.h"

namespace brennic::passives {

bool plain_status_detail::stands_on_glitch(const Character* c) {
    if (!c) return false;
    for (TacticsTile* t : c->standing_tiles())
        if (t->is_a(class_id::GlitchTile)) return true;
    return false;
}

}  // namespace brennic::passives
