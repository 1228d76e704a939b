// Statuses that protect their owner from hits: avoiding them (dodge, spell shield), turning them
// to nothing (invulnerability, the turtle shell), making them miss (blur, stealth), blunting them
// (braces), sending projectiles back (reflect), shields that come or go with the turn, and the
// captured familiar's mark.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/statuses/Status.h"

namespace brennic::passives {

// Avoids a whole weapon or spell hit per stack.
class Dodge : public DeriveComponentWithBoilerplate<Dodge, Status, class_id::Dodge> {
public:
    void OnInit() override { priority = 9999; }
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override;
};

// Keeps its owner's Dodge at its own stacks at least, as it arrives and at each of the owner's
// turns; a larger Dodge is never lowered.
class DodgeAttacksEachTurn
    : public DeriveComponentWithBoilerplate<DodgeAttacksEachTurn, Passive, class_id::DodgeAttacksEachTurn> {
public:
    void OnInit() override { top_up(); }
    void OnTurnBegin() override { top_up(); }

private:
    void top_up();
};

// Avoids a spell per stack.
class SpellShield : public DeriveComponentWithBoilerplate<SpellShield, Status, class_id::SpellShield> {
public:
    void OnInit() override { priority = 9999; }
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override;
};

// Nothing hurts or heals the owner for its count in owner turns.
class Invulnerable : public DeriveComponentWithBoilerplate<Invulnerable, Status, class_id::Invulnerable> {
public:
    void OnApplied() override;
    void OnRemove() override;
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override;
    void OnTurnBeginQueued() override { TickDown(false); }
    // The owner idles inside its shell.
    void late_update() override;
};

// A shell for its count in rounds that blocks blows; it bursts outward when it ends, pushing
// every neighbour one cell away.
class BombRatTurtle : public DeriveComponentWithBoilerplate<BombRatTurtle, Status, class_id::BombRatTurtle> {
public:
    void OnApplied() override;
    void OnRemove() override;
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override;
    void OnRoundEndQueued() override { TickDown(false); }
    void late_update() override;
};

// One percent of misses per stack against the owner.
template <class Self, int Id> class BlurLike : public DeriveComponentWithBoilerplate<Self, Status, Id> {
public:
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
};
// A blur never hides more than 70 percent of the hits on its owner; only a single large grant (over
// ten stacks at once) reaches 90.
class Blur : public BlurLike<Blur, class_id::Blur> {
public:
    void OnStacksAdded(int added) override;
};
class DodgeChance_Status : public BlurLike<DodgeChance_Status, class_id::DodgeChance_Status> {};

// A third of the hits on the owner miss until it completes a counted cast begun while hidden.
class OldStealth : public DeriveComponentWithBoilerplate<OldStealth, Status, class_id::OldStealth> {
public:
    void OnCastAbility(Ability* ability) override;
    void OnAbilityComplete(Ability* ability, int repeat_pending) override;
    void OnStacksAdded(int added) override;
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
    int SelfTauntPriority(Character*) override { return -1; }
    bool has_cast = false;
};

// A hit is its count smaller, but never below 1.
class Brace : public DeriveComponentWithBoilerplate<Brace, Status, class_id::Brace> {
public:
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
};

// The same blunting as a plain passive that a character or an item carries for good; the brace
// shows on the status bar like the status.
class PassiveBrace : public DeriveComponentWithBoilerplate<PassiveBrace, Passive, class_id::PassiveBrace> {
public:
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
    StatusIconInfo get_icon_info() override;
};

class DamageReduction : public DeriveComponentWithBoilerplate<DamageReduction, Passive, class_id::DamageReduction> {
public:
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
};

// Sends a projectile back at its shooter, a stack each.
class Reflect : public DeriveComponentWithBoilerplate<Reflect, Status, class_id::Reflect> {
public:
    void OnHitByProjectile(Projectile* projectile) override;
};

// A turn of peace grants its count in divine shields; hurting anyone first cancels it.
class BlessingOfPeace : public DeriveComponentWithBoilerplate<BlessingOfPeace, Status, class_id::BlessingOfPeace> {
public:
    void OnDealtDamageReport(Character* target, const DamageReport& report) override;
    void OnTurnEnd() override;
};

// Its count of shield points goes at the owner's next turn begin.
class LoseShieldNextTurn : public DeriveComponentWithBoilerplate<LoseShieldNextTurn, Status, class_id::LoseShieldNextTurn> {
public:
    void OnTurnBeginQueued() override;
};

// The mark of a captured familiar on the status bar. It stays on the corpse, and shows only while
// its owner fights for the allies: an enemy caught in this battle is hostile still.
class CapturedFamiliarIcon
    : public DeriveComponentWithBoilerplate<CapturedFamiliarIcon, Status, class_id::CapturedFamiliarIcon> {
public:
    void OnInit() override { removed_on_death = false; }
    StatusIconInfo get_icon_info() override;
};

}  // namespace brennic::passives
