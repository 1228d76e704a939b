// Who strikes first in a battle entered from the map: the party cats' own chance to ambush, and
// the first round's factions that the ambush counters, that roll and the "always_ambushed" tag
// leave.
#pragma once

#include <array>
#include <vector>

#include "game/rules/director/Uses.h"
#include "util/core/Random.h"

namespace brennic::cats {
class CatData;
}  // namespace brennic::cats

namespace brennic::director {

// Every "ChanceToAmbush" entry of every party cat rolls (also after a success), luck-skewed by
// the cat's effective luck; true when one of them wins.
bool roll_party_ambush(const std::vector<const cats::CatData*>& party, Random& rules);

struct FirstRound {
    // The first round belongs to the marked factions only.
    bool restricted = false;
    std::array<bool, 14> factions{};
};
// Enemies alone ambushing: the enemy factions go first; the party alone: the allies; both or
// neither: nobody. "always_ambushed" lets the enemies strike first unless the party ambushes, and
// then cancels the party's ambush instead.
FirstRound ambush_first_round(bool enemy_ambush, bool party_ambush, bool always_ambushed);

}  // namespace brennic::director
