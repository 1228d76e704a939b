// The application of any status by its name: one entry per name of the registry, in its order.
// A name with a status class lands through the body apply_status_as<ItsClass> runs (apply_class,
// with the class's factory and id from kClassOfRow); a name without one runs the redirect step and
// then its instant effect, where that effect is built (kInstantEffects).
#include <algorithm>
#include <string>
#include <string_view>

#include "game/rules/characters/Character.h"
#include "game/rules/passives/OwnHooks.h"
#include "game/rules/passives/abilities/AbilityReplacement.h"
#include "game/rules/statuses/ApplyStatus.h"
#include "game/rules/passives/looks/CatLookStatuses.h"
#include "game/rules/passives/turns/BindingStatuses.h"
#include "game/rules/passives/spawns/StatBounty.h"
#include "game/rules/passives/spawns/Zombie.h"
#include "game/rules/passives/bosses/BossCountdownStatuses.h"
#include "game/rules/passives/bosses/BossPhasePassives.h"
#include "game/rules/passives/damage/CombatModifierStatuses.h"
#include "game/rules/passives/forms/CopyCatStatus.h"
#include "game/rules/passives/spawns/CorpseCounter.h"
#include "game/rules/passives/spawns/CorpseStatuses.h"
#include "game/rules/passives/CoreFamilies.h"
#include "game/rules/passives/turns/CountdownStatuses.h"
#include "game/rules/passives/abilities/DecoySwapper.h"
#include "game/rules/passives/abilities/DybbukPossession.h"
#include "game/rules/passives/damage/DamageOverTimeStatuses.h"
#include "game/rules/passives/defence/DefensiveStatuses.h"
#include "game/rules/passives/triggers/DelayedTrigger.h"
#include "game/rules/passives/reactions/EnemyDecisionStatuses.h"
#include "game/rules/passives/turns/ExtraTurnStatuses.h"
#include "game/rules/passives/damage/Explosions.h"
#include "game/rules/passives/turns/ExhaustionStatuses.h"
#include "game/rules/passives/turns/FreezeStatuses.h"
#include "game/rules/passives/bosses/DemonicGlyphStealer.h"
#include "game/rules/passives/bosses/SpiritBombCharges.h"
#include "game/rules/passives/minds/GuiseStatuses.h"
#include "game/rules/passives/damage/HeavyHitStatuses.h"
#include "game/rules/passives/movement/InfestationStatuses.h"
#include "game/rules/passives/movement/KnockbackTrailStatuses.h"
#include "game/rules/passives/damage/LeechStatuses.h"
#include "game/rules/passives/reactions/MetronomeStatuses.h"
#include "game/rules/passives/minds/MindStatuses.h"
#include "game/rules/passives/bosses/MotherBossPassives.h"
#include "game/rules/passives/enemies/WashingCultists.h"
#include "game/rules/passives/abilities/MutedStatus.h"
#include "game/rules/passives/abilities/NextActionStatuses.h"
#include "game/rules/passives/movement/SwallowStatuses.h"
#include "game/rules/passives/reactions/TrapperPassives.h"
#include "game/rules/passives/enemies/PartnerPassives.h"
#include "game/rules/statuses/PendingStatuses.h"
#include "game/rules/passives/looks/PropStatuses.h"
#include "game/rules/passives/turns/ReloadStatuses.h"
#include "game/rules/passives/movement/TrailBlazer.h"
#include "game/rules/passives/abilities/TeamBonusAbility.h"
#include "game/rules/passives/damage/TempPenetrate.h"
#include "game/rules/passives/reactions/RepeatCastStatuses.h"
#include "game/rules/passives/turns/AlphaTurns.h"
#include "game/rules/passives/turns/CyborgTurns.h"
#include "game/rules/passives/stats/AlphaCat.h"
#include "game/rules/passives/items/Ammo.h"
#include "game/rules/passives/spawns/Bounty.h"
#include "game/rules/passives/looks/ShowEffects.h"
#include "game/rules/passives/forms/SizeStatuses.h"
#include "game/rules/passives/stats/SpellDamagePassives.h"
#include "game/rules/passives/stats/StatStatuses.h"
#include "game/rules/passives/stats/StatLifetimeStatuses.h"
#include "game/rules/passives/minds/StealthStatuses.h"
#include "game/rules/passives/defence/StrikeBackArmours.h"
#include "game/rules/passives/turns/BonusTurnStatuses.h"
#include "game/rules/passives/damage/CombatBonusStatuses.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/passives/items/TechStatus.h"
#include "game/rules/passives/items/Crafting.h"
#include "game/rules/passives/forms/TransformationPassives.h"
#include "game/rules/passives/turns/TurnBlockingStatuses.h"
#include "game/rules/passives/abilities/TurnEndReturnStatuses.h"
#include "game/rules/passives/reactions/WatchTowerStatuses.h"
#include "game/rules/passives/items/WeaponBoundStatuses.h"

namespace brennic::passives {

namespace {

// Per row of the registry, what applying it by name needs, side by side so that the lookup's row
// leads to one small record: the name, the stack mode, the class's factory and class id (no factory
// for a name without a status class).
struct ClassOfRow {
    apply_detail::CreateFn create;
    // For a name without a class this is -1. It is filled in next to a null `create`, and `create`
    // is what apply_status tests to choose the path.
    int32_t type_id;
};
// The mode column of StatusTable.inc is pasted onto QUILL_CLASS_, so a row's stack mode picks the
// macro that writes its record. The modes with a class all share the body of Add. NoInstance drops
// the name, so no type called that has to exist. A mode new to the table needs its own macro here
// and in kOwnHooksOfRow below.
constexpr ClassOfRow kClassOfRow[] = {
#define QUILL_CLASS_Add(name) {&apply_detail::create_in<name>, name::kTypeId}
#define QUILL_CLASS_Max(name) QUILL_CLASS_Add(name)
#define QUILL_CLASS_Min(name) QUILL_CLASS_Add(name)
#define QUILL_CLASS_Replace(name) QUILL_CLASS_Add(name)
#define QUILL_CLASS_Independent(name) QUILL_CLASS_Add(name)
#define QUILL_CLASS_AddPerSource(name) QUILL_CLASS_Add(name)
#define QUILL_CLASS_NoInstance(name) {nullptr, -1}
#define QUILL_STATUS(name, type, mode, ...) QUILL_CLASS_##mode(name),
#include "game/rules/statuses/StatusTable.inc"
#undef QUILL_STATUS
#undef QUILL_CLASS_Add
#undef QUILL_CLASS_Max
#undef QUILL_CLASS_Min
#undef QUILL_CLASS_Replace
#undef QUILL_CLASS_Independent
#undef QUILL_CLASS_AddPerSource
#undef QUILL_CLASS_NoInstance
};
// Compares lengths only. That row i here describes row i of kStatusRows rests on both keeping the
// order of StatusTable.inc.
static_assert(std::size(kClassOfRow) == kStatusCount);

// Per row of the registry, the hooks its status class answers itself (none without a class).
constexpr OwnHooks kOwnHooksOfRow[] = {
#define QUILL_HOOKS_Add(name) own_hooks_of<name>()
#define QUILL_HOOKS_Max(name) QUILL_HOOKS_Add(name)
#define QUILL_HOOKS_Min(name) QUILL_HOOKS_Add(name)
#define QUILL_HOOKS_Replace(name) QUILL_HOOKS_Add(name)
#define QUILL_HOOKS_Independent(name) QUILL_HOOKS_Add(name)
#define QUILL_HOOKS_AddPerSource(name) QUILL_HOOKS_Add(name)
#define QUILL_HOOKS_NoInstance(name) OwnHooks{}
#define QUILL_STATUS(name, type, mode, ...) QUILL_HOOKS_##mode(name),
#include "game/rules/statuses/StatusTable.inc"
#undef QUILL_STATUS
#undef QUILL_HOOKS_Add
#undef QUILL_HOOKS_Max
#undef QUILL_HOOKS_Min
#undef QUILL_HOOKS_Replace
#undef QUILL_HOOKS_Independent
#undef QUILL_HOOKS_AddPerSource
#undef QUILL_HOOKS_NoInstance
};
static_assert(std::size(kOwnHooksOfRow) == kStatusCount);

// Joins kStatusRows and kClassOfRow index by index, so that apply_status can hand apply_class a
// single record. The braces fill StatusClassInfo by position, with the type id before the factory,
// the reverse of their order in ClassOfRow.
struct ApplyByRow {
    apply_detail::StatusClassInfo rows[kStatusCount];
    constexpr ApplyByRow() {
        for (size_t i = 0; i < kStatusCount; ++i)
            rows[i] = {kStatusRows[i].name, kStatusRows[i].stack_mode, kClassOfRow[i].type_id, kClassOfRow[i].create};
    }
};
// Being constexpr, the table is complete before any run-time initialisation, so a status may be
// applied by name however early the call comes.
constexpr ApplyByRow kApplyByRow{};

// Per row of the registry, the kind of a name without a class, worked out once at compile time;
// the build fails when the table and StatusTable.inc disagree about which names have no class.
struct ClasslessEntry {
    std::string_view name;
    ClasslessKind kind;
};
// The name is stringized from the .inc entry and the kind must be an enumerator of ClasslessKind,
// so a misspelt kind does not compile. A misspelt name does compile here and is caught by the
// static_assert below.
constexpr ClasslessEntry kClasslessEntries[] = {
#define QUILL_CLASSLESS_STATUS(name, kind) {#name, ClasslessKind::kind},
#include "game/rules/statuses/ClasslessStatuses.inc"
#undef QUILL_CLASSLESS_STATUS
};
struct ClasslessByRow {
    // Value-initialised to 0, which is ClassHeld, the first enumerator. Rows that
    // kClasslessEntries does not mention therefore read as having a class.
    ClasslessKind kind[kStatusCount] = {};
};
constexpr ClasslessByRow classless_by_row_of_table() {
    ClasslessByRow by_row;
    // The index is used unchecked. An unknown name yields kStatusCount, one past the end, and such
    // a write is an error in a constant expression, so it could not reach run time.
    for (const ClasslessEntry& e : kClasslessEntries) by_row.kind[status_index_at_compile_time(e.name)] = e.kind;
    return by_row;
}
// Tests the agreement from both sides: the number of NoInstance rows must equal the number of
// entries, and each entry must name a NoInstance row. With 3 entries, giving a fourth row the mode
// NoInstance makes it 4 against 3 and fails, as does an entry whose name has a class.
constexpr bool classless_table_matches_registry() {
    size_t without_class = 0;
    for (const StatusRow& row : kStatusRows) without_class += row.stack_mode == StackMode::NoInstance;
    if (without_class != std::size(kClasslessEntries)) return false;
    for (const ClasslessEntry& e : kClasslessEntries) {
        const size_t at = status_index_at_compile_time(e.name);
        // The test against kStatusCount has to come first, since it keeps an unknown name from
        // indexing past the end of kStatusRows.
        if (at == kStatusCount || kStatusRows[at].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
// Stands ahead of kClasslessByRow so that a mismatch is reported with this message before the
// table is built from the entries.
static_assert(classless_table_matches_registry(),
              "ClasslessStatuses.inc must list exactly the names of StatusTable.inc without a status class");
constexpr ClasslessByRow kClasslessByRow = classless_by_row_of_table();

}  // namespace

// Joins the tables into one list of its own. The entries are copied, but their names are views, so
// the characters must outlive the list. A new table of effects has to be added here, because
// InstantByRow below is filled from this list alone. If a name stood in two tables, the later one
// would win there.
std::vector<InstantEffect> all_instant_effects() {
    std::vector<InstantEffect> all;
    for (std::span<const InstantEffect> effects : {instant_effects(), random_cast_effects(), ability_grant_effects(),
                                                    character_state_effects(), extra_turn_effects(),
                                                    apply_to_others_effects(), explosion_effects(),
                                                    worn_item_effects(), death_effects(), status_count_effects(), enemy_heal_refusal_effects(), flesh_golem_effects(), run_away_delay_effects(), show_effects(),
                                                    status_handler_effects(), item_effects(), damage_effects(), gain_effects(), field_modifier_effects(), spell_copy_effects(), queued_input_effects(), body_removal_effects(),
                                                    displacement_effects(), repeat_cast_effects(),
                                                    forced_move_effects(), cat_record_effects(), counter_effects(), own_status_effects(), battle_picture_effects(), fight_course_effects(), move_effects(),
                                                    handed_on_effects(), swallowed_effects(), vaporize_effects(), cat_effects(), chaos_boss_effects(), animation_effects(), enlarge_effects(), charmed_attack_effects(), faction_disguise_effects(), drink_water_effects(), tile_change_effects(), presentation_effects(),
                                                    transform_effects(), gear_effects(), injury_effects(), swallow_whole_effects(), board_scramble_effects(), save_flag_effects(), sandstorm_effects(), creep_effects(), turn_delay_effects(), condition_recheck_effects(), swap_back_effects(),
                                                    mangler_effects(), wereman_effects(), delayed_cast_effects(),
                                                    copy_cat_effects(), progression_effects(), crafting_effects(),
                                                    mother_boss_effects(), boss_phase_effects(),
                                                    washing_cultist_effects(), mount_effects(),
                                                    demonic_glyph_effects(), spirit_bomb_effects(),
                                                    cat_parts_effects(), game_ending_effects()})
        all.insert(all.end(), effects.begin(), effects.end());
    return all;
}

namespace {

using InstantFn = void (*)(DamageInstance*, Character*, Character*, int, const RukObject&);

// Per row of the registry, its instant effect; null for a name whose effect is still to come and
// for a name with a class. Built once, so an application finds its effect by the row it already has.
struct InstantByRow {
    InstantFn run[kStatusCount] = {};
    InstantByRow() {
        // Entries whose name the registry does not know are passed over without a warning. The
        // row's distance from the start of kStatusRows is the slot, the same index that the other
        // per-row tables use.
        for (const InstantEffect& e : all_instant_effects())
            if (const StatusRow* row = find_status_row(e.name)) run[row - kStatusRows] = e.run;
    }
};

// `row` must refer to an element of kStatusRows itself, because its address gives the index. A
// copy of a row would give a meaningless offset.
InstantFn instant_effect_of(const StatusRow& row) {
    // Built at the first call rather than at start-up, so it does not depend on the order in which
    // other source files initialise their effect tables.
    static const InstantByRow by_row;
    return by_row.run[&row - kStatusRows];
}

// Kept out of line so that building the message adds nothing to the usual path of apply_status.
// Its null result lets the caller warn and return in one statement.
[[gnu::cold, gnu::noinline]] Status* warn_no_status(const std::string& name) {
    Logger::warning("NO STATUS NAMED " + name, "construction");
    return nullptr;
}

// Out of line: its name copy and hooks would otherwise give every application by name their frame.
[[gnu::noinline]] Status* apply_without_instance(const StatusRow& row, Character* target, int amount,
                                                 const RukObject* data, Character* source, DamageInstance* damage,
                                                 bool separate, bool run_hooks) {
    // The tests run from left to right and each guards the next dereference. Nothing lands once
    // the scene is shutting down, and the hooks are not run either.
    if (!target || !target->entity || !target->entity->scene || target->entity->scene->shutting_down) return nullptr;
    if (!data) data = &RukObject::shared_null;
    // Looked up before `source` gets its default, because the hooks are given both. With no
    // explicit source and a hit dealt by A, both become A. With an explicit source B, the hooks
    // see B and A.
    Character* damage_source = damage ? apply_detail::character_of(damage->source) : nullptr;
    if (!source) source = damage_source;
    // The name is copied into a string only when may_redirect says that the hooks are worth
    // running, which spares other applications the copy.
    if (run_hooks && apply_detail::may_redirect(source, damage_source, target)) {
        std::string name(row.name);
        if (!apply_detail::run_redirect_hooks(source, damage_source, target, name, amount, data, damage)) return nullptr;
        // A renamed status starts over from the lookup, since the new name may have a class,
        // another effect or no row at all. The hooks are switched off for that second pass.
        // Otherwise one hook turning X into Y and another turning Y into X would call each other
        // without end.
        if (name != row.name) return apply_status(name, target, amount, data, source, damage, separate, false);
    }
    // Comes after the redirect step on purpose: a HookOnly name still lets the hooks see it and
    // rename it before it ends here.
    if (kClasslessByRow.kind[&row - kStatusRows] == ClasslessKind::HookOnly) return nullptr;
    if (InstantFn run = instant_effect_of(row)) run(damage, target, source, amount, *data);
    // Null is returned whether or not an effect ran, as there is no status object to hand back.
    // Callers cannot read it as a failure.
    return nullptr;
}

}  // namespace

ClasslessKind classless_kind_of(std::string_view name) {
    const StatusRow* row = find_status_row(name);
    // ClassHeld is also the answer for a name the registry does not know, so it does not prove
    // that a class exists.
    return row ? kClasslessByRow.kind[row - kStatusRows] : ClasslessKind::ClassHeld;
}

OwnHooks own_hooks_of_status_class(std::string_view name) {
    const StatusRow* row = find_status_row(name);
    // An unknown name gets the same empty OwnHooks as a name without a class.
    return row ? kOwnHooksOfRow[row - kStatusRows] : OwnHooks{};
}

Status* apply_status(const std::string& name, Character* target, int amount, const RukObject* data,
                     Character* source, DamageInstance* damage, bool separate, bool run_hooks) {
    const uint32_t at = find_status_index(name);
    // Must precede the table access, because kNoStatus is a marker and not a row.
    if (at == kNoStatus) return warn_no_status(name);
    const apply_detail::StatusClassInfo& of = kApplyByRow.rows[at];
    // A null factory marks a name without a class. Both branches get the same arguments, and only
    // this one can return a status directly.
    if (of.create) return apply_detail::apply_class(of, target, amount, data, source, damage, separate, run_hooks);
    return apply_without_instance(kStatusRows[at], target, amount, data, source, damage, separate, run_hooks);
}

namespace apply_detail {

// Lands a status that has a class in three steps: the redirect hooks, then merging into an
// instance already on the entity as the stack mode asks, and last the creation of a new one. Null
// means that nothing of this class landed here, unless a redirect handed the work to another name,
// whose result is then returned.
Status* apply_class(const StatusClassInfo& of, Character* target, int amount, const RukObject* data, Character* source,
                    DamageInstance* damage, bool separate, bool run_hooks) {
    const std::string_view class_name = of.name;
    const StackMode mode = of.mode;
    const int32_t type_id = of.type_id;
    const CreateFn create = of.create;
    if (!target || !target->entity || !target->entity->scene || target->entity->scene->shutting_down) return nullptr;
    if (!data) data = &RukObject::shared_null;
    Character* damage_source = damage ? character_of(damage->source) : nullptr;
    if (!source) source = damage_source;
    if (run_hooks && may_redirect(source, damage_source, target)) {
        std::string name(class_name);
        if (!run_redirect_hooks(source, damage_source, target, name, amount, data, damage)) return nullptr;
        // Only a changed name leaves this function. The repeat goes without hooks, so the new name
        // is not redirected again, and it keeps `separate` and the resolved source.
        if (name != class_name) return apply_status(name, target, amount, data, source, damage, separate, false);
    }
    Entity* entity = target->entity;
    // A separate application skips every mode, Replace included, so it leaves the existing
    // instances alone and goes straight to creation.
    if (!separate) {
        if (mode == StackMode::Add || mode == StackMode::AddPerSource) {
            const bool per_source = mode == StackMode::AddPerSource;
            Status* existing = first_instance(entity, type_id, [&](Status* s) {
                if (!per_source) return true;
                // One instance per applier; an application without a live applier joins an
                // instance whose applier is unset or gone.
                Character* held = s->get_source();
                // With a source A, an instance held by B does not match, so A gets an instance of
                // its own. Without a source, only an instance whose get_source() is null matches.
                return source ? held == source : held == nullptr;
            });
            if (existing) {
                const int32_t before = existing->stacks;
                // A count of 2147483640 with an amount of 100 stops at 2147483647, and the hook
                // below hears 7. The amount may be negative: 3 with -5 gives -2, and the hook
                // hears -5.
                existing->stacks = saturated_stacks(before, amount);
                // Set before stacks_added, so that the hook already finds the new applier. It
                // changes even when the count did not move.
                existing->set_source(source);
                // The hooks hear what the count really moved by, which saturation may have cut short.
                if (existing->stacks != before) existing->stacks_added(existing->stacks - before);
                // The count is read again here because the hook may have changed it. Only exactly
                // 0 removes the status: 3 with -3 goes, while 3 with -5 stays at -2. The pointer
                // is returned in either case, so a non-null result does not prove that stacks are
                // left.
                if (existing->stacks == 0) existing->Remove();
                return existing;
            }
        } else if (mode == StackMode::Max || mode == StackMode::Min) {
            if (Status* existing = first_instance(entity, type_id, [](Status*) { return true; })) {
                // With 3 stacks held, an amount of 5 gives 5 under Max and 3 under Min. SetStacks
                // is called even when the number stays the same, so the new source is passed on
                // either way.
                existing->SetStacks(mode == StackMode::Max ? std::max(existing->stacks, amount)
                                                           : std::min(existing->stacks, amount),
                                    source);
                return existing;
            }
        } else if (mode == StackMode::Replace) {
            // There is no return here: after the old instance is removed, control falls through to
            // create a fresh one with its own init.
            if (Status* existing = first_instance(entity, type_id, [](Status*) { return true; })) existing->Remove();
        }
    }
    // Tested this late because the hooks or the Remove() above may have set off the entity's
    // destruction.
    if (entity->being_destroyed) return nullptr;
    Status* created = create(entity);
    if (!created) return nullptr;
    // Set before init, so that whatever init sets off already finds the instance marked as
    // separate.
    created->separate = separate;
    // `source` is a Character*, which selects the init overload that takes the applier. A bool in
    // its place would select the one with run_on_init.
    created->init(amount, data, source);
    // init may refuse the status and destroy it, for instance on a dead owner, so the caller gets
    // null instead of a pointer to a destroyed status.
    return created->refused() ? nullptr : created;
}

}  // namespace apply_detail

}  // namespace brennic::passives
