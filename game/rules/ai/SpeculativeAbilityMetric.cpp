// Reading the AI's weight presets: each key of the reader's kind in the field order, evaluated for
// the acting character so that one preset can weigh differently per character.
#include "game/rules/ai/SpeculativeAbilityMetric.h"

#include <cmath>
#include <sstream>
#include <string>
#include <string_view>

#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterContent.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic::ai {

namespace {

enum class Kind { decision, move };

// The preset being read and the file that holds it, for messages.
struct Source {
    const RukObject& preset;
    const char* file;
};

// A weight whose text is no formula keeps its value, named once a process (every brain of the
// preset reads it) with the file and preset, which the evaluator's own message cannot name.
bool evaluates(const Source& from, const RukObject& entry, double current) {
    if (Character::evaluates(entry)) return true;
    std::ostringstream text;
    text << from.file << ": preset \"" << from.preset.name << "\": key \"" << entry.name << "\": \""
         << entry.string_value << "\" is not a formula; the weight stays " << current;
    Logger::warning_once(text.str(), "AI");
    return false;
}

double read_value(Character* evaluator, const Source& from, const RukObject& entry, double current) {
    if (!entry.exists()) return current;
    if (evaluator) return evaluates(from, entry, current) ? evaluator->deval(entry, current) : current;
    return entry.get_number_or(current);
}

void read(Character* c, const Source& from, const RukObject& entry, double& field, std::string_view key) {
    const double v = read_value(c, from, entry, field);
    field = key.starts_with("cap_") ? std::fabs(v) : v;
}
void read(Character* c, const Source& from, const RukObject& entry, int32_t& field, std::string_view) {
    if (!entry.exists()) return;
    if (!c) {
        field = static_cast<int32_t>(std::floor(entry.get_number_or(field)));
        return;
    }
    if (evaluates(from, entry, field)) field = c->deval_int(entry, field);
}
void read(Character*, const Source&, const RukObject& entry, bool& field, std::string_view) {
    field = entry.get_bool_or(field);
}
void read(Character*, const Source&, const RukObject& entry, std::string& field, std::string_view) {
    if (entry.type == RukObject::Type::String || entry.type == RukObject::Type::Number || entry.type == RukObject::Type::Bool)
        field = entry.get_string_or(field);
}

void read_kind(Kind kind, Character* c, const RukObject& preset, SpeculativeAbilityMetric& m) {
    if (!preset.exists()) return;
    const Source from{preset, kind == Kind::decision ? kDecisionPresetsFile : kMovePresetsFile};
#define QUILL_METRIC(type, key, value, reader)                                  \
    if (Kind::reader == kind && std::string_view(#key) != "face_camera")        \
        read(c, from, preset.child(#key), m.key, #key);
#include "game/rules/ai/MetricFields.inc"
#undef QUILL_METRIC
    if (kind == Kind::move) {
        // Without its own key a move preset makes the camera a tie-breaker of the other facings.
        const double fallback = (m.face_closest_enemy != 0.0 || m.face_aggro_target != 0.0) ? 0.001 : 0.0;
        m.face_camera = read_value(c, from, preset.child("face_camera"), fallback);
    }
}

const RukObject& presets_of(bool decision) {
    const CharacterContent& content = character_content();
    return decision ? content.decision_presets : content.move_presets;
}

}  // namespace

void ReadDecisionWeights(Character* evaluator, const RukObject& preset, SpeculativeAbilityMetric& metric) {
    read_kind(Kind::decision, evaluator, preset, metric);
}

void ReadMoveWeights(Character* evaluator, const RukObject& preset, SpeculativeAbilityMetric& metric) {
    read_kind(Kind::move, evaluator, preset, metric);
}

const RukObject& decision_preset(const std::string& name) { return presets_of(true).child(name); }
const RukObject& move_preset(const std::string& name) { return presets_of(false).child(name); }

void LoadDecisionWeights(Character* evaluator, const std::string& name, SpeculativeAbilityMetric& metric) {
    const RukObject& preset = decision_preset(name);
    if (!preset.exists())
        throw AIPresetError(std::string(kDecisionPresetsFile) + ": NO DECISION WEIGHTS NAMED " + name);
    ReadDecisionWeights(evaluator, preset, metric);
}

void LoadMoveWeights(Character* evaluator, const std::string& name, SpeculativeAbilityMetric& metric) {
    const RukObject& preset = move_preset(name);
    if (!preset.exists()) throw AIPresetError(std::string(kMovePresetsFile) + ": NO MOVE WEIGHTS NAMED " + name);
    ReadMoveWeights(evaluator, preset, metric);
}

SpeculativeAbilityMetric MetricFromPresets(Character* evaluator, const std::string& decision, const std::string& move) {
    SpeculativeAbilityMetric m;
    ReadDecisionWeights(evaluator, decision_preset(decision), m);
    ReadMoveWeights(evaluator, move_preset(move), m);
    return m;
}

}  // namespace brennic::ai
