/*
 * Chooses or casts abilities on a character's behalf, and bends what mutation, illusions and spell
 * casts do to it. Passives that answer OnCharacterRequestAction return an action to take over the
 * choice, or an empty one when they have none to offer. Others only note an event in a hook and
 * act on it later, so the flags that link the two steps (armed, waiting, exposed, cast_queued)
 * must be set and cleared in the order shown.
 */
#include "game/rules/passives/turns/TakeOverPassives.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Presentation.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/characters/Transformation.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/statuses/ApplyStatus.h"
#include "game/rules/passives/field/BattleModifiers.h"
#include "game/rules/passives/reactions/CounterLaunchStatuses.h"
#include "game/rules/passives/disorders/Disorders.h"
#include "game/rules/passives/abilities/LentAbilities.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"
#include "util/memory/ComponentHandle.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

namespace {

// The owner stands on the board and the ability has somewhere to aim from there.
bool aimable_from_here(Character& c, Ability& a) {
    // Board and position are checked first, so target tiles are asked for only when the character
    // stands on a valid cell.
    battlefield::TacticsGrid* g = c.grid();
    if (!g || !c.grid_object || c.grid_object->removed || !g->in_bounds(c.position())) return false;
    return !a.TargetTiles().empty();
}

}  // namespace

// --- An ability at every turn begin ---------------------------------------------------------------

void MoveAndUseAbilityEachTurnBeginIfPossible::OnInit() {
    if (!owner) return;
    const std::string name = required_text(*this, *data);
    // created_ability is set only when the owner lacked the ability, so that removal takes back
    // what this passive added and not the owner's own.
    if (!owner->FindAbility(name, true)) created_ability = owner->FindOrCreateAbility(name);
}

void MoveAndUseAbilityEachTurnBeginIfPossible::OnRemove() {
    // Its own list held it: handed over to the retired ones, which outlive any cast of it.
    take_back_lent_ability(owner, created_ability);
}

TurnAction MoveAndUseAbilityEachTurnBeginIfPossible::OnCharacterRequestAction(Character* acting) {
    Character* o = acting ? acting : owner;
    if (!armed || !o || !o->brain) return {};
    Ability* a = o->FindAbility(data->get_string_or(""), true);
    if (!a) a = created_ability;
    // Using the ability from where the owner stands comes first; walking to a better cell is tried
    // only if that gives no action. While an action is returned armed stays set, so a later
    // request tries again.
    if (a && a->CanUse(false)) {
        TurnAction here = o->brain->ChooseBestActionForAbility(a, nullptr);
        if (here.kind() != TurnActionKind::None) return here;
    }
    if (a && o->basic_move && o->basic_move->CanUse(false) && a->CanUse(false)) {
        ai::PatternOption option;
        option.ability = a;
        option.spend_moves = true;
        TurnAction moved = o->brain->ChooseBestActionWithMove({option}, false);
        if (moved.kind() != TurnActionKind::None) return moved;
    }
    // Neither way worked, so the passive stops asking until it is armed again.
    armed = false;
    return {};
}

// --- The clock on one player's choices ------------------------------------------------------------

double RealTimePressure_OneUnit::full_length() const {
    // A number for data reaches the passive as its stacks.
    if (data->type == RukObject::Type::Number) return data->get_number_or(5.0) + 0.5;
    // The extra half second delays the first count: 5 gives 5.5, whose floor is 5, so "5" appears
    // once half a second has passed and "!!!" when the time reaches 0.
    return (stacks > 0 ? stacks : 5) + 0.5;
}

void RealTimePressure_OneUnit::OnInit() {
    time_left = full_length();
    // A choice may be asked for before the first update: the countdown then starts from the top.
    next_count = static_cast<int32_t>(std::floor(time_left));
}

TurnAction RealTimePressure_OneUnit::OnCharacterRequestAction(Character* acting) {
    Character* o = acting ? acting : owner;
    if (!o || !o->brain || !o->brain->has_type(ai::PlayerBrain::kTypeId)) return {};
    show_at_owner = true;
    // Each request raises waiting and each update lowers it, so the clock runs only while requests
    // keep coming. Until the time is up the answer is empty; then a choice is forced, and waiting
    // is left false so that the next update refills the clock.
    waiting = true;
    if (time_left > 0) return {};
    waiting = false;
    return RealTimePressure::forced_choice(*o);
}

void RealTimePressure_OneUnit::update() {
    if (!waiting) {
        time_left = full_length();
        next_count = static_cast<int32_t>(std::floor(time_left));
        return;
    }
    time_left -= scaled_dt();
    waiting = false;
    // At most one count is shown per update. If a long frame drops the time from 4.1 to 2.0 with
    // next_count at 4, this update shows 4 and the next two show 3 and 2, provided the choice is
    // still awaited.
    if (time_left > next_count) return;
    Vec3D at{0, 0, 0};
    battlefield::TacticsGrid* g = grid();
    if (show_at_owner && owner && owner->grid_object && g && g->in_bounds(owner->position()))
        at = owner->display_position + Vec3D{0, 0.5, 0};
    const std::string shown = next_count == 0 ? "!!!" : std::to_string(next_count);
    if (show_countdown_popup) show_countdown_popup(*this, at, shown);
    if (owner && owner->director)
        owner->director->presentation().play_sound_event("TimerChallengeCountdown_" + std::to_string(next_count), owner);
    next_count -= 1;
}

// --- The mutation's ability -----------------------------------------------------------------------

std::string MutateViaAbility::ability_name() const {
    // An "ability" entry wins over plain text data; with neither, the name is "attack".
    const RukObject& key = data->child("ability");
    if (key.exists()) return key.get_string_or("attack");
    if (is_text(*data)) return data->get_string_or("attack");
    return "attack";
}

void SchizoIllusionAIModifier::OnInit() {
    if (!owner) return;
    // An illusion is the image of the one who conjured it: its spawner, now or when the spawn
    // names it (Character::OnSpawnCharacter).
    owner->allied_to_spawner = true;
    owner->allied_to_illusion_link = true;
    // With no spawner yet, the link is left as it was.
    if (owner->spawner.valid()) owner->illusion_link = owner->spawner;
}

int SchizoIllusionAIModifier::TauntPriority(Character* asker) {
    if (!owner) return 0;
    const Character* linked = owner->illusion_link.get();
    // The linked character gets -10 and others 0; a null asker gets -10 only when there is no
    // link.
    if (asker ? asker == linked : linked == nullptr) return -10;
    return 0;
}

void CanMutateTo::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    // Touches previewed hits only: a mutating one gains 5 stacks of GenericBuff, once, since a hit
    // that already has the effect is left alone. Real hits pass unchanged.
    if (!speculative || !damage.elements.has(battlefield::Element::mutate) || damage.HasEffect("GenericBuff")) return;
    damage.AddEffect("GenericBuff", 5, 1.0, false);
}

void CanMutateTo::OnElementInfluence(const ElementList& elements) {
    if (!owner || !data || !elements.has(battlefield::Element::mutate)) return;
    // An array offers several forms, one drawn at random at each exposure; other data is itself
    // the form's name.
    const RukObject& pick = data->type == RukObject::Type::Array ? data->random_item(thread_random) : *data;
    characters::TransformCharacter(owner, pick.get_string(), true, true, false);
}

void MutateViaAbility::OnElementInfluence(const ElementList& elements) {
    // Only noted here; the cast is queued at the next idle upkeep, so several exposures before
    // then lead to one cast.
    if (elements.has(battlefield::Element::mutate)) exposed = true;
}

void MutateViaAbility::OnPreIdleUpkeep() {
    if (!exposed) return;
    // Cleared before the checks, so an exposure that comes while a cast is queued, or after the
    // ability was used, is dropped and not kept for later.
    exposed = false;
    if (cast_queued || ability_used || !owner || !owner->combat_animation_queue) return;
    cast_queued = true;
    // The passive may be gone by the time the queue reaches the callback, so it holds a handle and
    // not the bare pointer.
    PooledHandle<MutateViaAbility> self(this);
    owner->combat_animation_queue->QueueCallback(
        [self] {
            if (MutateViaAbility* p = self.get()) p->cast();
        },
        true);
}

void MutateViaAbility::cast() {
    // Lowered before the checks: a cast that fails them leaves ability_used false, and a later
    // exposure can queue another try.
    cast_queued = false;
    Character* o = owner;
    if (!o || o->dead || !o->grid_object || o->grid_object->removed) return;
    Ability* a = o->FindAbility(ability_name(), true);
    if (!a || !aimable_from_here(*o, *a) || !enabled || removed) return;
    // Set before the action starts, so a mutation that the action itself sets off cannot queue a
    // second cast.
    ability_used = true;
    o->DoAction(TurnAction::use_ability(a, o->position(), o->facing, o), false);
}

// --- Scrambled spells ------------------------------------------------------------------------------

void AlliesScrambleSpellAfterCast::OnInit() {
    active_while_dead = true;
    aura_affects_owner = true;
    RegisterGlobal();
}

void AlliesScrambleSpellAfterCast::CharacterInAuraOnCastAbility(Character* caster, Ability* ability) {
    if (!caster || !ability || !caster->cat || !ability->IsInSpellSlot()) return;
    // The replacement is drawn anew for each spell cast from a spell slot by a character with cat
    // data; an empty name leaves the spell as it is.
    std::string name = cats::cat_content().GetAbilityPool("AnyUnlocked").random_item(thread_random).get_string_or("");
    if (name.empty()) return;
    // A spell above level 1 is replaced by the next-level form of the drawn ability, one step up
    // whatever the spell's own level.
    if (ability->level > 1) name = cats::cat_content().NextLevelAbilityName(name);
    Status* s = apply_status_as<TransformedAbility>(caster, stacks, nullptr, owner, nullptr, false, true);
    // The type is checked before the cast, since the pointer returned is a plain Status and may be
    // null.
    if (s && s->has_type(TransformedAbility::kTypeId)) static_cast<TransformedAbility*>(s)->SetTransform(ability, name, true);
}

}  // namespace brennic::passives
