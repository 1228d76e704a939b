// The generic, random, dice and empty brains, and the family that makes brains by class name.
#include "game/rules/ai/Brains.h"
#include "game/rules/ai/BrainNames.h"

#include <algorithm>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/PatternBrain.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/battlefield/DeveloperChecks.h"
#include "game/rules/battlefield/GridDirections.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/content/Family.h"
#include "game/rules/passives/PassiveMarks.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"

namespace brennic::ai {

namespace {

// Maps class names from the data to brains through one compile-time table, and holds the choices
// of the simpler brains. make_brain finds the row, adds the component to the character's entity
// and runs Brain::init, which calls back into ReadBrainData; install_brains puts it behind the
// character makers' hook. From then on Brain::GetChoice calls ChooseAction for each decision. The
// dicer also carries state between those calls: the face it absorbed, kept in dice_index, selects
// the ability it uses next.
struct BrainRow {
    std::string_view name;
    bool animates;
    Brain* (*make)(Scene*, Entity*);
};

// Gives each brain class a function of the same signature, so that a table row can hold it as a
// plain pointer.
template <class T> Brain* make_brain_as(Scene* scene, Entity* e) { return scene->AddComponent<T>(e); }

// Each entry of the included list becomes one row. The name is the class name turned into text, so
// renaming a class also changes the name the data must use.
inline constexpr BrainRow kBrainTable[] = {
#define QUILL_BRAIN_CLASS(name, animates) {#name, animates, &make_brain_as<name>},
#include "game/rules/ai/BrainClasses.inc"
#undef QUILL_BRAIN_CLASS
};
inline constexpr auto kBrainFamily = content::make_family(kBrainTable);
static_assert(kBrainFamily.well_formed(), "BrainClasses.inc: a name is empty, repeated or out of order");

// Sets no source; Brain::Think fills in the owner when an action comes without one.
TurnAction dicer_cast_of(Ability* a, iVec2D target, iVec2D facing) {
    TurnAction t(TurnActionKind::UseAbility);
    t.plain.ability = a;
    t.plain.target = target;
    t.plain.facing = facing;
    return t;
}

// The list must not be empty, as the pick indexes straight into it.
template <class T> const T& random_pick_of(const std::vector<T>& list) {
    return list[static_cast<size_t>(random_index(static_cast<int>(list.size()), thread_random))];
}

}  // namespace

// Returns null for an unknown name, which is logged, and for an owner without a live entity and
// scene, which is not.
Brain* make_brain(const std::string& class_name, Character* owner, const RukObject& ai_data) {
    const BrainRow* row = kBrainFamily.find(class_name);
    if (!row) {
        Logger::warning("NO BRAIN NAMED " + class_name, "construction");
        return nullptr;
    }
    if (!owner || !owner->scene || !owner->entity || owner->entity->being_destroyed) return nullptr;
    Brain* brain = row->make(owner->scene, owner->entity);
    if (!brain) return nullptr;
    // Set before init, which reads it as the fallback for the data's own "animate_choice". A small
    // character starts unpresented, yet its data can still turn presentation on.
    brain->animate_choice = row->animates && owner->kind != CharacterKind::small;
    brain->init(owner, ai_data);
    return brain;
}

// Asks the same table as make_brain, so a name that passes the load check is one that can be
// built.
bool is_brain_name(std::string_view name) { return kBrainFamily.contains(name); }

std::vector<std::string> brain_class_names() {
    std::vector<std::string> names;
    for (const BrainRow& r : kBrainTable) names.emplace_back(r.name);
    return names;
}

void install_brains() {
    character_makers().brain = [](const std::string& name, Character* owner, const RukObject& ai) {
        return make_brain(name, owner, ai);
    };
}

// Both lists are already filtered with CanCast, so the chooser is told not to filter again. With
// "consider_spells" false, only the basic attack is offered.
TurnAction GenericBrain::ChooseAction() {
    if (data.child("consider_spells").get_bool_or(true)) return ChooseBestAbility(GetUsableAbilities(false), nullptr, false, false);
    std::vector<Ability*> list;
    if (owner->basic_attack && owner->basic_attack->CanCast(false)) list.push_back(owner->basic_attack);
    return ChooseBestAbility(list, nullptr, false, false);
}

void RandomBrain::report_missing_icons() const {
    // A developer's look, taken only under a debugger and while somebody collects what it finds.
    if (!battlefield::report_problem || !battlefield::icon_has_label || !battlefield::debugger_attached()) return;
    for (const std::unique_ptr<Ability>& a : owner->abilities) {
        if (!a || !(a->IsSpell() || a->IsBasicAttack(false))) continue;
        if (!battlefield::icon_has_label(*owner, "AbilityIcon", a->GetIconName())) battlefield::report_problem("Ability Without Icon", a->name);
    }
    owner->for_each_passive([&](passives::Passive* p) {
        const std::string name = p->type_name();
        if (name != "None" && !battlefield::icon_has_label(*owner, "PassiveIcon", name))
            battlefield::report_problem("Passive Without Icon", name);
    });
}

// Shuffles the usable abilities and casts the first one that has somewhere to go; an ability
// without a valid cell or direction gives way to the next.
TurnAction RandomBrain::ChooseAction() {
    std::vector<Ability*> abilities = GetUsableAbilities(true);
    // Swaps from the back: with four abilities, slot 3 receives one of the four, then slot 2 one
    // of the remaining three, and so on. Lists of none or one skip the loop.
    for (size_t i = abilities.size(); i >= 2; --i) {
        const size_t j = static_cast<size_t>(random_unit(thread_random) * static_cast<double>(i));
        if (j != i - 1) std::swap(abilities[j], abilities[i - 1]);
    }
    report_missing_icons();
    const iVec2D at = owner->position();
    for (Ability* a : abilities) {
        if (!a->CanCast(false) || !a->MeetsCastConditions()) continue;
        const TargetMode mode = a->target_info.target_mode;
        if (mode == TargetMode::tile) {
            const std::vector<iVec2D> cells = a->TargetTilesFrom(at);
            if (cells.empty()) continue;
            const iVec2D t = random_pick_of(cells);
            iVec2D ext{0, 0};
            if (owner->grid_object)
                for (iVec2D f : owner->grid_object->footprint) ext = {std::max(ext.x, f.x), std::max(ext.y, f.y)};
            // Direction from the middle of the footprint to the target, doubled to stay in whole
            // numbers. A two by two character at (3, 3) has ext (1, 1); a target at (4, 5) gives
            // (1, 3), which leans toward positive y.
            const CellList dirs = directions_towards({2 * (t.x - at.x) - ext.x, 2 * (t.y - at.y) - ext.y});
            return dicer_cast_of(a, t, random_pick_of(dirs));
        }
        if (mode == TargetMode::direction || mode == TargetMode::direction8) {
            const std::vector<iVec2D> dirs = a->TargetDirections(at);
            if (dirs.empty()) continue;
            // Aimed abilities keep the caster's own cell as target and carry the choice in the
            // facing.
            return dicer_cast_of(a, at, random_pick_of(dirs));
        }
        return dicer_cast_of(a, at, owner->facing);
    }
    return TurnAction::end_turn();
}

void DicerBrain::ReadBrainData(const RukObject& d) {
    // A list or block where a name is expected falls back to the default name, as a missing entry
    // does.
    auto text_of = [](const RukObject& o, const char* fallback) {
        const bool scalar = o.type == RukObject::Type::String || o.type == RukObject::Type::Number || o.type == RukObject::Type::Bool;
        return scalar ? o.get_string_or(fallback) : std::string(fallback);
    };
    roll_ability = owner->FindAbility(text_of(d.child("roll_ability"), "RollDice"), true);
    dice_abilities.clear();
    const RukObject& list = d.child("dice_abilities");
    if (list.is_container()) {
        // Each entry is added whatever the lookup returns, so positions keep matching dice_index.
        for (const RukObject& e : list) dice_abilities.push_back(owner->FindAbility(e.get_string_or(""), true));
    } else if (list.exists()) {
        dice_abilities.push_back(owner->FindAbility(list.get_string_or(""), true));
    }
    absorb_ability = owner->FindAbility(text_of(d.child("absorb_ability"), "DiceLeap"), true);
    // Pairs the brain's usual decision weights with a separate set of move weights for the time
    // after absorbing.
    post_absorb_metric = MetricFromPresets(owner, d.child("decision_weights").get_string_or(""),
                                           d.child("post_absorb_move_weights").get_string_or(""));
}

// Clears the last turn's roll, so a new turn starts from entry 0 of dice_abilities. The face given
// to the art here is only for show.
void DicerBrain::OnBeginTurn() {
    dice_index = 0;
    if (auto* art = owner->GetComponent<DicerArt>()) art->face = random_index(6, thread_random);
}

// turn_kind picks the behaviour. In kinds 0 and 3 the dicer rolls when it has no die out and uses
// its basic attack when it has one; in kind 4 it absorbs the die, then uses what was rolled. Other
// kinds only turn it and end the turn.
TurnAction DicerBrain::ChooseAction() {
    const Buddy* buddy = owner->GetComponent<Buddy>();
    Character* partner = buddy ? buddy->buddy.get() : nullptr;
    DiceBehavior* die = partner ? partner->GetComponent<DiceBehavior>() : nullptr;
    DicerArt* art = owner->GetComponent<DicerArt>();
    switch (turn_kind) {
        case 0:
        case 3:
            return ChooseBestAbility({partner ? owner->basic_attack : roll_ability}, &metric, true, false);
        case 4: {
            if (absorb_ability && absorb_ability->CanCast(false)) {
                if (partner && partner->grid_object && partner->grid_object->is_on_grid()) {
                    if (die) {
                        // Entry 0 stands for no die absorbed, so faces are shifted by one: a die
                        // whose face() is 2 gives dice_index 3, the fourth entry. The index is
                        // stored now because the next call, once the leap can no longer be cast,
                        // goes straight to the lookup below.
                        dice_index = die->face() + 1;
                        if (art) art->face = die->face();
                        die->absorbed = true;
                    }
                    return dicer_cast_of(absorb_ability, partner->position(), owner->GetFacingTowards(partner->position()));
                }
                // The leap is ready but no die stands on the grid, so entry 0 is used without
                // leaping.
                dice_index = 0;
                if (art) art->face = 0;
            }
            // A face the content lists no ability for leaves the dicer with nothing to use.
            Ability* rolled = dice_index >= 0 && static_cast<size_t>(dice_index) < dice_abilities.size()
                                  ? dice_abilities[static_cast<size_t>(dice_index)]
                                  : nullptr;
            // Unlike the generic brain's lists this one is unfiltered, so the chooser is asked to
            // keep usable abilities only. The post-absorb weights apply while action points
            // remain.
            return ChooseBestAbility({rolled}, owner->act_points <= 0 ? &metric : &post_absorb_metric, true, false);
        }
        default:
            AutoOrient();
            return TurnAction::end_turn();
    }
}

}  // namespace brennic::ai
