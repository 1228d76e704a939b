// Checking the names content gives the makers by name, as the content loads.
#include "game/rules/content/NameChecks.h"

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/ai/BrainNames.h"
#include "game/rules/battlefield/CombatObjectNames.h"
#include "game/rules/passives/PassiveByName.h"

namespace brennic::content {
namespace {

// A name passes only when its class row exists and its base is GlobalModifier. A passive of some
// other base is therefore refused here, although passive_list may accept it.
bool is_global_modifier_name(std::string_view name) {
    const passives::PassiveClassRow* row = passives::find_passive_class(name);
    return row && row->base_id == class_id::GlobalModifier;
}

}  // namespace

// The three arguments are kept as references, so the error list and both preset tables must
// outlive the checker. A checker made with the errors alone, as SpawnContent::load makes it, has
// the null node for both tables, and preset() then lets every weight name pass.
NameChecks::NameChecks(ContentErrors& errors, const RukObject& decision_presets, const RukObject& move_presets)
    : errors_(errors), decision_presets_(decision_presets), move_presets_(move_presets) {}

void NameChecks::report(LazyText file, const std::string& key, const std::string& problem) {
    // The file text is first worked out here, after a check has failed; a sound entry never pays
    // for it.
    errors_.add(content_source_of(file()), key, problem);
}

void NameChecks::passive_list(const RukObject& list, LazyText file, LazyText key) {
    if (list.type != RukObject::Type::Object) return;
    for (const RukObject& entry : list.children) {
        // The lambda has a name because LazyText keeps just its address: it must live until the
        // checks of this entry are done. It builds on the caller's key, so "ReplaceBrain" in a
        // list keyed "passives" becomes "passives.ReplaceBrain".
        const auto entry_key = [&] { return key() + "." + entry.name; };
        // An unknown name ends the work on this entry; nothing inside it is looked at.
        if (passives::find_attach_target(entry.name).kind == passives::AttachTarget::None) {
            report(file, entry_key(), "no passive or status class named \"" + entry.name + "\"");
        } else if (entry.name == "FormChanger") {
            // Its other entries are the forms, by name.
            for (const RukObject& form : entry.children) {
                // These two keys sit beside the forms without being forms. Every other key is
                // taken as a form, and one without an "ai" child is passed over.
                if (form.name == "initial_form" || form.name == "sync_brain_patterns") continue;
                if (const RukObject& ai = form.child("ai"); ai.exists())
                    ai_block(ai, file, [&] { return entry_key() + "." + form.name + ".ai"; });
            }
        } else if (entry.name == "ReplaceBrain") {
            // The entry is itself the AI block, so its key gets no ".ai" step as a form's does: a
            // bad brain is reported under "ReplaceBrain.brain".
            ai_block(entry, file, entry_key);
        }
    }
}

void NameChecks::ai_block(const RukObject& block, LazyText file, LazyText key) {
    const RukObject& brain = block.child("brain");
    if (brain.exists() && !ai::is_brain_name(brain.get_string_or("")))
        report(file, key() + ".brain", "no brain named \"" + brain.get_string_or("") + "\"");
    // Both weight presets are checked whatever the brain is, even when the block names none, so
    // these calls must stay above the return for other brains.
    preset(block, "decision_weights", decision_presets_, "decision weights", file, key);
    preset(block, "move_weights", move_presets_, "move weights", file, key);
    // Only a pattern brain reads virtual abilities, each with presets of its own.
    if (brain.get_string_or("") != "PatternBrain") return;
    for (const RukObject& entry : block.child("virtual_abilities")) {
        const auto entry_key = [&] { return key() + ".virtual_abilities." + entry.name; };
        preset(entry, "decision_weights", decision_presets_, "decision weights", file, entry_key);
        preset(entry, "move_weights", move_presets_, "move weights", file, entry_key);
    }
}

// The argument `which` is both the child to read and the last step of the reported key, while
// `what` is just wording for the message. With "move_weights" under "passives.ReplaceBrain", a bad
// name is reported at "passives.ReplaceBrain.move_weights".
void NameChecks::preset(const RukObject& block, const char* which, const RukObject& presets, const char* what,
                        LazyText file, LazyText key) {
    const RukObject& name = block.child(which);
    if (!name.exists() || presets.child_count() == 0) return;
    const std::string text = name.get_string_or("");
    if (!presets.child(text).exists()) report(file, key() + "." + which, "no " + std::string(what) + " named \"" + text + "\"");
}

// An entry's name alone is judged; its value is not read.
void NameChecks::global_modifier_list(const RukObject& list, LazyText file, LazyText key) {
    if (list.type != RukObject::Type::Object) return;
    for (const RukObject& entry : list.children)
        global_modifier(entry.name, file, [&] { return key() + "." + entry.name; });
}

// The key is reported as it is given, with nothing added, so a caller must pass the whole path
// down to the name.
void NameChecks::global_modifier(const std::string& name, LazyText file, LazyText key) {
    if (!is_global_modifier_name(name)) report(file, key(), "no global modifier named \"" + name + "\"");
}

void NameChecks::combat_object_list(const RukObject& list, LazyText file, LazyText key) {
    if (list.type != RukObject::Type::Object) return;
    for (const RukObject& entry : list.children)
        if (!battlefield::is_combat_object_name(entry.name))
            report(file, key() + "." + entry.name, "no object named \"" + entry.name + "\"");
}

}  // namespace brennic::content
