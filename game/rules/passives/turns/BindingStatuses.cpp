/*
 * Each status here works by answering the game's callbacks: it overwrites stats, cancels movement,
 * swaps ability names or forces an idle pose, and it goes when one of the handlers calls Remove().
 * The small helpers at the top are shared, so what counts as a freeing blow, and how a character
 * not steered by a player works loose, is the same wherever it applies. Overlays laid in OnInit
 * are broken in OnRemove, which makes the handle the link between the two.
 */
#include "game/rules/passives/turns/BindingStatuses.h"

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Presentation.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/ai/PlayerBrain.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "util/ruk/RukObject.h"
#include "game/rules/statuses/StatusRules.h"
#include "engine/ComponentSystem/Scene.h"

namespace brennic::passives {

namespace {

// A blow that comes from an ability of someone of the owner's own side, in the real pass.
bool freeing_blow(const DamageInstance& damage, Character* owner, bool speculative) {
    // A speculative pass only tries a blow out, so it must not end the status for real. Zero and
    // negative amounts do not count either, so healing from an ally frees nobody.
    if (speculative || !owner || damage.amount <= 0 || !damage.ability || !status_rules::is_blow(damage.type)) return false;
    Character* from = damage.GetSourceCharacter();
    return from && from->IsAlly(owner, false);
}

bool steered_by_player(const Character* c) { return c && c->brain && c->brain->has_type(ai::PlayerBrain::kTypeId); }

// A character the AI plays works a little loose each turn: a stack and an action point.
void struggle(Status& s) {
    // A player gets other ways out, through the replaced abilities below. For the rest, 2 stacks
    // last two calls: the first leaves 1, the second reaches 0 and removes the status.
    if (steered_by_player(s.owner)) return;
    if (s.stacks > 0) {
        --s.stacks;
        s.OnStacksRemoved(1);
        if (s.stacks == 0) s.Remove();
    }
    // The action point is paid even on the call that ends the status. The owner is tested here
    // because a null owner also gets past the check at the top.
    if (s.owner) s.owner->act_points -= 1;
}

// A held character idles on its "bound" animation when at rest.
void show_bound(Character* c) {
    if (!c) return;
    // Only the idle and weak poses are replaced, so other animations play out undisturbed; the
    // callers run this from late_update, which brings the bound pose back once the character rests
    // again.
    const int32_t shown = characters::character_look(c->director).current_state(*c);
    if (shown == characters::kAnimIdle || shown == characters::kAnimWeak) c->SetAnimationState(characters::kAnimIdle, "bound");
}

// Above this height the owner has been lifted out of its web.
constexpr double kLiftedOut = 0.25;

}  // namespace

// --- Tentacles ------------------------------------------------------------------------------

void Bound::OnInit() {
    priority = 9999;
    if (owner && !overlay.get())
        overlay = characters::character_look(director).lay_overlay(*owner, "MeatTentacle", type_id(), false);
}

void Bound::OnRemove() { characters::character_look(director).break_overlay(overlay); }

void Bound::late_update() { show_bound(owner); }

void Bound::OnMove() {
    if (removed) return;
    // Remove comes before the damage, so that a handler reached by that damage already finds
    // `removed` set and cannot announce a second escape. The stacks serve as the amount
    // afterwards: 3 stacks hurt for 3.
    Remove();
    DamageOwner(stacks, nullptr, false, nullptr, false);
    status_rules::announce(*this, "COMBAT_POPUP_BREAKFREE");
}

void Bound::ModifyBaseStats() {
    if (owner) owner->stats[Character::kSpd] = 0;
}

void Bound::ModifyDerivedStats() {
    // Movement is set to 1, not 0, although speed is zeroed: the owner keeps the one step that
    // OnMove needs to tear it free.
    if (owner) owner->movement = 1;
}

void Bound::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    if (removed || !freeing_blow(damage, owner, speculative)) return;
    Remove();
    status_rules::announce(*this, "COMBAT_POPUP_BREAKFREE");
}

// --- Webs and vines -------------------------------------------------------------------------

template <class Self, int Id> void WebLike<Self, Id>::OnInit() {
    this->priority = 9999;
    this->refreshes_item_effects = true;
    Character* c = this->owner;
    if (!c) return;
    // Movement queued before the web landed would otherwise still be carried out.
    c->CancelQueuedMovement(true);
    if (!overlay.get()) {
        std::string clip = std::is_same_v<Self, Webbed> ? "Webbed" : "Tangled";
        // Only Tangled takes another clip from its data; without "alt_art" it keeps its own name.
        if (std::is_same_v<Self, Tangled> && this->data) clip = this->data->child("alt_art").get_string_or(clip);
        overlay = characters::character_look(this->director).lay_overlay(*c, clip, this->type_id(), true);
    }
    if (!c->started) reposition = true;
}

template <class Self, int Id> void WebLike<Self, Id>::late_update() {
    Character* c = this->owner;
    if (!c) return;
    show_bound(c);
    // Being lifted ends the hold without any move of the owner: a height of 0.2 keeps the web, 0.3
    // removes it.
    if (!this->removed && c->display_position.y > kLiftedOut) this->Remove();
    if (reposition) {
        characters::character_look(this->director).move_overlay(*c, overlay, true);
        reposition = false;
    }
}

template <class Self, int Id> void WebLike<Self, Id>::OnRemove() {
    // The overlay is broken ahead of the early return, so it goes even when the owner is destroyed
    // or the scene is closing; only the popup and the sound are skipped then.
    characters::character_look(this->director).break_overlay(overlay);
    Character* c = this->owner;
    if (!c || c->destroyed || (c->entity && c->entity->being_destroyed) || !this->scene || this->scene->shutting_down) return;
    status_rules::announce(*this, "COMBAT_POPUP_BREAKFREE");
    if (this->director)
        this->director->presentation().play_sound_event(std::is_same_v<Self, Webbed> ? "Status_Unwebbed" : "Status_Untangled", this);
}

template <class Self, int Id> void WebLike<Self, Id>::OnTurnBegin() { struggle(*this); }

template <class Self, int Id> void WebLike<Self, Id>::OnMove() {
    // Changes of place before the owner has started do not tear the web.
    if (!this->removed && this->owner && this->owner->started) this->Remove();
}

template <class Self, int Id> void WebLike<Self, Id>::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    // No popup is asked for here, since OnRemove announces the escape for this family however it
    // comes about.
    if (!this->removed && freeing_blow(damage, this->owner, speculative)) this->Remove();
}

template <class Self, int Id> void WebLike<Self, Id>::OverrideBasicAbilities(std::string&, std::string& basic_attack) {
    if (steered_by_player(this->owner)) basic_attack = "BreakWeb";
}

template <class Self, int Id> void WebLike<Self, Id>::OnElementInfluence(const ElementList& elements) {
    if (this->removed) return;
    // Fire wins when both elements are present and burns away the whole status, while break_web
    // takes a single stack: 3 become 2.
    if (elements.has(Element::fire))
        this->Remove();
    else if (elements.has(Element::break_web))
        this->RemoveStacks(1);
}

// The template's bodies are in this source file, so a further class built on WebLike needs its own
// line here to link.
template class WebLike<Webbed, class_id::Webbed>;
template class WebLike<Tangled, class_id::Tangled>;

// --- Short circuit --------------------------------------------------------------------------

void ShortCircuit::OnInit() {
    priority = 9999;
    refreshes_item_effects = true;
    if (owner) owner->CancelQueuedMovement(true);
}

// Struggling at the turn's end means a single stack still holds for one whole turn, where a web
// with one stack is gone as the turn begins.
void ShortCircuit::OnTurnEnd() { struggle(*this); }

void ShortCircuit::late_update() { show_bound(owner); }

ElementList ShortCircuit::get_elements() { return status_rules::stunned_elements(); }

void ShortCircuit::OverrideBasicAbilities(std::string&, std::string& basic_attack) {
    // An owner without use for mana breaks free through its basic attack; the two overrides below
    // serve those for whom mana matters.
    if (owner && !owner->mana_matters) basic_attack = "BreakShortCircuit_Manaless";
}

void ShortCircuit::OverrideBonusAbility(std::string& bonus_ability) {
    if (!owner || !owner->mana_matters) return;
    // An empty bonus slot stays empty for an owner with cat data; one without it gets the breaking
    // ability even there.
    if (bonus_ability == "None" && owner->has_cat_data) return;
    bonus_ability = owner->IsPlayerCatWithData() ? "BreakShortCircuit" : "BreakShortCircuit_Familiar";
}

void ShortCircuit::OverrideSpells(std::vector<std::string>& spells) {
    if (!steered_by_player(owner) || !owner->IsPlayerCatWithData()) return;
    for (std::string& s : spells)
        if (s != "None") s = "BreakShortCircuit";
    // The first slot is filled even if it was "None", so there is a spell to break free with:
    // "None", "X", "None" becomes two breaking spells and a "None".
    if (!spells.empty()) spells.front() = "BreakShortCircuit";
}

void ShortCircuit::OnRefreshAbility(Ability* ability) {
    // The prefix test spares all the breaking variants named above; any other ability is made
    // uncastable.
    if (ability && !ability->name.starts_with("BreakShortCircuit")) ability->cost_info.cant_cast = true;
}

}  // namespace brennic::passives
