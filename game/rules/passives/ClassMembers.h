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
#include "game/rules/ai/SpeculativeAbilityMetric.h"
#include "game/rules/battlefield/TurnAction.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/DamageInstance.h"
#include "util/geometry/DynamicGrid.h"
#include "util/geometry/Vec.h"
#include "util/memory/ComponentHandle.h"
#include "util/ruk/RukObject.h"

// The phase operations each status class of the family overrides itself; a pending status
// names its base PendingBase, whose work the override keeps.
#define QUILL_STATUS_OWN_PHASES_AIControlNextTurn
#define QUILL_STATUS_OWN_PHASES_AddLeechesStatus
#define QUILL_STATUS_OWN_PHASES_AddStartingMana
// The body is a whole member definition, so it can be expanded only inside a class, after
// PendingBase has been declared there. It forwards to the base and adds nothing: the class becomes
// an overrider of late_update while the base's work still runs. The class's row in kStatusClasses
// records the same phase as 0x0008, which is bit 3.
#define QUILL_STATUS_OWN_PHASES_Adrenaline void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_AllDamageCrits
#define QUILL_STATUS_OWN_PHASES_AllStatsUp
#define QUILL_STATUS_OWN_PHASES_AllyInfested
#define QUILL_STATUS_OWN_PHASES_AlphaCat
#define QUILL_STATUS_OWN_PHASES_AlphaTurns
#define QUILL_STATUS_OWN_PHASES_Ammo
#define QUILL_STATUS_OWN_PHASES_ApplyStatusesNextTurnBegin
#define QUILL_STATUS_OWN_PHASES_ApplyStatusesNextTurnEnd
// Overriding a phase says nothing about death: the set-up macro of this class is empty, so its row
// pairs 0x0008 with false.
#define QUILL_STATUS_OWN_PHASES_Attraction void late_update() override { PendingBase::late_update(); }
// This class appears in both macro lists, here with late_update and below with an OnInit that
// clears removed_on_death. Its row, 0x0008 and true, sums up the two; changing either macro means
// changing the row as well.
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
// Only the phase is declared here. The pointer the class holds is described apart from it, in
// OwnMembers<class_id::Bound>, so a change of behaviour may touch both places.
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
// Consumed and Consuming both derive straight from Status, so neither passes its override to the
// other and each needs its own line.
#define QUILL_STATUS_OWN_PHASES_Consumed void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_Consuming void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_CopiedSpells
// This one is update and not late_update: phase 2, hence 1 << 2 = 0x0004 in the row. Moving the
// work to late_update would need 0x0008 there.
#define QUILL_STATUS_OWN_PHASES_CorpseCounter void update() override { PendingBase::update(); }
#define QUILL_STATUS_OWN_PHASES_CounterNextAttacks
#define QUILL_STATUS_OWN_PHASES_Counterspell void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_CritChanceUp
// The three CurrentWeapon classes have no common base below Status, so the same override is
// written out for each. A change to how they use the phase has to be made three times.
#define QUILL_STATUS_OWN_PHASES_CurrentWeaponAddElectricElement void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_CurrentWeaponAddPoison void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_CurrentWeaponDamageUp void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_CyborgTurns
#define QUILL_STATUS_OWN_PHASES_DamageUp
#define QUILL_STATUS_OWN_PHASES_DashFury
// Uses update, so the row reads 0x0004. The class has no set-up of its own, and the row's last
// column is false.
#define QUILL_STATUS_OWN_PHASES_DeathwormUnderground void update() override { PendingBase::update(); }
#define QUILL_STATUS_OWN_PHASES_DecoySwapper
#define QUILL_STATUS_OWN_PHASES_DelayedPain
#define QUILL_STATUS_OWN_PHASES_DelayedStatusApplication
// The single early_update in this list, phase 1, gives 0x0002. The five DemonicGlyph_ classes have
// empty macros because they inherit this override from DemonicGlyph; their rows still show 0x0002,
// since the column counts inherited phases too.
#define QUILL_STATUS_OWN_PHASES_DemonicGlyph void early_update() override { PendingBase::early_update(); }
#define QUILL_STATUS_OWN_PHASES_DemonicGlyph_Bite
#define QUILL_STATUS_OWN_PHASES_DemonicGlyph_Bounce
#define QUILL_STATUS_OWN_PHASES_DemonicGlyph_Fire
#define QUILL_STATUS_OWN_PHASES_DemonicGlyph_Movement
#define QUILL_STATUS_OWN_PHASES_DemonicGlyph_Summon
#define QUILL_STATUS_OWN_PHASES_DexterityUp
// HealthRegenUp and NoHealthRegen deal with the same subject by name but have no phase of their
// own; this class does, and its row differs from theirs by 0x0008.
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
// Phase 8 gives 1 << 8 = 0x0100, the only bit above 3 set in kStatusClasses. A reader of the table
// that looked at the low four bits alone would miss this class.
#define QUILL_STATUS_OWN_PHASES_FloatingRockTrap void unlocked_update() override { PendingBase::unlocked_update(); }
#define QUILL_STATUS_OWN_PHASES_FreeSpell
// Freeze and Petrify are declared alike, with late_update, a cleared removed_on_death and one
// bool, yet they share no base but Status. Nothing written for one reaches the other.
#define QUILL_STATUS_OWN_PHASES_Freeze void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_Fury
#define QUILL_STATUS_OWN_PHASES_GainDisorderFromPool_PostCast
// Grappled and Grappling are separate children of Status. Both override late_update, but Grappling
// alone has a member of its own, a ComponentHandle.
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
// The three immunity classes whose names end in UntilSettled each derive from Status and repeat
// this override. TempPassiveUntilSettled does the same, while TempTrampleUntilSettled gets its
// base behaviour from Trample.
#define QUILL_STATUS_OWN_PHASES_KnockbackDamageImmuneUntilSettled void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_LateBloomer
// DelayedStatusApplication and its child LateBloomer are a different branch and carry 0x0000. The
// phase belongs to this class and to TimeDelayStatusApplication, each through its own macro.
#define QUILL_STATUS_OWN_PHASES_LateStatusApplication void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_LaunchOffScreen
#define QUILL_STATUS_OWN_PHASES_LeaveBehind
// The base is Status and not LeaveBehind, so LeaveBehind does not get this update and keeps 0x0000
// in its row.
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
// The other classes whose names begin with Next have empty phase macros and 0x0000 in their rows;
// this is the one of them that takes part in a phase.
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
// PetrifyCharmed derives from Petrify and inherits this override, so its own macro is empty though
// its row reads 0x0008. Removing the override here would make both rows untrue.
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
// SleepParalysis is no child of Sleep. Its late_update forwards to Status through PendingBase, so
// whatever Sleep comes to do in that phase does not run for it.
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
// StealthUntilBasicAttack is built on Stealth and takes this override with it, hence 0x0008 in its
// row and an empty macro. OldStealth derives from Status and has no phase.
#define QUILL_STATUS_OWN_PHASES_Stealth void late_update() override { PendingBase::late_update(); }
// Runs in update, one phase before the late_update of Stealth, and derives from Status. The two
// rows therefore differ: 0x0004 here, 0x0008 there.
#define QUILL_STATUS_OWN_PHASES_StealthCritChance void update() override { PendingBase::update(); }
#define QUILL_STATUS_OWN_PHASES_StealthUntilBasicAttack
#define QUILL_STATUS_OWN_PHASES_StrengthUp
#define QUILL_STATUS_OWN_PHASES_Stun void late_update() override { PendingBase::late_update(); }
// SwapBackAtTurnEnd and TeleportBackAtTurnEnd both use update, although nothing but Status
// connects them.
#define QUILL_STATUS_OWN_PHASES_SwapBackAtTurnEnd void update() override { PendingBase::update(); }
#define QUILL_STATUS_OWN_PHASES_Switcheroo
#define QUILL_STATUS_OWN_PHASES_T2CopyCatInternal
#define QUILL_STATUS_OWN_PHASES_TakeBonusTurnWithAIControl
#define QUILL_STATUS_OWN_PHASES_TakeBonusTurnWithStatus
// Tangled and Webbed match in phase, in base and in the shape of their members, but are declared
// separately; keep them in step by hand if they are meant to stay alike.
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
// NoManaRegen has no phase of its own, so the two are not interchangeable: this row has 0x0008,
// that one 0x0000.
#define QUILL_STATUS_OWN_PHASES_TempNoManaRegen void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_TempPassiveUntilSettled void late_update() override { PendingBase::late_update(); }
// Both TempPassive classes override late_update and hold a list of handles, yet each stands on
// Status alone.
#define QUILL_STATUS_OWN_PHASES_TempPassiveWhileHasStatus void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_TempPenetrate
#define QUILL_STATUS_OWN_PHASES_TempPreEmptiveCounterAttack
#define QUILL_STATUS_OWN_PHASES_TempRangeUp
#define QUILL_STATUS_OWN_PHASES_TempSpeedUp
#define QUILL_STATUS_OWN_PHASES_TempSpellDamageUp
#define QUILL_STATUS_OWN_PHASES_TempStrengthUp
// PendingBase is Trample here, not Status. The class adds late_update (0x0008) to the update
// (0x0004) it inherits, so its row is 0x0008 | 0x0004 = 0x000c, the one row with two bits set.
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
// Together with VisualCountDownThenApplyStatus this is a class with both a phase and a changed
// set-up, so its row carries 0x0008 and true.
#define QUILL_STATUS_OWN_PHASES_TimeDelayStatusApplication void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_TowerDefenseStatus
#define QUILL_STATUS_OWN_PHASES_TowerDefenseStatus2
#define QUILL_STATUS_OWN_PHASES_TrailBlazer
// The override also serves TempTrampleUntilSettled, which does not repeat it. JustInCaseTrample
// derives from Status and gets nothing from here.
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
// The pending form does no work of its own in the phase. The bool that goes with the class starts
// at false in OwnMembers.
#define QUILL_STATUS_OWN_PHASES_Wet void late_update() override { PendingBase::late_update(); }
#define QUILL_STATUS_OWN_PHASES_Zombie
#define QUILL_STATUS_OWN_PHASES_Status
#define QUILL_STATUS_OWN_PHASES_DelayedTrigger
#define QUILL_STATUS_OWN_PHASES_SpecialFriendsLockAbility
#define QUILL_STATUS_OWN_PHASES_TransformedAbility

// The set-up of each status class that stays on a dead owner (its base's, then the flag).
#define QUILL_STATUS_OWN_SETUP_AIControlNextTurn
#define QUILL_STATUS_OWN_SETUP_AddLeechesStatus
#define QUILL_STATUS_OWN_SETUP_AddStartingMana
#define QUILL_STATUS_OWN_SETUP_Adrenaline
#define QUILL_STATUS_OWN_SETUP_AllDamageCrits
#define QUILL_STATUS_OWN_SETUP_AllStatsUp
// The base's set-up runs first so that the flag has the last word: with the two statements
// swapped, a base that writes removed_on_death would overwrite the false. The flag is named
// without qualification, so the class must find it by ordinary lookup; in a template with a
// dependent base it would need this->.
#define QUILL_STATUS_OWN_SETUP_AllyInfested void OnInit() override { PendingBase::OnInit(); removed_on_death = false; }
#define QUILL_STATUS_OWN_SETUP_AlphaCat
#define QUILL_STATUS_OWN_SETUP_AlphaTurns
#define QUILL_STATUS_OWN_SETUP_Ammo
#define QUILL_STATUS_OWN_SETUP_ApplyStatusesNextTurnBegin
#define QUILL_STATUS_OWN_SETUP_ApplyStatusesNextTurnEnd
#define QUILL_STATUS_OWN_SETUP_Attraction
// The flag is per instance and is written during OnInit. Code that looks at it before OnInit has
// run does not yet see false.
#define QUILL_STATUS_OWN_SETUP_AutoReanimate void OnInit() override { PendingBase::OnInit(); removed_on_death = false; }
#define QUILL_STATUS_OWN_SETUP_BackflipWhenTargeted
#define QUILL_STATUS_OWN_SETUP_Bleed
// BleedThorns, PoisonThorns and Thorns each clear the flag themselves, because they have no base
// in common below Status. A new class of that kind does not get it for free.
#define QUILL_STATUS_OWN_SETUP_BleedThorns void OnInit() override { PendingBase::OnInit(); removed_on_death = false; }
#define QUILL_STATUS_OWN_SETUP_BlessingOfPeace
#define QUILL_STATUS_OWN_SETUP_Blind
#define QUILL_STATUS_OWN_SETUP_Bloodzerked
#define QUILL_STATUS_OWN_SETUP_Blur
#define QUILL_STATUS_OWN_SETUP_BodyGuard
#define QUILL_STATUS_OWN_SETUP_BombRatTurtle
#define QUILL_STATUS_OWN_SETUP_Bound
#define QUILL_STATUS_OWN_SETUP_Bounty
#define QUILL_STATUS_OWN_SETUP_Brace
#define QUILL_STATUS_OWN_SETUP_BrittleAllStatsUp
#define QUILL_STATUS_OWN_SETUP_BrittleCharismaUp
#define QUILL_STATUS_OWN_SETUP_BrittleConstitutionUp
#define QUILL_STATUS_OWN_SETUP_BrittleDexterityUp
#define QUILL_STATUS_OWN_SETUP_BrittleIntelligenceUp
#define QUILL_STATUS_OWN_SETUP_BrittleLuckUp
#define QUILL_STATUS_OWN_SETUP_BrittleSpeedUp
#define QUILL_STATUS_OWN_SETUP_BrittleStatusBase
#define QUILL_STATUS_OWN_SETUP_BrittleStrengthUp
#define QUILL_STATUS_OWN_SETUP_Bruise
#define QUILL_STATUS_OWN_SETUP_Burn
// The class overrides no phase, so its whole departure from Status at this stage is this flag. Its
// row is 0x0000 and true.
#define QUILL_STATUS_OWN_SETUP_CapturedFamiliarIcon void OnInit() override { PendingBase::OnInit(); removed_on_death = false; }
#define QUILL_STATUS_OWN_SETUP_CastAgain
#define QUILL_STATUS_OWN_SETUP_CastAgainWithStatus
#define QUILL_STATUS_OWN_SETUP_CatPartsSizeScaleStatus
#define QUILL_STATUS_OWN_SETUP_ChampionUpgradeNextMinion
#define QUILL_STATUS_OWN_SETUP_Charge
#define QUILL_STATUS_OWN_SETUP_ChargeFists
#define QUILL_STATUS_OWN_SETUP_CharismaUp
#define QUILL_STATUS_OWN_SETUP_Charmed
#define QUILL_STATUS_OWN_SETUP_Confusion
#define QUILL_STATUS_OWN_SETUP_ConjureBonusAbility
#define QUILL_STATUS_OWN_SETUP_ConjureSingleUseBonusAbility
#define QUILL_STATUS_OWN_SETUP_ConstitutionUp
#define QUILL_STATUS_OWN_SETUP_Consumed
#define QUILL_STATUS_OWN_SETUP_Consuming
#define QUILL_STATUS_OWN_SETUP_CopiedSpells
// Two macros describe this class: update in the phase list and this set-up. Its row must keep
// both, 0x0004 and true.
#define QUILL_STATUS_OWN_SETUP_CorpseCounter void OnInit() override { PendingBase::OnInit(); removed_on_death = false; }
#define QUILL_STATUS_OWN_SETUP_CounterNextAttacks
#define QUILL_STATUS_OWN_SETUP_Counterspell
#define QUILL_STATUS_OWN_SETUP_CritChanceUp
// All three CurrentWeapon classes clear the flag, and each also keeps an int64 that starts at -1
// in OwnMembers.
#define QUILL_STATUS_OWN_SETUP_CurrentWeaponAddElectricElement void OnInit() override { PendingBase::OnInit(); removed_on_death = false; }
#define QUILL_STATUS_OWN_SETUP_CurrentWeaponAddPoison void OnInit() override { PendingBase::OnInit(); removed_on_death = false; }
#define QUILL_STATUS_OWN_SETUP_CurrentWeaponDamageUp void OnInit() override { PendingBase::OnInit(); removed_on_death = false; }
#define QUILL_STATUS_OWN_SETUP_CyborgTurns
#define QUILL_STATUS_OWN_SETUP_DamageUp
#define QUILL_STATUS_OWN_SETUP_DashFury
#define QUILL_STATUS_OWN_SETUP_DeathwormUnderground
#define QUILL_STATUS_OWN_SETUP_DecoySwapper
#define QUILL_STATUS_OWN_SETUP_DelayedPain
#define QUILL_STATUS_OWN_SETUP_DelayedStatusApplication
// The five DemonicGlyph_ classes run this OnInit by inheritance, so their macros are empty while
// their rows say true. If one of them gets an OnInit of its own, it must call
// PendingBase::OnInit() or the flag is no longer cleared for it.
#define QUILL_STATUS_OWN_SETUP_DemonicGlyph void OnInit() override { PendingBase::OnInit(); removed_on_death = false; }
#define QUILL_STATUS_OWN_SETUP_DemonicGlyph_Bite
#define QUILL_STATUS_OWN_SETUP_DemonicGlyph_Bounce
#define QUILL_STATUS_OWN_SETUP_DemonicGlyph_Fire
#define QUILL_STATUS_OWN_SETUP_DemonicGlyph_Movement
#define QUILL_STATUS_OWN_SETUP_DemonicGlyph_Summon
#define QUILL_STATUS_OWN_SETUP_DexterityUp
#define QUILL_STATUS_OWN_SETUP_DiminishingHealthRegen
#define QUILL_STATUS_OWN_SETUP_DisableTrample
#define QUILL_STATUS_OWN_SETUP_DisableWeapon
#define QUILL_STATUS_OWN_SETUP_Disguised
#define QUILL_STATUS_OWN_SETUP_Dodge
#define QUILL_STATUS_OWN_SETUP_DodgeChance_Status
#define QUILL_STATUS_OWN_SETUP_Doomed
#define QUILL_STATUS_OWN_SETUP_DoubleCast
#define QUILL_STATUS_OWN_SETUP_DoubleCastSpell
#define QUILL_STATUS_OWN_SETUP_DoubleCastSpellThisTurn
#define QUILL_STATUS_OWN_SETUP_DoubleCastSpellsEachTurn_Status
#define QUILL_STATUS_OWN_SETUP_DoubleLoot
#define QUILL_STATUS_OWN_SETUP_Drag
#define QUILL_STATUS_OWN_SETUP_Drowsy
#define QUILL_STATUS_OWN_SETUP_DybbukManualExitTag
#define QUILL_STATUS_OWN_SETUP_DybbukPossessed
#define QUILL_STATUS_OWN_SETUP_EliteUpgradeNextMinion
#define QUILL_STATUS_OWN_SETUP_EmptyMind
#define QUILL_STATUS_OWN_SETUP_EndTurn
#define QUILL_STATUS_OWN_SETUP_Enrage
#define QUILL_STATUS_OWN_SETUP_EventBounty
// Apart from the flag the class adds nothing yet: no phase, and no specialisation of OwnMembers,
// so it uses the empty primary.
#define QUILL_STATUS_OWN_SETUP_Exhaustion void OnInit() override { PendingBase::OnInit(); removed_on_death = false; }
#define QUILL_STATUS_OWN_SETUP_ExistUntilIdleUpkeep
#define QUILL_STATUS_OWN_SETUP_ExtraBasicAttacks_Status
#define QUILL_STATUS_OWN_SETUP_ExtraBasicMoves_Status
#define QUILL_STATUS_OWN_SETUP_FactionDisguise
#define QUILL_STATUS_OWN_SETUP_Fear
#define QUILL_STATUS_OWN_SETUP_FinalBossHitCountdown
#define QUILL_STATUS_OWN_SETUP_FinalBossHitCountdownZirar
#define QUILL_STATUS_OWN_SETUP_FinalBossHitCountdownExplosive
#define QUILL_STATUS_OWN_SETUP_FinalBossHitCountdownHoly
#define QUILL_STATUS_OWN_SETUP_FireArmor
#define QUILL_STATUS_OWN_SETUP_FireArmor2
#define QUILL_STATUS_OWN_SETUP_FloatingRockTrap
#define QUILL_STATUS_OWN_SETUP_FreeSpell
// The false also matters at the first application: apply_status_as answers null for a status that
// refused its owner, and a dead owner is one of the grounds for refusing.
#define QUILL_STATUS_OWN_SETUP_Freeze void OnInit() override { PendingBase::OnInit(); removed_on_death = false; }
#define QUILL_STATUS_OWN_SETUP_Fury
#define QUILL_STATUS_OWN_SETUP_GainDisorderFromPool_PostCast
#define QUILL_STATUS_OWN_SETUP_Grappled
#define QUILL_STATUS_OWN_SETUP_Grappling
#define QUILL_STATUS_OWN_SETUP_HalfBasicAttackDamage
#define QUILL_STATUS_OWN_SETUP_HealthRegenUp
#define QUILL_STATUS_OWN_SETUP_HeavierHits
#define QUILL_STATUS_OWN_SETUP_HeavyHits
#define QUILL_STATUS_OWN_SETUP_Hex
#define QUILL_STATUS_OWN_SETUP_HiddenDoomed
#define QUILL_STATUS_OWN_SETUP_HideEquipment
#define QUILL_STATUS_OWN_SETUP_IceArmor
#define QUILL_STATUS_OWN_SETUP_ImbueAttackPassive
#define QUILL_STATUS_OWN_SETUP_ImbueAttackStatus
#define QUILL_STATUS_OWN_SETUP_ImbueBleed
#define QUILL_STATUS_OWN_SETUP_ImbueKnockOutCoin
#define QUILL_STATUS_OWN_SETUP_ImbueManaLeech
#define QUILL_STATUS_OWN_SETUP_ImbuePoison
#define QUILL_STATUS_OWN_SETUP_ImbueRandomStatDown
#define QUILL_STATUS_OWN_SETUP_ImbueWeakness
#define QUILL_STATUS_OWN_SETUP_Immobile
#define QUILL_STATUS_OWN_SETUP_IncreaseCumulativeBlastDamage
// Infested, AllyInfested and SpiderInfested are three children of Status, and each one writes the
// flag. Taking it from one does not affect the other two.
#define QUILL_STATUS_OWN_SETUP_Infested void OnInit() override { PendingBase::OnInit(); removed_on_death = false; }
#define QUILL_STATUS_OWN_SETUP_InstantMaxHealthUp
#define QUILL_STATUS_OWN_SETUP_InstantMaxManaUp
#define QUILL_STATUS_OWN_SETUP_IntelligenceUp
#define QUILL_STATUS_OWN_SETUP_Invulnerable
// The name suggests Trample, but the base is Status. The flag therefore has to be cleared here,
// whereas TempTrampleUntilSettled receives it from Trample's set-up.
#define QUILL_STATUS_OWN_SETUP_JustInCaseTrample void OnInit() override { PendingBase::OnInit(); removed_on_death = false; }
#define QUILL_STATUS_OWN_SETUP_KillsToManaThisTurn
#define QUILL_STATUS_OWN_SETUP_KillsToMeatAndHealthThisTurn
#define QUILL_STATUS_OWN_SETUP_KineticSpikes
#define QUILL_STATUS_OWN_SETUP_KnockbackDamageImmuneUntilSettled
#define QUILL_STATUS_OWN_SETUP_LateBloomer
#define QUILL_STATUS_OWN_SETUP_LateStatusApplication
#define QUILL_STATUS_OWN_SETUP_LaunchOffScreen
#define QUILL_STATUS_OWN_SETUP_LeaveBehind
// LeaveBehind keeps the default because it is not the base of this class; its row ends in false
// and this one in true.
#define QUILL_STATUS_OWN_SETUP_LeaveBehindRockOnKnockback void OnInit() override { PendingBase::OnInit(); removed_on_death = false; }
#define QUILL_STATUS_OWN_SETUP_Leeches
#define QUILL_STATUS_OWN_SETUP_Lifesteal
#define QUILL_STATUS_OWN_SETUP_LoseShieldNextTurn
#define QUILL_STATUS_OWN_SETUP_LuckUp
#define QUILL_STATUS_OWN_SETUP_Madness
#define QUILL_STATUS_OWN_SETUP_MadnessChanceOnTurnBegin
#define QUILL_STATUS_OWN_SETUP_MagicWeakness
#define QUILL_STATUS_OWN_SETUP_ManaLeeches
#define QUILL_STATUS_OWN_SETUP_Marked
#define QUILL_STATUS_OWN_SETUP_MaxHPUp
#define QUILL_STATUS_OWN_SETUP_MaxStartingMana
#define QUILL_STATUS_OWN_SETUP_Meaty void OnInit() override { PendingBase::OnInit(); removed_on_death = false; }
#define QUILL_STATUS_OWN_SETUP_MeleeRangeUp
#define QUILL_STATUS_OWN_SETUP_MissChance
#define QUILL_STATUS_OWN_SETUP_MoveQuivered
#define QUILL_STATUS_OWN_SETUP_MovementUp
#define QUILL_STATUS_OWN_SETUP_MutateAfterXTurns
#define QUILL_STATUS_OWN_SETUP_Muted
#define QUILL_STATUS_OWN_SETUP_NextAbilityHeals
#define QUILL_STATUS_OWN_SETUP_NextAbilityIncreaseRange
#define QUILL_STATUS_OWN_SETUP_NextActionLuckUp
#define QUILL_STATUS_OWN_SETUP_NextAttackBonusRange
#define QUILL_STATUS_OWN_SETUP_NextAttackSpecialCrit
#define QUILL_STATUS_OWN_SETUP_NextBasicAttackCritsThisTurn
#define QUILL_STATUS_OWN_SETUP_NextDamageCrits
#define QUILL_STATUS_OWN_SETUP_NextDamageReduceAndHealAllies
#define QUILL_STATUS_OWN_SETUP_NextDamageReduceAndPushback
#define QUILL_STATUS_OWN_SETUP_NextDamageReduceThisTurn
#define QUILL_STATUS_OWN_SETUP_NextMoveRangeIncrease
#define QUILL_STATUS_OWN_SETUP_NextMoveTramples
#define QUILL_STATUS_OWN_SETUP_NextSpellHealEqualToMana
#define QUILL_STATUS_OWN_SETUP_NextTurnDoubleRangedDamage
#define QUILL_STATUS_OWN_SETUP_NoHealthRegen
#define QUILL_STATUS_OWN_SETUP_NoManaRegen
#define QUILL_STATUS_OWN_SETUP_NoStartingMana
#define QUILL_STATUS_OWN_SETUP_OldStealth
#define QUILL_STATUS_OWN_SETUP_OneUseSpellDamageUp
#define QUILL_STATUS_OWN_SETUP_Ostracized
// The word Permanent in a name does not decide this: PermanentCharm and PermanentMadness clear the
// flag, while PermanentConfusion and PermanentImmobile leave their set-up empty and have false in
// the table.
#define QUILL_STATUS_OWN_SETUP_PermanentCharm void OnInit() override { PendingBase::OnInit(); removed_on_death = false; }
#define QUILL_STATUS_OWN_SETUP_PermanentConfusion
#define QUILL_STATUS_OWN_SETUP_PermanentImmobile
#define QUILL_STATUS_OWN_SETUP_PermanentMadness void OnInit() override { PendingBase::OnInit(); removed_on_death = false; }
// PetrifyCharmed inherits this set-up and therefore has true in its row with an empty macro.
// Moving the assignment out of Petrify changes both classes.
#define QUILL_STATUS_OWN_SETUP_Petrify void OnInit() override { PendingBase::OnInit(); removed_on_death = false; }
#define QUILL_STATUS_OWN_SETUP_PetrifyCharmed
#define QUILL_STATUS_OWN_SETUP_Poison
#define QUILL_STATUS_OWN_SETUP_PoisonLace
#define QUILL_STATUS_OWN_SETUP_PoisonThorns void OnInit() override { PendingBase::OnInit(); removed_on_death = false; }
#define QUILL_STATUS_OWN_SETUP_Possessed
#define QUILL_STATUS_OWN_SETUP_PreEmptiveCounterNextAttacks
#define QUILL_STATUS_OWN_SETUP_ProbeCharmed
#define QUILL_STATUS_OWN_SETUP_Quivered
#define QUILL_STATUS_OWN_SETUP_RangeUp
#define QUILL_STATUS_OWN_SETUP_Reduce
#define QUILL_STATUS_OWN_SETUP_ReduceManaCost
#define QUILL_STATUS_OWN_SETUP_ReduceManaCostExcludeBrainstorm
#define QUILL_STATUS_OWN_SETUP_Reflect
#define QUILL_STATUS_OWN_SETUP_ReplaceNextBasicMove
// The class has neither a phase nor own members; the cleared flag is all that sets it apart from
// Status so far.
#define QUILL_STATUS_OWN_SETUP_ReviveNextRound void OnInit() override { PendingBase::OnInit(); removed_on_death = false; }
// Of the four statuses Blind, Madness, Rot and Slow, whose own members are the same single bool,
// Rot is the only one that clears the flag.
#define QUILL_STATUS_OWN_SETUP_Rot void OnInit() override { PendingBase::OnInit(); removed_on_death = false; }
#define QUILL_STATUS_OWN_SETUP_SafeDoomed
#define QUILL_STATUS_OWN_SETUP_Scrambled
#define QUILL_STATUS_OWN_SETUP_SerratedClaws
#define QUILL_STATUS_OWN_SETUP_ShootHereReceiver
#define QUILL_STATUS_OWN_SETUP_ShortCircuit
// SizeScale and SizeScalePercent clear the flag one by one. CatPartsSizeScaleStatus does not, and
// its row ends in false.
#define QUILL_STATUS_OWN_SETUP_SizeScale void OnInit() override { PendingBase::OnInit(); removed_on_death = false; }
#define QUILL_STATUS_OWN_SETUP_SizeScalePercent void OnInit() override { PendingBase::OnInit(); removed_on_death = false; }
#define QUILL_STATUS_OWN_SETUP_SkipNextTurn
#define QUILL_STATUS_OWN_SETUP_Sleep
#define QUILL_STATUS_OWN_SETUP_SleepParalysis
#define QUILL_STATUS_OWN_SETUP_Slow
#define QUILL_STATUS_OWN_SETUP_SmellBlood
#define QUILL_STATUS_OWN_SETUP_SoulLink
#define QUILL_STATUS_OWN_SETUP_SpeedUp
#define QUILL_STATUS_OWN_SETUP_SpeedUp_WithoutInitiative
#define QUILL_STATUS_OWN_SETUP_SpellDamageUp
#define QUILL_STATUS_OWN_SETUP_SpellShield
#define QUILL_STATUS_OWN_SETUP_SpiderInfested void OnInit() override { PendingBase::OnInit(); removed_on_death = false; }
#define QUILL_STATUS_OWN_SETUP_StatBounty
#define QUILL_STATUS_OWN_SETUP_StatusAfterXStacks
#define QUILL_STATUS_OWN_SETUP_StatusAfterXTurns
#define QUILL_STATUS_OWN_SETUP_StealTurn
#define QUILL_STATUS_OWN_SETUP_Stealth
#define QUILL_STATUS_OWN_SETUP_StealthCritChance
#define QUILL_STATUS_OWN_SETUP_StealthUntilBasicAttack
#define QUILL_STATUS_OWN_SETUP_StrengthUp
#define QUILL_STATUS_OWN_SETUP_Stun
#define QUILL_STATUS_OWN_SETUP_SwapBackAtTurnEnd
#define QUILL_STATUS_OWN_SETUP_Switcheroo
#define QUILL_STATUS_OWN_SETUP_T2CopyCatInternal
#define QUILL_STATUS_OWN_SETUP_TakeBonusTurnWithAIControl
#define QUILL_STATUS_OWN_SETUP_TakeBonusTurnWithStatus
#define QUILL_STATUS_OWN_SETUP_Tangled
#define QUILL_STATUS_OWN_SETUP_Tarred
#define QUILL_STATUS_OWN_SETUP_Taunted
#define QUILL_STATUS_OWN_SETUP_Taunting
#define QUILL_STATUS_OWN_SETUP_TeamBonusAbility
#define QUILL_STATUS_OWN_SETUP_Tech
#define QUILL_STATUS_OWN_SETUP_TeleportBackAtTurnEnd
#define QUILL_STATUS_OWN_SETUP_TempBackstab
#define QUILL_STATUS_OWN_SETUP_TempBackstabBleed
#define QUILL_STATUS_OWN_SETUP_TempBackstabPiercing
#define QUILL_STATUS_OWN_SETUP_TempBackstabPoison
#define QUILL_STATUS_OWN_SETUP_TempBasicAttackBonusAOE
#define QUILL_STATUS_OWN_SETUP_TempBonusKnockback
#define QUILL_STATUS_OWN_SETUP_TempBonusKnockbackDamage
#define QUILL_STATUS_OWN_SETUP_TempCharmed
#define QUILL_STATUS_OWN_SETUP_TempCounterAttack
#define QUILL_STATUS_OWN_SETUP_TempCritChanceUp
#define QUILL_STATUS_OWN_SETUP_TempDamageUp
#define QUILL_STATUS_OWN_SETUP_TempDexterityUp
#define QUILL_STATUS_OWN_SETUP_TempInitiativeChange
// Among the classes whose names begin with Temp this is the only one that clears the flag itself.
// TempTrampleUntilSettled also has true, but through Trample.
#define QUILL_STATUS_OWN_SETUP_TempInjuryImmunity void OnInit() override { PendingBase::OnInit(); removed_on_death = false; }
#define QUILL_STATUS_OWN_SETUP_TempLuckUp
#define QUILL_STATUS_OWN_SETUP_TempMadness
#define QUILL_STATUS_OWN_SETUP_TempManaCostReduction
#define QUILL_STATUS_OWN_SETUP_TempMeleeRangeUp
#define QUILL_STATUS_OWN_SETUP_TempMovement
#define QUILL_STATUS_OWN_SETUP_TempNoManaRegen
#define QUILL_STATUS_OWN_SETUP_TempPassiveUntilSettled
#define QUILL_STATUS_OWN_SETUP_TempPassiveWhileHasStatus
#define QUILL_STATUS_OWN_SETUP_TempPenetrate
#define QUILL_STATUS_OWN_SETUP_TempPreEmptiveCounterAttack
#define QUILL_STATUS_OWN_SETUP_TempRangeUp
#define QUILL_STATUS_OWN_SETUP_TempSpeedUp
#define QUILL_STATUS_OWN_SETUP_TempSpellDamageUp
#define QUILL_STATUS_OWN_SETUP_TempStrengthUp
#define QUILL_STATUS_OWN_SETUP_TempTrampleUntilSettled
#define QUILL_STATUS_OWN_SETUP_Temporary
#define QUILL_STATUS_OWN_SETUP_Thorns void OnInit() override { PendingBase::OnInit(); removed_on_death = false; }
#define QUILL_STATUS_OWN_SETUP_ThornsDamageImmuneUntilSettled
#define QUILL_STATUS_OWN_SETUP_TileDamageImmuneUntilSettled
#define QUILL_STATUS_OWN_SETUP_TilesMovedToCritChance
#define QUILL_STATUS_OWN_SETUP_TilesMovedToHealth
#define QUILL_STATUS_OWN_SETUP_TilesMovedToMana
#define QUILL_STATUS_OWN_SETUP_TilesMovedToNeighborHeal
#define QUILL_STATUS_OWN_SETUP_TilesMovedToStrength
// TimeDelayStatusApplication and VisualCountDownThenApplyStatus both clear the flag, unlike
// DelayedStatusApplication and LateStatusApplication, whose set-up macros are empty.
#define QUILL_STATUS_OWN_SETUP_TimeDelayStatusApplication void OnInit() override { PendingBase::OnInit(); removed_on_death = false; }
#define QUILL_STATUS_OWN_SETUP_TowerDefenseStatus
#define QUILL_STATUS_OWN_SETUP_TowerDefenseStatus2
#define QUILL_STATUS_OWN_SETUP_TrailBlazer
// TempTrampleUntilSettled depends on this line for the true in its row, as its own set-up macro is
// empty.
#define QUILL_STATUS_OWN_SETUP_Trample void OnInit() override { PendingBase::OnInit(); removed_on_death = false; }
#define QUILL_STATUS_OWN_SETUP_TransformAfterXTurns
// Of the four Transform statuses, the two for basic attack and basic move clear the flag;
// TransformAfterXTurns and TransformInXTurns do not.
#define QUILL_STATUS_OWN_SETUP_TransformBasicAttack void OnInit() override { PendingBase::OnInit(); removed_on_death = false; }
#define QUILL_STATUS_OWN_SETUP_TransformBasicMove void OnInit() override { PendingBase::OnInit(); removed_on_death = false; }
#define QUILL_STATUS_OWN_SETUP_TransformInXTurns
#define QUILL_STATUS_OWN_SETUP_Trapper_Status
#define QUILL_STATUS_OWN_SETUP_TwoThirdsBasicAttackDamage
#define QUILL_STATUS_OWN_SETUP_VisualCountDownThenApplyStatus void OnInit() override { PendingBase::OnInit(); removed_on_death = false; }
#define QUILL_STATUS_OWN_SETUP_Weakness
#define QUILL_STATUS_OWN_SETUP_Webbed
#define QUILL_STATUS_OWN_SETUP_Wet
// The last class in the list to clear the flag. Charmed, whose own member has the same type and
// starting value, keeps the default instead.
#define QUILL_STATUS_OWN_SETUP_Zombie void OnInit() override { PendingBase::OnInit(); removed_on_death = false; }
#define QUILL_STATUS_OWN_SETUP_Status
#define QUILL_STATUS_OWN_SETUP_DelayedTrigger
#define QUILL_STATUS_OWN_SETUP_SpecialFriendsLockAbility
#define QUILL_STATUS_OWN_SETUP_TransformedAbility

namespace brennic::passives {

// A class's own members, in declared order, with their starting values; the primary template
// is a class without members of its own. Named when the class's behaviour comes.
template <int32_t Id> struct OwnMembers {};

// An explicit specialisation replaces the empty primary for this id and shares nothing with it. A
// class left out of the list still compiles, as one without members, as long as nothing reads
// own_members. The specialisation must be seen before anything instantiates OwnMembers for the
// same id.
template <> struct OwnMembers<class_id::AbilityAfterEnemyCastSpell_Stackable> {
    // Elements are reached by position: std::get<0> is the bool, std::get<1> the string. Inserting
    // a type moves the index of those after it. A tuple built without the braces would also start
    // at false and empty text, but not at starts such as the -1 of Charmed, so the list is written
    // in full everywhere.
    std::tuple<bool, std::string> own_members{false, std::string{}};
};
// The set holds each number once and in ascending order: inserting 7, 3 and 7 leaves 3, 7. The
// order of insertion is lost.
template <> struct OwnMembers<class_id::AbilityWhenTaggedCharacterMovesNear> {
    std::tuple<std::string, std::set<int64_t>> own_members{std::string{}, std::set<int64_t>{}};
};
// Pairs are compared by first and then by second, so (3, 1) and (3, 2) are two entries, while a
// second (3, 1) is not added.
template <> struct OwnMembers<class_id::AmplifyNegativeStatus> {
    std::tuple<std::set<std::pair<int64_t, int64_t>>> own_members{std::set<std::pair<int64_t, int64_t>>{}};
};
// The five Amplify classes have the same shape but are keyed by five ids. Changing the type in one
// leaves the other four as they are, and each has its own row in kOwnMemberTexts.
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
// A tuple of one is still a tuple: the string is std::get<0>(own_members) and not own_members
// itself. Its text row is a pair of quotes, not an empty view, because the member exists.
template <> struct OwnMembers<class_id::BattlefieldUniqueRandomPassive> {
    std::tuple<std::string> own_members{std::string{}};
};
// Positions 1 to 4 have the same type and the same start, so std::get<int32_t> does not compile,
// and a mix-up among the four goes unnoticed by the compiler and by the starting values. Only the
// index tells them apart.
template <> struct OwnMembers<class_id::BungaCheers> {
    // -1.0 appears as -1 in the text row, which drops the decimals. The row has seven pieces for
    // the seven elements.
    std::tuple<double, int32_t, int32_t, int32_t, int32_t, bool, std::string> own_members{-1.0, 0, 0, 0, 0, false, std::string{}};
};
// Four lists of strings stand at positions 2 to 5. They are all empty at the start, so a wrong
// index among them shows only once they are filled.
template <> struct OwnMembers<class_id::ChaosBossFormChangeGuide> {
    std::tuple<int64_t, bool, std::vector<std::string>, std::vector<std::string>, std::vector<std::string>, std::vector<std::string>> own_members{0, false, std::vector<std::string>{}, std::vector<std::string>{}, std::vector<std::string>{}, std::vector<std::string>{}};
};
// The three bools at positions 3, 4 and 5 start as true, false, true. A default-built tuple would
// make them all false, so the braces carry meaning here. Positions 0 and 1 are two lists of
// handles with the same type.
template <> struct OwnMembers<class_id::ConditionalPassive> {
    std::tuple<std::vector<ComponentHandle>, std::vector<ComponentHandle>, std::vector<int64_t>, bool, bool, bool> own_members{std::vector<ComponentHandle>{}, std::vector<ComponentHandle>{}, std::vector<int64_t>{}, true, false, true};
};
// The members come in pairs of one type: bools at 0 and 1, numbers at 2 and 3, strings at 4 and 5.
// The numbers start at -1, which converts to true, so a bare truth test on them does not tell a
// changed value from the starting one.
template <> struct OwnMembers<class_id::DeadAltAbility_Internal> {
    std::tuple<bool, bool, int32_t, int32_t, std::string, std::string> own_members{false, false, -1, -1, std::string{}, std::string{}};
};
// The second member is a vector of pairs and not a map: it keeps insertion order, allows the same
// two-number key twice and has to be searched from the front. Despite the name this is not one of
// the DemonicGlyph statuses; its text row says false for status.
template <> struct OwnMembers<class_id::DemonicGlyphFrames> {
    std::tuple<std::vector<std::string>, std::vector<std::pair<std::array<int64_t, 2>, std::string>>> own_members{std::vector<std::string>{}, std::vector<std::pair<std::array<int64_t, 2>, std::string>>{}};
};
// The pointer is raw and untyped: destroying or copying the tuple neither frees nor duplicates
// what it points to. The TurnAction beside it is held by value and copied along with it.
template <> struct OwnMembers<class_id::DoubleCastSpellPassive> {
    std::tuple<void*, battlefield::TurnAction> own_members{nullptr, battlefield::TurnAction{}};
};
// Extends the shape of DoubleCastSpellPassive by a counter-sized int32 at position 2; positions 0
// and 1 stay the same in both.
template <> struct OwnMembers<class_id::DoubleCastWeapons> {
    std::tuple<void*, battlefield::TurnAction, int32_t> own_members{nullptr, battlefield::TurnAction{}, 0};
};
// Reading with operator[] adds a missing key with the value 0: looking up 4 in the empty map
// returns 0 and leaves one entry. Use find where a look must not change the map.
template <> struct OwnMembers<class_id::EachSpellFreeAtFullMana> {
    std::tuple<std::map<int64_t, int32_t>> own_members{std::map<int64_t, int32_t>{}};
};
// Same map type as EachSpellFreeAtFullMana, but each class has a map of its own; an entry in one
// is not seen by the other.
template <> struct OwnMembers<class_id::OverManaReducesManaCosts> {
    std::tuple<std::map<int64_t, int32_t>> own_members{std::map<int64_t, int32_t>{}};
};
// Eight floats make up one tuple element, so the fifth is std::get<0>(own_members)[4]. The first
// four start at 1 and the rest at 0, which a plain value-initialised array would not give.
template <> struct OwnMembers<class_id::EliteFlatTint> {
    std::tuple<std::array<float, 8>> own_members{std::array<float, 8>{1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f}};
};
// Begins with the same eight numbers as EliteFlatTint without being tied to it. A new default for
// both means editing two initialisers and two text rows.
template <> struct OwnMembers<class_id::EliteTint> {
    std::tuple<std::array<float, 8>> own_members{std::array<float, 8>{1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f}};
};
// The text row reads empty, 0, empty: the same word stands for the vector and for the handle, so
// the row checks the value and does not reveal the type.
template <> struct OwnMembers<class_id::FinalBossPupils> {
    std::tuple<std::vector<int64_t>, double, ComponentHandle> own_members{std::vector<int64_t>{}, 0.0, ComponentHandle{}};
};
// Two handles come first and two 64-bit numbers after them. Each couple shares a type, so access
// must be by index and not by type.
template <> struct OwnMembers<class_id::FinalBossSyncAnimations> {
    std::tuple<ComponentHandle, ComponentHandle, int64_t, int64_t> own_members{ComponentHandle{}, ComponentHandle{}, 0, 0};
};
// Three different types, so here std::get by type would compile as well; it would stop doing so as
// soon as a second bool or int32 were added.
template <> struct OwnMembers<class_id::FlushmasterCelebration> {
    std::tuple<bool, int32_t, std::set<int64_t>> own_members{false, 0, std::set<int64_t>{}};
};
// Nine elements: the pointer, six strings at positions 1 to 6, the list at 7 and the double at 8.
// The double starts at 1.0, not 0, and is the last piece of the text row, written as 1.
template <> struct OwnMembers<class_id::FormChanger> {
    std::tuple<void*, std::string, std::string, std::string, std::string, std::string, std::string, std::vector<int64_t>, double> own_members{nullptr, std::string{}, std::string{}, std::string{}, std::string{}, std::string{}, std::string{}, std::vector<int64_t>{}, 1.0};
};
// The elements are 32 bits wide, while the other sets of plain numbers in this list hold 64.
// Inserting a wider value can cut it: 4294967297 would become 1 and could meet an existing 1.
template <> struct OwnMembers<class_id::GlobalBrutalManaDrainAura> {
    std::tuple<std::set<int32_t>> own_members{std::set<int32_t>{}};
};
// The doubles at positions 2 and 3 start at different values, 1.5 and 0.0. Swapping them would
// compile and change the starting state.
template <> struct OwnMembers<class_id::ManaRegenMultiplierIfNoCastSpells> {
    std::tuple<bool, bool, double, double, int32_t> own_members{false, false, 1.5, 0.0, 0};
};
// Both lists, at positions 2 and 3, have the same type, and the number at position 1 is separate
// from them. The pointer at 0 is not owned by the tuple.
template <> struct OwnMembers<class_id::MotherGrowController> {
    std::tuple<void*, int64_t, std::vector<int64_t>, std::vector<int64_t>> own_members{nullptr, 0, std::vector<int64_t>{}, std::vector<int64_t>{}};
};
// Three whole DamageInstance values live inside the tuple, so copying it copies all three. The
// text row says default for each, because they start as the type's own defaults and no field is
// named here.
template <> struct OwnMembers<class_id::NukeQuestFinalBossModifications> {
    std::tuple<bool, characters::DamageInstance, characters::DamageInstance, characters::DamageInstance> own_members{false, characters::DamageInstance{}, characters::DamageInstance{}, characters::DamageInstance{}};
};
// The list is one element however long it grows; the bool stays at position 1.
template <> struct OwnMembers<class_id::PositionalWeakPoint_Base> {
    std::tuple<std::vector<int64_t>, bool> own_members{std::vector<int64_t>{}, false};
};
template <> struct OwnMembers<class_id::PositionalWeakPoint_CriticalHits> {
    std::tuple<double, double> own_members{0.0, 0.0};
};
// The list keeps order and repeats, the set of pairs keeps neither. A value stored in both can
// therefore appear more than once in the first and once in the second.
template <> struct OwnMembers<class_id::PrioritizeWeakestEnemy> {
    std::tuple<std::vector<int64_t>, std::set<std::pair<int64_t, int64_t>>> own_members{std::vector<int64_t>{}, std::set<std::pair<int64_t, int64_t>>{}};
};
// Position 0 is a double and position 2 an int32, yet both are written as 5 in the text row. A
// change of type from one to the other would not show there.
template <> struct OwnMembers<class_id::RealTimePressure> {
    std::tuple<double, bool, int32_t, ComponentHandle> own_members{5.0, false, 5, ComponentHandle{}};
};
// Matches RealTimePressure up to position 2 and differs at 3, a bool in place of a handle. Code
// shared between the two can rely on the first three positions only.
template <> struct OwnMembers<class_id::RealTimePressure_OneUnit> {
    std::tuple<double, bool, int32_t, bool> own_members{5.0, false, 5, false};
};
template <> struct OwnMembers<class_id::ReceivedStatusReplacement> {
    std::tuple<std::string, std::string> own_members{std::string{}, std::string{}};
};
// Two strings of the same type that both start empty: neither the compiler nor the starting values
// can tell whether the two positions have been swapped.
template <> struct OwnMembers<class_id::StatusReplacement> {
    std::tuple<std::string, std::string> own_members{std::string{}, std::string{}};
};
// The bools at 0 and 1 are followed by the lists at 2 and 3. Each list is a vector, so a value
// pushed twice is kept twice unless the code checks first.
template <> struct OwnMembers<class_id::RunWhenCatsTrappedOnceEach> {
    std::tuple<bool, bool, std::vector<int64_t>, std::vector<int64_t>> own_members{false, false, std::vector<int64_t>{}, std::vector<int64_t>{}};
};
// The number is 64 bits wide here and 32 in TransformItemOnElementInfluence, although both text
// rows read the same.
template <> struct OwnMembers<class_id::SpawnItemLinkedFamiliar> {
    std::tuple<int64_t, std::string, bool> own_members{0, std::string{}, false};
};
// The grid starts at 0 by 0 and so has no cell that may be read until it is given a size. After it
// come three int32 at 1 to 3, a bool at 4, an int32 at 5 and bools at 6 and 7: the run of numbers
// is broken by a flag, which is easy to miscount.
template <> struct OwnMembers<class_id::SplittableMove> {
    std::tuple<dynamic_grid<std::array<int32_t, 3>>, int32_t, int32_t, int32_t, bool, int32_t, bool, bool> own_members{dynamic_grid<std::array<int32_t, 3>>{0, 0}, 0, 0, 0, false, 0, false, false};
};
// The pointer in front shifts everything by one against PrioritizeWeakestEnemy: the list is at 1
// and the set at 2 here, at 0 and 1 there.
template <> struct OwnMembers<class_id::TowerDefenseReflex> {
    std::tuple<void*, std::vector<int64_t>, std::set<std::pair<int64_t, int64_t>>> own_members{nullptr, std::vector<int64_t>{}, std::set<std::pair<int64_t, int64_t>>{}};
};
// Holds its text by value, so the string stays valid for as long as the members do, whatever
// happens to the source it was copied from.
template <> struct OwnMembers<class_id::TransformItemOnElementInfluence> {
    std::tuple<int32_t, std::string, bool> own_members{0, std::string{}, false};
};
// Neither member starts at plain zero: the double is -1.0 and the last of the four floats is 1.0.
// Value initialisation would lose both.
template <> struct OwnMembers<class_id::WispDodge> {
    std::tuple<double, std::array<float, 4>> own_members{-1.0, std::array<float, 4>{0.0f, 0.0f, 0.0f, 1.0f}};
};
// This string belongs to the base. ConjureSingleUseBonusAbility derives from this class and does
// not list the string again, since a specialisation names own members only.
template <> struct OwnMembers<class_id::ConjureBonusAbility> {
    std::tuple<std::string> own_members{std::string{}};
};
// Only the bool that this class adds to ConjureBonusAbility. To see all the members an instance
// has, read the base's specialisation as well.
template <> struct OwnMembers<class_id::ConjureSingleUseBonusAbility> {
    std::tuple<bool> own_members{false};
};
// The five classes derived from DemonicGlyph have no specialisation and an empty text in
// kOwnMemberTexts: the bool is held once, in the base.
template <> struct OwnMembers<class_id::DemonicGlyph> {
    std::tuple<bool> own_members{false};
};
// DoubleCastSpell and DoubleCastSpellThisTurn add nothing to these two, so their text rows are
// empty. The shape equals that of the passive DoubleCastSpellPassive, which is no relation in the
// class table.
template <> struct OwnMembers<class_id::DoubleCast> {
    std::tuple<void*, battlefield::TurnAction> own_members{nullptr, battlefield::TurnAction{}};
};
// The application at position 2 starts with data pointing at RukObject::shared_null and not at
// nullptr, so it can be dereferenced from the start. Its name is the lower-case none, a different
// string from the None by which run_redirect_hooks recognises a cancelled status.
template <> struct OwnMembers<class_id::ImbueAttackStatus> {
    // Seven elements. Of the bools at 1, 3, 4, 5 and 6 only the one at 5 starts as true. The
    // classes built on this one, Lifesteal among them, add no members and so share these starts.
    std::tuple<void*, bool, characters::DamageInstance::StatusApplication, bool, bool, bool, bool> own_members{nullptr, false, characters::DamageInstance::StatusApplication{"none", 1, 1.0, &RukObject::shared_null}, false, false, true, false};
};
// Both positions start at (-1, -1), so a check for (0, 0) does not recognise the starting state.
// The bools stand at the two ends, positions 0 and 3.
template <> struct OwnMembers<class_id::Trample> {
    std::tuple<bool, iVec2D, iVec2D, bool> own_members{false, iVec2D{-1, -1}, iVec2D{-1, -1}, false};
};
// Nothing here keeps the target of the pointer alive; before use the code has to know that it
// still exists.
template <> struct OwnMembers<class_id::BackflipWhenTargeted> {
    std::tuple<void*> own_members{nullptr};
};
// When a further application joins an existing instance, apply_status_as changes its stacks and
// source and leaves members like this one to the class. The starting value comes back only with a
// new instance.
template <> struct OwnMembers<class_id::Blind> {
    std::tuple<bool> own_members{false};
};
template <> struct OwnMembers<class_id::Madness> {
    std::tuple<bool> own_members{false};
};
// The bool lives as long as the instance, and since Rot stays on a dead owner it can outlast the
// owner's death.
template <> struct OwnMembers<class_id::Rot> {
    std::tuple<bool> own_members{false};
};
template <> struct OwnMembers<class_id::Slow> {
    std::tuple<bool> own_members{false};
};
// A typed view of the pointer needs a cast that must match what was stored; void* lets the
// compiler check nothing.
template <> struct OwnMembers<class_id::Bound> {
    std::tuple<void*> own_members{nullptr};
};
// The base, CastAgain, has neither a specialisation nor a text row, so this pointer is the only
// member the two classes declare between them.
template <> struct OwnMembers<class_id::CastAgainWithStatus> {
    std::tuple<void*> own_members{nullptr};
};
// Starts at -1, unlike TempCharmed, Possessed and ProbeCharmed, which start at 0. Code that
// handles these classes together cannot use one number to mean unchanged.
template <> struct OwnMembers<class_id::Charmed> {
    std::tuple<int32_t> own_members{-1};
};
template <> struct OwnMembers<class_id::Zombie> {
    std::tuple<int32_t> own_members{-1};
};
// 0 is the intended start here, and the text row says so too. Bringing it into line with the -1 of
// Charmed would need both places changed.
template <> struct OwnMembers<class_id::TempCharmed> {
    std::tuple<int32_t> own_members{0};
};
template <> struct OwnMembers<class_id::Possessed> {
    std::tuple<int32_t> own_members{0};
};
template <> struct OwnMembers<class_id::ProbeCharmed> {
    std::tuple<int32_t> own_members{0};
};
// Shares the -1 start with Charmed, Zombie and SpiderInfested, though none of the four derives
// from another.
template <> struct OwnMembers<class_id::FactionDisguise> {
    std::tuple<int32_t> own_members{-1};
};
template <> struct OwnMembers<class_id::SpiderInfested> {
    std::tuple<int32_t> own_members{-1};
};
// Eight elements. The integer vector at 0 and the array of doubles at 2 are both written (0, 0) in
// the text row, but they are different types. The bools at 5 and 6 start as true and false.
template <> struct OwnMembers<class_id::Consumed> {
    std::tuple<iVec2D, int64_t, std::array<double, 2>, double, ComponentHandle, bool, bool, std::string> own_members{iVec2D{0, 0}, 0, std::array<double, 2>{0.0, 0.0}, 0.0, ComponentHandle{}, true, false, std::string{}};
};
// The handle comes last here, after the string, whereas in Consumed the string is last and the
// handle is at position 4. Indices do not carry over from one to the other.
template <> struct OwnMembers<class_id::Consuming> {
    std::tuple<void*, bool, bool, std::string, ComponentHandle> own_members{nullptr, false, false, std::string{}, ComponentHandle{}};
};
// The list holds bare 64-bit numbers and so keeps nothing alive by itself; clearing it releases
// only the numbers.
template <> struct OwnMembers<class_id::CopiedSpells> {
    std::tuple<std::vector<int64_t>> own_members{std::vector<int64_t>{}};
};
// 64 bits wide, in contrast to the 32-bit members of Charmed and its like that also start at -1.
// Copying the value into an int32 could lose its upper half.
template <> struct OwnMembers<class_id::CounterNextAttacks> {
    std::tuple<int64_t> own_members{-1};
};
template <> struct OwnMembers<class_id::TempCounterAttack> {
    std::tuple<int64_t> own_members{-1};
};
// The three CurrentWeapon statuses each have one such number. As they are separate instances, one
// of them changing its number does not update the others.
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
// Goes with the update override in the phase list: the pending class forwards to its base there
// and does not touch this flag.
template <> struct OwnMembers<class_id::DeathwormUnderground> {
    std::tuple<bool> own_members{false};
};
template <> struct OwnMembers<class_id::DecoySwapper> {
    std::tuple<void*> own_members{nullptr};
};
template <> struct OwnMembers<class_id::DiminishingHealthRegen> {
    std::tuple<bool> own_members{false};
};
// A flag beside a late_update phase, as with DiminishingHealthRegen, Wet and NextDamageCrits. None
// of the pending overrides reads it.
template <> struct OwnMembers<class_id::TempNoManaRegen> {
    std::tuple<bool> own_members{false};
};
template <> struct OwnMembers<class_id::Wet> {
    std::tuple<bool> own_members{false};
};
template <> struct OwnMembers<class_id::NextDamageCrits> {
    std::tuple<bool> own_members{false};
};
// Unlike NextDamageCrits, which has the same member, this class has no phase, so the flag cannot
// be changed from a phase override of its own.
template <> struct OwnMembers<class_id::NextTurnDoubleRangedDamage> {
    std::tuple<bool> own_members{false};
};
template <> struct OwnMembers<class_id::Disguised> {
    std::tuple<void*> own_members{nullptr};
};
// The metric is at position 1 and the pointer at 2. PetrifyCharmed has the same two types the
// other way round, so an index copied between them picks the wrong one.
template <> struct OwnMembers<class_id::DybbukPossessed> {
    std::tuple<int64_t, ai::SpeculativeAbilityMetric, void*> own_members{0, ai::SpeculativeAbilityMetric{}, nullptr};
};
// The three classes derived from FinalBossHitCountdown declare no members and are absent from
// kOwnMemberTexts; the two numbers are held here for all of them.
template <> struct OwnMembers<class_id::FinalBossHitCountdown> {
    std::tuple<int32_t, int32_t> own_members{0, 0};
};
// The two pointers, at 1 and 4, have the same type and are separated by a number that starts at 3
// and a bool that starts as true. Neither of these two is what a default-built tuple would hold.
template <> struct OwnMembers<class_id::FloatingRockTrap> {
    std::tuple<double, void*, int32_t, bool, void*> own_members{0.0, nullptr, 3, true, nullptr};
};
template <> struct OwnMembers<class_id::Freeze> {
    std::tuple<bool> own_members{false};
};
// PetrifyCharmed, derived from this class, has this bool through its base and three further
// members of its own.
template <> struct OwnMembers<class_id::Petrify> {
    std::tuple<bool> own_members{false};
};
// Lists only what is added to Petrify: a number that starts at -1, a pointer and a metric held by
// value. Phase and death flag come from the base as well.
template <> struct OwnMembers<class_id::PetrifyCharmed> {
    std::tuple<int32_t, void*, ai::SpeculativeAbilityMetric> own_members{-1, nullptr, ai::SpeculativeAbilityMetric{}};
};
// The element is a ComponentHandle and not a raw pointer like the one in Bound, so the two cannot
// be exchanged without changing the type and the text from empty to null.
template <> struct OwnMembers<class_id::Grappling> {
    std::tuple<ComponentHandle> own_members{ComponentHandle{}};
};
template <> struct OwnMembers<class_id::SleepParalysis> {
    std::tuple<ComponentHandle> own_members{ComponentHandle{}};
};
template <> struct OwnMembers<class_id::HideEquipment> {
    std::tuple<int32_t> own_members{0};
};
// The literal is copied into a std::string, so the name can be changed per instance without
// affecting others. The text row shows it in quotes, followed by -1.
template <> struct OwnMembers<class_id::Infested> {
    std::tuple<std::string, int32_t> own_members{"TinySpider", -1};
};
// Starts at (0, 0), so unlike Trample's (-1, -1) the starting state cannot be told from a stored
// zero vector.
template <> struct OwnMembers<class_id::LaunchOffScreen> {
    std::tuple<iVec2D> own_members{iVec2D{0, 0}};
};
// Begins at 1. It is the only class here whose single number starts above zero, so removing the
// braces would silently turn it into 0.
template <> struct OwnMembers<class_id::LeaveBehind> {
    std::tuple<int32_t> own_members{1};
};
// Leeches and ManaLeeches each keep one handle. The classes are unrelated in the table, so neither
// sees the other's.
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
// The numbers in this list are 32-bit, while CopiedSpells and the two TowerDefenseStatus classes
// use 64-bit ones. The two kinds of vector do not convert into each other.
template <> struct OwnMembers<class_id::Muted> {
    std::tuple<std::vector<int32_t>> own_members{std::vector<int32_t>{}};
};
// From here a run of Next classes each has a single bool that starts as false. They are written
// one by one because each is keyed by its own id; the Next classes with no member, such as
// NextSpellHealEqualToMana, are simply not specialised.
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
// Replacing the flag by a count would change the type, the initialiser and the text row, where
// false would have to become 0.
template <> struct OwnMembers<class_id::ReplaceNextBasicMove> {
    std::tuple<bool> own_members{false};
};
template <> struct OwnMembers<class_id::TempCritChanceUp> {
    std::tuple<bool> own_members{false};
};
// The base is SpellDamageUp, which has no members of its own. TempSpellDamageUp shares that base
// and does not get this flag.
template <> struct OwnMembers<class_id::OneUseSpellDamageUp> {
    std::tuple<bool> own_members{false};
};
// A list of owned strings, so its entries do not depend on the life of the texts they were copied
// from.
template <> struct OwnMembers<class_id::Scrambled> {
    std::tuple<std::vector<std::string>> own_members{std::vector<std::string>{}};
};
template <> struct OwnMembers<class_id::SkipNextTurn> {
    std::tuple<bool> own_members{false};
};
// Being a set, it answers whether a number has been met before: insert reports false the second
// time, without a separate search.
template <> struct OwnMembers<class_id::SmellBlood> {
    std::tuple<std::set<int64_t>> own_members{std::set<int64_t>{}};
};
// Each entry is three numbers in one array. emplace_back() without arguments gives 0, 0, 0,
// whereas an array declared locally without braces has no defined contents before it is filled.
template <> struct OwnMembers<class_id::SoulLink> {
    std::tuple<std::vector<std::array<int64_t, 3>>> own_members{std::vector<std::array<int64_t, 3>>{}};
};
// The handle comes first and the pointer second; TeleportBackAtTurnEnd has a vector in front of
// its pointer instead, so position 1 is the pointer in both.
template <> struct OwnMembers<class_id::SwapBackAtTurnEnd> {
    std::tuple<ComponentHandle, void*> own_members{ComponentHandle{}, nullptr};
};
// A complete CatData sits inside the tuple by value, so each instance has its own copy, and
// copying the tuple copies that too. The numbers at 1 and 2 are 64-bit, those at 5 and 6 are
// 32-bit, and all four start at 0.
template <> struct OwnMembers<class_id::T2CopyCatInternal> {
    std::tuple<cats::CatData, int64_t, int64_t, bool, std::vector<int64_t>, int32_t, int32_t> own_members{cats::CatData{}, 0, 0, false, std::vector<int64_t>{}, 0, 0};
};
// The number starts at -1 and not 0. TakeBonusTurnWithStatus has the same two members under its
// own id.
template <> struct OwnMembers<class_id::TakeBonusTurnWithAIControl> {
    std::tuple<int32_t, bool> own_members{-1, false};
};
template <> struct OwnMembers<class_id::TakeBonusTurnWithStatus> {
    std::tuple<int32_t, bool> own_members{-1, false};
};
// Position 0 is a plain address and position 1 a flag with no link between them: resetting the
// pointer does not reset the flag.
template <> struct OwnMembers<class_id::Tangled> {
    std::tuple<void*, bool> own_members{nullptr, false};
};
template <> struct OwnMembers<class_id::Webbed> {
    std::tuple<void*, bool> own_members{nullptr, false};
};
template <> struct OwnMembers<class_id::Tech> {
    std::tuple<int32_t> own_members{0};
};
// Four of the five TilesMoved classes have this number. TilesMovedToHealth has no specialisation
// and no text row, so it falls back to the empty primary.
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
// The vector is a value copied into the status, so it does not follow later changes at its source.
template <> struct OwnMembers<class_id::TeleportBackAtTurnEnd> {
    std::tuple<iVec2D, void*> own_members{iVec2D{0, 0}, nullptr};
};
// The string at 0 is followed by two int32 that both start at 0; only positions 1 and 2
// distinguish them. The handle is at 3.
template <> struct OwnMembers<class_id::Temporary> {
    std::tuple<std::string, int32_t, int32_t, ComponentHandle> own_members{std::string{}, 0, 0, ComponentHandle{}};
};
// The list holds handles, not the components. Clearing it forgets them, and anything that must be
// taken off the owner has to be dealt with before that.
template <> struct OwnMembers<class_id::TempPassiveUntilSettled> {
    std::tuple<std::vector<ComponentHandle>> own_members{std::vector<ComponentHandle>{}};
};
template <> struct OwnMembers<class_id::TempPassiveWhileHasStatus> {
    std::tuple<std::vector<ComponentHandle>> own_members{std::vector<ComponentHandle>{}};
};
// The double starts at 0.0 and says nothing about direction: whether it counts up or down is left
// to the behaviour.
template <> struct OwnMembers<class_id::TimeDelayStatusApplication> {
    std::tuple<void*, double> own_members{nullptr, 0.0};
};
// The first two members match TimeDelayStatusApplication; the int32 that follows starts at 5, so a
// default-built tuple would not do.
template <> struct OwnMembers<class_id::VisualCountDownThenApplyStatus> {
    std::tuple<void*, double, int32_t> own_members{nullptr, 0.0, 5};
};
template <> struct OwnMembers<class_id::TowerDefenseStatus> {
    std::tuple<std::vector<int64_t>> own_members{std::vector<int64_t>{}};
};
// Equal in shape to TowerDefenseStatus, from which it does not derive. Each status keeps a list of
// its own.
template <> struct OwnMembers<class_id::TowerDefenseStatus2> {
    std::tuple<std::vector<int64_t>> own_members{std::vector<int64_t>{}};
};

// One row describes a class as it ends up after inheritance, not just what its own macros add. The
// rows are therefore a second record of the macro lists above, and an edit to one has to be
// followed in the other.
struct StatusClassRow {
    std::string_view name;
    // The direct base by name. A base may come later in the table than its child:
    // BrittleAllStatsUp stands before BrittleStatusBase, and TempTrampleUntilSettled before
    // Trample. Code that follows bases must look them up in the whole table. The chain ends at
    // Status, whose base Passive has no row.
    std::string_view base;
    // Test with phase_bits & (1 << k). Known from the macros: early_update is 1 (0x0002), update 2
    // (0x0004), late_update 3 (0x0008) and unlocked_update 8 (0x0100). Inherited phases are
    // included, so 0x000c for TempTrampleUntilSettled is its own late_update plus Trample's
    // update.
    uint16_t phase_bits;  // bit k: phase list k (0 pre_update ... 14 postrender)
    // True also where the set-up is inherited: PetrifyCharmed, TempTrampleUntilSettled and the
    // DemonicGlyph_ classes have it with an empty set-up macro.
    bool stays_on_death;  // its set-up lets it stay on (and be put on) a dead owner
};
// The family of status classes, in its own order: the class, its direct base, its phase lists.
inline constexpr StatusClassRow kStatusClasses[] = {
    {"AIControlNextTurn", "Status", 0x0000, false},
    {"AddLeechesStatus", "Status", 0x0000, false},
    {"AddStartingMana", "Status", 0x0000, false},
    {"Adrenaline", "Status", 0x0008, false},
    {"AllDamageCrits", "Status", 0x0000, false},
    {"AllStatsUp", "Status", 0x0000, false},
    {"AllyInfested", "Status", 0x0000, true},
    {"AlphaCat", "Status", 0x0000, false},
    {"AlphaTurns", "Status", 0x0000, false},
    {"Ammo", "Status", 0x0000, false},
    {"ApplyStatusesNextTurnBegin", "Status", 0x0000, false},
    {"ApplyStatusesNextTurnEnd", "Status", 0x0000, false},
    {"Attraction", "Status", 0x0008, false},
    {"AutoReanimate", "Status", 0x0008, true},
    {"BackflipWhenTargeted", "Status", 0x0000, false},
    {"Bleed", "Status", 0x0000, false},
    {"BleedThorns", "Status", 0x0000, true},
    {"BlessingOfPeace", "Status", 0x0000, false},
    {"Blind", "Status", 0x0000, false},
    {"Bloodzerked", "Status", 0x0000, false},
    {"Blur", "Status", 0x0000, false},
    {"BodyGuard", "Status", 0x0000, false},
    {"BombRatTurtle", "Status", 0x0008, false},
    {"Bound", "Status", 0x0008, false},
    {"Bounty", "Status", 0x0000, false},
    {"Brace", "Status", 0x0000, false},
    {"BrittleAllStatsUp", "BrittleStatusBase", 0x0000, false},
    {"BrittleCharismaUp", "BrittleStatusBase", 0x0000, false},
    {"BrittleConstitutionUp", "BrittleStatusBase", 0x0000, false},
    {"BrittleDexterityUp", "BrittleStatusBase", 0x0000, false},
    {"BrittleIntelligenceUp", "BrittleStatusBase", 0x0000, false},
    {"BrittleLuckUp", "BrittleStatusBase", 0x0000, false},
    {"BrittleSpeedUp", "BrittleStatusBase", 0x0000, false},
    {"BrittleStatusBase", "Status", 0x0000, false},
    {"BrittleStrengthUp", "BrittleStatusBase", 0x0000, false},
    {"Bruise", "Status", 0x0000, false},
    {"Burn", "Status", 0x0000, false},
    {"CapturedFamiliarIcon", "Status", 0x0000, true},
    {"CastAgain", "Status", 0x0000, false},
    {"CastAgainWithStatus", "CastAgain", 0x0000, false},
    {"CatPartsSizeScaleStatus", "Status", 0x0000, false},
    {"ChampionUpgradeNextMinion", "Status", 0x0000, false},
    {"Charge", "Status", 0x0000, false},
    {"ChargeFists", "Status", 0x0000, false},
    {"CharismaUp", "Status", 0x0000, false},
    {"Charmed", "Status", 0x0000, false},
    {"Confusion", "Status", 0x0000, false},
    {"ConjureBonusAbility", "Status", 0x0000, false},
    {"ConjureSingleUseBonusAbility", "ConjureBonusAbility", 0x0000, false},
    {"ConstitutionUp", "Status", 0x0000, false},
    {"Consumed", "Status", 0x0008, false},
    {"Consuming", "Status", 0x0008, false},
    {"CopiedSpells", "Status", 0x0000, false},
    {"CorpseCounter", "Status", 0x0004, true},
    {"CounterNextAttacks", "Status", 0x0000, false},
    {"Counterspell", "Status", 0x0008, false},
    {"CritChanceUp", "Status", 0x0000, false},
    {"CurrentWeaponAddElectricElement", "Status", 0x0008, true},
    {"CurrentWeaponAddPoison", "Status", 0x0008, true},
    {"CurrentWeaponDamageUp", "Status", 0x0008, true},
    {"CyborgTurns", "Status", 0x0000, false},
    {"DamageUp", "Status", 0x0000, false},
    {"DashFury", "Status", 0x0000, false},
    {"DeathwormUnderground", "Status", 0x0004, false},
    {"DecoySwapper", "Status", 0x0000, false},
    {"DelayedPain", "Status", 0x0000, false},
    {"DelayedStatusApplication", "Status", 0x0000, false},
    {"DemonicGlyph", "Status", 0x0002, true},
    {"DemonicGlyph_Bite", "DemonicGlyph", 0x0002, true},
    {"DemonicGlyph_Bounce", "DemonicGlyph", 0x0002, true},
    {"DemonicGlyph_Fire", "DemonicGlyph", 0x0002, true},
    {"DemonicGlyph_Movement", "DemonicGlyph", 0x0002, true},
    {"DemonicGlyph_Summon", "DemonicGlyph", 0x0002, true},
    {"DexterityUp", "Status", 0x0000, false},
    {"DiminishingHealthRegen", "Status", 0x0008, false},
    {"DisableTrample", "Status", 0x0000, false},
    {"DisableWeapon", "Status", 0x0000, false},
    {"Disguised", "Status", 0x0008, false},
    {"Dodge", "Status", 0x0000, false},
    {"DodgeChance_Status", "Status", 0x0000, false},
    {"Doomed", "Status", 0x0000, false},
    {"DoubleCast", "Status", 0x0000, false},
    {"DoubleCastSpell", "DoubleCast", 0x0000, false},
    {"DoubleCastSpellThisTurn", "DoubleCast", 0x0000, false},
    {"DoubleCastSpellsEachTurn_Status", "Status", 0x0000, false},
    {"DoubleLoot", "Status", 0x0000, false},
    {"Drag", "Status", 0x0000, false},
    {"Drowsy", "Status", 0x0000, false},
    {"DybbukManualExitTag", "Status", 0x0000, false},
    {"DybbukPossessed", "Status", 0x0000, false},
    {"EliteUpgradeNextMinion", "Status", 0x0000, false},
    {"EmptyMind", "Status", 0x0000, false},
    {"EndTurn", "Status", 0x0000, false},
    {"Enrage", "Status", 0x0000, false},
    {"EventBounty", "Status", 0x0000, false},
    {"Exhaustion", "Status", 0x0000, true},
    {"ExistUntilIdleUpkeep", "Status", 0x0000, false},
    {"ExtraBasicAttacks_Status", "Status", 0x0000, false},
    {"ExtraBasicMoves_Status", "Status", 0x0000, false},
    {"FactionDisguise", "Status", 0x0000, false},
    {"Fear", "Status", 0x0000, false},
    {"FinalBossHitCountdown", "Status", 0x0000, false},
    {"FinalBossHitCountdownZirar", "FinalBossHitCountdown", 0x0000, false},
    {"FinalBossHitCountdownExplosive", "FinalBossHitCountdown", 0x0000, false},
    {"FinalBossHitCountdownHoly", "FinalBossHitCountdown", 0x0000, false},
    {"FireArmor", "Status", 0x0000, false},
    {"FireArmor2", "Status", 0x0000, false},
    {"FloatingRockTrap", "Status", 0x0100, false},
    {"FreeSpell", "Status", 0x0000, false},
    {"Freeze", "Status", 0x0008, true},
    {"Fury", "Status", 0x0000, false},
    {"GainDisorderFromPool_PostCast", "Status", 0x0000, false},
    {"Grappled", "Status", 0x0008, false},
    {"Grappling", "Status", 0x0008, false},
    {"HalfBasicAttackDamage", "Status", 0x0000, false},
    {"HealthRegenUp", "Status", 0x0000, false},
    {"HeavierHits", "Status", 0x0000, false},
    {"HeavyHits", "Status", 0x0000, false},
    {"Hex", "Status", 0x0000, false},
    {"HiddenDoomed", "Status", 0x0000, false},
    {"HideEquipment", "Status", 0x0000, false},
    {"IceArmor", "Status", 0x0000, false},
    {"ImbueAttackPassive", "ImbueAttackStatus", 0x0000, false},
    {"ImbueAttackStatus", "Status", 0x0000, false},
    {"ImbueBleed", "ImbueAttackStatus", 0x0000, false},
    {"ImbueKnockOutCoin", "ImbueAttackStatus", 0x0000, false},
    {"ImbueManaLeech", "ImbueAttackStatus", 0x0000, false},
    {"ImbuePoison", "ImbueAttackStatus", 0x0000, false},
    {"ImbueRandomStatDown", "ImbueAttackStatus", 0x0000, false},
    {"ImbueWeakness", "ImbueAttackStatus", 0x0000, false},
    {"Immobile", "Status", 0x0000, false},
    {"IncreaseCumulativeBlastDamage", "Status", 0x0000, false},
    {"Infested", "Status", 0x0000, true},
    {"InstantMaxHealthUp", "Status", 0x0000, false},
    {"InstantMaxManaUp", "Status", 0x0000, false},
    {"IntelligenceUp", "Status", 0x0000, false},
    {"Invulnerable", "Status", 0x0008, false},
    {"JustInCaseTrample", "Status", 0x0000, true},
    {"KillsToManaThisTurn", "Status", 0x0000, false},
    {"KillsToMeatAndHealthThisTurn", "Status", 0x0000, false},
    {"KineticSpikes", "Status", 0x0000, false},
    {"KnockbackDamageImmuneUntilSettled", "Status", 0x0008, false},
    {"LateBloomer", "DelayedStatusApplication", 0x0000, false},
    {"LateStatusApplication", "Status", 0x0008, false},
    {"LaunchOffScreen", "Status", 0x0000, false},
    {"LeaveBehind", "Status", 0x0000, false},
    {"LeaveBehindRockOnKnockback", "Status", 0x0004, true},
    {"Leeches", "Status", 0x0000, false},
    {"Lifesteal", "ImbueAttackStatus", 0x0000, false},
    {"LoseShieldNextTurn", "Status", 0x0000, false},
    {"LuckUp", "Status", 0x0000, false},
    {"Madness", "Status", 0x0000, false},
    {"MadnessChanceOnTurnBegin", "Status", 0x0000, false},
    {"MagicWeakness", "Status", 0x0000, false},
    {"ManaLeeches", "Status", 0x0000, false},
    {"Marked", "Status", 0x0000, false},
    {"MaxHPUp", "Status", 0x0000, false},
    {"MaxStartingMana", "Status", 0x0000, false},
    {"Meaty", "Status", 0x0000, true},
    {"MeleeRangeUp", "Status", 0x0000, false},
    {"MissChance", "Status", 0x0000, false},
    {"MoveQuivered", "Status", 0x0000, false},
    {"MovementUp", "Status", 0x0000, false},
    {"MutateAfterXTurns", "Status", 0x0000, false},
    {"Muted", "Status", 0x0000, false},
    {"NextAbilityHeals", "Status", 0x0000, false},
    {"NextAbilityIncreaseRange", "Status", 0x0000, false},
    {"NextActionLuckUp", "Status", 0x0000, false},
    {"NextAttackBonusRange", "Status", 0x0000, false},
    {"NextAttackSpecialCrit", "Status", 0x0000, false},
    {"NextBasicAttackCritsThisTurn", "Status", 0x0000, false},
    {"NextDamageCrits", "Status", 0x0008, false},
    {"NextDamageReduceAndHealAllies", "Status", 0x0000, false},
    {"NextDamageReduceAndPushback", "Status", 0x0000, false},
    {"NextDamageReduceThisTurn", "Status", 0x0000, false},
    {"NextMoveRangeIncrease", "Status", 0x0000, false},
    {"NextMoveTramples", "Status", 0x0000, false},
    {"NextSpellHealEqualToMana", "Status", 0x0000, false},
    {"NextTurnDoubleRangedDamage", "Status", 0x0000, false},
    {"NoHealthRegen", "Status", 0x0000, false},
    {"NoManaRegen", "Status", 0x0000, false},
    {"NoStartingMana", "Status", 0x0000, false},
    {"OldStealth", "Status", 0x0000, false},
    {"OneUseSpellDamageUp", "SpellDamageUp", 0x0000, false},
    {"Ostracized", "Status", 0x0000, false},
    {"PermanentCharm", "Status", 0x0000, true},
    {"PermanentConfusion", "Confusion", 0x0000, false},
    {"PermanentImmobile", "Status", 0x0000, false},
    {"PermanentMadness", "Status", 0x0000, true},
    {"Petrify", "Status", 0x0008, true},
    {"PetrifyCharmed", "Petrify", 0x0008, true},
    {"Poison", "Status", 0x0000, false},
    {"PoisonLace", "Status", 0x0000, false},
    {"PoisonThorns", "Status", 0x0000, true},
    {"Possessed", "Status", 0x0000, false},
    {"PreEmptiveCounterNextAttacks", "Status", 0x0000, false},
    {"ProbeCharmed", "Status", 0x0000, false},
    {"Quivered", "Status", 0x0000, false},
    {"RangeUp", "Status", 0x0000, false},
    {"Reduce", "Status", 0x0000, false},
    {"ReduceManaCost", "Status", 0x0000, false},
    {"ReduceManaCostExcludeBrainstorm", "Status", 0x0000, false},
    {"Reflect", "Status", 0x0000, false},
    {"ReplaceNextBasicMove", "Status", 0x0000, false},
    {"ReviveNextRound", "Status", 0x0000, true},
    {"Rot", "Status", 0x0000, true},
    {"SafeDoomed", "Status", 0x0000, false},
    {"Scrambled", "Status", 0x0000, false},
    {"SerratedClaws", "Status", 0x0000, false},
    {"ShootHereReceiver", "Status", 0x0000, false},
    {"ShortCircuit", "Status", 0x0008, false},
    {"SizeScale", "Status", 0x0000, true},
    {"SizeScalePercent", "Status", 0x0000, true},
    {"SkipNextTurn", "Status", 0x0000, false},
    {"Sleep", "Status", 0x0008, false},
    {"SleepParalysis", "Status", 0x0008, false},
    {"Slow", "Status", 0x0000, false},
    {"SmellBlood", "Status", 0x0000, false},
    {"SoulLink", "Status", 0x0008, false},
    {"SpeedUp", "Status", 0x0000, false},
    {"SpeedUp_WithoutInitiative", "Status", 0x0000, false},
    {"SpellDamageUp", "Status", 0x0000, false},
    {"SpellShield", "Status", 0x0000, false},
    {"SpiderInfested", "Status", 0x0000, true},
    {"StatBounty", "Status", 0x0000, false},
    {"StatusAfterXStacks", "Status", 0x0000, false},
    {"StatusAfterXTurns", "Status", 0x0000, false},
    {"StealTurn", "Status", 0x0000, false},
    {"Stealth", "Status", 0x0008, false},
    {"StealthCritChance", "Status", 0x0004, false},
    {"StealthUntilBasicAttack", "Stealth", 0x0008, false},
    {"StrengthUp", "Status", 0x0000, false},
    {"Stun", "Status", 0x0008, false},
    {"SwapBackAtTurnEnd", "Status", 0x0004, false},
    {"Switcheroo", "Status", 0x0000, false},
    {"T2CopyCatInternal", "Status", 0x0000, false},
    {"TakeBonusTurnWithAIControl", "Status", 0x0000, false},
    {"TakeBonusTurnWithStatus", "Status", 0x0000, false},
    {"Tangled", "Status", 0x0008, false},
    {"Tarred", "Status", 0x0000, false},
    {"Taunted", "Status", 0x0000, false},
    {"Taunting", "Status", 0x0000, false},
    {"TeamBonusAbility", "Status", 0x0000, false},
    {"Tech", "Status", 0x0000, false},
    {"TeleportBackAtTurnEnd", "Status", 0x0004, false},
    {"TempBackstab", "Status", 0x0000, false},
    {"TempBackstabBleed", "Status", 0x0000, false},
    {"TempBackstabPiercing", "Status", 0x0000, false},
    {"TempBackstabPoison", "Status", 0x0000, false},
    {"TempBasicAttackBonusAOE", "Status", 0x0000, false},
    {"TempBonusKnockback", "Status", 0x0000, false},
    {"TempBonusKnockbackDamage", "Status", 0x0000, false},
    {"TempCharmed", "Status", 0x0000, false},
    {"TempCounterAttack", "Status", 0x0000, false},
    {"TempCritChanceUp", "Status", 0x0000, false},
    {"TempDamageUp", "Status", 0x0000, false},
    {"TempDexterityUp", "Status", 0x0000, false},
    {"TempInitiativeChange", "Status", 0x0000, false},
    {"TempInjuryImmunity", "Status", 0x0000, true},
    {"TempLuckUp", "Status", 0x0000, false},
    {"TempMadness", "Status", 0x0000, false},
    {"TempManaCostReduction", "Status", 0x0000, false},
    {"TempMeleeRangeUp", "Status", 0x0000, false},
    {"TempMovement", "Status", 0x0000, false},
    {"TempNoManaRegen", "Status", 0x0008, false},
    {"TempPassiveUntilSettled", "Status", 0x0008, false},
    {"TempPassiveWhileHasStatus", "Status", 0x0008, false},
    {"TempPenetrate", "Status", 0x0000, false},
    {"TempPreEmptiveCounterAttack", "Status", 0x0000, false},
    {"TempRangeUp", "Status", 0x0000, false},
    {"TempSpeedUp", "Status", 0x0000, false},
    {"TempSpellDamageUp", "SpellDamageUp", 0x0000, false},
    {"TempStrengthUp", "Status", 0x0000, false},
    {"TempTrampleUntilSettled", "Trample", 0x000c, true},
    {"Temporary", "Status", 0x0000, false},
    {"Thorns", "Status", 0x0000, true},
    {"ThornsDamageImmuneUntilSettled", "Status", 0x0008, false},
    {"TileDamageImmuneUntilSettled", "Status", 0x0008, false},
    {"TilesMovedToCritChance", "Status", 0x0000, false},
    {"TilesMovedToHealth", "Status", 0x0000, false},
    {"TilesMovedToMana", "Status", 0x0000, false},
    {"TilesMovedToNeighborHeal", "Status", 0x0000, false},
    {"TilesMovedToStrength", "Status", 0x0000, false},
    {"TimeDelayStatusApplication", "Status", 0x0008, true},
    {"TowerDefenseStatus", "Status", 0x0000, false},
    {"TowerDefenseStatus2", "Status", 0x0000, false},
    {"TrailBlazer", "Status", 0x0000, false},
    {"Trample", "Status", 0x0004, true},
    {"TransformAfterXTurns", "Status", 0x0000, false},
    {"TransformBasicAttack", "Status", 0x0000, true},
    {"TransformBasicMove", "Status", 0x0000, true},
    {"TransformInXTurns", "Status", 0x0000, false},
    {"Trapper_Status", "Status", 0x0000, false},
    {"TwoThirdsBasicAttackDamage", "Status", 0x0000, false},
    {"VisualCountDownThenApplyStatus", "Status", 0x0008, true},
    {"Weakness", "Status", 0x0000, false},
    {"Webbed", "Status", 0x0008, false},
    {"Wet", "Status", 0x0008, false},
    {"Zombie", "Status", 0x0000, true},
    {"Status", "Passive", 0x0000, false},
};

// Pairs a class name with its starting values as text, so that the initialisers above can be
// compared with a second source. The views point at string literals, which live for the whole
// program.
struct OwnMemberTexts {
    std::string_view name;
    // True for the classes that also have a row in kStatusClasses, false for the other passives.
    // It decides in which family the name is to be looked up.
    bool status;
    // An empty view means no own members, as for DemonicGlyph_Bite, while a text of two quotes
    // means one member, an empty string. Otherwise the pieces match the tuple's elements: null |
    // empty | 0 stands for three. Commas inside brackets do not separate members, so {none, 1, 1,
    // null data} is a single piece.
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
    {"DoubleCastSpellPassive", false, "null | empty"},
    {"DoubleCastWeapons", false, "null | empty | 0"},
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
    {"NukeQuestFinalBossModifications", false, "false | default | default | default"},
    {"PositionalWeakPoint_Base", false, "empty | false"},
    {"PositionalWeakPoint_CriticalHits", false, "0 | 0"},
    {"PrioritizeWeakestEnemy", false, "empty | empty"},
    {"RealTimePressure", false, "5 | false | 5 | empty"},
    {"RealTimePressure_OneUnit", false, "5 | false | 5 | false"},
    {"ReceivedStatusReplacement", false, "\"\" | \"\""},
    {"StatusReplacement", false, "\"\" | \"\""},
    {"RunWhenCatsTrappedOnceEach", false, "false | false | empty | empty"},
    {"SpawnItemLinkedFamiliar", false, "0 | \"\" | false"},
    {"SplittableMove", false, "0 x 0 | 0 | 0 | 0 | false | 0 | false | false"},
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
    {"DoubleCast", true, "null | empty"},
    {"DoubleCastSpell", true, ""},
    {"DoubleCastSpellThisTurn", true, ""},
    {"ImbueAttackStatus", true, "null | false | {none, 1, 1, null data} | false | false | true | false"},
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
    {"DybbukPossessed", true, "0 | default | null"},
    {"FinalBossHitCountdown", true, "0 | 0"},
    {"FloatingRockTrap", true, "0 | null | 3 | true | null"},
    {"Freeze", true, "false"},
    {"Petrify", true, "false"},
    {"PetrifyCharmed", true, "-1 | null | default"},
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
    {"T2CopyCatInternal", true, "default | 0 | 0 | false | empty | 0 | 0"},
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

}  // namespace brennic::passives
