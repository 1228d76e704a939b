#include "game/rules/director/Ambush.h"

#include "game/rules/cats/CatData.h"
#include "util/ruk/RukObject.h"

namespace brennic::director {

bool roll_party_ambush(const std::vector<const cats::CatData*>& party, Random& rules) {
    bool ambush = false;
    for (const cats::CatData* cat : party) {
        if (cat == nullptr) continue;
        // A lucky cat rolls low, and a low roll is what the chance has to beat.
        const double luck = -cat->GetLuckBonus();
        for (const RukObject* entry : cat->collect_effect_entries("ChanceToAmbush")) {
            const double chance = entry->get_percent_or(0.0);
            if (chance > random_luck_roll(luck, rules)) ambush = true;
        }
    }
    return ambush;
}

FirstRound ambush_first_round(bool enemy_ambush, bool party_ambush, bool always_ambushed) {
    FirstRound round;
    if (always_ambushed) {
        if (!party_ambush) enemy_ambush = true;
        party_ambush = false;
    }
    if (enemy_ambush == party_ambush) return round;
    round.restricted = true;
    if (enemy_ambush) {
        // enemies, solitary_enemies, cavemen, sabertooths, mammoths, and the last unnamed faction.
        for (size_t f : {2, 3, 8, 9, 10, 13}) round.factions[f] = true;
    } else {
        round.factions[1] = true;
    }
    return round;
}

}  // namespace brennic::director
