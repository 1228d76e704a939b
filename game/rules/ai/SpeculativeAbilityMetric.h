// The weights every AI decision is scored with: how much a brain values damage, healing, kills,
// buffs, corpses, spawns and mana (decision weights), and where it likes to stand (move weights).
// Named presets of either kind come from "data/ai_presets/decision_presets.ruk" and
// "data/ai_presets/move_presets.ruk"; applying one overwrites the keys it names and keeps the rest.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "game/rules/ai/Uses.h"
#include "game/rules/characters/CharacterContent.h"


namespace brennic::ai {

inline constexpr const char* kDecisionPresetsFile = "data/ai_presets/decision_presets.ruk";
inline constexpr const char* kMovePresetsFile = "data/ai_presets/move_presets.ruk";

struct SpeculativeAbilityMetric {
    static constexpr double kUncapped = std::numeric_limits<double>::infinity();
#define QUILL_METRIC(type, key, value, reader) type key = value;
#include "game/rules/ai/MetricFields.inc"
#undef QUILL_METRIC
    bool operator==(const SpeculativeAbilityMetric&) const = default;
};

// A preset name that the content does not hold, asked for by a brain's data. The message names
// the presets file and the name; whoever asked catches it, warns and plays on with the weights
// it had, so that a mod's typo never ends the program.
struct AIPresetError : characters::CharacterDataError {
    using characters::CharacterDataError::CharacterDataError;
};

// Applies the decision (or move) keys of one preset object, each evaluated for `evaluator` (a
// null evaluator takes plain numbers). A null preset changes nothing.
void ReadDecisionWeights(Character* evaluator, const RukObject& preset, SpeculativeAbilityMetric& metric);
void ReadMoveWeights(Character* evaluator, const RukObject& preset, SpeculativeAbilityMetric& metric);

// The preset of a name in the running content (the null node when it holds none).
const RukObject& decision_preset(const std::string& name);
const RukObject& move_preset(const std::string& name);

// A brain's presets by name: an unknown name raises AIPresetError naming the file.
void LoadDecisionWeights(Character* evaluator, const std::string& name, SpeculativeAbilityMetric& metric);
void LoadMoveWeights(Character* evaluator, const std::string& name, SpeculativeAbilityMetric& metric);

// The defaults with the named decision and then move preset applied; an unknown (or empty) name
// leaves the defaults of that kind, without an error.
SpeculativeAbilityMetric MetricFromPresets(Character* evaluator, const std::string& decision, const std::string& move);

}  // namespace brennic::ai
