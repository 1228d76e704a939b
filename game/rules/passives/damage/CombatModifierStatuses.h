// Statuses that change how hits land on or by their owner, and what its casts cost: free and
// hexed spells, weakness, bruises, magic weakness, marks, blindness, the count of slowness,
// charge, health regeneration, and scrambled spells.
#pragma once

#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/statuses/Status.h"

namespace brennic::passives {

// Spells cost nothing; each spell whose mana is spent takes a stack.
class FreeSpell : public DeriveComponentWithBoilerplate<FreeSpell, Status, class_id::FreeSpell> {
public:
    void OnInit() override { priority = 10; }
    void OnRefreshAbility(Ability* ability) override;
    void OnSpendMana(Ability* ability, int& cost) override;
};

// Spells cost its count more, for a character whose mana matters.
class Hex : public DeriveComponentWithBoilerplate<Hex, Status, class_id::Hex> {
public:
    void OnRefreshAbility(Ability* ability) override;
};

// Dexterity, strength and speed 2 lower, whatever the count.
class Weakness : public DeriveComponentWithBoilerplate<Weakness, Status, class_id::Weakness> {
public:
    static constexpr int kStatLoss = 2;
    void ModifyBaseStats() override;
    void OnTurnEndQueued() override { TickDown(false); }
};

// Body blows on the owner hurt its count more.
class Bruise : public DeriveComponentWithBoilerplate<Bruise, Status, class_id::Bruise> {
public:
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override;
};

// Every spell on the owner hits and is critical.
class MagicWeakness : public DeriveComponentWithBoilerplate<MagicWeakness, Status, class_id::MagicWeakness> {
public:
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override;
    void OnTurnEnd() override { TickDown(false); }
};

// Melee hits on the owner hit, pierce and are one certain crit more likely.
class Marked : public DeriveComponentWithBoilerplate<Marked, Status, class_id::Marked> {
public:
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
    void OnTurnEnd() override { TickDown(false); }
};

// The owner's own hits keep 70% of their accuracy.
class Blind : public DeriveComponentWithBoilerplate<Blind, Status, class_id::Blind> {
public:
    static constexpr double kAccuracyKept = 0.7;
    void OnConstructDamage(DamageInstance& damage) override;
    void OnTurnEnd() override;
    void OnStacksAdded(int added) override;
    bool permanent = false;
};

// At most two cells of movement and ten points of initiative less while it lasts.
class Slow : public DeriveComponentWithBoilerplate<Slow, Status, class_id::Slow> {
public:
    void ModifyDerivedStats() override;
    void OnTurnEnd() override;
    void OnStacksAdded(int added) override;
    bool permanent = false;
};

// Its count in mana at the owner's next turn begin, once.
class Charge : public DeriveComponentWithBoilerplate<Charge, Status, class_id::Charge> {
public:
    void OnTurnBeginQueued() override;
};

class HealthRegenUp : public DeriveComponentWithBoilerplate<HealthRegenUp, Status, class_id::HealthRegenUp> {
public:
    void ModifyDerivedStats() override;
};

// Regeneration of its count, one less after each of the owner's turns.
class DiminishingHealthRegen
    : public DeriveComponentWithBoilerplate<DiminishingHealthRegen, Status, class_id::DiminishingHealthRegen> {
public:
    void ModifyDerivedStats() override;
    void OnTurnEnd() override { tick_pending = true; }
    void late_update() override;
    bool tick_pending = false;
};

// A player cat's spells are swapped for up to four abilities drawn once from every unlocked
// class's pool; an upgraded spell gets its replacement one level up. It does not wear off while
// its owner stands on a glitch tile.
class Scrambled : public DeriveComponentWithBoilerplate<Scrambled, Status, class_id::Scrambled> {
public:
    static constexpr size_t kReplacements = 4;
    void OnInit() override;
    void OnTurnEnd() override;
    void OverrideSpells(std::vector<std::string>& spells) override;
    std::vector<std::string> replacements;
};

}  // namespace brennic::passives
