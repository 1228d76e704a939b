// Five status classes whose constructor their subclasses share, with the fields it sets. Their
// behaviour lives with their families; what is fixed here is how each starts out: the Passive and
// Status defaults, then the class's own fields.
#pragma once

#include <cstdint>
#include <string>

#include "game/rules/battlefield/TurnAction.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/statuses/Status.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

// Grants its owner an ability, named by the status data's "ability" at set-up (a pool's name
// draws one of the pool) in its bonus slot (AbilityReplacement.cpp).
class ConjureBonusAbility : public DeriveComponentWithBoilerplate<ConjureBonusAbility, Status, 617> {
public:
    void OnInit() override;
    void OverrideBonusAbility(std::string& bonus_ability) override;
    std::string conjured_ability;
};

// Removes itself when the cast of the conjured ability ends.
class ConjureSingleUseBonusAbility
    : public DeriveComponentWithBoilerplate<ConjureSingleUseBonusAbility, ConjureBonusAbility, 620> {
public:
    void OnInit() override;
    void OnCastAbility(Ability* ability) override;
    void OnAbilityComplete(Ability* ability, int repeat_pending) override;
    // The owner cast the conjured ability.
    bool used = false;
};

// A glyph of a demonic boss: it outlives its owner's death without acting while the owner is
// dead, and a mute on its entity hides its icon (and keeps it from being stolen) frame by frame
// (DemonicGlyphStealer.cpp).
class DemonicGlyph : public DeriveComponentWithBoilerplate<DemonicGlyph, Status, 709> {
public:
    void OnInit() override;
    void early_update() override { hide_icon = false; }
    StatusIconInfo get_icon_info() override;
    // Cleared at every early update; while set the status shows no icon frame.
    bool hide_icon = false;
};
// The glyphs that change what their owner may do and when it acts: as one lands, the owner's
// conditional bundles look again, its numbers are worked out anew and it takes its place in the
// turn order again by initiative.
class DemonicGlyph_Bite : public DeriveComponentWithBoilerplate<DemonicGlyph_Bite, DemonicGlyph, 712> {
public:
    void start() override;
};
// Read by the boss's data only, by name.
class DemonicGlyph_Bounce : public DeriveComponentWithBoilerplate<DemonicGlyph_Bounce, DemonicGlyph, 713> {};
class DemonicGlyph_Fire : public DeriveComponentWithBoilerplate<DemonicGlyph_Fire, DemonicGlyph, 714> {};
class DemonicGlyph_Movement : public DeriveComponentWithBoilerplate<DemonicGlyph_Movement, DemonicGlyph, 715> {};
class DemonicGlyph_Summon : public DeriveComponentWithBoilerplate<DemonicGlyph_Summon, DemonicGlyph, 716> {
public:
    void start() override;
};

// Repeats a qualifying cast of its owner once per stack (CombatModifierStatuses.cpp): any cast
// but a move, a spell that is not a move, or (for the rest of the turn) any spell.
class DoubleCast : public DeriveComponentWithBoilerplate<DoubleCast, Status, 782> {
public:
    void OnInit() override { priority = -1; }
    void OnCastAbility(Ability* ability) override;
    void OnAbilityComplete(Ability* ability, int repeat_pending) override;
    // Whether a cast that is the owner's own decision is one to repeat.
    virtual bool repeats(Ability& ability) const;
    Ability* last_cast_ability = nullptr;
    TurnAction last_cast_action;
};
class DoubleCastSpell : public DeriveComponentWithBoilerplate<DoubleCastSpell, DoubleCast, 783> {
public:
    bool repeats(Ability& ability) const override;
};
class DoubleCastSpellThisTurn : public DeriveComponentWithBoilerplate<DoubleCastSpellThisTurn, DoubleCast, 786> {
public:
    bool repeats(Ability& ability) const override;
    void OnTurnEnd() override { Remove(); }
};

// Adds a status application to every hit of its owner's qualifying casts.
class ImbueAttackStatus : public DeriveComponentWithBoilerplate<ImbueAttackStatus, Status, 1117> {
public:
    // The application's data is never null: the shared empty node until set up from data.
    ImbueAttackStatus() { application.data = &RukObject::shared_null; }

    // Each class of the family names its status and its rules as it is made (the base and the
    // passive form name none, and add nothing).
    void OnInit() override;
    void OnTurnEnd() override;
    void OnCastAbility(Ability* ability) override;
    void OnAbilityComplete(Ability* ability, int chain_pending) override;
    void OnConstructDamage(DamageInstance& damage) override;
    virtual bool Qualifies(const DamageInstance& damage, const Ability& ability) const;
    virtual void AddImbuedStatus(DamageInstance& damage) const;

    Ability* imbued_ability = nullptr;
    // The imbued cast uses the status up as it completes.
    bool imbued = false;
    DamageInstance::StatusApplication application;
    // The application carries the status's own stacks, and an imbued cast uses the status up.
    bool own_stacks = false;
    bool basic_attacks_only = false;
    bool keeps_after_turn = true;
    // Each imbued hit is also made piercing.
    bool marks_damage = false;
};
// The same, never used up.
class ImbueAttackPassive : public DeriveComponentWithBoilerplate<ImbueAttackPassive, ImbueAttackStatus, 1116> {
public:
    void OnCastAbility(Ability* ability) override;
};
class ImbueBleed : public DeriveComponentWithBoilerplate<ImbueBleed, ImbueAttackStatus, 1118> {};
class ImbueKnockOutCoin : public DeriveComponentWithBoilerplate<ImbueKnockOutCoin, ImbueAttackStatus, 1119> {};
class ImbueManaLeech : public DeriveComponentWithBoilerplate<ImbueManaLeech, ImbueAttackStatus, 1120> {};
class ImbuePoison : public DeriveComponentWithBoilerplate<ImbuePoison, ImbueAttackStatus, 1121> {};
class ImbueRandomStatDown : public DeriveComponentWithBoilerplate<ImbueRandomStatDown, ImbueAttackStatus, 1122> {};
class ImbueWeakness : public DeriveComponentWithBoilerplate<ImbueWeakness, ImbueAttackStatus, 1123> {};
class Lifesteal : public DeriveComponentWithBoilerplate<Lifesteal, ImbueAttackStatus, 1214> {};

// Pushes aside what stands on the cells its owner enters and hurts each occupant once per move or
// push with the stacks of all the owner's tramples (TrampleStatuses.cpp).
class Trample : public DeriveComponentWithBoilerplate<Trample, Status, 2087> {
public:
    void OnInit() override;
    void OnMove() override;
    void update() override;
    // Tramples the owner's cells with the hit `id` names; -1 keeps the one of the move under way.
    void DoTrample(int64_t id);

    // The next update clears it and runs the trample with pending_argument: an occupant could not
    // be pushed aside yet.
    bool pending = false;
    int64_t pending_argument = -1;
    // The trample's hit id while the owner is still being pushed; -1 once it has come to rest.
    int64_t tracked_value = -1;
    // Held off by a spinning throw while it carries the owner.
    bool trample_disabled = false;
};
// A trample that lasts only until its owner has come to rest after a push.
class TempTrampleUntilSettled : public DeriveComponentWithBoilerplate<TempTrampleUntilSettled, Trample, 2040> {
public:
    void late_update() override;
};

}  // namespace brennic::passives
