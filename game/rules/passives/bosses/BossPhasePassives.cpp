/*
 * Scripts the phases of two bosses by making characters use their own abilities at set moments.
 * The mega dino's controller watches its legs at idle upkeep and, when too few stand, sends the
 * legs off and drops the head through delayed callbacks. The spawning phase answers the end of a
 * turn by queueing a cast whose spell is picked only when its place in the queue comes up. Work
 * put off this way holds pooled handles and checks them again as it runs. The table at the end
 * gives data-driven effects a way in, each finding its component on the target.
 */
#include "game/rules/passives/bosses/BossPhasePassives.h"

#include <string>
#include <utility>

#include "engine/ComponentSystem/CallbackDelay.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/bosses/FinalBossShield.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/core/Random.h"
#include "util/core/RandomShuffle.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace {

// The first component of the character's entity whose class chain holds T, enabled or not.
template <class T> T* first_of_class(Character* c) {
    if (!c || !c->entity) return nullptr;
    for (Component* x : c->entity->components)
        if (x && x->has_type(T::kTypeId)) return static_cast<T*>(x);
    return nullptr;
}

// The ability name a key of the passive's data gives; empty, with a warning naming the key, when
// the data lacks it (the step that needs it is then skipped).
std::string required_ability(const Passive& p, const char* key) {
    // The shared null object stands in for missing data, so that case ends in the same warning as
    // a missing key.
    const RukObject& k = p.data ? p.data->child(key) : RukObject::shared_null;
    const std::string name = k.get_string_or("");
    if (name.empty())
        Logger::warning(p.type_name() + ": its data names no \"" + key + "\" ability; that step is skipped", "construction");
    return name;
}

// The character uses its ability of that name at once, as a triggered cast at the cell; a
// character gone by now, or without the ability, does nothing.
void cast_now(const PooledHandle<Character>& who, const std::string& ability, bool at_start_cell) {
    Character* c = who.get();
    if (!c) return;
    // The cell depends on the step: a leg that leaves casts where it is, while a return or the
    // head's drop is aimed at the cell the character started on.
    TurnAction cast = TurnAction::use_ability(c->FindAbility(ability, true), at_start_cell ? c->start_cell : c->position(),
                                              c->facing, c);
    cast.plain.extra = true;
    c->DoAction(cast, true);
}

// Every leg of the scene, standing or not, in an order drawn from the battle's rolls.
std::vector<PooledHandle<Character>> shuffled_legs(const Component& in) {
    // The fallen are included on purpose of the count below being separate: leaving and returning
    // concern the whole set, while IsStandingLeg decides who still holds the boss up.
    std::vector<PooledHandle<Character>> legs;
    for (Character* c : battlefield::scene_characters(in))
        if (c && c->has_tag("megadinoleg")) legs.emplace_back(c);
    random_shuffle(legs, thread_random);
    return legs;
}

// The casts are spaced evenly: with three legs they fall at first, first plus one kLegStep and
// first plus two. The controller's entity and scene must be non-null, which both callers check
// beforehand.
void schedule_leg_casts(MegaDinoDropController& controller, const std::string& ability, double first, bool at_start_cell) {
    const std::vector<PooledHandle<Character>> legs = shuffled_legs(controller);
    for (size_t i = 0; i < legs.size(); ++i)
        schedule_callback(controller.entity->scene, first + static_cast<double>(i) * MegaDinoDropController::kLegStep,
                          [leg = legs[i], ability, at_start_cell] { cast_now(leg, ability, at_start_cell); });
}

}  // namespace

// --- The mega dino -------------------------------------------------------------------------------

bool MegaDinoDropController::IsStandingLeg(Character* c) {
    // A leg without a form changer, or in a form other than "Default", does not count even if it
    // is alive and on the grid.
    if (!c || c->dead || c->off_grid() || !c->has_tag("megadinoleg") || !c->entity) return false;
    const FormChanger* form = c->entity->GetComponent<FormChanger>();
    return form && form->current_form == "Default";
}

void MegaDinoDropController::OnPreIdleUpkeep() {
    if (!owner || !owner->entity) return;
    const FormChanger* form = owner->entity->GetComponent<FormChanger>();
    // No flag records that a drop was asked for; it is the owner's leaving the "OffMap" form that
    // stops this from asking again at a later upkeep.
    if (!form || form->current_form != "OffMap") return;
    int standing = 0;
    for (Character* c : battlefield::scene_characters(*this))
        if (IsStandingLeg(c)) ++standing;
    const int stable = data ? data->child("stable_legs").get_int_or(3) : 3;
    // With the default of 3, three standing legs hold and two bring the drop.
    if (standing < stable) TriggerDrop();
}

void MegaDinoDropController::TriggerDrop() {
    auto* control = FindSceneComponent<battlefield::TurnControl>();
    if (!control) return;
    // Waiting in the turn queue lets what is already queued go first. The delays below count from
    // the moment this callback runs, not from the call to TriggerDrop.
    control->QueueCallback([self = PooledHandle<MegaDinoDropController>(this)] {
        MegaDinoDropController* p = self.get();
        if (!p || !p->owner || !p->entity || !p->entity->scene) return;
        // The two steps are independent: data that names only one of the abilities still gets that
        // one.
        if (const std::string leave = required_ability(*p, "leg_leave"); !leave.empty())
            schedule_leg_casts(*p, leave, 0.0, false);
        if (const std::string drop = required_ability(*p, "head_drop"); !drop.empty())
            schedule_callback(p->entity->scene, kHeadDrop,
                              [head = PooledHandle<Character>(p->owner), drop] { cast_now(head, drop, true); });
    });
}

void MegaDinoDropController::TriggerReturn() {
    if (!owner || !entity || !entity->scene) return;
    // The order of the legs is drawn afresh here, so they need not come back in the order they
    // left.
    if (const std::string back = required_ability(*this, "leg_return"); !back.empty())
        schedule_leg_casts(*this, back, kFirstReturn, true);
}

// --- Vorgrim's spawning phase --------------------------------------------------------------------

void T3VorgrimSpawningPhase::OnInit() {
    if (!owner || !data) return;
    // The order of the groups in the data is their priority, which cast_ready_spell relies on. A
    // group whose names all fail stays as an empty list and is passed over.
    for (const RukObject& group : data->child("spell_use_groups")) {
        std::vector<Ability*>& spells = spell_groups.emplace_back();
        for (const RukObject& entry : group) {
            const std::string name = entry.get_string_or("");
            if (Ability* a = owner->FindAbility(name, true))
                spells.push_back(a);
            else
                Logger::warning("T3VorgrimSpawningPhase: " + owner->name + " has no ability \"" + name +
                                    "\" of its spell groups; it is left out",
                                "construction");
        }
    }
}

// Runs at the end of anyone's turn, not just the boss's. One usable spell is enough to queue a
// single cast; which spell it will be is not settled here.
void T3VorgrimSpawningPhase::OnAnyCharacterEndTurn(Character*) {
    for (const std::vector<Ability*>& group : spell_groups)
        for (Ability* a : group)
            if (a->CanUse(false)) {
                QueueCast(kBrainAims);
                return;
            }
}

void T3VorgrimSpawningPhase::QueueCast(iVec2D cell) {
    auto* control = FindSceneComponent<battlefield::TurnControl>();
    if (!control) return;
    // The choice is put off until the callback runs, so it sees what is usable then; a spell spent
    // in the meantime is not picked.
    control->QueueCallback([self = PooledHandle<T3VorgrimSpawningPhase>(this), cell] {
        if (T3VorgrimSpawningPhase* p = self.get()) p->cast_ready_spell(cell);
    });
}

void T3VorgrimSpawningPhase::cast_ready_spell(iVec2D cell) {
    if (!owner) return;
    std::vector<Ability*> ready;
    // The first group with a usable spell wins outright. With groups {A, B} and {C}, C is
    // considered only once neither A nor B can be used.
    for (const std::vector<Ability*>& group : spell_groups) {
        for (Ability* a : group)
            if (a->CanUse(false)) ready.push_back(a);
        if (!ready.empty()) break;
    }
    if (ready.empty()) return;
    // The boss's own choices come from the second stream, as its opening's order does, so that the
    // rolls of the battle stay where they were whichever spell it picks.
    Ability* spell = ready[static_cast<size_t>(random_index(static_cast<int>(ready.size()), thread_visual_random))];
    TurnAction cast;
    TacticsGrid* board = owner->grid();
    // A cell off the board leaves the aim to the brain; without a brain there is then no cast.
    if (!board || !board->in_bounds(cell)) {
        if (!owner->brain) return;
        cast = owner->brain->ChooseBestActionForAbility(spell, nullptr);
        // The brain's action is given its source by hand, while use_ability below is handed the
        // owner directly.
        cast.plain.source = PooledHandle<Character>(owner);
    } else {
        cast = TurnAction::use_ability(spell, cell, owner->facing, owner);
    }
    // Placed at the front so that the spell goes off before what is queued behind this callback.
    // Of two casts queued in a row, the second then chooses after the first has been made.
    if (auto* control = FindSceneComponent<battlefield::TurnControl>()) control->QueueActionFront(std::move(cast));
}

void T3VorgrimSpawningPhase::TriggerInitialSpawns() {
    if (!owner) return;
    std::vector<iVec2D> cells = abilities::level_tagged_cells(owner, "VorgrimMiniInitial");
    // Shuffled so that, with more than two tagged cells, the two used vary. With one tagged cell
    // the second cast gets kBrainAims, and with none both do, so the indexes 0 and 1 below exist
    // in each case.
    random_shuffle(cells, thread_visual_random);
    while (cells.size() < 2) cells.push_back(kBrainAims);
    QueueCast(cells[0]);
    QueueCast(cells[1]);
}

// --- The instants that reach them ----------------------------------------------------------------

namespace {

// The target is the character that carries the controller; on a null target or one without it the
// effect does nothing.
void return_dino_legs(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    if (MegaDinoDropController* c = first_of_class<MegaDinoDropController>(target)) c->TriggerReturn();
}

void signal_final_boss_shield_broke(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    // This only leaves a flag on the shield's component; no shield is changed here.
    if (FinalBossShieldHealth* h = find_shield_health(target)) h->broken_signal = true;
}

void t3_vorgrim_trigger_initial_spawns(DamageInstance*, Character* target, Character*, int, const RukObject&) {
    if (T3VorgrimSpawningPhase* p = first_of_class<T3VorgrimSpawningPhase>(target)) p->TriggerInitialSpawns();
}

// The strings are the names the effects are known by, so a renamed entry no longer answers to its
// former name.
constexpr InstantEffect kBossPhaseEffects[] = {
    {"ReturnDinoLegs", &return_dino_legs},
    {"SignalFinalBossShieldBroke", &signal_final_boss_shield_broke},
    {"T3VorgrimTriggerInitialSpawns", &t3_vorgrim_trigger_initial_spawns},
};

}  // namespace

// The span points into a constant array that lives as long as the program, so callers may keep it.
std::span<const InstantEffect> boss_phase_effects() { return kBossPhaseEffects; }

}  // namespace brennic::passives
