// The brain's turn protocol (set-up, turn start, the per-step decision with its presentation, the
// passives' take-over, the corpse fallback and run-away rules) and the end-of-decision facing.
#include "game/rules/ai/Brain.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/AreaPreview.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/ai/TargetOptimizer.h"
#include "game/rules/battlefield/BattleSceneRecord.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/GridDirections.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/Passive.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"

namespace brennic::ai {

namespace {

// Steps one character's turn as a small state machine, with the decision in progress kept in
// pending_action from one Think to the next. BeginTurn clears that state; Think asks GetChoice
// when nothing is pending, then either hands the answer straight back or holds it while
// choice_timer climbs to 1 and the previews are drawn. GetChoice hears passives, then auras,
// before the brain's own ChooseAction, and may ask that a second time with corpses weighted when
// IsWayBlocked agrees. Turning the character for show is temporary, so hand-back and turn start
// both restore the saved stance. AutoOrient stands apart and picks a facing by score.
bool undecided(const TurnAction& a) {
    return a.kind() == TurnActionKind::None || a.kind() == TurnActionKind::Undecided;
}

}  // namespace

TargetOptimizer* Brain::optimizer() { return scene_target_optimizer(*this); }

// The order matters: the weights start from their defaults, the named presets change them, and
// ReadBrainData runs last so that a brain class finds owner, data and metric already filled in.
void Brain::init(Character* character, const RukObject& ai_data) {
    owner = character;
    metric = SpeculativeAbilityMetric{};
    data = ai_data;
    apply_named_presets(data, metric, "");
    // The fallback is the field's present value, so whatever make_brain set beforehand holds
    // unless the data says otherwise.
    animate_choice = data.child("animate_choice").get_bool_or(animate_choice);
    auto_orient = data.child("auto_orient").get_bool_or(true);
    ReadBrainData(data);
}

void Brain::apply_named_presets(const RukObject& block, SpeculativeAbilityMetric& weights, const std::string& entry) {
    // A misspelt preset in a mod must not end the battle: the character plays on with the weights
    // of that kind as they were, and the modder learns which character asked for it.
    const std::string who = " (the \"ai\" of " + (owner ? owner->name : std::string("?")) + entry + ")";
    if (const RukObject& name = block.child("decision_weights"); name.exists()) try {
            LoadDecisionWeights(owner, name.get_string_or(""), weights);
        } catch (const AIPresetError& error) {
            Logger::warning(error.what() + who, "content");
        }
    // Tried separately from the decision weights, so an unknown name in one kind does not keep the
    // other from loading.
    if (const RukObject& name = block.child("move_weights"); name.exists()) try {
            LoadMoveWeights(owner, name.get_string_or(""), weights);
        } catch (const AIPresetError& error) {
            Logger::warning(error.what() + who, "content");
        }
}

// Clearing the flag first makes a second call do nothing, which lets the turn start, the drop of a
// stale decision and the hand-back all call it freely.
void Brain::restore_stance_before_presenting() {
    StanceBeforePresenting& was = stance_before_presenting;
    if (!std::exchange(was.saved, false) || !owner) return;
    // Face shows the stance in the art at once; the fields are then set as they were, whatever
    // Face would make of them.
    owner->Face(was.facing, true, false);
    owner->facing = was.facing;
    owner->target_facing = was.target_facing;
    owner->face_flip_state = was.face_flip_state;
}

// The stance goes back first, in case a presentation was cut short with the character still
// turned. OnBeginTurn comes last so that a brain class sees the new turn_kind and the cleared
// fields.
void Brain::BeginTurn(int32_t kind) {
    restore_stance_before_presenting();
    pending_action = TurnAction();
    choice_timer = 0.0;
    turn_kind = kind;
    run_away_when_idle = false;
    moved_this_turn = false;
    hitting_through = false;
    if (owner) {
        // Mode 1 makes Think replace whatever is pending with running away. Mode 2 only turns a
        // choice to end the turn into running away, and only while the character has not acted
        // this turn.
        const int mode = owner->ShouldAutoRun();
        if (mode == 1) run_away_now = true;
        if (mode == 2) run_away_when_idle = true;
    }
    OnBeginTurn();
}

// The ability is a raw pointer that may have outlived its object, so it is only compared by
// address with the owner's abilities and slots and never followed here. Decisions of other kinds
// carry no ability to check and pass.
bool Brain::pending_still_valid() const {
    if (pending_action.kind() != TurnActionKind::UseAbility) return true;
    const Character* c = pending_action.source();
    if (!c || c != owner) return false;
    Ability* a = pending_action.plain.ability;
    for (const auto& owned : c->abilities)
        if (owned.get() == a) return true;
    for (Ability* slot : c->get_abilities(true))
        if (slot == a) return true;
    return false;
}

TurnAction Brain::Think() {
    if (!owner) return TurnAction::end_turn();
    if (owner->dead && !owner->CanActWhileDead()) return TurnAction::end_turn();
    if (run_away_now) pending_action = TurnAction(TurnActionKind::RunAway);
    // A decision kept over the presentation names its character by handle: one whose character
    // or ability is gone by now is dropped and the brain decides again.
    if (!pending_still_valid()) {
        // A dropped cast may already have turned the character, so the stance is restored before
        // the brain chooses from it, and the timer restarts for the next decision.
        restore_stance_before_presenting();
        pending_action = TurnAction();
        choice_timer = 0.0;
    }
    if (undecided(pending_action)) {
        forget_presented_previews();
        owner->recompute_item_effects();
        pending_action = GetChoice();
        // Choosers may leave the source empty. Without the owner filled in here, a cast would fail
        // pending_still_valid on the next step and its presentation would start over each time.
        if (!pending_action.plain.source.valid()) pending_action.plain.source = PooledHandle<Character>(owner);
        if (pending_action.kind() == TurnActionKind::EndTurn && run_away_when_idle && owner->ability_state.actions_this_turn == 0)
            pending_action = TurnAction(TurnActionKind::RunAway);
    }
    const BattleSceneRecord* record = battle_scene_record(*this);
    // Headless battles and fast ones hand decisions back on the step they are made.
    bool present = animate_choice && record && !record->fast_mode;
    // A decision made for a character whose control was taken over may ask to be shown (1) or not
    // (2) whatever the brain's own setting.
    if (pending_action.ai_chosen == 1) present = record && !record->fast_mode;
    if (pending_action.ai_chosen == 2) present = false;
    // Tested last, so an ability marked this way is not presented even when the action asked to be
    // shown.
    if (pending_action.kind() == TurnActionKind::UseAbility && pending_action.plain.ability &&
        pending_action.plain.ability->dont_visualize_ai)
        present = false;
    // The pending action is moved out and cleared before returning, so the next Think decides
    // anew. A brain that answered Undecided is therefore asked again on the next step.
    auto hand_back = [this] {
        restore_stance_before_presenting();
        forget_presented_previews();
        TurnAction out = std::move(pending_action);
        pending_action = TurnAction();
        choice_timer = 0.0;
        if (static_cast<int32_t>(out.kind()) >= 2) ++decisions;
        return out;
    };
    if (undecided(pending_action) || !present) return hand_back();
    // Ending the turn has nothing to show but the cursor, so it starts three quarters through. The
    // max leaves later steps alone, as the timer is past 0.75 by then.
    if (pending_action.kind() == TurnActionKind::EndTurn) choice_timer = std::max(choice_timer, 0.75);
    const double step = director ? director->dt : 1.0 / 60.0;
    // At 60 steps a second and a time_scale of 1 each step adds 0.025: a cast shows its area after
    // about 14 steps and is handed back after about 40, an end of turn after about 10.
    choice_timer += step * 1.5 * time_scale;
    const bool casting = pending_action.kind() == TurnActionKind::UseAbility;
    if (casting) {
        presenting_ = true;
        PreviewAbilityRange(pending_action.plain.ability);
        if (choice_timer > 0.35)
            DrawAbilityAOE(pending_action.plain.ability, pending_action.plain.target, pending_action.plain.facing, 19);
        presenting_ = false;
        if (choice_timer > 0.35) {
            // Saved once per presentation: Face runs on each later step too, and saving again
            // would record the turned stance as the original.
            if (!stance_before_presenting.saved)
                stance_before_presenting = {true, owner->facing, owner->target_facing, owner->face_flip_state};
            owner->Face(pending_action.plain.facing, false, false);
        }
    }
    // Until a cast turns its character toward the target, the cursor marks who is deciding.
    if (!(casting && choice_timer > 0.35) && owner->grid_object)
        if (PreviewOverlay* overlay = director ? preview_overlay(*director) : nullptr) {
            AbilityPreview cursor;
            for (iVec2D cell : owner->grid_object->occupied_tiles()) cursor.pieces.push_back({"target", 6, "TargetCursor", cell, -1});
            overlay->show(*this, cursor);
        }
    // The caller is told to wait while pending_action keeps the real decision for the next step.
    if (choice_timer < 1.0) return TurnAction(TurnActionKind::Undecided);
    return hand_back();
}

TurnAction Brain::GetChoice() {
    TurnAction taken;
    bool found = false;
    owner->for_each_passive([&](Passive* p) {
        if (found) return;
        TurnAction a = p->OnRequestAction();
        // Anything but None takes the decision over, Undecided included, so a passive can make the
        // character wait. The first answer wins and the later passives are not asked.
        if (a.kind() != TurnActionKind::None) taken = std::move(a), found = true;
    });
    if (!found)
        owner->for_each_affecting_aura([&](Passive* p) {
            if (found) return;
            TurnAction a = p->CharacterInAuraRequestAction(owner);
            if (a.kind() != TurnActionKind::None) taken = std::move(a), found = true;
        });
    TurnAction action;
    if (found) {
        action = std::move(taken);
    } else {
        // Weights that already count allied corpses have had their chance in the first choice, so
        // the second one is skipped for them.
        const bool corpses_wanted = metric.damage_ally_corpse > 0;
        action = ChooseAction();
        // A brain whose every good cell is taken (by corpses, say) hits its way through.
        if (action.kind() == TurnActionKind::EndTurn && !corpses_wanted && !has_type(PlayerBrain::kTypeId) &&
            (hitting_through || IsWayBlocked())) {
            // The raised corpse weights hold for this one choice only; the saved copy returns
            // before anything else reads metric.
            const SpeculativeAbilityMetric saved = metric;
            metric.damage_ally_corpse = data.child("never_hit_ally_corpses").get_bool_or(false) ? 0.0 : 1.0;
            metric.damage_enemy_corpse = 3.0;
            metric.damage_neutral_corpse = 2.0;
            action = ChooseAction();
            metric = saved;
            if (action.kind() == TurnActionKind::UseAbility && action.plain.ability && action.plain.ability->IsBasicMove())
                hitting_through = true;
        }
        // BrainEndTurn differs from EndTurn only above: it ends the turn without trying the corpse
        // weights. From here on both are the same.
        if (action.kind() == TurnActionKind::BrainEndTurn) action.plain.kind = TurnActionKind::EndTurn;
    }
    // The passives hear a decision; a wait or no answer at all is none.
    if (action.kind() != TurnActionKind::None && action.kind() != TurnActionKind::Undecided)
        owner->for_each_passive([&action](Passive* p) { p->OnGetChoice(action); });
    // Set when the move is chosen, not when it is carried out, and also when a passive or an aura
    // chose it.
    if (action.kind() == TurnActionKind::UseAbility && action.plain.ability && action.plain.ability->IsBasicMove())
        moved_this_turn = true;
    return action;
}

std::vector<Ability*> Brain::GetUsableAbilities(bool with_basic_move) {
    std::vector<Ability*> out;
    if (!owner) return out;
    for (Ability* a : owner->get_abilities(with_basic_move))
        if (a && a->CanCast(false)) out.push_back(a);
    return out;
}

Ability* Brain::GetMoveAbility() {
    if (!owner || !owner->TakesTurnsNow()) return nullptr;
    return owner->basic_move;
}

// The list is empty, not holding a null, when the character takes no turns now or has no basic
// attack.
std::vector<Ability*> Brain::GetAttackAbilities() {
    if (!owner || !owner->TakesTurnsNow() || !owner->basic_attack) return {};
    return {owner->basic_attack};
}

// Finds the best cells with the dead lifted off the board, puts the dead back, then looks for one
// such cell the character could stand on. It answers true when there is nothing to search with,
// and also when the search finds no cell.
bool Brain::IsWayBlocked() {
    TargetOptimizer* opt = optimizer();
    if (!owner || !owner->basic_move || !opt || !owner->grid_object) return true;
    TacticsGrid* grid = owner->grid();
    if (!grid) return true;
    // The dead step off the board while the best cells are sought, so that their cells count.
    std::vector<std::pair<Character*, iVec2D>> parked;
    for (Character* c : scene_characters(*this))
        if (c->dead && c->grid_object && !c->grid_object->removed && grid->in_bounds(c->position())) {
            parked.emplace_back(c, c->position());
            c->grid_object->Move(kOffMapCell, true, false);
        }
    opt->grid_owner = nullptr;
    const std::vector<iVec2D> best = opt->best_targets(owner, owner->basic_move, metric);
    // Put back in reverse order and before the cells are examined, since the corpses are what may
    // be blocking them. No return may come between parking and this line, or the dead would stay
    // off the board.
    for (auto it = parked.rbegin(); it != parked.rend(); ++it) it->first->grid_object->Move(it->second, true, false);
    opt->grid_owner = nullptr;
    const TacticsObject* self = owner->grid_object;
    const bool tramples = owner->HasTrample();
    for (iVec2D cell : best) {
        if (!grid->in_bounds(cell)) continue;
        bool blocked = false;
        for (const TacticsObject* o : grid->occupants(cell)) {
            if (o == self || !o->solid) continue;
            // Group 0 means no group, so two objects in group 0 still block each other.
            if (self->team_group != 0 && o->team_group == self->team_group) continue;
            // A trampling character is stopped only by large objects and by characters immune to
            // knockback.
            if (tramples && !o->large && !(o->character && o->character->knockback_immune)) continue;
            if (layers_match(o->layer, self->layer)) blocked = true;
        }
        if (!blocked) return false;
    }
    return true;
}

// Scores the four straight directions and faces the highest. If the closest enemy lies toward (1,
// 0), face_closest_enemy is 1, face_camera is 0.25 and there is no aggro target, then (1, 0)
// scores 1, (0, -1) 0.25, (0, 1) 0 and (-1, 0) -0.25.
void Brain::AutoOrient() {
    if (!auto_orient || !owner || !owner->grid_object) return;
    TacticsGrid* grid = owner->grid();
    if (!grid || !grid->in_bounds(owner->position())) return;
    static constexpr iVec2D kFour[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    if (data.child("random_orient").get_bool_or(false)) {
        owner->Face(kFour[random_index(4, thread_random)], false, false);
        return;
    }
    TargetOptimizer* opt = optimizer();
    battlefield::Directions toward;
    if (opt) {
        opt->refresh_grid_distances(owner, metric);
        toward = opt->facings_at(owner->position());
    }
    battlefield::Directions aggro;
    if (Character* t = owner->aggro_target.get(); t && t->grid_object && metric.face_aggro_target != 0.0) {
        // Measured between the nearest pair of occupied cells, so that large characters are judged
        // by their closest edges and not by their origins. On equal distances the first pair found
        // stays.
        iVec2D delta{0, 0};
        int32_t best = INT32_MAX;
        for (iVec2D a : owner->grid_object->occupied_tiles())
            for (iVec2D b : t->grid_object->occupied_tiles())
                if (manhattan(a, b) < best) best = manhattan(a, b), delta = b - a;
        aggro = directions_towards(delta);
    }
    double top = -2147483648.0;
    std::vector<iVec2D> keep;
    for (iVec2D d : kFour) {
        double s = 0.0;
        if (toward.holds(d)) s += metric.face_closest_enemy;
        if (toward.holds({-d.x, -d.y})) s += metric.face_closest_enemy * -0.5;
        if (aggro.holds(d)) s += metric.face_aggro_target;
        if (d == iVec2D{-1, 0} || d == iVec2D{0, -1}) s += metric.face_camera;
        if (s > top) {
            top = s;
            keep.assign(1, d);
        } else if (s == top) {
            keep.push_back(d);
        }
    }
    // Equal best scores are settled at random; with no enemy, target or camera weight all four tie
    // at 0. The list holds at least one direction, as the first score beats the starting value.
    owner->Face(keep[static_cast<size_t>(random_index(static_cast<int>(keep.size()), thread_random))], false, false);
}

}  // namespace brennic::ai
