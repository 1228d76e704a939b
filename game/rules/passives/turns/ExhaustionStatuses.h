// The late-battle pair: Exhaustion costs its owner 1, 2, 3 ... health at each of its turn starts
// and dulls heals and mana gains; Adrenaline holds Exhaustion at 0 while it lasts, shields the
// owner from its tick, sharpens crits and lets the owner shrug off some blows.
#pragma once

#include "game/rules/statuses/Status.h"

namespace brennic::passives {

class Exhaustion : public DeriveComponentWithBoilerplate<Exhaustion, Status, 848> {
public:
    // It outlasts its owner's death: a revived cat is still exhausted.
    Exhaustion() { removed_on_death = false; }

    void OnInit() override;
    void OnTurnBeginQueued() override;
    void ModifyDerivedStats() override;
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
    void OnGainMana(int& amount) override;
};

class Adrenaline : public DeriveComponentWithBoilerplate<Adrenaline, Status, 211> {
public:
    // The chance, before luck, that a blow from another character is blocked.
    static constexpr double kBlockChance = 0.25;

    void OnInit() override;
    void late_update() override;
    void ModifyDerivedStats() override;
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
    void OnTurnEnd() override { TickDown(false); }
};

}  // namespace brennic::passives
