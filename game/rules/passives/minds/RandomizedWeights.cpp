/*
 * Replaces the weights in the owner's brain at each turn begin: the metric is reset, then the
 * decision and move presets of one randomly drawn entry are loaded over it.
 */
#include "game/rules/passives/minds/RandomizedWeights.h"

#include <string>

#include "game/rules/ai/Brain.h"
#include "game/rules/ai/SpeculativeAbilityMetric.h"
#include "game/rules/characters/Character.h"
#include "util/diagnostics/Logger.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

void RandomizeAIWeightsEachTurn::OnTurnBegin() {
    if (!owner || !owner->brain || !data) return;
    // One pair of presets for the whole turn, never a mixture of two entries.
    const RukObject& entry = data->random_item(thread_random);
    ai::SpeculativeAbilityMetric& metric = owner->brain->metric;
    metric = ai::SpeculativeAbilityMetric{};
    try {
        ai::LoadDecisionWeights(owner, entry.child("decision_weights").get_string_or(""), metric);
        ai::LoadMoveWeights(owner, entry.child("move_weights").get_string_or(""), metric);
    } catch (const ai::AIPresetError& e) {
        Logger::warning(std::string("RandomizeAIWeightsEachTurn on ") + owner->name + ": " + e.what(), "data");
        // The decision preset may already be loaded when the move preset throws, so the whole
        // metric is reset again.
        metric = ai::SpeculativeAbilityMetric{};
    }
}

}  // namespace brennic::passives
