// A character of several forms: each form a bundle of its data (name, tooltips, animation suffix,
// brain, passives, statuses on entering, basic move and attack, turn rules, exit animations).
// FormChanger builds every form once and switches between them on request; it never decides by
// itself when. The triggers below decide, each from one condition, and the instant status
// "FormChange" lets a character change its own form.
#pragma once

#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/passives/Passive.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {
class RukObject;
}  // namespace brennic
namespace brennic::ai {
class Brain;
}  // namespace brennic::ai

namespace brennic::passives {

class FormChanger : public DeriveComponentWithBoilerplate<FormChanger, Passive, 975> {
public:
    struct Form {
        std::string key;
        std::string name;
        std::string tooltip;
        const RukObject* keyword_tooltips = nullptr;
        std::string suffix;
        bool partial = false;
        ai::Brain* brain = nullptr;
        std::vector<PooledHandle<Passive>> persistent_passives;
        std::vector<PooledHandle<Passive>> temporary_statuses;
        const RukObject* form_data = nullptr;
        std::string move;
        std::string attack;
        double uifloaters_offset = 1.0;
        double move_speed_multiplier = 1.0;
        int32_t weak_threshold = -1;
    };

    void OnInit() override;
    void OnTurnEnd() override;
    void OverrideBasicAbilities(std::string& basic_move, std::string& basic_attack) override;

    // Switches to the named form; false when it is the current one or "no_change". A name no form
    // has still becomes current: the default brain takes charge and every form's passives go
    // quiet, while the last form's names, overrides and turn rules stay.
    bool ChangeForm(const std::string& name, bool initial);
    // Copies the pattern positions of a pattern brain into every form's pattern brain, when the
    // data asks for it ("sync_brain_patterns").
    void SyncBrainPatterns(ai::Brain* source);
    // Text added after every form's suffix (a cracked head's look); the current form's suffix is
    // applied again with it.
    void SetAnimationSuffixTail(const std::string& tail);
    const Form* find_form(const std::string& key) const;

    // Held weakly: another passive may replace and destroy the brain the owner had at set-up.
    PooledHandle<ai::Brain> default_brain;
    std::string current_form;
    std::string initial_form;
    // The suffix (with its tail) now shown on the owner, and whether it is a partial one.
    std::string applied_suffix;
    std::string applied_partial_suffix;
    std::string move_override;
    std::string attack_override;
    std::string suffix_tail;
    std::vector<Form> forms;
    double base_move_speed_multiplier = 1.0;

private:
    void apply_suffix(const Form& form);
    void clear_suffix();
};

// The form changer of a character, or null.
FormChanger* form_changer_of(const Character* c);

// The instant status "FormChange": a character changes its own form only.
void apply_form_change(DamageInstance* damage, Character* target, Character* source, int amount, const RukObject& data);

// --- Triggers -------------------------------------------------------------------------------

// What the triggers share: the owner's FormChanger, held weakly and looked up again whenever it is
// gone, and the switch itself.
template <class Self, int32_t Id> class FormTrigger : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    FormChanger* changer();
    // ChangeForm(name, false) on the owner's changer; false without one.
    bool switch_to(const std::string& name);
    PooledHandle<FormChanger> form_changer;
};

// The triggers that ask for their form every frame (in the phase each is filed in): the form the
// condition wants now, empty for none.
template <class Self, int32_t Id, bool WhileDead> class FrameFormTrigger : public FormTrigger<Self, Id> {
public:
    void step();
    void OnMove() override;
    // FormChangeDuringWeatherElement: the element it watches, read again at each new lookup.
    battlefield::Element element = battlefield::Element::none;
    // SyncFormsWithBuddy: the buddy's changer.
    PooledHandle<FormChanger> buddy_form_changer;
    bool warned = false;
};

#define QUILL_FRAME_FORM_TRIGGER(Name, Phase, WhileDead)                                    \
    class Name : public FrameFormTrigger<Name, class_id::Name, WhileDead> {                 \
    public:                                                                                 \
        void Phase() override { this->step(); }                                             \
    };
#include "game/rules/passives/forms/FormTriggers.inc"
#undef QUILL_FRAME_FORM_TRIGGER

// Follows the owner's monk stances: stance 0 takes the form "melee" names, stance 1 "ranged".
class FormChangerMatchMonkStances
    : public FormTrigger<FormChangerMatchMonkStances, class_id::FormChangerMatchMonkStances> {
public:
    void OnStanceSwitch(MonkStances* stances) override;
};

// Switches when the buddy dies (the data's own text names the form).
class FormChangeWhenBuddyDies : public FormTrigger<FormChangeWhenBuddyDies, class_id::FormChangeWhenBuddyDies> {
public:
    void OnCharacterDies(Character* dead, Character* killer, const KillerList* killers) override;
};

// Switches to "form" when hit by an ability's blow, with "chance" skewed by the luck of both.
class ChanceToFormChangeOnAbilityDamage
    : public FormTrigger<ChanceToFormChangeOnAbilityDamage, class_id::ChanceToFormChangeOnAbilityDamage> {
public:
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
};

// Switches to "form" when an influence carries one of "element" and none of "exclude"; plays the
// data's "particle" and "sfx" when it did switch.
class FormChangeOnElementInfluence
    : public FormTrigger<FormChangeOnElementInfluence, class_id::FormChangeOnElementInfluence> {
public:
    void OnInit() override;
    void OnElementInfluence(const ElementList& elements) override;
    ElementList element_mask;
    ElementList exclude_mask;
};

// A support left without fighters changes form (or casts its "ability") instead of running away.
class SupportFormChangeInsteadOfRun
    : public FormTrigger<SupportFormChangeInsteadOfRun, class_id::SupportFormChangeInsteadOfRun> {
public:
    void late_update() override;
    TurnAction OnRequestAction() override;
    void OnCastAbility(Ability* ability) override;
    bool triggered = false;
    bool done = false;

private:
    void run_reaction();
};

// A support left without fighters dies, with the data's alternative dying and dead animations.
class SupportDieInsteadOfRun : public DeriveComponentWithBoilerplate<SupportDieInsteadOfRun, Passive, class_id::SupportDieInsteadOfRun> {
public:
    void late_update() override;
};

// Whether a character of the scene still fights: alive, must be killed, not allied with the
// player's side, not a support, and not itself a support that changes form instead of running.
bool fighter_left(const Passive& asker);

}  // namespace brennic::passives
