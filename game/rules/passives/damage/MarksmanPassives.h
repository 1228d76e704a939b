// Passives of the characters that shoot, set traps or collect kills: aim that grows while the owner
// stands still, reflex shots at enemies that stop near it, caught and bouncing projectiles, trap
// amplifiers, kill counters that grant statuses, passives handed on to minions and charmed foes,
// ranges widened around allies and bonuses drawn from dexterity.
#pragma once

#include <set>
#include <utility>
#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::passives {

// Data: "range" (1) and "damage" (0), added at every turn start while the owner keeps still; its
// own move takes them away. The bonus holds only on the cell where that move ended, so a push
// suspends it without losing it.
class TowerDefense : public DeriveComponentWithBoilerplate<TowerDefense, Passive, class_id::TowerDefense> {
public:
    void OnTurnBeginQueued() override;
    void OnMove() override;
    void ModifyDerivedStats() override;
    int32_t range_bonus = 0;
    int32_t damage_bonus = 0;
    // Where the owner's last own move ended; until it first moves, the cell it stands on counts.
    iVec2D anchor{0, 0};
    bool anchored = false;
};

// Data: an ability name ("attack" is the basic attack). Every enemy that ends a move within reach
// draws one shot of it, once per rest of the owner, and one shot per aim.
class TowerDefenseReflex
    : public DeriveComponentWithBoilerplate<TowerDefenseReflex, Passive, class_id::TowerDefenseReflex> {
public:
    void OnInit() override;
    void CharacterInAuraEndMove(Character* mover) override;
    void OnIdleUpkeep() override;
    void OnRemove() override;
    Ability* ability = nullptr;
    std::vector<Character*> reacted;
    std::set<std::pair<std::pair<int32_t, int32_t>, std::pair<int32_t, int32_t>>> shots;

private:
    void shoot(PooledHandle<Character> at);
};

// The owner walks over the tiles without feeling them.
class IgnoreTiles : public DeriveComponentWithBoilerplate<IgnoreTiles, Passive, class_id::IgnoreTiles> {
public:
    void ModifyDerivedStats() override;
};
// The owner passes through every occupant.
class Phasing : public DeriveComponentWithBoilerplate<Phasing, Passive, class_id::Phasing> {
public:
    void ModifyDerivedStats() override;
};

// Data: "tag_filter" (optional) and "passives" (name: data). What the owner spawns (never an
// object, and only of the tag when one is named) gets the passives.
class AddPassivesToMinions
    : public DeriveComponentWithBoilerplate<AddPassivesToMinions, Passive, class_id::AddPassivesToMinions> {
public:
    void OnSpawnCharacter(Character* spawned, Ability* ability) override;
};

// The act points the owner did not spend come back as "Quivered" at its turn's end: one stack a
// point when it attacked on its own turn, the stack count a point when it did not.
class Quiver : public DeriveComponentWithBoilerplate<Quiver, Passive, class_id::Quiver> {
public:
    void OnAbilityComplete(Ability* ability, int repeat_pending) override;
    void OnTurnEndQueued() override;
    bool attacked_on_own_turn = false;
};

// Data: "chance" (1.0), "ally_chance" (= "chance"), "statuses" (the whole data when absent). A
// projectile that enters the owner's cell, launched by someone else and not "uncatchable", is
// caught by a luck roll: it goes, and the owner gains the statuses.
class CatchProjectiles : public DeriveComponentWithBoilerplate<CatchProjectiles, Passive, class_id::CatchProjectiles> {
public:
    void OnHitByProjectile(Projectile* projectile) override;
};

// The owner catches its own boomerang thrown with the item that grants this passive as it comes
// back, before its other passives see it.
class CatchBoomerang : public DeriveComponentWithBoilerplate<CatchBoomerang, Passive, class_id::CatchBoomerang> {
public:
    void OnInit() override;
    void OnHitByProjectile(Projectile* projectile) override;
};

// Data: "statuses" (the whole data when absent), gained by the owner whenever one of its traps
// springs.
class StatusOnTriggerTrap
    : public DeriveComponentWithBoilerplate<StatusOnTriggerTrap, Passive, class_id::StatusOnTriggerTrap> {
public:
    void OnTriggerTrap(Trap* trap, Character* triggered_by, DamageInstance& trap_hit) override;
};

// The owner's traps hit with their damage and knockback times the stack count, and apply each of
// their effects that many times.
class TrapEffectsMultiplier
    : public DeriveComponentWithBoilerplate<TrapEffectsMultiplier, Passive, class_id::TrapEffectsMultiplier> {
public:
    void OnTriggerTrap(Trap* trap, Character* triggered_by, DamageInstance& trap_hit) override;
};

// No ally of the owner, the owner included, springs a trap.
class AlliesAvoidTraps : public DeriveComponentWithBoilerplate<AlliesAvoidTraps, Passive, class_id::AlliesAvoidTraps> {
public:
    void OnInit() override;
    void CharacterInAuraModifyDerivedStats(Character* in_aura) override;
};

// The basic attack (or every ability but the moves) may also target the cells around the owner's
// allies.
class AddAllyNeighborsToAttackRange
    : public DeriveComponentWithBoilerplate<AddAllyNeighborsToAttackRange, Passive, class_id::AddAllyNeighborsToAttackRange> {
public:
    void OnRefreshAbility(Ability* ability) override;
};
class AddAllyNeighborsToAbilityRange
    : public DeriveComponentWithBoilerplate<AddAllyNeighborsToAbilityRange, Passive,
                                            class_id::AddAllyNeighborsToAbilityRange> {
public:
    void OnRefreshAbility(Ability* ability) override;
};

// Data: "max_bounces" (required) and "max_range" (3). The owner's projectiles hop on from each
// character they reach to the nearest enemy they have not hit yet; passives of one stack key add
// their bounces up and the widest range counts.
class BouncyProjectiles
    : public DeriveComponentWithBoilerplate<BouncyProjectiles, Passive, class_id::BouncyProjectiles> {
public:
    // Without "max_bounces" it warns, naming its owner, and adds no bounces of its own.
    void OnInit() override;
    void OnHitOtherWithProjectile(Character* target, Projectile* projectile) override;
};

// Whoever the owner charms gets a "PassiveWhileCharmed" carrying this passive's data, once.
class AddPassivesToCharmed
    : public DeriveComponentWithBoilerplate<AddPassivesToCharmed, Passive, class_id::AddPassivesToCharmed> {
public:
    void OnApplyStatus(Character* target, std::string& status_name, int& amount, const RukObject* status_data,
                       DamageInstance* damage) override;
    std::vector<PooledHandle<Passive>> granted;
};

// Data: passive name: data. The passives live on the owner for as long as a charm holds it.
class PassiveWhileCharmed
    : public DeriveComponentWithBoilerplate<PassiveWhileCharmed, Passive, class_id::PassiveWhileCharmed> {
public:
    void OnInit() override;
    void late_update() override;
    void OnRemove() override;
    std::vector<PooledHandle<Passive>> granted;
};

// The party's food grows by the stack count after each battle of a character that uses the
// party's inventory.
class BonusFoodEachBattle
    : public DeriveComponentWithBoilerplate<BonusFoodEachBattle, Passive, class_id::BonusFoodEachBattle> {
public:
    void OnBattleEnd() override;
};

// Data: "statuses" (the whole data when absent), gained at every turn end times the enemies the
// owner has killed this battle.
class StatusEachTurnEndPerEnemyKill
    : public DeriveComponentWithBoilerplate<StatusEachTurnEndPerEnemyKill, Passive, class_id::StatusEachTurnEndPerEnemyKill> {
public:
    void OnKill(Character* victim) override;
    void OnTurnEnd() override;
    int32_t enemy_kills = 0;
};

// Data: "kills" (3) and "statuses" (the whole data but "kills" when absent), gained at battle end
// once the owner has killed that many enemies, even when it fell.
class StatusOnBattleEndIfKillThresholdMet
    : public DeriveComponentWithBoilerplate<StatusOnBattleEndIfKillThresholdMet, Passive,
                                            class_id::StatusOnBattleEndIfKillThresholdMet> {
public:
    void OnInit() override;
    void OnKill(Character* victim) override;
    bool IsActive() override;
    void OnBattleEnd() override;
    int32_t enemy_kills = 0;
    int32_t threshold = 3;
};

// Range (or health regeneration) grows by dexterity divided by the stack count.
class BonusRangeBasedOnDex
    : public DeriveComponentWithBoilerplate<BonusRangeBasedOnDex, Passive, class_id::BonusRangeBasedOnDex> {
public:
    void ModifyDerivedStats() override;
};
class BonusHealthRegenBasedOnDex
    : public DeriveComponentWithBoilerplate<BonusHealthRegenBasedOnDex, Passive, class_id::BonusHealthRegenBasedOnDex> {
public:
    void ModifyDerivedStats() override;
};

}  // namespace brennic::passives
