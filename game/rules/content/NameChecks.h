// The names content gives the game's makers by name (passive and status classes, battle-wide
// modifiers, brains and their weight presets, a battle's decorative objects), checked as the
// content loads. The battle still leaves a bad name out and warns as it meets it, but only with
// the bare word, once per character and battle; found here, the modder reads the file and the
// entry once.
#pragma once

#include <string>
#include <string_view>

#include "game/rules/content/ContentSource.h"
#include "util/ruk/RukObject.h"

namespace brennic::content {

// A text worked out only when it is asked for: the file and key of an entry are wanted for a
// message alone, and nearly every entry is sound. Holds a reference to the callable, which must
// outlive it (a lambda passed straight to a check does).
class LazyText {
public:
    template <class F>
    LazyText(const F& make)  // NOLINT(google-explicit-constructor): call sites pass lambdas
        : object_(&make), call_([](const void* o) { return std::string((*static_cast<const F*>(o))()); }) {}
    std::string operator()() const { return call_(object_); }

private:
    const void* object_;
    std::string (*call_)(const void*);
};

class NameChecks {
public:
    // Weight presets are checked only against tables that hold some: a load without them (a
    // partial one, or the cat content, which loads before them) has nothing to check against.
    explicit NameChecks(ContentErrors& errors, const RukObject& decision_presets = RukObject::shared_null,
                        const RukObject& move_presets = RukObject::shared_null);

    // A list of passives by entry name, as attach_passive reads it: every entry names a passive
    // or status class, and the brains that a FormChanger's forms and a ReplaceBrain make are AI
    // blocks. Anything but a table holds no entries.
    void passive_list(const RukObject& list, LazyText file, LazyText key);
    // The brain an AI block names ("brain", when it is given) and the weight presets it and, for a
    // PatternBrain, its virtual abilities name.
    void ai_block(const RukObject& block, LazyText file, LazyText key);
    // A list of battle-wide modifiers by entry name, and one such name.
    void global_modifier_list(const RukObject& list, LazyText file, LazyText key);
    void global_modifier(const std::string& name, LazyText file, LazyText key);
    // A list of a battle's decorative objects by entry name.
    void combat_object_list(const RukObject& list, LazyText file, LazyText key);

private:
    void report(LazyText file, const std::string& key, const std::string& problem);
    void preset(const RukObject& block, const char* which, const RukObject& presets, const char* what, LazyText file,
                LazyText key);

    ContentErrors& errors_;
    const RukObject& decision_presets_;
    const RukObject& move_presets_;
};

}  // namespace brennic::content
