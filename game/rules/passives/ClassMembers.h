// What the status classes and the passive classes with members of their own hold before any
// behaviour runs, for the declarations of the classes whose behaviour is still to come
// (PendingStatuses.h, PassivesToCome.h). Written by tools/gen_class_members.py from the design
// notes; ClassMembersTest holds it to their counts and values.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "util/geometry/Vec.h"
#include "util/memory/ComponentHandle.h"

// The phase operations each status class of the family overrides itself; a pending status
// names its base PendingBase, whose work the override keeps.
#define QUILL_STATUS_OWN_PHASES_AIControlNextTurn
#define QUILL_STATUS_OWN_PHASES_AddLeechesStatus
#define QUILL_STATUS_OWN_PHASES_AddStartingMana
#define QUILL_STATUS_OWN_PHASES_Adrenaline void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_AllDamageCrits
#define QUILL_STATUS_OWN_PHASES_AllStatsUp
#define QUILL_STATUS_OWN_PHASES_AllyInfested
#define QUILL_STATUS_OWN_PHASES_AlphaCat
#define QUILL_STATUS_OWN_PHASES_AlphaTurns
#define QUILL_STATUS_OWN_PHASES_Ammo
#define QUILL_STATUS_OWN_PHASES_ApplyStatusesNextTurnBegin
#define QUILL_STATUS_OWN_PHASES_ApplyStatusesNextTurnEnd
#define QUILL_STATUS_OWN_PHASES_Attraction void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_AutoReanimate void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_BackflipWhenTargeted
#define QUILL_STATUS_OWN_PHASES_Bleed
#define QUILL_STATUS_OWN_PHASES_BleedThorns
#define QUILL_STATUS_OWN_PHASES_BlessingOfPeace
#define QUILL_STATUS_OWN_PHASES_Blind
#define QUILL_STATUS_OWN_PHASES_Bloodzerked
#define QUILL_STATUS_OWN_PHASES_Blur
#define QUILL_STATUS_OWN_PHASES_BodyGuard
#define QUILL_STATUS_OWN_PHASES_BombRatTurtle void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_Bound void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_Bounty
#define QUILL_STATUS_OWN_PHASES_Brace
#define QUILL_STATUS_OWN_PHASES_BrittleAllStatsUp
#define QUILL_STATUS_OWN_PHASES_BrittleCharismaUp
#define QUILL_STATUS_OWN_PHASES_BrittleConstitutionUp
#define QUILL_STATUS_OWN_PHASES_BrittleDexterityUp
#define QUILL_STATUS_OWN_PHASES_BrittleIntelligenceUp
#define QUILL_STATUS_OWN_PHASES_BrittleLuckUp
#define QUILL_STATUS_OWN_PHASES_BrittleSpeedUp
#define QUILL_STATUS_OWN_PHASES_BrittleStatusBase
#define QUILL_STATUS_OWN_PHASES_BrittleStrengthUp
#define QUILL_STATUS_OWN_PHASES_Bruise
#define QUILL_STATUS_OWN_PHASES_Burn
#define QUILL_STATUS_OWN_PHASES_CapturedFamiliarIcon
#define QUILL_STATUS_OWN_PHASES_CastAgain
#define QUILL_STATUS_OWN_PHASES_CastAgainWithStatus
#define QUILL_STATUS_OWN_PHASES_CatPartsSizeScaleStatus
#define QUILL_STATUS_OWN_PHASES_ChampionUpgradeNextMinion
#define QUILL_STATUS_OWN_PHASES_Charge
#define QUILL_STATUS_OWN_PHASES_ChargeFists
#define QUILL_STATUS_OWN_PHASES_CharismaUp
#define QUILL_STATUS_OWN_PHASES_Charmed
#define QUILL_STATUS_OWN_PHASES_Confusion
#define QUILL_STATUS_OWN_PHASES_ConjureBonusAbility
#define QUILL_STATUS_OWN_PHASES_ConjureSingleUseBonusAbility
#define QUILL_STATUS_OWN_PHASES_ConstitutionUp
#define QUILL_STATUS_OWN_PHASES_Consumed void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_Consuming void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_CopiedSpells
#define QUILL_STATUS_OWN_PHASES_CorpseCounter void update() override { PendingBase::update(); }
#define QUILL_STATUS_OWN_PHASES_CounterNextAttacks
#define QUILL_STATUS_OWN_PHASES_Counterspell void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_CritChanceUp
#define QUILL_STATUS_OWN_PHASES_CurrentWeaponAddElectricElement void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_CurrentWeaponAddPoison void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_CurrentWeaponDamageUp void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_CyborgTurns
#define QUILL_STATUS_OWN_PHASES_DamageUp
#define QUILL_STATUS_OWN_PHASES_DashFury
#define QUILL_STATUS_OWN_PHASES_DeathwormUnderground void update() override { PendingBase::update(); }
#define QUILL_STATUS_OWN_PHASES_DecoySwapper
#define QUILL_STATUS_OWN_PHASES_DelayedPain
#define QUILL_STATUS_OWN_PHASES_DelayedStatusApplication
#define QUILL_STATUS_OWN_PHASES_DemonicGlyph void early_update() override { PendingBase::early_update(); }
#define QUILL_STATUS_OWN_PHASES_DemonicGlyph_Bite
#define QUILL_STATUS_OWN_PHASES_DemonicGlyph_Bounce
#define QUILL_STATUS_OWN_PHASES_DemonicGlyph_Fire
#define QUILL_STATUS_OWN_PHASES_DemonicGlyph_Movement
#define QUILL_STATUS_OWN_PHASES_DemonicGlyph_Summon
#define QUILL_STATUS_OWN_PHASES_DexterityUp
#define QUILL_STATUS_OWN_PHASES_DiminishingHealthRegen void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_DisableTrample
#define QUILL_STATUS_OWN_PHASES_DisableWeapon
#define QUILL_STATUS_OWN_PHASES_Disguised void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_Dodge
#define QUILL_STATUS_OWN_PHASES_DodgeChance_Status
#define QUILL_STATUS_OWN_PHASES_Doomed
#define QUILL_STATUS_OWN_PHASES_DoubleCast
#define QUILL_STATUS_OWN_PHASES_DoubleCastSpell
#define QUILL_STATUS_OWN_PHASES_DoubleCastSpellThisTurn
#define QUILL_STATUS_OWN_PHASES_DoubleCastSpellsEachTurn_Status
#define QUILL_STATUS_OWN_PHASES_DoubleLoot
#define QUILL_STATUS_OWN_PHASES_Drag
#define QUILL_STATUS_OWN_PHASES_Drowsy
#define QUILL_STATUS_OWN_PHASES_DybbukManualExitTag
#define QUILL_STATUS_OWN_PHASES_DybbukPossessed
#define QUILL_STATUS_OWN_PHASES_EliteUpgradeNextMinion
#define QUILL_STATUS_OWN_PHASES_EmptyMind
#define QUILL_STATUS_OWN_PHASES_EndTurn
#define QUILL_STATUS_OWN_PHASES_Enrage
#define QUILL_STATUS_OWN_PHASES_EventBounty
#define QUILL_STATUS_OWN_PHASES_Exhaustion
#define QUILL_STATUS_OWN_PHASES_ExistUntilIdleUpkeep
#define QUILL_STATUS_OWN_PHASES_ExtraBasicAttacks_Status
#define QUILL_STATUS_OWN_PHASES_ExtraBasicMoves_Status
#define QUILL_STATUS_OWN_PHASES_FactionDisguise
#define QUILL_STATUS_OWN_PHASES_Fear
#define QUILL_STATUS_OWN_PHASES_FinalBossHitCountdown
#define QUILL_STATUS_OWN_PHASES_FinalBossHitCountdownZirar
#define QUILL_STATUS_OWN_PHASES_FinalBossHitCountdownExplosive
#define QUILL_STATUS_OWN_PHASES_FinalBossHitCountdownHoly
#define QUILL_STATUS_OWN_PHASES_FireArmor
#define QUILL_STATUS_OWN_PHASES_FireArmor2
#define QUILL_STATUS_OWN_PHASES_FloatingRockTrap void unlocked_update() override { PendingBase::unlocked_update(); }
#define QUILL_STATUS_OWN_PHASES_FreeSpell
#define QUILL_STATUS_OWN_PHASES_Freeze void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_Fury
#define QUILL_STATUS_OWN_PHASES_GainDisorderFromPool_PostCast
#define QUILL_STATUS_OWN_PHASES_Grappled void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_Grappling void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_HalfBasicAttackDamage
#define QUILL_STATUS_OWN_PHASES_HealthRegenUp
#define QUILL_STATUS_OWN_PHASES_HeavierHits
#define QUILL_STATUS_OWN_PHASES_HeavyHits
#define QUILL_STATUS_OWN_PHASES_Hex
#define QUILL_STATUS_OWN_PHASES_HiddenDoomed
#define QUILL_STATUS_OWN_PHASES_HideEquipment
#define QUILL_STATUS_OWN_PHASES_IceArmor
#define QUILL_STATUS_OWN_PHASES_ImbueAttackPassive
#define QUILL_STATUS_OWN_PHASES_ImbueAttackStatus
#define QUILL_STATUS_OWN_PHASES_ImbueBleed
#define QUILL_STATUS_OWN_PHASES_ImbueKnockOutCoin
#define QUILL_STATUS_OWN_PHASES_ImbueManaLeech
#define QUILL_STATUS_OWN_PHASES_ImbuePoison
#define QUILL_STATUS_OWN_PHASES_ImbueRandomStatDown
#define QUILL_STATUS_OWN_PHASES_ImbueWeakness
#define QUILL_STATUS_OWN_PHASES_Immobile
#define QUILL_STATUS_OWN_PHASES_IncreaseCumulativeBlastDamage
#define QUILL_STATUS_OWN_PHASES_Infested
#define QUILL_STATUS_OWN_PHASES_InstantMaxHealthUp
#define QUILL_STATUS_OWN_PHASES_InstantMaxManaUp
#define QUILL_STATUS_OWN_PHASES_IntelligenceUp
#define QUILL_STATUS_OWN_PHASES_Invulnerable void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_JustInCaseTrample
#define QUILL_STATUS_OWN_PHASES_KillsToManaThisTurn
#define QUILL_STATUS_OWN_PHASES_KillsToMeatAndHealthThisTurn
#define QUILL_STATUS_OWN_PHASES_KineticSpikes
#define QUILL_STATUS_OWN_PHASES_KnockbackDamageImmuneUntilSettled void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_LateBloomer
#define QUILL_STATUS_OWN_PHASES_LateStatusApplication void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_LaunchOffScreen
#define QUILL_STATUS_OWN_PHASES_LeaveBehind
#define QUILL_STATUS_OWN_PHASES_LeaveBehindRockOnKnockback void update() override { PendingBase::update(); }
#define QUILL_STATUS_OWN_PHASES_Leeches
#define QUILL_STATUS_OWN_PHASES_Lifesteal
#define QUILL_STATUS_OWN_PHASES_LoseShieldNextTurn
#define QUILL_STATUS_OWN_PHASES_LuckUp
#define QUILL_STATUS_OWN_PHASES_Madness
#define QUILL_STATUS_OWN_PHASES_MadnessChanceOnTurnBegin
#define QUILL_STATUS_OWN_PHASES_MagicWeakness
#define QUILL_STATUS_OWN_PHASES_ManaLeeches
#define QUILL_STATUS_OWN_PHASES_Marked
#define QUILL_STATUS_OWN_PHASES_MaxHPUp
#define QUILL_STATUS_OWN_PHASES_MaxStartingMana
#define QUILL_STATUS_OWN_PHASES_Meaty
#define QUILL_STATUS_OWN_PHASES_MeleeRangeUp
#define QUILL_STATUS_OWN_PHASES_MissChance
#define QUILL_STATUS_OWN_PHASES_MoveQuivered
#define QUILL_STATUS_OWN_PHASES_MovementUp
#define QUILL_STATUS_OWN_PHASES_MutateAfterXTurns
#define QUILL_STATUS_OWN_PHASES_Muted
#define QUILL_STATUS_OWN_PHASES_NextAbilityHeals
#define QUILL_STATUS_OWN_PHASES_NextAbilityIncreaseRange
#define QUILL_STATUS_OWN_PHASES_NextActionLuckUp
#define QUILL_STATUS_OWN_PHASES_NextAttackBonusRange
#define QUILL_STATUS_OWN_PHASES_NextAttackSpecialCrit
#define QUILL_STATUS_OWN_PHASES_NextBasicAttackCritsThisTurn
#define QUILL_STATUS_OWN_PHASES_NextDamageCrits void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_NextDamageReduceAndHealAllies
#define QUILL_STATUS_OWN_PHASES_NextDamageReduceAndPushback
#define QUILL_STATUS_OWN_PHASES_NextDamageReduceThisTurn
#define QUILL_STATUS_OWN_PHASES_NextMoveRangeIncrease
#define QUILL_STATUS_OWN_PHASES_NextMoveTramples
#define QUILL_STATUS_OWN_PHASES_NextSpellHealEqualToMana
#define QUILL_STATUS_OWN_PHASES_NextTurnDoubleRangedDamage
#define QUILL_STATUS_OWN_PHASES_NoHealthRegen
#define QUILL_STATUS_OWN_PHASES_NoManaRegen
#define QUILL_STATUS_OWN_PHASES_NoStartingMana
#define QUILL_STATUS_OWN_PHASES_OldStealth
#define QUILL_STATUS_OWN_PHASES_OneUseSpellDamageUp
#define QUILL_STATUS_OWN_PHASES_Ostracized
#define QUILL_STATUS_OWN_PHASES_PermanentCharm
#define QUILL_STATUS_OWN_PHASES_PermanentConfusion
#define QUILL_STATUS_OWN_PHASES_PermanentImmobile
#define QUILL_STATUS_OWN_PHASES_PermanentMadness
#define QUILL_STATUS_OWN_PHASES_Petrify void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_PetrifyCharmed
#define QUILL_STATUS_OWN_PHASES_Poison
#define QUILL_STATUS_OWN_PHASES_PoisonLace
#define QUILL_STATUS_OWN_PHASES_PoisonThorns
#define QUILL_STATUS_OWN_PHASES_Possessed
#define QUILL_STATUS_OWN_PHASES_PreEmptiveCounterNextAttacks
#define QUILL_STATUS_OWN_PHASES_ProbeCharmed
#define QUILL_STATUS_OWN_PHASES_Quivered
#define QUILL_STATUS_OWN_PHASES_RangeUp
#define QUILL_STATUS_OWN_PHASES_Reduce
#define QUILL_STATUS_OWN_PHASES_ReduceManaCost
#define QUILL_STATUS_OWN_PHASES_ReduceManaCostExcludeBrainstorm
#define QUILL_STATUS_OWN_PHASES_Reflect
#define QUILL_STATUS_OWN_PHASES_ReplaceNextBasicMove
#define QUILL_STATUS_OWN_PHASES_ReviveNextRound
#define QUILL_STATUS_OWN_PHASES_Rot
#define QUILL_STATUS_OWN_PHASES_SafeDoomed
#define QUILL_STATUS_OWN_PHASES_Scrambled
#define QUILL_STATUS_OWN_PHASES_SerratedClaws
#define QUILL_STATUS_OWN_PHASES_ShootHereReceiver
#define QUILL_STATUS_OWN_PHASES_ShortCircuit void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_SizeScale
#define QUILL_STATUS_OWN_PHASES_SizeScalePercent
#define QUILL_STATUS_OWN_PHASES_SkipNextTurn
#define QUILL_STATUS_OWN_PHASES_Sleep void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_SleepParalysis void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_Slow
#define QUILL_STATUS_OWN_PHASES_SmellBlood
#define QUILL_STATUS_OWN_PHASES_SoulLink void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_SpeedUp
#define QUILL_STATUS_OWN_PHASES_SpeedUp_WithoutInitiative
#define QUILL_STATUS_OWN_PHASES_SpellDamageUp
#define QUILL_STATUS_OWN_PHASES_SpellShield
#define QUILL_STATUS_OWN_PHASES_SpiderInfested
#define QUILL_STATUS_OWN_PHASES_StatBounty
#define QUILL_STATUS_OWN_PHASES_StatusAfterXStacks
#define QUILL_STATUS_OWN_PHASES_StatusAfterXTurns
#define QUILL_STATUS_OWN_PHASES_StealTurn
#define QUILL_STATUS_OWN_PHASES_Stealth void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_StealthCritChance void update() override { PendingBase::update(); }
#define QUILL_STATUS_OWN_PHASES_StealthUntilBasicAttack
#define QUILL_STATUS_OWN_PHASES_StrengthUp
#define QUILL_STATUS_OWN_PHASES_Stun void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_SwapBackAtTurnEnd void update() override { PendingBase::update(); }
#define QUILL_STATUS_OWN_PHASES_Switcheroo
#define QUILL_STATUS_OWN_PHASES_T2CopyCatInternal
#define QUILL_STATUS_OWN_PHASES_TakeBonusTurnWithAIControl
#define QUILL_STATUS_OWN_PHASES_TakeBonusTurnWithStatus
#define QUILL_STATUS_OWN_PHASES_Tangled void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_Tarred
#define QUILL_STATUS_OWN_PHASES_Taunted
#define QUILL_STATUS_OWN_PHASES_Taunting
#define QUILL_STATUS_OWN_PHASES_TeamBonusAbility
#define QUILL_STATUS_OWN_PHASES_Tech
#define QUILL_STATUS_OWN_PHASES_TeleportBackAtTurnEnd void update() override { PendingBase::update(); }
#define QUILL_STATUS_OWN_PHASES_TempBackstab
#define QUILL_STATUS_OWN_PHASES_TempBackstabBleed
#define QUILL_STATUS_OWN_PHASES_TempBackstabPiercing
#define QUILL_STATUS_OWN_PHASES_TempBackstabPoison
#define QUILL_STATUS_OWN_PHASES_TempBasicAttackBonusAOE
#define QUILL_STATUS_OWN_PHASES_TempBonusKnockback
#define QUILL_STATUS_OWN_PHASES_TempBonusKnockbackDamage
#define QUILL_STATUS_OWN_PHASES_TempCharmed
#define QUILL_STATUS_OWN_PHASES_TempCounterAttack
#define QUILL_STATUS_OWN_PHASES_TempCritChanceUp
#define QUILL_STATUS_OWN_PHASES_TempDamageUp
#define QUILL_STATUS_OWN_PHASES_TempDexterityUp
#define QUILL_STATUS_OWN_PHASES_TempInitiativeChange
#define QUILL_STATUS_OWN_PHASES_TempInjuryImmunity
#define QUILL_STATUS_OWN_PHASES_TempLuckUp
#define QUILL_STATUS_OWN_PHASES_TempMadness
#define QUILL_STATUS_OWN_PHASES_TempManaCostReduction
#define QUILL_STATUS_OWN_PHASES_TempMeleeRangeUp
#define QUILL_STATUS_OWN_PHASES_TempMovement
#define QUILL_STATUS_OWN_PHASES_TempNoManaRegen void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_TempPassiveUntilSettled void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_TempPassiveWhileHasStatus void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_TempPenetrate
#define QUILL_STATUS_OWN_PHASES_TempPreEmptiveCounterAttack
#define QUILL_STATUS_OWN_PHASES_TempRangeUp
#define QUILL_STATUS_OWN_PHASES_TempSpeedUp
#define QUILL_STATUS_OWN_PHASES_TempSpellDamageUp
#define QUILL_STATUS_OWN_PHASES_TempStrengthUp
#define QUILL_STATUS_OWN_PHASES_TempTrampleUntilSettled void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_Temporary
#define QUILL_STATUS_OWN_PHASES_Thorns
#define QUILL_STATUS_OWN_PHASES_ThornsDamageImmuneUntilSettled void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_TileDamageImmuneUntilSettled void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_TilesMovedToCritChance
#define QUILL_STATUS_OWN_PHASES_TilesMovedToHealth
#define QUILL_STATUS_OWN_PHASES_TilesMovedToMana
#define QUILL_STATUS_OWN_PHASES_TilesMovedToNeighborHeal
#define QUILL_STATUS_OWN_PHASES_TilesMovedToStrength
#define QUILL_STATUS_OWN_PHASES_TimeDelayStatusApplication void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_TowerDefenseStatus
#define QUILL_STATUS_OWN_PHASES_TowerDefenseStatus2
#define QUILL_STATUS_OWN_PHASES_TrailBlazer
#define QUILL_STATUS_OWN_PHASES_Trample void update() override { PendingBase::update(); }
#define QUILL_STATUS_OWN_PHASES_TransformAfterXTurns
#define QUILL_STATUS_OWN_PHASES_TransformBasicAttack
#define QUILL_STATUS_OWN_PHASES_TransformBasicMove
#define QUILL_STATUS_OWN_PHASES_TransformInXTurns
#define QUILL_STATUS_OWN_PHASES_Trapper_Status
#define QUILL_STATUS_OWN_PHASES_TwoThirdsBasicAttackDamage
#define QUILL_STATUS_OWN_PHASES_VisualCountDownThenApplyStatus void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_Weakness
#define QUILL_STATUS_OWN_PHASES_Webbed void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_Wet void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_Zombie
#define QUILL_STATUS_OWN_PHASES_Status
#define QUILL_STATUS_OWN_PHASES_DelayedTrigger
#define QUILL_STATUS_OWN_PHASES_SpecialFriendsLockAbility
#define QUILL_STATUS_OWN_PHASES_TransformedAbility

namespace brennic::passives {

// A class's own members, in declared order, with their starting values; the primary template
// is a class without members of its own. Named when the class's behaviour comes.
template <int32_t Id> struct OwnMembers {};

template <> struct OwnMembers<class_id::AbilityAfterEnemyCastSpell_Stackable> {
    std::tuple<bool, std::string> own_members{false, std::string{}};
};
template <> struct OwnMembers<class_id::AbilityWhenTaggedCharacterMovesNear> {
    std::tuple<std::string, std::set<int64_t>> own_members{std::string{}, std::set<int64_t>{}};
};
template <> struct OwnMembers<class_id::AmplifyNegativeStatus> {
    std::tuple<std::set<std::pair<int64_t, int64_t>>> own_members{std::set<std::pair<int64_t, int64_t>>{}};
};
template <> struct OwnMembers<class_id::AmplifyPositiveStatus> {
    std::tuple<std::set<std::pair<int64_t, int64_t>>> own_members{std::set<std::pair<int64_t, int64_t>>{}};
};
template <> struct OwnMembers<class_id::AmplifyReceivedNegativeStatus> {
    std::tuple<std::set<std::pair<int64_t, int64_t>>> own_members{std::set<std::pair<int64_t, int64_t>>{}};
};
template <> struct OwnMembers<class_id::AmplifyReceivedPositiveStatus> {
    std::tuple<std::set<std::pair<int64_t, int64_t>>> own_members{std::set<std::pair<int64_t, int64_t>>{}};
};
template <> struct OwnMembers<class_id::AmplifyStatus> {
    std::tuple<std::set<std::pair<int64_t, int64_t>>> own_members{std::set<std::pair<int64_t, int64_t>>{}};
};
template <> struct OwnMembers<class_id::BattlefieldUniqueRandomPassive> {
    std::tuple<std::string> own_members{std::string{}};
};
template <> struct OwnMembers<class_id::BungaCheers> {
    std::tuple<double, int32_t, int32_t, int32_t, int32_t, bool, std::string> own_members{-1.0, 0, 0, 0, 0, false, std::string{}};
};
template <> struct OwnMembers<class_id::ChaosBossFormChangeGuide> {
    std::tuple<int64_t, bool, std::vector<std::string>, std::vector<std::string>, std::vector<std::string>, std::vector<std::string>> own_members{0, false, std::vector<std::string>{}, std::vector<std::string>{}, std::vector<std::string>{}, std::vector<std::string>{}};
};
template <> struct OwnMembers<class_id::ConditionalPassive> {
    std::tuple<std::vector<ComponentHandle>, std::vector<ComponentHandle>, std::vector<int64_t>, bool, bool, bool> own_members{std::vector<ComponentHandle>{}, std::vector<ComponentHandle>{}, std::vector<int64_t>{}, true, false, true};
};
template <> struct OwnMembers<class_id::DeadAltAbility_Internal> {
    std::tuple<bool, bool, int32_t, int32_t, std::string, std::string> own_members{false, false, -1, -1, std::string{}, std::string{}};
};
template <> struct OwnMembers<class_id::DemonicGlyphFrames> {
    std::tuple<std::vector<std::string>, std::vector<std::pair<std::array<int64_t, 2>, std::string>>> own_members{std::vector<std::string>{}, std::vector<std::pair<std::array<int64_t, 2>, std::string>>{}};
};
template <> struct OwnMembers<class_id::DoubleCastSpellPassive> {
    std::tuple<void*> own_members{nullptr};
};
template <> struct OwnMembers<class_id::DoubleCastWeapons> {
    std::tuple<void*, int32_t> own_members{nullptr, 0};
};
template <> struct OwnMembers<class_id::EachSpellFreeAtFullMana> {
    std::tuple<std::map<int64_t, int32_t>> own_members{std::map<int64_t, int32_t>{}};
};
template <> struct OwnMembers<class_id::OverManaReducesManaCosts> {
    std::tuple<std::map<int64_t, int32_t>> own_members{std::map<int64_t, int32_t>{}};
};
template <> struct OwnMembers<class_id::EliteFlatTint> {
    std::tuple<std::array<float, 8>> own_members{std::array<float, 8>{1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f}};
};
template <> struct OwnMembers<class_id::EliteTint> {
    std::tuple<std::array<float, 8>> own_members{std::array<float, 8>{1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f}};
};
template <> struct OwnMembers<class_id::FinalBossPupils> {
    std::tuple<std::vector<int64_t>, double, ComponentHandle> own_members{std::vector<int64_t>{}, 0.0, ComponentHandle{}};
};
template <> struct OwnMembers<class_id::FinalBossSyncAnimations> {
    std::tuple<ComponentHandle, ComponentHandle, int64_t, int64_t> own_members{ComponentHandle{}, ComponentHandle{}, 0, 0};
};
template <> struct OwnMembers<class_id::FlushmasterCelebration> {
    std::tuple<bool, int32_t, std::set<int64_t>> own_members{false, 0, std::set<int64_t>{}};
};
template <> struct OwnMembers<class_id::FormChanger> {
    std::tuple<void*, std::string, std::string, std::string, std::string, std::string, std::string, std::vector<int64_t>, double> own_members{nullptr, std::string{}, std::string{}, std::string{}, std::string{}, std::string{}, std::string{}, std::vector<int64_t>{}, 1.0};
};
template <> struct OwnMembers<class_id::GlobalBrutalManaDrainAura> {
    std::tuple<std::set<int32_t>> own_members{std::set<int32_t>{}};
};
template <> struct OwnMembers<class_id::ManaRegenMultiplierIfNoCastSpells> {
    std::tuple<bool, bool, double, double, int32_t> own_members{false, false, 1.5, 0.0, 0};
};
template <> struct OwnMembers<class_id::MotherGrowController> {
    std::tuple<void*, int64_t, std::vector<int64_t>, std::vector<int64_t>> own_members{nullptr, 0, std::vector<int64_t>{}, std::vector<int64_t>{}};
};
template <> struct OwnMembers<class_id::NukeQuestFinalBossModifications> {
    std::tuple<bool> own_members{false};
};
template <> struct OwnMembers<class_id::PositionalWeakPoint_Base> {
    std::tuple<std::vector<int64_t>, bool> own_members{std::vector<int64_t>{}, false};
};
template <> struct OwnMembers<class_id::PositionalWeakPoint_CriticalHits> {
    std::tuple<double, double> own_members{0.0, 0.0};
};
template <> struct OwnMembers<class_id::PrioritizeWeakestEnemy> {
    std::tuple<std::vector<int64_t>, std::set<std::pair<int64_t, int64_t>>> own_members{std::vector<int64_t>{}, std::set<std::pair<int64_t, int64_t>>{}};
};
template <> struct OwnMembers<class_id::RealTimePressure> {
    std::tuple<double, bool, int32_t, ComponentHandle> own_members{5.0, false, 5, ComponentHandle{}};
};
template <> struct OwnMembers<class_id::RealTimePressure_OneUnit> {
    std::tuple<double, bool, int32_t, bool> own_members{5.0, false, 5, false};
};
template <> struct OwnMembers<class_id::ReceivedStatusReplacement> {
    std::tuple<std::string, std::string> own_members{std::string{}, std::string{}};
};
template <> struct OwnMembers<class_id::StatusReplacement> {
    std::tuple<std::string, std::string> own_members{std::string{}, std::string{}};
};
template <> struct OwnMembers<class_id::RunWhenCatsTrappedOnceEach> {
    std::tuple<bool, bool, std::vector<int64_t>, std::vector<int64_t>> own_members{false, false, std::vector<int64_t>{}, std::vector<int64_t>{}};
};
template <> struct OwnMembers<class_id::SpawnItemLinkedFamiliar> {
    std::tuple<int64_t, std::string, bool> own_members{0, std::string{}, false};
};
template <> struct OwnMembers<class_id::SplittableMove> {
    std::tuple<int32_t, int32_t, int32_t, bool, int32_t, bool, bool> own_members{0, 0, 0, false, 0, false, false};
};
template <> struct OwnMembers<class_id::TowerDefenseReflex> {
    std::tuple<void*, std::vector<int64_t>, std::set<std::pair<int64_t, int64_t>>> own_members{nullptr, std::vector<int64_t>{}, std::set<std::pair<int64_t, int64_t>>{}};
};
template <> struct OwnMembers<class_id::TransformItemOnElementInfluence> {
    std::tuple<int32_t, std::string, bool> own_members{0, std::string{}, false};
};
template <> struct OwnMembers<class_id::WispDodge> {
    std::tuple<double, std::array<float, 4>> own_members{-1.0, std::array<float, 4>{0.0f, 0.0f, 0.0f, 1.0f}};
};
template <> struct OwnMembers<class_id::ConjureBonusAbility> {
    std::tuple<std::string> own_members{std::string{}};
};
template <> struct OwnMembers<class_id::ConjureSingleUseBonusAbility> {
    std::tuple<bool> own_members{false};
};
template <> struct OwnMembers<class_id::DemonicGlyph> {
    std::tuple<bool> own_members{false};
};
template <> struct OwnMembers<class_id::DoubleCast> {
    std::tuple<void*> own_members{nullptr};
};
template <> struct OwnMembers<class_id::ImbueAttackStatus> {
    std::tuple<void*, bool, bool, bool, bool, bool> own_members{nullptr, false, false, false, true, false};
};
template <> struct OwnMembers<class_id::Trample> {
    std::tuple<bool, iVec2D, iVec2D, bool> own_members{false, iVec2D{-1, -1}, iVec2D{-1, -1}, false};
};
template <> struct OwnMembers<class_id::BackflipWhenTargeted> {
    std::tuple<void*> own_members{nullptr};
};
template <> struct OwnMembers<class_id::Blind> {
    std::tuple<bool> own_members{false};
};
template <> struct OwnMembers<class_id::Madness> {
    std::tuple<bool> own_members{false};
};
template <> struct OwnMembers<class_id::Rot> {
    std::tuple<bool> own_members{false};
};
template <> struct OwnMembers<class_id::Slow> {
    std::tuple<bool> own_members{false};
};
template <> struct OwnMembers<class_id::Bound> {
    std::tuple<void*> own_members{nullptr};
};
template <> struct OwnMembers<class_id::CastAgainWithStatus> {
    std::tuple<void*> own_members{nullptr};
};
template <> struct OwnMembers<class_id::Charmed> {
    std::tuple<int32_t> own_members{-1};
};
template <> struct OwnMembers<class_id::Zombie> {
    std::tuple<int32_t> own_members{-1};
};
template <> struct OwnMembers<class_id::TempCharmed> {
    std::tuple<int32_t> own_members{0};
};
template <> struct OwnMembers<class_id::Possessed> {
    std::tuple<int32_t> own_members{0};
};
template <> struct OwnMembers<class_id::ProbeCharmed> {
    std::tuple<int32_t> own_members{0};
};
template <> struct OwnMembers<class_id::FactionDisguise> {
    std::tuple<int32_t> own_members{-1};
};
template <> struct OwnMembers<class_id::SpiderInfested> {
    std::tuple<int32_t> own_members{-1};
};
template <> struct OwnMembers<class_id::Consumed> {
    std::tuple<iVec2D, int64_t, std::array<double, 2>, double, ComponentHandle, bool, bool, std::string> own_members{iVec2D{0, 0}, 0, std::array<double, 2>{0.0, 0.0}, 0.0, ComponentHandle{}, true, false, std::string{}};
};
template <> struct OwnMembers<class_id::Consuming> {
    std::tuple<void*, bool, bool, std::string, ComponentHandle> own_members{nullptr, false, false, std::string{}, ComponentHandle{}};
};
template <> struct OwnMembers<class_id::CopiedSpells> {
    std::tuple<std::vector<int64_t>> own_members{std::vector<int64_t>{}};
};
template <> struct OwnMembers<class_id::CounterNextAttacks> {
    std::tuple<int64_t> own_members{-1};
};
template <> struct OwnMembers<class_id::TempCounterAttack> {
    std::tuple<int64_t> own_members{-1};
};
template <> struct OwnMembers<class_id::CurrentWeaponAddElectricElement> {
    std::tuple<int64_t> own_members{-1};
};
template <> struct OwnMembers<class_id::CurrentWeaponAddPoison> {
    std::tuple<int64_t> own_members{-1};
};
template <> struct OwnMembers<class_id::CurrentWeaponDamageUp> {
    std::tuple<int64_t> own_members{-1};
};
template <> struct OwnMembers<class_id::DashFury> {
    std::tuple<bool> own_members{false};
};
template <> struct OwnMembers<class_id::DeathwormUnderground> {
    std::tuple<bool> own_members{false};
};
template <> struct OwnMembers<class_id::DecoySwapper> {
    std::tuple<void*> own_members{nullptr};
};
template <> struct OwnMembers<class_id::DiminishingHealthRegen> {
    std::tuple<bool> own_members{false};
};
template <> struct OwnMembers<class_id::TempNoManaRegen> {
    std::tuple<bool> own_members{false};
};
template <> struct OwnMembers<class_id::Wet> {
    std::tuple<bool> own_members{false};
};
template <> struct OwnMembers<class_id::NextDamageCrits> {
    std::tuple<bool> own_members{false};
};
template <> struct OwnMembers<class_id::NextTurnDoubleRangedDamage> {
    std::tuple<bool> own_members{false};
};
template <> struct OwnMembers<class_id::Disguised> {
    std::tuple<void*> own_members{nullptr};
};
template <> struct OwnMembers<class_id::DybbukPossessed> {
    std::tuple<int64_t, void*> own_members{0, nullptr};
};
template <> struct OwnMembers<class_id::FinalBossHitCountdown> {
    std::tuple<int32_t, int32_t> own_members{0, 0};
};
template <> struct OwnMembers<class_id::FloatingRockTrap> {
    std::tuple<double, void*, int32_t, bool, void*> own_members{0.0, nullptr, 3, true, nullptr};
};
template <> struct OwnMembers<class_id::Freeze> {
    std::tuple<bool> own_members{false};
};
template <> struct OwnMembers<class_id::Petrify> {
    std::tuple<bool> own_members{false};
};
template <> struct OwnMembers<class_id::PetrifyCharmed> {
    std::tuple<int32_t, void*> own_members{-1, nullptr};
};
template <> struct OwnMembers<class_id::Grappling> {
    std::tuple<ComponentHandle> own_members{ComponentHandle{}};
};
template <> struct OwnMembers<class_id::SleepParalysis> {
    std::tuple<ComponentHandle> own_members{ComponentHandle{}};
};
template <> struct OwnMembers<class_id::HideEquipment> {
    std::tuple<int32_t> own_members{0};
};
template <> struct OwnMembers<class_id::Infested> {
    std::tuple<std::string, int32_t> own_members{"TinySpider", -1};
};
template <> struct OwnMembers<class_id::LaunchOffScreen> {
    std::tuple<iVec2D> own_members{iVec2D{0, 0}};
};
template <> struct OwnMembers<class_id::LeaveBehind> {
    std::tuple<int32_t> own_members{1};
};
template <> struct OwnMembers<class_id::Leeches> {
    std::tuple<ComponentHandle> own_members{ComponentHandle{}};
};
template <> struct OwnMembers<class_id::ManaLeeches> {
    std::tuple<ComponentHandle> own_members{ComponentHandle{}};
};
template <> struct OwnMembers<class_id::MoveQuivered> {
    std::tuple<bool> own_members{false};
};
template <> struct OwnMembers<class_id::Quivered> {
    std::tuple<bool> own_members{false};
};
template <> struct OwnMembers<class_id::Muted> {
    std::tuple<std::vector<int32_t>> own_members{std::vector<int32_t>{}};
};
template <> struct OwnMembers<class_id::NextAbilityHeals> {
    std::tuple<bool> own_members{false};
};
template <> struct OwnMembers<class_id::NextAbilityIncreaseRange> {
    std::tuple<bool> own_members{false};
};
template <> struct OwnMembers<class_id::NextActionLuckUp> {
    std::tuple<bool> own_members{false};
};
template <> struct OwnMembers<class_id::NextAttackBonusRange> {
    std::tuple<bool> own_members{false};
};
template <> struct OwnMembers<class_id::NextAttackSpecialCrit> {
    std::tuple<bool> own_members{false};
};
template <> struct OwnMembers<class_id::NextBasicAttackCritsThisTurn> {
    std::tuple<bool> own_members{false};
};
template <> struct OwnMembers<class_id::NextMoveRangeIncrease> {
    std::tuple<bool> own_members{false};
};
template <> struct OwnMembers<class_id::NextMoveTramples> {
    std::tuple<bool> own_members{false};
};
template <> struct OwnMembers<class_id::OldStealth> {
    std::tuple<bool> own_members{false};
};
template <> struct OwnMembers<class_id::ReplaceNextBasicMove> {
    std::tuple<bool> own_members{false};
};
template <> struct OwnMembers<class_id::TempCritChanceUp> {
    std::tuple<bool> own_members{false};
};
template <> struct OwnMembers<class_id::OneUseSpellDamageUp> {
    std::tuple<bool> own_members{false};
};
template <> struct OwnMembers<class_id::Scrambled> {
    std::tuple<std::vector<std::string>> own_members{std::vector<std::string>{}};
};
template <> struct OwnMembers<class_id::SkipNextTurn> {
    std::tuple<bool> own_members{false};
};
template <> struct OwnMembers<class_id::SmellBlood> {
    std::tuple<std::set<int64_t>> own_members{std::set<int64_t>{}};
};
template <> struct OwnMembers<class_id::SoulLink> {
    std::tuple<std::vector<std::array<int64_t, 3>>> own_members{std::vector<std::array<int64_t, 3>>{}};
};
template <> struct OwnMembers<class_id::SwapBackAtTurnEnd> {
    std::tuple<ComponentHandle, void*> own_members{ComponentHandle{}, nullptr};
};
template <> struct OwnMembers<class_id::T2CopyCatInternal> {
    std::tuple<int64_t, int64_t, bool, std::vector<int64_t>, int32_t, int32_t> own_members{0, 0, false, std::vector<int64_t>{}, 0, 0};
};
template <> struct OwnMembers<class_id::TakeBonusTurnWithAIControl> {
    std::tuple<int32_t, bool> own_members{-1, false};
};
template <> struct OwnMembers<class_id::TakeBonusTurnWithStatus> {
    std::tuple<int32_t, bool> own_members{-1, false};
};
template <> struct OwnMembers<class_id::Tangled> {
    std::tuple<void*, bool> own_members{nullptr, false};
};
template <> struct OwnMembers<class_id::Webbed> {
    std::tuple<void*, bool> own_members{nullptr, false};
};
template <> struct OwnMembers<class_id::Tech> {
    std::tuple<int32_t> own_members{0};
};
template <> struct OwnMembers<class_id::TilesMovedToCritChance> {
    std::tuple<int32_t> own_members{0};
};
template <> struct OwnMembers<class_id::TilesMovedToMana> {
    std::tuple<int32_t> own_members{0};
};
template <> struct OwnMembers<class_id::TilesMovedToNeighborHeal> {
    std::tuple<int32_t> own_members{0};
};
template <> struct OwnMembers<class_id::TilesMovedToStrength> {
    std::tuple<int32_t> own_members{0};
};
template <> struct OwnMembers<class_id::TeleportBackAtTurnEnd> {
    std::tuple<iVec2D, void*> own_members{iVec2D{0, 0}, nullptr};
};
template <> struct OwnMembers<class_id::Temporary> {
    std::tuple<std::string, int32_t, int32_t, ComponentHandle> own_members{std::string{}, 0, 0, ComponentHandle{}};
};
template <> struct OwnMembers<class_id::TempPassiveUntilSettled> {
    std::tuple<std::vector<ComponentHandle>> own_members{std::vector<ComponentHandle>{}};
};
template <> struct OwnMembers<class_id::TempPassiveWhileHasStatus> {
    std::tuple<std::vector<ComponentHandle>> own_members{std::vector<ComponentHandle>{}};
};
template <> struct OwnMembers<class_id::TimeDelayStatusApplication> {
    std::tuple<void*, double> own_members{nullptr, 0.0};
};
template <> struct OwnMembers<class_id::VisualCountDownThenApplyStatus> {
    std::tuple<void*, double, int32_t> own_members{nullptr, 0.0, 5};
};
template <> struct OwnMembers<class_id::TowerDefenseStatus> {
    std::tuple<std::vector<int64_t>> own_members{std::vector<int64_t>{}};
};
template <> struct OwnMembers<class_id::TowerDefenseStatus2> {
    std::tuple<std::vector<int64_t>> own_members{std::vector<int64_t>{}};
};

struct StatusClassRow {
    std::string_view name;
    std::string_view base;
    uint16_t phase_bits;  // bit k: phase list k (0 pre_update ... 14 postrender)
};
// The family of status classes, in its own order: the class, its direct base, its phase lists.
inline constexpr StatusClassRow kStatusClasses[] = {
    {"AIControlNextTurn", "Status", 0x0000},
    {"AddLeechesStatus", "Status", 0x0000},
    {"AddStartingMana", "Status", 0x0000},
    {"Adrenaline", "Status", 0x0008},
    {"AllDamageCrits", "Status", 0x0000},
    {"AllStatsUp", "Status", 0x0000},
    {"AllyInfested", "Status", 0x0000},
    {"AlphaCat", "Status", 0x0000},
    {"AlphaTurns", "Status", 0x0000},
    {"Ammo", "Status", 0x0000},
    {"ApplyStatusesNextTurnBegin", "Status", 0x0000},
    {"ApplyStatusesNextTurnEnd", "Status", 0x0000},
    {"Attraction", "Status", 0x0008},
    {"AutoReanimate", "Status", 0x0008},
    {"BackflipWhenTargeted", "Status", 0x0000},
    {"Bleed", "Status", 0x0000},
    {"BleedThorns", "Status", 0x0000},
    {"BlessingOfPeace", "Status", 0x0000},
    {"Blind", "Status", 0x0000},
    {"Bloodzerked", "Status", 0x0000},
    {"Blur", "Status", 0x0000},
    {"BodyGuard", "Status", 0x0000},
    {"BombRatTurtle", "Status", 0x0008},
    {"Bound", "Status", 0x0008},
    {"Bounty", "Status", 0x0000},
    {"Brace", "Status", 0x0000},
    {"BrittleAllStatsUp", "BrittleStatusBase", 0x0000},
    {"BrittleCharismaUp", "BrittleStatusBase", 0x0000},
    {"BrittleConstitutionUp", "BrittleStatusBase", 0x0000},
    {"BrittleDexterityUp", "BrittleStatusBase", 0x0000},
    {"BrittleIntelligenceUp", "BrittleStatusBase", 0x0000},
    {"BrittleLuckUp", "BrittleStatusBase", 0x0000},
    {"BrittleSpeedUp", "BrittleStatusBase", 0x0000},
    {"BrittleStatusBase", "Status", 0x0000},
    {"BrittleStrengthUp", "BrittleStatusBase", 0x0000},
    {"Bruise", "Status", 0x0000},
    {"Burn", "Status", 0x0000},
    {"CapturedFamiliarIcon", "Status", 0x0000},
    {"CastAgain", "Status", 0x0000},
    {"CastAgainWithStatus", "CastAgain", 0x0000},
    {"CatPartsSizeScaleStatus", "Status", 0x0000},
    {"ChampionUpgradeNextMinion", "Status", 0x0000},
    {"Charge", "Status", 0x0000},
    {"ChargeFists", "Status", 0x0000},
    {"CharismaUp", "Status", 0x0000},
    {"Charmed", "Status", 0x0000},
    {"Confusion", "Status", 0x0000},
    {"ConjureBonusAbility", "Status", 0x0000},
    {"ConjureSingleUseBonusAbility", "ConjureBonusAbility", 0x0000},
    {"ConstitutionUp", "Status", 0x0000},
    {"Consumed", "Status", 0x0008},
    {"Consuming", "Status", 0x0008},
    {"CopiedSpells", "Status", 0x0000},
    {"CorpseCounter", "Status", 0x0004},
    {"CounterNextAttacks", "Status", 0x0000},
    {"Counterspell", "Status", 0x0008},
    {"CritChanceUp", "Status", 0x0000},
    {"CurrentWeaponAddElectricElement", "Status", 0x0008},
    {"CurrentWeaponAddPoison", "Status", 0x0008},
    {"CurrentWeaponDamageUp", "Status", 0x0008},
    {"CyborgTurns", "Status", 0x0000},
    {"DamageUp", "Status", 0x0000},
    {"DashFury", "Status", 0x0000},
    {"DeathwormUnderground", "Status", 0x0004},
    {"DecoySwapper", "Status", 0x0000},
    {"DelayedPain", "Status", 0x0000},
    {"DelayedStatusApplication", "Status", 0x0000},
    {"DemonicGlyph", "Status", 0x0002},
    {"DemonicGlyph_Bite", "DemonicGlyph", 0x0002},
    {"DemonicGlyph_Bounce", "DemonicGlyph", 0x0002},
    {"DemonicGlyph_Fire", "DemonicGlyph", 0x0002},
    {"DemonicGlyph_Movement", "DemonicGlyph", 0x0002},
    {"DemonicGlyph_Summon", "DemonicGlyph", 0x0002},
    {"DexterityUp", "Status", 0x0000},
    {"DiminishingHealthRegen", "Status", 0x0008},
    {"DisableTrample", "Status", 0x0000},
    {"DisableWeapon", "Status", 0x0000},
    {"Disguised", "Status", 0x0008},
    {"Dodge", "Status", 0x0000},
    {"DodgeChance_Status", "Status", 0x0000},
    {"Doomed", "Status", 0x0000},
    {"DoubleCast", "Status", 0x0000},
    {"DoubleCastSpell", "DoubleCast", 0x0000},
    {"DoubleCastSpellThisTurn", "DoubleCast", 0x0000},
    {"DoubleCastSpellsEachTurn_Status", "Status", 0x0000},
    {"DoubleLoot", "Status", 0x0000},
    {"Drag", "Status", 0x0000},
    {"Drowsy", "Status", 0x0000},
    {"DybbukManualExitTag", "Status", 0x0000},
    {"DybbukPossessed", "Status", 0x0000},
    {"EliteUpgradeNextMinion", "Status", 0x0000},
    {"EmptyMind", "Status", 0x0000},
    {"EndTurn", "Status", 0x0000},
    {"Enrage", "Status", 0x0000},
    {"EventBounty", "Status", 0x0000},
    {"Exhaustion", "Status", 0x0000},
    {"ExistUntilIdleUpkeep", "Status", 0x0000},
    {"ExtraBasicAttacks_Status", "Status", 0x0000},
    {"ExtraBasicMoves_Status", "Status", 0x0000},
    {"FactionDisguise", "Status", 0x0000},
    {"Fear", "Status", 0x0000},
    {"FinalBossHitCountdown", "Status", 0x0000},
    {"FinalBossHitCountdownZirar", "FinalBossHitCountdown", 0x0000},
    {"FinalBossHitCountdownExplosive", "FinalBossHitCountdown", 0x0000},
    {"FinalBossHitCountdownHoly", "FinalBossHitCountdown", 0x0000},
    {"FireArmor", "Status", 0x0000},
    {"FireArmor2", "Status", 0x0000},
    {"FloatingRockTrap", "Status", 0x0100},
    {"FreeSpell", "Status", 0x0000},
    {"Freeze", "Status", 0x0008},
    {"Fury", "Status", 0x0000},
    {"GainDisorderFromPool_PostCast", "Status", 0x0000},
    {"Grappled", "Status", 0x0008},
    {"Grappling", "Status", 0x0008},
    {"HalfBasicAttackDamage", "Status", 0x0000},
    {"HealthRegenUp", "Status", 0x0000},
    {"HeavierHits", "Status", 0x0000},
    {"HeavyHits", "Status", 0x0000},
    {"Hex", "Status", 0x0000},
    {"HiddenDoomed", "Status", 0x0000},
    {"HideEquipment", "Status", 0x0000},
    {"IceArmor", "Status", 0x0000},
    {"ImbueAttackPassive", "ImbueAttackStatus", 0x0000},
    {"ImbueAttackStatus", "Status", 0x0000},
    {"ImbueBleed", "ImbueAttackStatus", 0x0000},
    {"ImbueKnockOutCoin", "ImbueAttackStatus", 0x0000},
    {"ImbueManaLeech", "ImbueAttackStatus", 0x0000},
    {"ImbuePoison", "ImbueAttackStatus", 0x0000},
    {"ImbueRandomStatDown", "ImbueAttackStatus", 0x0000},
    {"ImbueWeakness", "ImbueAttackStatus", 0x0000},
    {"Immobile", "Status", 0x0000},
    {"IncreaseCumulativeBlastDamage", "Status", 0x0000},
    {"Infested", "Status", 0x0000},
    {"InstantMaxHealthUp", "Status", 0x0000},
    {"InstantMaxManaUp", "Status", 0x0000},
    {"IntelligenceUp", "Status", 0x0000},
    {"Invulnerable", "Status", 0x0008},
    {"JustInCaseTrample", "Status", 0x0000},
    {"KillsToManaThisTurn", "Status", 0x0000},
    {"KillsToMeatAndHealthThisTurn", "Status", 0x0000},
    {"KineticSpikes", "Status", 0x0000},
    {"KnockbackDamageImmuneUntilSettled", "Status", 0x0008},
    {"LateBloomer", "DelayedStatusApplication", 0x0000},
    {"LateStatusApplication", "Status", 0x0008},
    {"LaunchOffScreen", "Status", 0x0000},
    {"LeaveBehind", "Status", 0x0000},
    {"LeaveBehindRockOnKnockback", "Status", 0x0004},
    {"Leeches", "Status", 0x0000},
    {"Lifesteal", "ImbueAttackStatus", 0x0000},
    {"LoseShieldNextTurn", "Status", 0x0000},
    {"LuckUp", "Status", 0x0000},
    {"Madness", "Status", 0x0000},
    {"MadnessChanceOnTurnBegin", "Status", 0x0000},
    {"MagicWeakness", "Status", 0x0000},
    {"ManaLeeches", "Status", 0x0000},
    {"Marked", "Status", 0x0000},
    {"MaxHPUp", "Status", 0x0000},
    {"MaxStartingMana", "Status", 0x0000},
    {"Meaty", "Status", 0x0000},
    {"MeleeRangeUp", "Status", 0x0000},
    {"MissChance", "Status", 0x0000},
    {"MoveQuivered", "Status", 0x0000},
    {"MovementUp", "Status", 0x0000},
    {"MutateAfterXTurns", "Status", 0x0000},
    {"Muted", "Status", 0x0000},
    {"NextAbilityHeals", "Status", 0x0000},
    {"NextAbilityIncreaseRange", "Status", 0x0000},
    {"NextActionLuckUp", "Status", 0x0000},
    {"NextAttackBonusRange", "Status", 0x0000},
    {"NextAttackSpecialCrit", "Status", 0x0000},
    {"NextBasicAttackCritsThisTurn", "Status", 0x0000},
    {"NextDamageCrits", "Status", 0x0008},
    {"NextDamageReduceAndHealAllies", "Status", 0x0000},
    {"NextDamageReduceAndPushback", "Status", 0x0000},
    {"NextDamageReduceThisTurn", "Status", 0x0000},
    {"NextMoveRangeIncrease", "Status", 0x0000},
    {"NextMoveTramples", "Status", 0x0000},
    {"NextSpellHealEqualToMana", "Status", 0x0000},
    {"NextTurnDoubleRangedDamage", "Status", 0x0000},
    {"NoHealthRegen", "Status", 0x0000},
    {"NoManaRegen", "Status", 0x0000},
    {"NoStartingMana", "Status", 0x0000},
    {"OldStealth", "Status", 0x0000},
    {"OneUseSpellDamageUp", "SpellDamageUp", 0x0000},
    {"Ostracized", "Status", 0x0000},
    {"PermanentCharm", "Status", 0x0000},
    {"PermanentConfusion", "Confusion", 0x0000},
    {"PermanentImmobile", "Status", 0x0000},
    {"PermanentMadness", "Status", 0x0000},
    {"Petrify", "Status", 0x0008},
    {"PetrifyCharmed", "Petrify", 0x0008},
    {"Poison", "Status", 0x0000},
    {"PoisonLace", "Status", 0x0000},
    {"PoisonThorns", "Status", 0x0000},
    {"Possessed", "Status", 0x0000},
    {"PreEmptiveCounterNextAttacks", "Status", 0x0000},
    {"ProbeCharmed", "Status", 0x0000},
    {"Quivered", "Status", 0x0000},
    {"RangeUp", "Status", 0x0000},
    {"Reduce", "Status", 0x0000},
    {"ReduceManaCost", "Status", 0x0000},
    {"ReduceManaCostExcludeBrainstorm", "Status", 0x0000},
    {"Reflect", "Status", 0x0000},
    {"ReplaceNextBasicMove", "Status", 0x0000},
    {"ReviveNextRound", "Status", 0x0000},
    {"Rot", "Status", 0x0000},
    {"SafeDoomed", "Status", 0x0000},
    {"Scrambled", "Status", 0x0000},
    {"SerratedClaws", "Status", 0x0000},
    {"ShootHereReceiver", "Status", 0x0000},
    {"ShortCircuit", "Status", 0x0008},
    {"SizeScale", "Status", 0x0000},
    {"SizeScalePercent", "Status", 0x0000},
    {"SkipNextTurn", "Status", 0x0000},
    {"Sleep", "Status", 0x0008},
    {"SleepParalysis", "Status", 0x0008},
    {"Slow", "Status", 0x0000},
    {"SmellBlood", "Status", 0x0000},
    {"SoulLink", "Status", 0x0008},
    {"SpeedUp", "Status", 0x0000},
    {"SpeedUp_WithoutInitiative", "Status", 0x0000},
    {"SpellDamageUp", "Status", 0x0000},
    {"SpellShield", "Status", 0x0000},
    {"SpiderInfested", "Status", 0x0000},
    {"StatBounty", "Status", 0x0000},
    {"StatusAfterXStacks", "Status", 0x0000},
    {"StatusAfterXTurns", "Status", 0x0000},
    {"StealTurn", "Status", 0x0000},
    {"Stealth", "Status", 0x0008},
    {"StealthCritChance", "Status", 0x0004},
    {"StealthUntilBasicAttack", "Stealth", 0x0008},
    {"StrengthUp", "Status", 0x0000},
    {"Stun", "Status", 0x0008},
    {"SwapBackAtTurnEnd", "Status", 0x0004},
    {"Switcheroo", "Status", 0x0000},
    {"T2CopyCatInternal", "Status", 0x0000},
    {"TakeBonusTurnWithAIControl", "Status", 0x0000},
    {"TakeBonusTurnWithStatus", "Status", 0x0000},
    {"Tangled", "Status", 0x0008},
    {"Tarred", "Status", 0x0000},
    {"Taunted", "Status", 0x0000},
    {"Taunting", "Status", 0x0000},
    {"TeamBonusAbility", "Status", 0x0000},
    {"Tech", "Status", 0x0000},
    {"TeleportBackAtTurnEnd", "Status", 0x0004},
    {"TempBackstab", "Status", 0x0000},
    {"TempBackstabBleed", "Status", 0x0000},
    {"TempBackstabPiercing", "Status", 0x0000},
    {"TempBackstabPoison", "Status", 0x0000},
    {"TempBasicAttackBonusAOE", "Status", 0x0000},
    {"TempBonusKnockback", "Status", 0x0000},
    {"TempBonusKnockbackDamage", "Status", 0x0000},
    {"TempCharmed", "Status", 0x0000},
    {"TempCounterAttack", "Status", 0x0000},
    {"TempCritChanceUp", "Status", 0x0000},
    {"TempDamageUp", "Status", 0x0000},
    {"TempDexterityUp", "Status", 0x0000},
    {"TempInitiativeChange", "Status", 0x0000},
    {"TempInjuryImmunity", "Status", 0x0000},
    {"TempLuckUp", "Status", 0x0000},
    {"TempMadness", "Status", 0x0000},
    {"TempManaCostReduction", "Status", 0x0000},
    {"TempMeleeRangeUp", "Status", 0x0000},
    {"TempMovement", "Status", 0x0000},
    {"TempNoManaRegen", "Status", 0x0008},
    {"TempPassiveUntilSettled", "Status", 0x0008},
    {"TempPassiveWhileHasStatus", "Status", 0x0008},
    {"TempPenetrate", "Status", 0x0000},
    {"TempPreEmptiveCounterAttack", "Status", 0x0000},
    {"TempRangeUp", "Status", 0x0000},
    {"TempSpeedUp", "Status", 0x0000},
    {"TempSpellDamageUp", "SpellDamageUp", 0x0000},
    {"TempStrengthUp", "Status", 0x0000},
    {"TempTrampleUntilSettled", "Trample", 0x000c},
    {"Temporary", "Status", 0x0000},
    {"Thorns", "Status", 0x0000},
    {"ThornsDamageImmuneUntilSettled", "Status", 0x0008},
    {"TileDamageImmuneUntilSettled", "Status", 0x0008},
    {"TilesMovedToCritChance", "Status", 0x0000},
    {"TilesMovedToHealth", "Status", 0x0000},
    {"TilesMovedToMana", "Status", 0x0000},
    {"TilesMovedToNeighborHeal", "Status", 0x0000},
    {"TilesMovedToStrength", "Status", 0x0000},
    {"TimeDelayStatusApplication", "Status", 0x0008},
    {"TowerDefenseStatus", "Status", 0x0000},
    {"TowerDefenseStatus2", "Status", 0x0000},
    {"TrailBlazer", "Status", 0x0000},
    {"Trample", "Status", 0x0004},
    {"TransformAfterXTurns", "Status", 0x0000},
    {"TransformBasicAttack", "Status", 0x0000},
    {"TransformBasicMove", "Status", 0x0000},
    {"TransformInXTurns", "Status", 0x0000},
    {"Trapper_Status", "Status", 0x0000},
    {"TwoThirdsBasicAttackDamage", "Status", 0x0000},
    {"VisualCountDownThenApplyStatus", "Status", 0x0008},
    {"Weakness", "Status", 0x0000},
    {"Webbed", "Status", 0x0008},
    {"Wet", "Status", 0x0008},
    {"Zombie", "Status", 0x0000},
    {"Status", "Passive", 0x0000},
};

struct OwnMemberTexts {
    std::string_view name;
    bool status;
    std::string_view values;  // the starting values as the notes write them, ' | ' between
};
// Every class of the notes' member tables, with members or without.
inline constexpr OwnMemberTexts kOwnMemberTexts[] = {
    {"AbilityAfterEnemyCastSpell_Stackable", false, "false | \"\""},
    {"AbilityWhenTaggedCharacterMovesNear", false, "\"\" | empty"},
    {"AmplifyNegativeStatus", false, "empty"},
    {"AmplifyPositiveStatus", false, "empty"},
    {"AmplifyReceivedNegativeStatus", false, "empty"},
    {"AmplifyReceivedPositiveStatus", false, "empty"},
    {"AmplifyStatus", false, "empty"},
    {"BattlefieldUniqueRandomPassive", false, "\"\""},
    {"BungaCheers", false, "-1 | 0 | 0 | 0 | 0 | false | \"\""},
    {"ChaosBossFormChangeGuide", false, "0 | false | empty | empty | empty | empty"},
    {"ConditionalPassive", false, "empty | empty | empty | true | false | true"},
    {"DeadAltAbility_Internal", false, "false | false | -1 | -1 | \"\" | \"\""},
    {"DemonicGlyphFrames", false, "empty | empty"},
    {"DoubleCastSpellPassive", false, "null"},
    {"DoubleCastWeapons", false, "null | 0"},
    {"EachSpellFreeAtFullMana", false, "empty"},
    {"OverManaReducesManaCosts", false, "empty"},
    {"EliteFlatTint", false, "(1, 1, 1, 1, 0, 0, 0, 0)"},
    {"EliteTint", false, "(1, 1, 1, 1, 0, 0, 0, 0)"},
    {"FinalBossPupils", false, "empty | 0 | empty"},
    {"FinalBossSyncAnimations", false, "empty | empty | 0 | 0"},
    {"FlushmasterCelebration", false, "false | 0 | empty"},
    {"FormChanger", false, "null | \"\" | \"\" | \"\" | \"\" | \"\" | \"\" | empty | 1"},
    {"GlobalBrutalManaDrainAura", false, "empty"},
    {"ManaRegenMultiplierIfNoCastSpells", false, "false | false | 1.5 | 0 | 0"},
    {"MotherGrowController", false, "null | 0 | empty | empty"},
    {"NukeQuestFinalBossModifications", false, "false"},
    {"PositionalWeakPoint_Base", false, "empty | false"},
    {"PositionalWeakPoint_CriticalHits", false, "0 | 0"},
    {"PrioritizeWeakestEnemy", false, "empty | empty"},
    {"RealTimePressure", false, "5 | false | 5 | empty"},
    {"RealTimePressure_OneUnit", false, "5 | false | 5 | false"},
    {"ReceivedStatusReplacement", false, "\"\" | \"\""},
    {"StatusReplacement", false, "\"\" | \"\""},
    {"RunWhenCatsTrappedOnceEach", false, "false | false | empty | empty"},
    {"SpawnItemLinkedFamiliar", false, "0 | \"\" | false"},
    {"SplittableMove", false, "0 | 0 | 0 | false | 0 | false | false"},
    {"TowerDefenseReflex", false, "null | empty | empty"},
    {"TransformItemOnElementInfluence", false, "0 | \"\" | false"},
    {"WispDodge", false, "-1 | (0, 0, 0, 1)"},
    {"ConjureBonusAbility", true, "\"\""},
    {"ConjureSingleUseBonusAbility", true, "false"},
    {"DemonicGlyph", true, "false"},
    {"DemonicGlyph_Bite", true, ""},
    {"DemonicGlyph_Bounce", true, ""},
    {"DemonicGlyph_Fire", true, ""},
    {"DemonicGlyph_Movement", true, ""},
    {"DemonicGlyph_Summon", true, ""},
    {"DoubleCast", true, "null"},
    {"DoubleCastSpell", true, ""},
    {"DoubleCastSpellThisTurn", true, ""},
    {"ImbueAttackStatus", true, "null | false | false | false | true | false"},
    {"ImbueAttackPassive", true, ""},
    {"ImbueBleed", true, ""},
    {"ImbueKnockOutCoin", true, ""},
    {"ImbueManaLeech", true, ""},
    {"ImbuePoison", true, ""},
    {"ImbueRandomStatDown", true, ""},
    {"ImbueWeakness", true, ""},
    {"Lifesteal", true, ""},
    {"Trample", true, "false | (-1, -1) | (-1, -1) | false"},
    {"TempTrampleUntilSettled", true, ""},
    {"BackflipWhenTargeted", true, "null"},
    {"Blind", true, "false"},
    {"Madness", true, "false"},
    {"Rot", true, "false"},
    {"Slow", true, "false"},
    {"Bound", true, "null"},
    {"CastAgainWithStatus", true, "null"},
    {"Charmed", true, "-1"},
    {"Zombie", true, "-1"},
    {"TempCharmed", true, "0"},
    {"Possessed", true, "0"},
    {"ProbeCharmed", true, "0"},
    {"FactionDisguise", true, "-1"},
    {"SpiderInfested", true, "-1"},
    {"Consumed", true, "(0, 0) | 0 | (0, 0) | 0 | empty | true | false | \"\""},
    {"Consuming", true, "null | false | false | \"\" | empty"},
    {"CopiedSpells", true, "empty"},
    {"CounterNextAttacks", true, "-1"},
    {"TempCounterAttack", true, "-1"},
    {"CurrentWeaponAddElectricElement", true, "-1"},
    {"CurrentWeaponAddPoison", true, "-1"},
    {"CurrentWeaponDamageUp", true, "-1"},
    {"DashFury", true, "false"},
    {"DeathwormUnderground", true, "false"},
    {"DecoySwapper", true, "null"},
    {"DiminishingHealthRegen", true, "false"},
    {"TempNoManaRegen", true, "false"},
    {"Wet", true, "false"},
    {"NextDamageCrits", true, "false"},
    {"NextTurnDoubleRangedDamage", true, "false"},
    {"Disguised", true, "null"},
    {"DybbukPossessed", true, "0 | null"},
    {"FinalBossHitCountdown", true, "0 | 0"},
    {"FloatingRockTrap", true, "0 | null | 3 | true | null"},
    {"Freeze", true, "false"},
    {"Petrify", true, "false"},
    {"PetrifyCharmed", true, "-1 | null"},
    {"Grappling", true, "empty"},
    {"SleepParalysis", true, "empty"},
    {"HideEquipment", true, "0"},
    {"Infested", true, "\"TinySpider\" | -1"},
    {"LaunchOffScreen", true, "(0, 0)"},
    {"LeaveBehind", true, "1"},
    {"Leeches", true, "empty"},
    {"ManaLeeches", true, "empty"},
    {"MoveQuivered", true, "false"},
    {"Quivered", true, "false"},
    {"Muted", true, "empty"},
    {"NextAbilityHeals", true, "false"},
    {"NextAbilityIncreaseRange", true, "false"},
    {"NextActionLuckUp", true, "false"},
    {"NextAttackBonusRange", true, "false"},
    {"NextAttackSpecialCrit", true, "false"},
    {"NextBasicAttackCritsThisTurn", true, "false"},
    {"NextMoveRangeIncrease", true, "false"},
    {"NextMoveTramples", true, "false"},
    {"OldStealth", true, "false"},
    {"ReplaceNextBasicMove", true, "false"},
    {"TempCritChanceUp", true, "false"},
    {"OneUseSpellDamageUp", true, "false"},
    {"Scrambled", true, "empty"},
    {"SkipNextTurn", true, "false"},
    {"SmellBlood", true, "empty"},
    {"SoulLink", true, "empty"},
    {"SwapBackAtTurnEnd", true, "empty | null"},
    {"T2CopyCatInternal", true, "0 | 0 | false | empty | 0 | 0"},
    {"TakeBonusTurnWithAIControl", true, "-1 | false"},
    {"TakeBonusTurnWithStatus", true, "-1 | false"},
    {"Tangled", true, "null | false"},
    {"Webbed", true, "null | false"},
    {"Tech", true, "0"},
    {"TilesMovedToCritChance", true, "0"},
    {"TilesMovedToMana", true, "0"},
    {"TilesMovedToNeighborHeal", true, "0"},
    {"TilesMovedToStrength", true, "0"},
    {"TeleportBackAtTurnEnd", true, "(0, 0) | null"},
    {"Temporary", true, "\"\" | 0 | 0 | empty"},
    {"TempPassiveUntilSettled", true, "empty"},
    {"TempPassiveWhileHasStatus", true, "empty"},
    {"TimeDelayStatusApplication", true, "null | 0"},
    {"VisualCountDownThenApplyStatus", true, "null | 0 | 5"},
    {"TowerDefenseStatus", true, "empty"},
    {"TowerDefenseStatus2", true, "empty"},
};

// Members not declared here: records of other subsystems, with the class that holds them.
inline constexpr std::pair<std::string_view, std::string_view> kOwnMembersLeftOut[] = {
    {"DoubleCastSpellPassive", "TurnAction"},
    {"DoubleCastWeapons", "TurnAction"},
    {"NukeQuestFinalBossModifications", "DamageInstance"},
    {"SplittableMove", "dynamic_grid"},
    {"DoubleCast", "TurnAction"},
    {"ImbueAttackStatus", "StatusApplication"},
    {"DybbukPossessed", "SpeculativeAbilityMetric"},
    {"PetrifyCharmed", "SpeculativeAbilityMetric"},
    {"T2CopyCatInternal", "CatData"},
};

}  // namespace brennic::passives
