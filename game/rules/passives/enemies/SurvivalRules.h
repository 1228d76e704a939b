// Rules of a character's end: a guard that keeps its owner at 1 health, and a minion that goes
// with the character that spawned it.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// Every real hit it takes leaves it at 1 health at least; previews do not show it.
class SurviveAt1HP : public DeriveComponentWithBoilerplate<SurviveAt1HP, Passive, class_id::SurviveAt1HP> {
public:
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override;
};

class DieWhenSpawnerDies : public DeriveComponentWithBoilerplate<DieWhenSpawnerDies, Passive, class_id::DieWhenSpawnerDies> {
public:
    void OnCharacterDies(Character* dead, Character* killer, const KillerList* killers) override;
};

}  // namespace brennic::passives
