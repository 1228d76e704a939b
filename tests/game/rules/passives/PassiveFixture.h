// A small battle for the passive tests: a grid with two characters, A (faction 1) at (1, 1) and B
// (faction 2) at (2, 1), each with a grid object and an animation queue, a turn controller, and
// passives that write every hook they hear into one log as "label:Hook(arguments)".
//
// The test classes borrow names and ids of the class table (as the determinism test does): the
// recorders are AddLuck and AddSpeed (passives), AIControlNextTurn and AddLeechesStatus (statuses).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/Presentation.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/statuses/ApplyStatus.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/passives/PassiveDispatch.h"
#include "game/rules/statuses/Status.h"
#include "util/ruk/RukObject.h"

using namespace brennic::abilities;
using namespace brennic::battlefield;
using namespace brennic::characters;
using namespace brennic::items;
using namespace brennic::passives;

namespace passive_test {

using namespace brennic;

struct Log {
    std::vector<std::string> lines;
    // Hooks left out of the log (the element lookups that every set-up makes).
    std::set<std::string> ignored;
};
inline Log* active_log = nullptr;
// The label the next recorder takes when it is constructed.
inline std::string next_label = "?";

inline std::string fmt(iVec2D v) { return "(" + std::to_string(v.x) + "," + std::to_string(v.y) + ")"; }

// Writes hooks to the active log under a recorder's label. Its members are compiled once, in
// PassiveFixture.cpp: each recorder class overrides every hook, and formatting the arguments in
// each override made every recorder class cost as much to compile as the whole table of hooks.
class HookNotes {
public:
    HookNotes(const std::string& label, const std::function<void(const std::string&)>& on_hook)
        : rec_label(label), rec_on_hook(on_hook) {}

    void note(const char* hook, const std::string& args) const;

#define QUILL_HOOK(Ret, Name, Params, Args) void Name Params const;
#define QUILL_HOOK_WITH_BASE(Ret, Name, Params, Args) QUILL_HOOK(Ret, Name, Params, Args)
#define QUILL_HOOK_SETUP(Ret, Name, Params, Args)
#include "game/rules/passives/PassiveHooks.inc"
#undef QUILL_HOOK
#undef QUILL_HOOK_WITH_BASE
#undef QUILL_HOOK_SETUP

private:
    const std::string& rec_label;
    const std::function<void(const std::string&)>& rec_on_hook;
};

// Overrides every hook: writes it to the log, calls on_hook, then behaves as its base.
template <class Base> class Recording : public Base {
public:
    Recording() : label(next_label) {}

#define QUILL_HOOK(Ret, Name, Params, Args)                          \
    Ret Name Params override {                                       \
        HookNotes(label, on_hook).Name Args;                         \
        return Base::Name Args;                                      \
    }
#define QUILL_HOOK_WITH_BASE(Ret, Name, Params, Args) QUILL_HOOK(Ret, Name, Params, Args)
#define QUILL_HOOK_SETUP(Ret, Name, Params, Args)
#include "game/rules/passives/PassiveHooks.inc"
#undef QUILL_HOOK
#undef QUILL_HOOK_WITH_BASE
#undef QUILL_HOOK_SETUP

    void note(const char* hook, const std::string& args) { HookNotes(label, on_hook).note(hook, args); }

    std::string label;
    std::function<void(const std::string&)> on_hook;
};

template <class Base> class RecordingStatus : public Recording<Base> {
public:
    void OnStacksAdded(int added) override {
        this->note("OnStacksAdded", std::to_string(added));
        Base::OnStacksAdded(added);
    }
    void OnStacksRemoved(int n) override {
        this->note("OnStacksRemoved", std::to_string(n));
        Base::OnStacksRemoved(n);
    }
};

class AddLuck : public Recording<DeriveComponentWithBoilerplate<AddLuck, Passive, 159>> {};
class AddSpeed : public Recording<DeriveComponentWithBoilerplate<AddSpeed, Passive, 177>> {};
class AIControlNextTurn : public RecordingStatus<DeriveComponentWithBoilerplate<AIControlNextTurn, Status, 85>> {};
class AddLeechesStatus : public RecordingStatus<DeriveComponentWithBoilerplate<AddLeechesStatus, Status, 155>> {};

// Counts the sound events the rules ask for.
class SoundLog : public Presentation {
public:
    void queue_animation(Component*, std::string_view animation) override { animations.emplace_back(animation); }
    bool is_busy(const Component*) const override { return false; }
    void show_number(Component*, double, std::string_view) override {}
    void play_sound_event(std::string_view event, Component*) override { events.emplace_back(event); }
    void play_particles(std::string_view definition, Component* at) override { particles.emplace_back(definition, at); }
    std::vector<std::string> events;
    std::vector<std::string> animations;
    std::vector<std::pair<std::string, Component*>> particles;
};

struct Battle {
    std::unique_ptr<Director> director = std::make_unique<Director>();
    Scene* scene = nullptr;
    TacticsGrid* grid = nullptr;
    TurnControl* control = nullptr;
    Entity* field = nullptr;
    Character* a = nullptr;
    Character* b = nullptr;
    Log log;
    SoundLog sounds;

    Battle() {
        director->seed_random(7);
        director->set_presentation(&sounds);
        scene = director->CreateScene("Battle");
        field = scene->create_entity();
        grid = scene->AddComponent<TacticsGrid>(field);
        grid->width = 6;
        grid->height = 4;
        control = scene->AddComponent<TurnControl>(field);
        a = add_character("A", {1, 1}, 1);
        b = add_character("B", {2, 1}, 2);
        log.ignored = {"get_elements", "OnElementInfluence"};
        active_log = &log;
    }
    ~Battle() {
        active_log = nullptr;
        director->set_presentation(nullptr);
    }

    Character* add_character(const std::string& name, iVec2D cell, int faction) {
        Entity* e = scene->create_entity();
        auto* object = scene->AddComponent<TacticsObject>(e);
        object->cell = cell;
        auto* c = scene->AddComponent<Character>(e);
        c->name = name;
        c->grid_object = object;
        c->faction = c->native_faction = c->base_faction = static_cast<int16_t>(faction);
        c->combat_animation_queue = scene->AddComponent<CombatAnimationQueue>(e);
        return c;
    }

    // A recorder of class T on the character's entity (on the field when c is null), set up as a
    // factory would, with the given priority.
    template <class T> T* add(Character* c, const std::string& label, int priority = 0, int stacks = 1) {
        next_label = label;
        T* p = scene->AddComponent<T>(c ? c->entity : field);
        p->priority = priority;
        p->init(stacks, nullptr, true);
        return p;
    }

    std::vector<std::string> take() { return std::exchange(log.lines, {}); }
};

// A passive entry as data writes it: "Name value".
struct Entry {
    RukObject node;
    explicit Entry(const std::string& text) : node(RukObject::load_from_text(text)) {}
    const RukObject& value() const { return node.item(0); }
    std::string name() const { return node.item(0).name; }
};

// A and B with 20 health each, given passives by the names data gives them.
struct Fight : Battle {
    std::vector<std::unique_ptr<Entry>> entries;
    Fight() {
        for (Character* c : {a, b}) {
            c->grid_object->character = c;
            c->base_health = 20;
            c->recompute_stats(nullptr, true);
            c->health = c->max_health;
        }
    }
    Passive* give(Character* c, const std::string& text) {
        entries.push_back(std::make_unique<Entry>(text));
        const Entry& e = *entries.back();
        return attach_passive_of_class(e.name(), c, e.value(), false);
    }
    void settle() {
        for (int i = 0; i < 600 && (a->IsAnimationBusy() || b->IsAnimationBusy()); ++i) FixedStepper(*director).step(1);
    }
    int stacks_of(Character* c, const char* status) const { return c->status_stacks(status); }
    // A melee hit of the amount from `from` on `to`.
    void hit(Character* from, Character* to, int amount, int type = damage_type::physical) {
        DamageInstance d;
        d.source = from->grid_object;
        d.amount = amount;
        d.type = type;
        d.cant_miss = true;
        d.can_backstab = false;
        d.id = DamageInstance::NextID();
        to->ReceiveDamage(d);
    }
};

}  // namespace passive_test
