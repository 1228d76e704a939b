/*
 * Turns a passive's name into a live component on a character or on the battlefield grid. The
 * manifest is expanded at compile time into a table of rows holding ids, phase bits and two maker
 * functions; a hash index built on first use joins those rows with the plain Status and the status
 * names. The attach functions look a name up, then call the row's maker or hand over to the status
 * apply functions, which may stack instead of creating. An unknown name is logged and yields null.
 * Character and ability code reaches these functions through pointers that install_passive_makers
 * fills in, so it must run before they are used.
 */
#include "game/rules/passives/PassiveByName.h"

#include <type_traits>
#include <unordered_map>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/DamageConstructionPassives.h"
#include "game/rules/content/Family.h"
#include "game/rules/passives/abilities/AbilityBoundPassives.h"
#include "game/rules/passives/abilities/AbilityReplacement.h"
#include "game/rules/passives/abilities/DeadAbilities.h"
#include "game/rules/statuses/ApplyStatus.h"
#include "game/rules/passives/triggers/AllyStatusPassives.h"
#include "game/rules/passives/defence/ArmourPassives.h"
#include "game/rules/passives/defence/DeathChancePassives.h"
#include "game/rules/passives/defence/Bolts.h"
#include "game/rules/passives/reactions/DamageReactions.h"
#include "game/rules/passives/reactions/EnemyCastReactions.h"
#include "game/rules/passives/spawns/SproutMovement.h"
#include "game/rules/passives/reactions/DeathRattles.h"
#include "game/rules/passives/reactions/SpecialReactions.h"
#include "game/rules/passives/reactions/RevengeDamage.h"
#include "game/rules/passives/damage/StripKnockback.h"
#include "game/rules/passives/triggers/AlluringDoodieEater.h"
#include "game/rules/passives/triggers/Autocasts.h"
#include "game/rules/passives/triggers/TakenHitPassives.h"
#include "game/rules/passives/triggers/BattleStartCasts.h"
#include "game/rules/passives/defence/EndOfCombatRegen.h"
#include "game/rules/passives/stats/VeinyBonus.h"
#include "game/rules/passives/stats/BalanceStats.h"
#include "game/rules/passives/damage/TriggerBleedOnBleed.h"
#include "game/rules/passives/damage/DealtHitPassives.h"
#include "game/rules/passives/damage/LeechStatuses.h"
#include "game/rules/passives/damage/DeathExplosions.h"
#include "game/rules/passives/stats/CopyCat.h"
#include "game/rules/passives/spawns/CampaignLinked.h"
#include "game/rules/passives/spawns/Zombie.h"
#include "game/rules/passives/triggers/RandomMutationOnBattleStart.h"
#include "game/rules/passives/enemies/GrassOnEndTurn.h"
#include "game/rules/passives/bosses/BossCountdownStatuses.h"
#include "game/rules/passives/bosses/BossPhasePassives.h"
#include "game/rules/passives/bosses/BossVisualRigs.h"
#include "game/rules/passives/bosses/FinalBossShield.h"
#include "game/rules/passives/enemies/FlowerPassives.h"
#include "game/rules/passives/enemies/PartnerPassives.h"
#include "game/rules/passives/enemies/KaijuAndTVBot.h"
#include "game/rules/passives/enemies/Terminators.h"
#include "game/rules/passives/enemies/ScriptedCreatures.h"
#include "game/rules/passives/enemies/BloatEyes.h"
#include "game/rules/passives/enemies/Hazards.h"
#include "game/rules/passives/enemies/AIDangerZones.h"
#include "game/rules/passives/enemies/BossDifficulty.h"
#include "game/rules/passives/enemies/EncounterScripts.h"
#include "game/rules/passives/field/BattleModifiers.h"
#include "game/rules/passives/field/TutorialPassives.h"
#include "game/rules/passives/auras/GlobalAuras.h"
#include "game/rules/passives/damage/PhysicalAttacksMiss.h"
#include "game/rules/passives/triggers/ModelingClay.h"
#include "game/rules/passives/triggers/RoundEndCasts.h"
#include "game/rules/passives/triggers/ConditionalPassives.h"
#include "game/rules/passives/looks/CatLookPassives.h"
#include "game/rules/passives/bosses/ManglerMonster.h"
#include "game/rules/passives/bosses/WeremanTransformation.h"
#include "game/rules/passives/bosses/ChaosBossPassives.h"
#include "game/rules/passives/bosses/DemonicGlyphStealer.h"
#include "game/rules/passives/spawns/DeathSpawns.h"
#include "game/rules/passives/minds/StealthStatuses.h"
#include "game/rules/passives/minds/RandomizedWeights.h"
#include "game/rules/passives/looks/ReactionAnimations.h"
#include "game/rules/passives/reactions/EnemyDecisionStatuses.h"
#include "game/rules/passives/bosses/SpiritBombCharges.h"
#include "game/rules/passives/CoreFamilies.h"
#include "game/rules/passives/items/Crafting.h"
#include "game/rules/passives/items/WeaponAndItemPassives.h"
#include "game/rules/passives/items/ElectricAndManaPassives.h"
#include "game/rules/passives/looks/EliteTints.h"
#include "game/rules/passives/abilities/ConditionalAbilities.h"
#include "game/rules/passives/reactions/EscapeSequence.h"
#include "game/rules/passives/reactions/DamageNeighborsAfterMove.h"
#include "game/rules/passives/movement/MimicSpawnerAttacks.h"
#include "game/rules/passives/movement/SplittableMove.h"
#include "game/rules/passives/debug/DebugPassives.h"
#include "game/rules/passives/defence/DefensiveStatuses.h"
#include "game/rules/passives/turns/CoinsAndExpiry.h"
#include "game/rules/passives/movement/LeftBehind.h"
#include "game/rules/passives/turns/TurnPatterns.h"
#include "game/rules/passives/stats/StatDependentPassive.h"
#include "game/rules/passives/turns/ExtraTurnStatuses.h"
#include "game/rules/passives/turns/ExtraActionPassives.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/passives/OwnHooks.h"
#include "game/rules/passives/EventMarks.h"
#include "game/rules/passives/PassiveMarks.h"
#include "game/rules/passives/RecordMarks.h"
#include "game/rules/passives/ScreenMarks.h"
#include "game/rules/passives/PassivesToCome.h"
#include "game/rules/passives/enemies/DeathRules.h"
#include "game/rules/passives/enemies/RobotPassive.h"
#include "game/rules/passives/enemies/SurvivalRules.h"
#include "game/rules/passives/enemies/RunAwayConditions.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/passives/triggers/DamageTriggers.h"
#include "game/rules/passives/triggers/TurnCastReactions.h"
#include "game/rules/passives/movement/DelayedWind.h"
#include "game/rules/passives/movement/KnockbackMultipliers.h"
#include "game/rules/passives/damage/Explosions.h"
#include "game/rules/passives/defence/HealingPassives.h"
#include "game/rules/passives/minds/HitGovernedAggro.h"
#include "game/rules/passives/minds/AggroTargets.h"
#include "game/rules/passives/minds/MindStatuses.h"
#include "game/rules/passives/looks/CharacterLights.h"
#include "game/rules/passives/minds/TargetPreferences.h"
#include "game/rules/passives/defence/ImmunityPassives.h"
#include "game/rules/passives/defence/KnockbackGuardPassives.h"
#include "game/rules/passives/stats/ManaCostPassives.h"
#include "game/rules/passives/bosses/MotherBossPassives.h"
#include "game/rules/passives/stats/SpellDamagePassives.h"
#include "game/rules/passives/defence/Eternal.h"
#include "game/rules/passives/stats/Study.h"
#include "game/rules/passives/damage/SureHitPassives.h"
#include "game/rules/passives/damage/MarksmanPassives.h"
#include "game/rules/passives/field/BattleObjects.h"
#include "game/rules/passives/auras/SupportAuras.h"
#include "game/rules/passives/triggers/ManaTriggers.h"
#include "game/rules/passives/stats/StatShapers.h"
#include "game/rules/passives/stats/StatWeaponModifiers.h"
#include "game/rules/passives/movement/SwallowStatuses.h"
#include "game/rules/passives/reactions/TrapperPassives.h"
#include "game/rules/passives/enemies/WashingCultists.h"
#include "game/rules/passives/enemies/ActionRequests.h"
#include "game/rules/passives/spawns/EventSpawners.h"
#include "game/rules/passives/spawns/Familiars.h"
#include "game/rules/passives/spawns/TimedSpawners.h"
#include "game/rules/passives/field/TileTrails.h"
#include "game/rules/passives/triggers/SpellCountAndDeathReactions.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/diagnostics/Logger.h"

namespace brennic::passives {

namespace {

// Adds the component first and initialises it second, so init runs on a passive that is already
// part of the entity. init receives the address of the caller's object, not a copy.
template <class T> Passive* make_with_data(Entity* entity, const RukObject& data) {
    // The second half keeps status classes out of the table: a row's maker adds a new component on
    // every call, which would bypass the stacking that the status apply functions do.
    static_assert(std::is_base_of_v<Passive, T> && !std::is_base_of_v<Status, T>,
                  "PassiveManifest.inc names passive classes; statuses land through their apply functions");
    T* p = entity->scene->template AddComponent<T>(entity);
    if (p) p->init(&data);
    return p;
}

// The counterpart for callers that have a number and no data object: init takes the level with a
// null data pointer. As above, null comes back when the scene gives no component.
template <class T> Passive* make_at_level(Entity* entity, int level) {
    T* p = entity->scene->template AddComponent<T>(entity);
    if (p) p->init(level, nullptr, true);
    return p;
}

// The id chain ends with the class's own id, so the entry before it is the direct base. For a
// chain of five ids, count - 2 is index 3, the fourth id. The chain needs at least two entries; a
// shorter one would index out of range and fail to compile in the constexpr table.
template <class T> constexpr int32_t class_id_of_base() { return T::kTypeIdChain.ids[T::kTypeIdChain.count - 2]; }

// Keeps the bits written in the manifest beside those phase_bits_of derives from the class, as two
// separate fields. Taking the address of both makers instantiates them for the class, so a
// manifest class must accept both forms of init and pass the static_assert in make_with_data.
template <class T> constexpr PassiveClassRow row_of(std::string_view name, uint16_t listed_bits, bool built) {
    return {name,    T::kTypeId, class_id_of_base<T>(), listed_bits, phase_bits_of<T>(), built,
            &make_with_data<T>, &make_at_level<T>};
}

// A class still to come takes its type from the to_come namespace but keeps its plain name in the
// row, so lookups find it like a built one; only the built flag tells them apart.
constexpr PassiveClassRow kPassiveClassTable[] = {
#define QUILL_PASSIVE_BUILT(Name, Base, Id, Bits, Own, Depth, Members) row_of<Name>(#Name, Bits, true),
#define QUILL_PASSIVE_TO_COME(Name, Base, Id, Bits, Own, Depth, Members) row_of<to_come::Name>(#Name, Bits, false),
#include "game/rules/passives/PassiveManifest.inc"
#undef QUILL_PASSIVE_TO_COME
#undef QUILL_PASSIVE_BUILT
};
constexpr auto kPassiveClasses = make_family(kPassiveClassTable);
static_assert(kPassiveClasses.well_formed(), "PassiveManifest.inc: a name is empty or repeated");

// Walks the manifest rows and looks each class id up in the component class table. A negative
// index means that table does not know the id; a differing name means the id belongs to another
// class. Either one stops the build.
constexpr bool ids_agree() {
    for (const PassiveClassRow& r : kPassiveClasses) {
        const int i = component_class_index(r.class_id);
        if (i < 0 || kComponentClasses[i].name() != r.name) return false;
    }
    return true;
}
static_assert(ids_agree(), "PassiveManifest.inc: a class id is not the one the class table gives the name");

// Own hooks live in a table of their own, beside the class rows and expanded from the same
// manifest, and are joined to a class by name only.
struct NamedOwnHooks {
    std::string_view name;
    OwnHooks own;
};
constexpr NamedOwnHooks kPassiveOwnHooks[] = {
#define QUILL_PASSIVE_BUILT(Name, Base, Id, Bits, Own, Depth, Members) {#Name, own_hooks_of<Name>()},
#define QUILL_PASSIVE_TO_COME(Name, Base, Id, Bits, Own, Depth, Members) {#Name, OwnHooks{}},
#include "game/rules/passives/PassiveManifest.inc"
#undef QUILL_PASSIVE_TO_COME
#undef QUILL_PASSIVE_BUILT
};

// The battle-wide modifiers: the rows of the classes derived directly from GlobalModifier.
constexpr bool is_global_modifier(const PassiveClassRow& r) { return r.base_id == class_id::GlobalModifier; }

// A missing entity counts as one being destroyed, so callers can pass the pointer without testing
// it first.
bool being_destroyed(const Entity* e) { return !e || e->being_destroyed; }

}  // namespace

// Searches the class rows only: "Status" and the names of the status rows are not looked at here,
// unlike in find_attach_target. The row found has static storage, so the pointer may be kept.
const PassiveClassRow* find_passive_class(std::string_view name) { return kPassiveClasses.find(name); }

// A linear scan over the table. An unknown name and a class still to come both answer empty
// OwnHooks, so an empty answer does not prove that the name is unknown.
OwnHooks own_hooks_of_passive_class(std::string_view name) {
    for (const NamedOwnHooks& c : kPassiveOwnHooks)
        if (c.name == name) return c.own;
    return {};
}

// Every accepted name by one hash lookup; the family stays the table, this is only its index.
AttachTarget find_attach_target(std::string_view name) {
    // Built once, on the first call. The keys are views, not copies, so the names must outlive the
    // map; the row pointers likewise point into the static table.
    static const std::unordered_map<std::string_view, AttachTarget> index = [] {
        std::unordered_map<std::string_view, AttachTarget> m;
        m.reserve(kPassiveClasses.size() + kStatusCount + 1);
        // emplace never replaces an existing key, so the order of these insertions sets the
        // precedence: a class row wins over the plain Status, and both win over a status row of
        // the same name.
        for (const PassiveClassRow& r : kPassiveClasses) m.emplace(r.name, AttachTarget{AttachTarget::Class, &r});
        // The two status kinds carry a null row; only the Class kind may have its row
        // dereferenced, which is why callers switch on the kind first.
        m.emplace("Status", AttachTarget{AttachTarget::PlainStatus, nullptr});
        for (const StatusRow& r : kStatusRows) m.emplace(r.name, AttachTarget{AttachTarget::Status, nullptr});
        return m;
    }();
    const auto it = index.find(name);
    return it == index.end() ? AttachTarget{} : it->second;
}

std::span<const PassiveClassRow> passive_class_rows() { return {kPassiveClasses.begin(), kPassiveClasses.size()}; }

// The plain Status: stacks onto the first unmarked status of exactly that class, never onto a
// status of a class derived from it, and otherwise a new plain Status.
Status* apply_plain_status(Character* target, int amount, const RukObject* data, bool separate) {
    if (!target || !target->entity || !target->entity->scene || target->entity->scene->shutting_down) return nullptr;
    // From here on data is never null, so init below can be given it as it stands. Stacking onto
    // an existing status does not use data at all.
    if (!data) data = &RukObject::shared_null;
    Entity* entity = target->entity;
    // A separate application skips the search and always goes on to make an instance of its own.
    if (!separate) {
        for (Component* c : entity->components) {
            // Comparing the exact type id is what makes the static_cast below valid and what
            // leaves out derived statuses.
            if (!c || c->destroyed || c->type_id() != Status::kTypeId) continue;
            auto* existing = static_cast<Status*>(c);
            // Removed passives stay on their entity, so they still turn up in this loop and have
            // to be passed over; otherwise new stacks would land on a disabled status.
            if (existing->separate || existing->removed) continue;
            const int32_t before = existing->stacks;
            existing->stacks = saturated_stacks(before, amount);
            existing->set_source(target);
            // The hook hears the change that really took place, not the amount asked for, and
            // hears nothing when the count did not move. With 3 stacks and an amount of 2 it gets
            // 2; with an amount of -3 it gets -3, and the status is then removed.
            if (existing->stacks != before) existing->OnStacksAdded(existing->stacks - before);
            // Reads the count again after the hook, so a change the hook makes to it counts. The
            // status is returned even when it has just been removed, so a non-null result does not
            // mean that it is still active.
            if (existing->stacks == 0) existing->Remove();
            return existing;
        }
    }
    if (entity->being_destroyed) return nullptr;
    Status* created = entity->scene->AddComponent<Status>(entity);
    if (!created) return nullptr;
    // Set before init, so that init already sees whether the status stands alone.
    created->separate = separate;
    created->init(amount, data, target);
    // init can turn the status down. The component has been added by then, but the caller gets
    // null, as for any application that did not land.
    return created->refused() ? nullptr : created;
}

Passive* attach_passive_of_class(const std::string& name, Character* owner, const RukObject& data, bool separate) {
    if (!owner || being_destroyed(owner->entity)) return nullptr;
    const AttachTarget target = find_attach_target(name);
    // Used by the status kinds only: a number is the stack count, anything else means one stack.
    // Data of 3 gives 3 stacks, while an object gives 1 and still travels along whole as data.
    const int amount = data.type == RukObject::Type::Number ? data.get_int_or(1) : 1;
    switch (target.kind) {
        // The separate flag has no effect for a class: each call adds another component, even if
        // the owner already has one of that class.
        case AttachTarget::Class: return target.row->with_data(owner->entity, data);
        case AttachTarget::PlainStatus: return apply_plain_status(owner, amount, &data, separate);
        case AttachTarget::Status: return apply_status(name, owner, amount, &data, owner, nullptr, separate, false);
        case AttachTarget::None: break;
    }
    // Reached only for a name the index does not have. A null from the cases above returns without
    // this warning.
    Logger::warning("NO PASSIVE NAMED " + name, "construction");
    return nullptr;
}

// The level means different things by kind: a class gets it through init, while a status takes it
// as its number of stacks. Statuses are never separate here, so attaching the same plain Status
// twice, at levels 2 and 3, leaves one instance with 5 stacks.
Passive* attach_passive_at_level(const std::string& name, Character* owner, int level) {
    if (!owner || being_destroyed(owner->entity)) return nullptr;
    const AttachTarget target = find_attach_target(name);
    switch (target.kind) {
        case AttachTarget::Class: return target.row->with_level(owner->entity, level);
        case AttachTarget::PlainStatus: return apply_plain_status(owner, level, nullptr, false);
        case AttachTarget::Status: return apply_status(name, owner, level, nullptr, owner, nullptr, false, false);
        case AttachTarget::None: break;
    }
    Logger::warning("NO PASSIVE NAMED " + name, "construction");
    return nullptr;
}

// The passive goes on the grid's own entity, so no character is involved. The lookup uses the
// class rows directly, which means a status name is refused here even though
// attach_passive_of_class would accept it.
Passive* attach_global_passive(const std::string& name, TacticsGrid* grid, const RukObject& data) {
    if (!grid || being_destroyed(grid->entity)) return nullptr;
    const PassiveClassRow* row = kPassiveClasses.find(name);
    // The base must be GlobalModifier itself: a class derived from one of its subclasses has
    // another base_id and is turned away with the same warning as an unknown name.
    if (!row || !is_global_modifier(*row)) {
        Logger::warning("NO GLOBAL EFFECT NAMED " + name, "construction");
        return nullptr;
    }
    return row->with_data(grid->entity, data);
}

// The same checks as the overload above, with the level going to init in place of data.
Passive* attach_global_passive(const std::string& name, TacticsGrid* grid, int level) {
    if (!grid || being_destroyed(grid->entity)) return nullptr;
    const PassiveClassRow* row = kPassiveClasses.find(name);
    if (!row || !is_global_modifier(*row)) {
        Logger::warning("NO GLOBAL EFFECT NAMED " + name, "construction");
        return nullptr;
    }
    return row->with_level(grid->entity, level);
}

// Uses the same test as attach_global_passive, so the names listed are the ones it accepts. They
// come in table order and are views into static storage.
std::vector<std::string_view> global_modifier_names() {
    std::vector<std::string_view> names;
    for (const PassiveClassRow& row : kPassiveClasses)
        if (is_global_modifier(row)) names.push_back(row.name);
    return names;
}

// Gathers from the same three sources as the index in find_attach_target. A new kind of target has
// to be added in both places, or this list and the lookup will disagree.
std::vector<std::string_view> attachable_passive_names() {
    std::vector<std::string_view> names;
    for (const PassiveClassRow& row : kPassiveClasses) names.push_back(row.name);
    names.push_back("Status");
    for (const StatusRow& row : kStatusRows) names.push_back(row.name);
    return names;
}

// Classes still to come are included, as the built flag is not consulted.
std::vector<std::string_view> buildable_passive_names() {
    std::vector<std::string_view> names;
    for (const PassiveClassRow& row : kPassiveClasses) names.push_back(row.name);
    names.push_back("Status");
    // The status names that leave an instance; the others act once and leave nothing to build.
    for (const StatusRow& row : kStatusRows)
        if (row.stack_mode != StackMode::NoInstance) names.push_back(row.name);
    return names;
}

// Fills the tables of function pointers through which the character and ability code attach
// passives by name. Running it again only writes the same values.
void install_passive_makers() {
    character_makers().passive_with_data = [](const std::string& name, Character* owner, const RukObject& data,
                                              bool separate) { return attach_passive_of_class(name, owner, data, separate); };
    character_makers().passive_with_level = [](const std::string& name, Character* owner, int level) {
        return attach_passive_at_level(name, owner, level);
    };
    abilities::passive_links().attach_passive_by_name = &attach_passive_of_class;
    abilities::passive_links().swallowed_characters_of = &swallowed_characters;
    abilities::passive_links().free_swallowed_unspat = &free_swallowed_unspat;
}

}  // namespace brennic::passives
