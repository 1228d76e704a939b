/*
 * Switches a character between forms described in data, each with its own passives, brain,
 * animation suffix, basic abilities and turn counts. OnInit builds the list of forms once and
 * enters the first through ChangeForm, which every later switch also goes through. ChangeForm
 * undoes the form being left before it applies the new one, and refuses a name already in force,
 * so triggers may ask again and again at little cost. The triggers further down watch frames,
 * damage, elements, stances or deaths, find the owner's FormChanger through changer() and hand it
 * a form name. The last two passives act when fighter_left finds nobody left to hold the field.
 */
#include "game/rules/passives/forms/FormChanger.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/ai/PatternBrain.h"
#include "game/rules/battlefield/Faction.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/characters/CharacterContent.h"
#include "game/rules/characters/CombatAnimationQueue.h"
#include "game/rules/statuses/ApplyStatus.h"
#include "game/rules/passives/disorders/Disorders.h"
#include "game/rules/passives/forms/MonkStances.h"
#include "game/rules/passives/PassiveMarks.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

using ai::Brain;
using ai::PatternBrain;
using battlefield::TurnControl;

namespace {

// A form name read as text: the text of a string, number or boolean, else the fallback.
std::string text_or(const RukObject& v, const std::string& fallback) {
    // A missing value, an array or an object gives the fallback, so an optional form key can be
    // left out of the data.
    switch (v.type) {
        case RukObject::Type::String:
        case RukObject::Type::Number:
        case RukObject::Type::Bool: return v.get_string_or(fallback);
        default: return fallback;
    }
}


// Looks at the passives whether they are enabled or not, so ChangeForm can ask after it has
// disabled them. Handles whose passive is gone are skipped.
bool has_refreshing(const std::vector<PooledHandle<Passive>>& list) {
    for (const PooledHandle<Passive>& h : list)
        if (const Passive* p = h.get(); p && p->refreshes_item_effects) return true;
    return false;
}

// The type id is checked before the cast, so a null brain or one of another kind gives null and
// callers need just one test.
PatternBrain* as_pattern(Brain* b) { return b && b->has_type(PatternBrain::kTypeId) ? static_cast<PatternBrain*>(b) : nullptr; }


}  // namespace

// Accepts a null character and one without an entity; both give null, as does an entity that has
// no FormChanger.
FormChanger* form_changer_of(const Character* c) {
    return c && c->entity ? c->entity->GetComponent<FormChanger>() : nullptr;
}

void FormChanger::OnInit() {
    active_while_dead = true;
    refreshes_item_effects = true;
    if (!owner) return;
    // The brain and the speed multiplier are read before any form's brain is attached or any form
    // is entered. They are the base that ChangeForm returns to, so reading them later could record
    // a form's values instead.
    default_brain = PooledHandle<ai::Brain>(owner->brain);
    base_move_speed_multiplier = owner->move_speed_multiplier;
    const RukObject& d = *data;
    std::string first;
    for (const RukObject& e : d.children)
        if (first.empty()) first = e.name;
    // Without an initial_form key the first child of the data names the starting form.
    const std::string initial = d.contains("initial_form") ? d.child("initial_form").get_string_or(first) : first;
    std::vector<std::string> suffixes;
    for (const RukObject& e : d.children) {
        // These two keys are settings that sit beside the forms, so they must not become forms
        // themselves.
        if (e.name == "initial_form" || e.name == "sync_brain_patterns") continue;
        Form f;
        f.key = e.name;
        // The form keeps pointers into the passive's data, here and for the keyword tooltips, so
        // that data must stay in place for as long as the forms are used.
        f.form_data = &e;
        f.name = e.child("name").get_string_or(owner->display_name);
        f.tooltip = e.child("tooltip").get_string_or(owner->tooltip);
        f.keyword_tooltips = e.contains("keyword_tooltips") ? &e.child("keyword_tooltips") : owner->keyword_tooltips;
        f.suffix = e.child("animation_suffix").get_string_or("");
        if (e.child("weak_threshold").type == RukObject::Type::Number) f.weak_threshold = e.child("weak_threshold").get_int_or(-1);
        // A partial suffix replaces a full one when the data has both, and the flag decides which
        // of the two applied suffixes apply_suffix records.
        if (e.contains("partial_animation_suffix")) {
            f.suffix = e.child("partial_animation_suffix").get_string_or("");
            f.partial = true;
        }
        suffixes.push_back(f.suffix);
        for (const RukObject& p : e.child("passives")) {
            // Statuses are left for ChangeForm, which attaches them anew at each entry. Other
            // passives are made here once and then just enabled and disabled, so they stay the
            // same objects across switches.
            if (is_status(p.name)) continue;
            Passive* made = characters::attach_passive(p.name, owner, p, false);
            if (!made) continue;
            // The passives of all forms exist from the start, so those of forms not yet entered
            // have to be switched off at once or they would act together.
            if (f.key != initial) made->disable();
            f.persistent_passives.emplace_back(made);
        }
        // A form without an ai block keeps no brain of its own, and ChangeForm then leaves the
        // owner with the default one.
        if (const RukObject& ai = e.child("ai"); ai.exists())
            f.brain = characters::attach_brain(ai.child("brain").get_string_or("GenericBrain"), owner, ai);
        f.move = e.child("move").get_string_or("");
        f.attack = e.child("attack").get_string_or("");
        f.uifloaters_offset = e.child("uifloaters_offset").get_number_or(owner->uifloaters_offset);
        f.move_speed_multiplier = e.child("move_speed_multiplier").get_number_or(1.0);
        forms.push_back(std::move(f));
    }
    // The animations of every suffix are found through the character's variant aliases, set when
    // a form is entered; nothing has to be prepared for them here.
    initial_form = initial;
    // Entering the first form as initial skips statuses_on_enter_form and the restart of the idle
    // clip.
    ChangeForm(initial_form, true);
}

// The pointer goes into the forms vector, so it holds only until that vector grows. An unknown key
// gives null.
const FormChanger::Form* FormChanger::find_form(const std::string& key) const {
    for (const Form& f : forms)
        if (f.key == key) return &f;
    return nullptr;
}

// Removes exactly the texts that were applied, not ones rebuilt from the current form. That is why
// callers may change current_form or suffix_tail first and still take off the right variant.
void FormChanger::clear_suffix() {
    if (!owner) return;
    if (!applied_suffix.empty()) owner->RemoveAnimationVariant(applied_suffix);
    applied_suffix.clear();
    if (!applied_partial_suffix.empty()) owner->RemoveAnimationVariant(applied_partial_suffix);
    applied_partial_suffix.clear();
}

// The tail is added to the form's suffix: "Wet" with the tail "2" applies "Wet2". If both are
// empty nothing is applied or recorded. Callers clear the old suffix first, since the record is
// overwritten here.
void FormChanger::apply_suffix(const Form& form) {
    const std::string text = form.suffix + suffix_tail;
    if (text.empty()) return;
    owner->ApplyAnimationVariant(text);
    (form.partial ? applied_partial_suffix : applied_suffix) = text;
}

// Returns true once a switch has gone through, false when it was refused. A name that matches no
// form is not refused: the other forms' passives go off, the default brain returns and
// current_form takes the name, but no form's settings are applied.
bool FormChanger::ChangeForm(const std::string& name, bool initial) {
    if (!owner || name == current_form || name == "no_change") return false;
    const std::string previous = current_form;
    current_form = name;
    Brain* old_brain = owner->brain;
    // The default brain goes back first, so a form without a brain does not inherit the one of the
    // form being left.
    if (ai::Brain* b = default_brain.get()) owner->brain = b;
    // The separator keeps the two kinds apart: "Wet" as a full suffix gives "Wet|" and as a
    // partial one "|Wet", so moving from one kind to the other counts as a change of pose.
    const std::string suffixes_before = applied_suffix + '|' + applied_partial_suffix;
    clear_suffix();

    bool toggled = false, toggled_refreshing = false;
    for (Form& f : forms) {
        // Everything outside the new form is shut down before the new form is set up, so passives
        // of two forms are not enabled side by side.
        if (f.key != name) {
            for (const PooledHandle<Passive>& h : f.persistent_passives)
                if (Passive* p = h.get(); p && p->enabled) {
                    p->disable();
                    toggled = true;
                }
            toggled_refreshing = toggled_refreshing || has_refreshing(f.persistent_passives);
            // Temporary statuses live for one stay in the form: they are removed here, and the
            // list is emptied so that the next entry can fill it afresh.
            for (const PooledHandle<Passive>& h : f.temporary_statuses)
                if (Passive* p = h.get()) p->Remove();
            f.temporary_statuses.clear();
        }
        // Exit animations belong to the form being left and are keyed by the form being entered:
        // an entry "B" under form "A" is queued on the way from A to B and on no other switch.
        if (f.key == previous && owner->combat_animation_queue)
            for (const RukObject& exit : f.form_data->child("exit_animations"))
                if (exit.name == name) owner->combat_animation_queue->QueueAnimation(exit.get_string_or(""), nullptr);
    }

    Form* form = nullptr;
    for (Form& f : forms)
        if (f.key == name) form = &f;
    if (form) {
        apply_suffix(*form);
        if (form->brain) {
            owner->brain = form->brain;
            if (PatternBrain* pb = as_pattern(form->brain)) {
                if (form->brain->data.child("reset_pattern_on_formswitch").get_bool_or(false)) pb->ResetPatternIndices();
                if (form->brain->data.child("end_turn_on_formswitch").get_bool_or(false)) pb->turn_done = true;
            }
        }
        for (const PooledHandle<Passive>& h : form->persistent_passives) {
            Passive* p = h.get();
            if (!p) continue;
            if (!p->enabled) {
                p->enable();
                toggled = true;
            }
            if (!p->started) p->on_enable();
        }
        toggled_refreshing = toggled_refreshing || has_refreshing(form->persistent_passives);
        for (const RukObject& p : form->form_data->child("passives")) {
            if (!is_status(p.name)) continue;
            if (Passive* made = characters::attach_passive(p.name, owner, p, true)) form->temporary_statuses.emplace_back(made);
        }
        // An empty move or attack is copied too, which clears the override of the form before.
        move_override = form->move;
        attack_override = form->attack;
        owner->uifloaters_offset = form->uifloaters_offset;
        // The multiplier is taken from the stored base, not from the owner's present value, so
        // switches do not pile up: with a base of 1.5, a form of 2 gives 3 however often it is
        // entered.
        owner->move_speed_multiplier = form->move_speed_multiplier * base_move_speed_multiplier;
        owner->display_name = form->name;
        owner->tooltip = form->tooltip;
        owner->keyword_tooltips = form->keyword_tooltips;
        // A negative threshold means the form sets none, and the owner keeps the value it has at
        // that moment.
        if (form->weak_threshold >= 0) owner->weak_threshold = form->weak_threshold;
        owner->RefreshDisplayName();
        abilities::bump_refresh_counter(owner);
        owner->recompute_stats(nullptr, true);

        // A turns block replaces all seven fields at once: a missing count becomes 0 and a missing
        // flag true. A form without the block leaves the turn order as it stands.
        if (const RukObject& turns = form->form_data->child("turns"); turns.exists()) {
            characters::TurnOrderData& t = owner->turn_order;
            const characters::TurnOrderData before = t;
            auto whole = [&](const char* key) {
                const RukObject& v = turns.child(key);
                return v.type == RukObject::Type::Number ? v.get_int_or(0) : 0;
            };
            auto flag = [&](const char* key) {
                const RukObject& v = turns.child(key);
                return v.type == RukObject::Type::Bool ? v.get_bool_or(true) : true;
            };
            t.dispersed_bonus_turns = whole("dispersed_bonus_turns");
            t.evenly_dispersed_bonus_turns = whole("evenly_dispersed_bonus_turns");
            t.stacked_bonus_turns = whole("stacked_bonus_turns");
            t.round_start_bonus_turns = whole("round_start_bonus_turns");
            t.round_end_bonus_turns = whole("round_end_bonus_turns");
            t.takes_main_turn = flag("takes_main_turn");
            t.takes_turns = flag("takes_turns");
            const bool changed = t.dispersed_bonus_turns != before.dispersed_bonus_turns ||
                                 t.evenly_dispersed_bonus_turns != before.evenly_dispersed_bonus_turns ||
                                 t.stacked_bonus_turns != before.stacked_bonus_turns ||
                                 t.round_start_bonus_turns != before.round_start_bonus_turns ||
                                 t.round_end_bonus_turns != before.round_end_bonus_turns ||
                                 t.takes_main_turn != before.takes_main_turn || t.takes_turns != before.takes_turns;
            TurnControl* control = owner->FindSceneComponent<TurnControl>();
            // The owner is taken out and put back so that turn control works from the new counts,
            // for example when stacked_bonus_turns goes from 0 to 1. That is done just for a real
            // change in a running battle; with the wait key set, the fields change but the present
            // round's order is left alone.
            if (changed && control && control->battle_began && owner->started &&
                !turns.child("wait_till_next_round_to_update_turns").get_bool_or(false)) {
                control->RemoveCharacter(owner);
                control->AddCharacter(owner, TurnControl::SpawnIn::initiative, nullptr);
            }
        }
        // These statuses are not kept in temporary_statuses, so leaving the form does not take
        // them off here.
        if (!initial) ApplyStatusList(&form->form_data->child("statuses_on_enter_form"), owner, nullptr, 1, owner, 0);
        // The portrait shows the form: the view stops its clip at the label of the form's name.
        if (characters::character_look(owner->director).show_portrait_label(*owner, name)) ++owner->portrait_version;
    }

    TurnControl* control = owner->FindSceneComponent<TurnControl>();
    // When the form changes during the owner's own turn, the turn passes from one brain to the
    // other. The old brain ends its turn first, then its pattern positions are copied, and only
    // then does the new brain begin, with the same kind of turn.
    if (owner->brain != old_brain && control && control->current_character == owner) {
        if (old_brain) old_brain->OnEndTurn();
        SyncBrainPatterns(old_brain);
        if (Brain* now = owner->brain) {
            now->BeginTurn(old_brain ? old_brain->turn_kind : owner->turn_kind);
            // Set once more after BeginTurn, so that the request to end the turn holds whatever
            // BeginTurn did to the flag.
            if (PatternBrain* pb = as_pattern(now); pb && now->data.child("end_turn_on_formswitch").get_bool_or(false))
                pb->turn_done = true;
        }
    }
    owner->Face(owner->facing, false, false);
    if (toggled) {
        owner->mark_passives_dirty();
        if (battlefield::TacticsGrid* g = grid()) ++g->aura_stamp;
    }
    // Item effects are worked out again after the passives have settled, and also when no form
    // matched but a passive that refreshes them belongs to a form left behind.
    if (form || toggled_refreshing) owner->recompute_item_effects();
    owner->SetAnimationState(owner->animation_state, owner->animation_state_animation);
    // An idle loop keeps the clip it started with: a form that stands in other poses shows them at
    // once, not from its next blow or turn on.
    if (!initial && suffixes_before != applied_suffix + '|' + applied_partial_suffix)
        characters::character_look(owner->director).restart_state_animation(*owner);
    return true;
}

void FormChanger::OnTurnEnd() {
    if (owner) SyncBrainPatterns(owner->brain);
}

// Both arguments come in with the usual names and are overwritten only where the current form
// gives a name of its own.
void FormChanger::OverrideBasicAbilities(std::string& basic_move, std::string& basic_attack) {
    if (!move_override.empty()) basic_move = move_override;
    if (!attack_override.empty()) basic_attack = attack_override;
}

// Copies the place reached in each of the five pattern lists to the other forms' pattern brains,
// so a form entered later goes on from there: a main_list index of 2 becomes 2 in all of them.
// Nothing happens if the source is not a PatternBrain or the data does not ask for it.
void FormChanger::SyncBrainPatterns(Brain* source) {
    PatternBrain* from = as_pattern(source);
    if (!from || !data->child("sync_brain_patterns").get_bool_or(false)) return;
    for (Form& f : forms) {
        PatternBrain* to = as_pattern(f.brain);
        if (!to || to == from) continue;
        to->main_list.index = from->main_list.index;
        to->bonus_list.index = from->bonus_list.index;
        to->dispersed_list.index = from->dispersed_list.index;
        to->round_start_list.index = from->round_start_list.index;
        to->round_end_list.index = from->round_end_list.index;
    }
}

void FormChanger::SetAnimationSuffixTail(const std::string& tail) {
    if (tail == suffix_tail || !owner) return;
    suffix_tail = tail;
    // The old variant must go before the new text is recorded, or its name would be lost and it
    // would stay on the character.
    clear_suffix();
    if (const Form* f = find_form(current_form)) apply_suffix(*f);
}

// Works only when a character applies it to itself. The data is either an object with a form key
// or the form name directly.
void apply_form_change(DamageInstance*, Character* target, Character* source, int, const RukObject& data) {
    if (!target || target != source) return;
    FormChanger* changer = form_changer_of(target);
    if (!changer) return;
    const std::string name = data.type == RukObject::Type::Object ? required_text(*changer, data, "form") : required_text(*changer, data);
    changer->ChangeForm(name, false);
}

// --- Triggers -------------------------------------------------------------------------------

template <class Self, int32_t Id> FormChanger* FormTrigger<Self, Id>::changer() {
    // The FormChanger is looked up on first use and then kept as a handle; while none is found,
    // each call looks again.
    if (FormChanger* f = form_changer.get()) return f;
    FormChanger* found = this->entity ? this->entity->template GetComponent<FormChanger>() : nullptr;
    form_changer = PooledHandle<FormChanger>(found);
    // The weather element is read at the moment the FormChanger is found, so step() has to call
    // changer() before it compares elements.
    if constexpr (std::is_same_v<Self, FormChangeDuringWeatherElement>)
        if (found)
            static_cast<Self*>(this)->element =
                battlefield::passive_element(required_text(*this, *this->data, "element"), "FormChangeDuringWeatherElement");
    return found;
}

// False means that there is no FormChanger or that ChangeForm refused, so callers can tie further
// effects to a real change.
template <class Self, int32_t Id> bool FormTrigger<Self, Id>::switch_to(const std::string& name) {
    FormChanger* f = changer();
    return f && f->ChangeForm(name, false);
}

// Works out the form wanted right now and passes it on; each trigger type compiles just its own
// branch. An empty answer means no change, and an answer equal to the current form is turned down
// by ChangeForm.
template <class Self, int32_t Id, bool WhileDead> void FrameFormTrigger<Self, Id, WhileDead>::step() {
    Character* o = this->owner;
    if (!o || this->removed) return;
    if (!WhileDead && o->dead) return;
    FormChanger* f = this->changer();
    if (!f) return;
    const RukObject& d = *this->data;
    // A missing key is reported once, not at every frame.
    auto need = [&](const char* key) {
        if (is_text(d.child(key))) return d.child(key).get_string_or("");
        // One flag serves all keys of the trigger, so after the first report a second missing key
        // is silent as well.
        if (!warned) required_text(*this, d, key);
        warned = true;
        return std::string();
    };
    std::string wanted;
    if constexpr (std::is_same_v<Self, SwimmingFormChange>) {
        const bool in_water = o->grid_object && o->grid_object->is_in_water(o->position());
        wanted = in_water ? text_or(d.child("form_in"), "Water") : text_or(d.child("form_out"), "Out");
    } else if constexpr (std::is_same_v<Self, FormChangeWhileHasStatus>) {
        const std::string status = need("status");
        bool has = false;
        for (Passive* p : o->get_passives())
            if (!p->removed && p->IsA(status)) has = true;
        wanted = has ? text_or(d.child("form_has"), "no_change") : text_or(d.child("form_hasnot"), "no_change");
    } else if constexpr (std::is_same_v<Self, FormChangeHealthThreshold>) {
        // Health equal to the threshold counts as below: with a threshold of 5, health 5 gives
        // form_below. If count_shield is set, one point of shield makes it 6 and gives form_above.
        const int threshold = static_cast<int>(std::floor(o->deval(d.child("threshold"), o->max_health - 1, 0, 0, 0, o->max_health)));
        const int h = o->health + (d.child("count_shield").get_bool_or(false) ? o->shield : 0);
        wanted = threshold < h ? need("form_above") : need("form_below");
    } else if constexpr (std::is_same_v<Self, FormChangeOffMap>) {
        const bool off = o->grid_object && o->grid_object->cell == battlefield::kOffMapCell;
        wanted = off ? need("form_offmap") : need("form_onmap");
    } else if constexpr (std::is_same_v<Self, FormChangeDuringWeatherElement>) {
        battlefield::TacticsGrid* g = this->grid();
        const bool weather = g && g->global_elements().has(this->element);
        // Without a form_noweather key the character goes back to the form it started with.
        wanted = weather ? need("form") : text_or(d.child("form_noweather"), f->initial_form);
    } else if constexpr (std::is_same_v<Self, FormChangeWhilePrimingAbility>) {
        wanted = o->Priming() ? text_or(d.child("priming"), "no_change") : text_or(d.child("not_priming"), "no_change");
    } else if constexpr (std::is_same_v<Self, SyncFormsWithBuddy>) {
        const Buddy* buddy = this->entity->template GetComponent<Buddy>();
        if (!buddy) return;
        Character* partner = buddy->buddy.get();
        if (!buddy_form_changer.get() && partner) buddy_form_changer = PooledHandle<FormChanger>(form_changer_of(partner));
        // With the partner gone or dead and no no_buddy key, the current form is kept. A living
        // partner's form key is used as it is, so both need forms under the same keys. A partner
        // without a FormChanger leaves the answer empty.
        if (!partner || partner->dead)
            wanted = text_or(d.child("no_buddy"), f->current_form);
        else if (FormChanger* theirs = buddy_form_changer.get())
            wanted = theirs->current_form;
    }
    if (!wanted.empty()) f->ChangeForm(wanted, false);
}

// Swimming is checked on the move itself as well as in step()'s regular calls; for the other types
// this does nothing.
template <class Self, int32_t Id, bool WhileDead> void FrameFormTrigger<Self, Id, WhileDead>::OnMove() {
    if constexpr (std::is_same_v<Self, SwimmingFormChange>) step();
}

// The template's methods are defined in this source file, so each trigger listed in the include
// needs its explicit instantiation here to be linked from elsewhere. The Phase argument is not
// used in this expansion.
#define QUILL_FRAME_FORM_TRIGGER(Name, Phase, WhileDead) template class FrameFormTrigger<Name, class_id::Name, WhileDead>;
#include "game/rules/passives/forms/FormTriggers.inc"
#undef QUILL_FRAME_FORM_TRIGGER

void FormChangerMatchMonkStances::OnStanceSwitch(MonkStances* stances) {
    if (!stances || !changer()) return;
    // Stances other than 0 and 1 leave the form as it is.
    if (stances->stance == 0) switch_to(required_text(*this, *data, "melee"));
    else if (stances->stance == 1) switch_to(required_text(*this, *data, "ranged"));
}

void FormChangeWhenBuddyDies::OnCharacterDies(Character* dead, Character*, const KillerList*) {
    const Buddy* buddy = entity ? entity->GetComponent<Buddy>() : nullptr;
    if (!buddy || !changer()) return;
    Character* partner = buddy->buddy.get();
    // With a dead character given, it must be the partner. With none given, the call counts only
    // if the partner's handle no longer leads to anyone.
    if (dead ? partner != dead : partner != nullptr) return;
    switch_to(required_text(*this, *data));
}

void ChanceToFormChangeOnAbilityDamage::OnReceivedDamage(DamageInstance& damage, bool speculative) {
    // Speculative damage is a forecast and must not change the form; damage without an ability
    // does not count either.
    if (speculative || !damage.ability || !changer()) return;
    switch (damage.type) {
        case 1: case 2: case 3: case 4: case 9: case 10: case 11: case 12: break;
        default: return;
    }
    Character* from = apply_detail::character_of(damage.source);
    // Luck is the attacker's bonus less the owner's: 3 against 1 gives 2, and the roll receives
    // -2. Damage the owner deals to itself uses 0, and a source that is no character counts as 0
    // before the owner's bonus is taken off.
    const double luck = from == owner ? 0.0 : (from ? from->luck_bonus : 0.0) - (owner ? owner->luck_bonus : 0.0);
    // A missing chance reads as 1.0. The roll must be strictly lower than the chance, so an equal
    // roll does not switch.
    if (data->child("chance").get_percent_or(1.0) > random_luck_roll(-luck, thread_random))
        switch_to(required_text(*this, *data, "form"));
}

namespace {

// Accepts one element or an array of them. Names that resolve to none are dropped, and a missing
// value gives an empty mask.
ElementList element_mask_of(const RukObject& v, std::string_view passive) {
    ElementList mask;
    auto one = [&](const RukObject& e) {
        const battlefield::Element el = battlefield::passive_element(e.get_string_or(""), passive);
        if (el != battlefield::Element::none) mask.add(el);
    };
    if (v.type == RukObject::Type::Array)
        for (const RukObject& e : v.children) one(e);
    else if (v.exists())
        one(v);
    return mask;
}

}  // namespace

void FormChangeOnElementInfluence::OnInit() {
    element_mask = element_mask_of(data->child("element"), "FormChangeOnElementInfluence");
    if (data->contains("exclude")) exclude_mask = element_mask_of(data->child("exclude"), "FormChangeOnElementInfluence");
}

void FormChangeOnElementInfluence::OnElementInfluence(const ElementList& elements) {
    if (!owner || !elements.shares(element_mask) || elements.shares(exclude_mask)) return;
    // The exclusion is tested twice: against the elements arriving now, and here against those
    // already affecting the owner.
    if (owner->get_affecting_elements().shares(exclude_mask)) return;
    // The sound further down is tied to a real switch, so an influence that finds the owner
    // already in the form stays silent.
    if (!changer() || !switch_to(required_text(*this, *data, "form"))) return;
    // The particles are the view's; the sound event is the rules' to ask for.
    if (data->contains("sfx")) PlayTick(data->child("sfx").get_string_or(""));
}

// Tells whether a living character that must be killed, is not allied with faction 1 and has
// auto_run_priority below 2 is still there. The asker gets no exception of its own.
bool fighter_left(const Passive& asker) {
    const Scene* scene = asker.owning_scene();
    if (!scene) return false;
    bool found = false;
    ComponentListRef<Character> all = asker.GetSceneComponents<Character>();
    for (uint32_t i = 0; i < all.size() && !found; ++i) {
        const Character* c = all[i];
        if (!c || c->destroyed || c->dead || !c->kill_required || c->auto_run_priority >= 2) continue;
        if (battlefield::Faction::AreAllied(c->faction, 1)) continue;
        // Holders of this passive are not counted, so two of them do not keep each other waiting.
        if (c->entity && c->entity->GetComponent<SupportFormChangeInsteadOfRun>()) continue;
        found = true;
    }
    return found;
}

// Once no fighter is left there are three ways on: wait for the owner's turn, switch form directly
// if no ability is named, or queue a cast. Returning without setting triggered, as when there is
// no valid target, means the next update tries again.
void SupportFormChangeInsteadOfRun::late_update() {
    if (!owner || owner->dead || owner->off_grid() || triggered || done || removed) return;
    if (fighter_left(*this)) return;
    owner->auto_run_priority = 0;
    if (data->child("wait_till_turn").get_bool_or(false)) {
        triggered = true;
        return;
    }
    if (!data->contains("ability")) {
        switch_to(required_text(*this, *data, "form"));
        return;
    }
    const bool even_if_stunned = data->child("even_if_stunned").get_bool_or(false);
    if (owner->has_flag(21) && !even_if_stunned) return;
    Ability* ability = owner->FindAbility(text_or(data->child("ability"), "attack"), true);
    if (!ability || !ability->HasValidTargets()) return;
    // Set before queueing, so later updates do not queue the reaction a second time while it is
    // pending.
    triggered = true;
    // The callback may run after the passive is gone, so it holds a handle and does nothing if
    // that no longer resolves.
    auto run = [self = PooledHandle<SupportFormChangeInsteadOfRun>(this)] {
        if (SupportFormChangeInsteadOfRun* p = self.get()) p->run_reaction();
    };
    if (data->child("immediate").get_bool_or(false))
        owner->QueueCallback(run, true);
    else if (TurnControl* control = owner->FindSceneComponent<TurnControl>())
        control->QueueActionFront(TurnAction::make_callback(run));
}

// The checks are repeated because the owner or its targets may have changed since the callback was
// queued. As triggered is cleared first, a failed check lets late_update queue another attempt;
// done ends the attempts once the cast is made.
void SupportFormChangeInsteadOfRun::run_reaction() {
    triggered = false;
    if (!owner || owner->dead || owner->off_grid()) return;
    if (owner->has_flag(21) && !data->child("even_if_stunned").get_bool_or(false)) return;
    Ability* ability = owner->FindAbility(text_or(data->child("ability"), "attack"), true);
    if (!ability || !ability->HasValidTargets()) return;
    TurnAction cast = TurnAction::use_ability(ability, owner->position(), owner->facing, owner);
    cast.plain.extra = true;
    done = true;
    owner->DoAction(cast, false);
}

// Serves the wait_till_turn case: the brain picks the action for the ability. The request is not
// marked done here but in OnCastAbility, so an action that is never cast can be asked for again.
TurnAction SupportFormChangeInsteadOfRun::OnRequestAction() {
    if (!triggered || done || !data->child("wait_till_turn").get_bool_or(false) || !owner || !owner->brain) return {};
    Ability* ability = owner->FindAbility(text_or(data->child("ability"), "attack"), true);
    return ability ? owner->brain->ChooseBestActionForAbility(ability, nullptr) : TurnAction();
}

void SupportFormChangeInsteadOfRun::OnCastAbility(Ability* ability) {
    if (!triggered || !data->child("wait_till_turn").get_bool_or(false) || !owner) return;
    if (ability && ability == owner->FindAbility(text_or(data->child("ability"), "attack"), true)) done = true;
}

void SupportDieInsteadOfRun::late_update() {
    // An auto_run_priority of 0 opts the owner out, which is also what
    // SupportFormChangeInsteadOfRun sets when it takes over.
    if (!owner || owner->dead || owner->off_grid() || owner->auto_run_priority == 0 || removed) return;
    if (fighter_left(*this)) return;
    // The aliases have to be in place before Die is called, so that the death can already use the
    // replaced animations.
    if (data->contains("alt_dying_ani")) owner->SetAnimationAlias("dying", data->child("alt_dying_ani").get_string_or(""));
    if (data->contains("alt_dead_ani")) owner->SetAnimationAlias("dead", data->child("alt_dead_ani").get_string_or(""));
    owner->Die(false, nullptr, false);
}

}  // namespace brennic::passives
