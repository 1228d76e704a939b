// Every hook reaches the passives it is meant for, in the order of their lists, with its
// arguments; a turn, a hit and a status application call them in their fixed order; the level's
// start, the knockback manager and a springing trap raise theirs.
#include "tests/game/rules/passives/PassiveFixture.h"

#include "engine/ComponentSystem/FixedStepper.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/abilities/JumpAttackAbility.h"
#include "game/rules/ai/Brain.h"
#include "game/rules/ai/Brains.h"
#include "game/rules/battlefield/KnockbackManager.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/battlefield/Trap.h"
#include "game/rules/abilities/ThrowAbility.h"
#include "util/memory/ComponentPool.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/passives/forms/MonkStances.h"
#include "game/rules/passives/items/Pickups.h"
#include "tests/game/rules/cats/CatTestContent.h"

#include <iostream>
#include <map>
#include <set>
#include <span>

using namespace brennic::abilities;
using namespace brennic::battlefield;
using namespace brennic::characters;
using namespace brennic::items;
using namespace brennic::passives;

namespace passive_test {
namespace {

// A's passives are made so that no one order key decides alone: priority, then class id
// (AIControlNextTurn 85 < AddLuck 159 < AddSpeed 177), then creation serial, where the later-made
// a_mid reuses the block of an earlier passive and so lies at a lower address than a_mid2.
struct HookBattle : Battle {
    AddSpeed* a_late = nullptr;
    AddLuck* a_mid2 = nullptr;
    AIControlNextTurn* a_status = nullptr;
    AddLuck* a_gone = nullptr;
    AddSpeed* a_early = nullptr;
    AddLuck* a_mid = nullptr;
    AddLuck* b_pass = nullptr;
    AddSpeed* b_aura = nullptr;
    AddLuck* global = nullptr;

    HookBattle() {
        // Earlier tests leave the pools' free lists in any order: from sorted lists the filler
        // takes the lowest free block and a_mid2 one above it.
        ComponentPool::sort_free_lists();
        AddLuck* filler = add<AddLuck>(a, "filler");
        a_late = add<AddSpeed>(a, "a_late", 5);
        a_mid2 = add<AddLuck>(a, "a_mid2", 0);
        a_status = add<AIControlNextTurn>(a, "a_status", 0, 2);
        a_status->removed_on_death = false;
        a_gone = add<AddLuck>(a, "a_gone", 0);
        a_gone->Remove();
        a_early = add<AddSpeed>(a, "a_early", -1);
        scene->destroy_component(filler, true);
        scene->cleanup();
        ComponentPool::sort_free_lists();
        a_mid = add<AddLuck>(a, "a_mid", 0);
        b_pass = add<AddLuck>(b, "b_pass");
        b_aura = add<AddSpeed>(b, "b_aura");
        b_aura->SetAuraRange(1, false);
        global = add<AddLuck>(nullptr, "g");
        global->RegisterGlobal();
        take();
    }
};

const std::vector<std::string> kOwnerA = {"a_early", "a_status", "a_mid2", "a_mid", "a_late"};
const std::vector<std::string> kOwnerB = {"b_pass", "b_aura"};
// B's aura covers A's cell; the fight-wide passive reaches everyone. B's own aura does not reach
// B (it does not affect its owner).
const std::vector<std::string> kAurasA = {"g", "b_aura"};
const std::vector<std::string> kAurasB = {"g"};

enum class Audience { OwnerA, AurasReachingA, EveryCharacter };

struct HookCase {
    const char* hook;
    Audience audience;
    void (*call)(Passive*);
    // What each passive of the audience writes, in order (a base behaviour may call a second hook).
    const char* records[2];
};

// The things the cases' calls pass: the test sets them, and the calls reach them without
// captures, so that the table is constant data of plain functions rather than a vector of
// std::function built at run time (which cost more to compile than all the hooks' recorders).
struct HookCaseWorld {
    static inline Character* a = nullptr;
    static inline Character* b = nullptr;
    static inline Ability* bolt = nullptr;
    static inline DamageInstance* hit_at = nullptr;
    static inline DamageReport* report_at = nullptr;

    static std::span<const HookCase> cases();
};

std::span<const HookCase> HookCaseWorld::cases() {
    static std::string text;
    static std::string text2;
    static int number;
    static bool flag;
    static TurnAction action;
    static std::vector<std::string> spells;
    static Vec3D where;
    static double height = 1.5;
    static FamiliarRecord familiar;
    static KillerList killers;
    // Records whose classes other subsystems define: the hooks only pass them on.
    alignas(64) static unsigned char opaque[256];
    static auto* const no_record = reinterpret_cast<CharacterRecord*>(opaque);
    static auto* const no_parts = reinterpret_cast<CatPartsRecord*>(opaque);
    static auto* const no_item = reinterpret_cast<Equipment*>(opaque);
    static auto* const no_knockback = reinterpret_cast<KnockbackRecord*>(opaque);
    text = "Fire";
    text2 = "Slash";
    number = 4;
    flag = true;
    using A = Audience;
    static const HookCase table[] = {
        {"get_icon_info", A::OwnerA, [](Passive* p) { p->get_icon_info(); }, {"get_icon_info()"}},
        {"get_aura_icon_info", A::AurasReachingA, [](Passive* p) { p->get_aura_icon_info(a); }, {"get_aura_icon_info(A)"}},
        {"OnInit", A::OwnerA, [](Passive* p) { p->OnInit(); }, {"OnInit()"}},
        {"OnTurnBegin", A::OwnerA, [](Passive* p) { p->OnTurnBegin(); }, {"OnTurnBegin()"}},
        {"OnTurnEnd", A::OwnerA, [](Passive* p) { p->OnTurnEnd(); }, {"OnTurnEnd()"}},
        {"OnTurnBeginQueued", A::OwnerA, [](Passive* p) { p->OnTurnBeginQueued(); }, {"OnTurnBeginQueued()"}},
        {"OnTurnEndQueued", A::OwnerA, [](Passive* p) { p->OnTurnEndQueued(); }, {"OnTurnEndQueued()"}},
        {"OnRoundBegin", A::EveryCharacter, [](Passive* p) { p->OnRoundBegin(); }, {"OnRoundBegin()"}},
        {"OnRoundEnd", A::OwnerA, [](Passive* p) { p->OnRoundEnd(); }, {"OnRoundEnd()"}},
        {"OnRoundUpkeepOffGrid", A::OwnerA, [](Passive* p) { p->OnRoundUpkeepOffGrid(); }, {"OnRoundUpkeepOffGrid()"}},
        {"OnRoundEndQueued", A::OwnerA, [](Passive* p) { p->OnRoundEndQueued(); }, {"OnRoundEndQueued()"}},
        {"OnEndMove", A::OwnerA, [](Passive* p) { p->OnEndMove(); }, {"OnEndMove()"}},
        {"OnMove", A::OwnerA, [](Passive* p) { p->OnMove(); }, {"OnMove()"}},
        {"OnApplied", A::OwnerA, [](Passive* p) { p->OnApplied(); }, {"OnApplied()"}},
        {"OnRemove", A::OwnerA, [](Passive* p) { p->OnRemove(); }, {"OnRemove()"}},
        {"OnBattleEnd", A::OwnerA, [](Passive* p) { p->OnBattleEnd(); }, {"OnBattleEnd()"}},
        {"OnPreBattleStart", A::EveryCharacter, [](Passive* p) { p->OnPreBattleStart(); }, {"OnPreBattleStart()"}},
        {"OnBattleStart", A::EveryCharacter, [](Passive* p) { p->OnBattleStart(); }, {"OnBattleStart()"}},
        {"OnSpawnIn", A::OwnerA, [](Passive* p) { p->OnSpawnIn(); }, {"OnSpawnIn()"}},
        {"OnAbilityCastpoint", A::OwnerA, [](Passive* p) { p->OnAbilityCastpoint(bolt); }, {"OnAbilityCastpoint(Bolt)"}},
        {"OnAttackTrigger", A::OwnerA, [](Passive* p) { p->OnAttackTrigger(bolt); }, {"OnAttackTrigger(Bolt)"}},
        {"OnAnyCharacterMakesDecision", A::EveryCharacter, [](Passive* p) { p->OnAnyCharacterMakesDecision(a, action); }, {"OnAnyCharacterMakesDecision(A,kind0)"}},
        {"OnAnyCharacterBeginTurn", A::EveryCharacter, [](Passive* p) { p->OnAnyCharacterBeginTurn(a); }, {"OnAnyCharacterBeginTurn(A)"}},
        {"OnAnyCharacterEndTurn", A::EveryCharacter, [](Passive* p) { p->OnAnyCharacterEndTurn(a); }, {"OnAnyCharacterEndTurn(A)"}},
        {"OnCharacterTransforms", A::OwnerA, [](Passive* p) { p->OnCharacterTransforms(a, b); }, {"OnCharacterTransforms(A,B)"}},
        {"OnCastAbility", A::OwnerA, [](Passive* p) { p->OnCastAbility(bolt); }, {"OnCastAbility(Bolt)"}},
        {"OnAbilityComplete", A::OwnerA, [](Passive* p) { p->OnAbilityComplete(bolt, 1); }, {"OnAbilityComplete(Bolt,1)"}},
        {"OnConstructDamage", A::OwnerA, [](Passive* p) { p->OnConstructDamage(*hit_at); }, {"OnConstructDamage(dmg5)"}},
        {"OnAppliedStatuses", A::OwnerA, [](Passive* p) { p->OnAppliedStatuses(*hit_at); }, {"OnAppliedStatuses(dmg5)"}},
        {"OnWillDieFromDamage", A::OwnerA, [](Passive* p) { p->OnWillDieFromDamage(*hit_at); }, {"OnWillDieFromDamage(dmg5)"}},
        {"OnDealtDamageReport", A::OwnerA, [](Passive* p) { p->OnDealtDamageReport(b, *report_at); }, {"OnDealtDamageReport(B,report3)"}},
        {"OnReceivedDamageReport", A::OwnerA, [](Passive* p) { p->OnReceivedDamageReport(*report_at); }, {"OnReceivedDamageReport(report3)"}},
        {"OnDodgedDamage", A::OwnerA, [](Passive* p) { p->OnDodgedDamage(*hit_at); }, {"OnDodgedDamage(dmg5)"}},
        {"OnBlockedDamage", A::OwnerA, [](Passive* p) { p->OnBlockedDamage(*hit_at); }, {"OnBlockedDamage(dmg5)"}},
        {"OnDeathTransform", A::OwnerA, [](Passive* p) { p->OnDeathTransform(); }, {"OnDeathTransform()"}},
        {"OnKnockbackUpdate", A::OwnerA, [](Passive* p) { p->OnKnockbackUpdate(); }, {"OnKnockbackUpdate()"}},
        {"OnKnockbackEnd", A::OwnerA, [](Passive* p) { p->OnKnockbackEnd(*no_knockback); }, {"OnKnockbackEnd(knockback)"}},
        {"OnKnockedBack", A::OwnerA, [](Passive* p) { p->OnKnockedBack(*hit_at); }, {"OnKnockedBack(dmg5)"}},
        {"OnKnockedBackOther", A::OwnerA, [](Passive* p) { p->OnKnockedBackOther(*hit_at, b); }, {"OnKnockedBackOther(dmg5,B)"}},
        {"OnFallAsleep", A::OwnerA, [](Passive* p) { p->OnFallAsleep(); }, {"OnFallAsleep()"}},
        {"OnObjectReceiveDamage", A::OwnerA, [](Passive* p) { p->OnObjectReceiveDamage(*hit_at, true, flag); }, {"OnObjectReceiveDamage(dmg5,1,1)"}},
        {"OnElementInfluence", A::OwnerA, [](Passive* p) { ElementList e; e.words[0] = 12; p->OnElementInfluence(e); }, {"OnElementInfluence(12)"}},
        {"get_elements", A::OwnerA, [](Passive* p) { p->get_elements(); }, {"get_elements()"}},
        {"ModifyBaseStats", A::OwnerA, [](Passive* p) { p->ModifyBaseStats(); }, {"ModifyBaseStats()"}},
        {"ModifyDerivedStats", A::OwnerA, [](Passive* p) { p->ModifyDerivedStats(); }, {"ModifyDerivedStats()"}},
        {"OverrideBasicAbilities", A::OwnerA, [](Passive* p) { p->OverrideBasicAbilities(text, text2); }, {"OverrideBasicAbilities(Fire,Slash)"}},
        {"OverrideBonusAbility", A::OwnerA, [](Passive* p) { p->OverrideBonusAbility(text); }, {"OverrideBonusAbility(Fire)"}},
        {"OverrideSpells", A::OwnerA, [](Passive* p) { p->OverrideSpells(spells); }, {"OverrideSpells(list0)"}},
        {"ModifyAbilityBaseStats", A::OwnerA, [](Passive* p) { p->ModifyAbilityBaseStats(bolt); }, {"ModifyAbilityBaseStats(Bolt)"}},
        {"ModifyAbilityDerivedStats", A::OwnerA, [](Passive* p) { p->ModifyAbilityDerivedStats(bolt); }, {"ModifyAbilityDerivedStats(Bolt)"}},
        {"OnRefreshAbility", A::OwnerA, [](Passive* p) { p->OnRefreshAbility(bolt); }, {"OnRefreshAbility(Bolt)"}},
        {"OnPreIdleUpkeep", A::EveryCharacter, [](Passive* p) { p->OnPreIdleUpkeep(); }, {"OnPreIdleUpkeep()"}},
        {"OnIdleUpkeep", A::OwnerA, [](Passive* p) { p->OnIdleUpkeep(); }, {"OnIdleUpkeep()"}},
        {"SelfTauntPriority", A::OwnerA, [](Passive* p) { EXPECT_EQ(p->SelfTauntPriority(b), 0); }, {"SelfTauntPriority(B)"}},
        {"TauntPriority", A::OwnerA, [](Passive* p) { EXPECT_EQ(p->TauntPriority(b), 0); }, {"TauntPriority(B)"}},
        {"OnDeath", A::OwnerA, [](Passive* p) { p->OnDeath(b, &killers); }, {"OnDeath(B,ptr)"}},
        {"OnDeathRattle", A::OwnerA, [](Passive* p) { p->OnDeathRattle(b, nullptr); }, {"OnDeathRattle(B,null)"}},
        {"OnOwnCorpsePop", A::OwnerA, [](Passive* p) { p->OnOwnCorpsePop(); }, {"OnOwnCorpsePop()"}},
        {"OnRunAway", A::OwnerA, [](Passive* p) { p->OnRunAway(); }, {"OnRunAway()"}},
        {"OnVictory", A::OwnerA, [](Passive* p) { p->OnVictory(); }, {"OnVictory()"}},
        {"OnCaptured", A::OwnerA, [](Passive* p) { p->OnCaptured(familiar); }, {"OnCaptured(familiar)"}},
        {"OnFamiliarRecordUpdate", A::OwnerA, [](Passive* p) { p->OnFamiliarRecordUpdate(familiar); }, {"OnFamiliarRecordUpdate(familiar)"}},
        {"OnCorpseHit", A::OwnerA, [](Passive* p) { p->OnCorpseHit(); }, {"OnCorpseHit()"}},
        {"OnKill", A::OwnerA, [](Passive* p) { p->OnKill(b); }, {"OnKill(B)"}},
        {"OnKillAny", A::OwnerA, [](Passive* p) { p->OnKillAny(b); }, {"OnKillAny(B)"}},
        {"OnCharacterDies", A::EveryCharacter, [](Passive* p) { p->OnCharacterDies(b, a, nullptr); }, {"OnCharacterDies(B,A,null)"}},
        {"CanCollectPickup", A::OwnerA, [](Passive* p) { p->CanCollectPickup(nullptr, flag); }, {"CanCollectPickup(null,1)"}},
        {"OnCollectPickup", A::OwnerA, [](Passive* p) { p->OnCollectPickup(b, true); }, {"OnCollectPickup(B,1)"}},
        {"OnCollectPickupData", A::OwnerA, [](Passive* p) { p->OnCollectPickupData(b); }, {"OnCollectPickupData(B)"}},
        {"OnCorpsePop", A::OwnerA, [](Passive* p) { p->OnCorpsePop(b); }, {"OnCorpsePop(B)"}},
        {"OnPreSpawnCharacter", A::OwnerA, [](Passive* p) { p->OnPreSpawnCharacter(text); }, {"OnPreSpawnCharacter(Fire)"}},
        {"OnSpawnCharacter", A::OwnerA, [](Passive* p) { p->OnSpawnCharacter(b, bolt); }, {"OnSpawnCharacter(B,Bolt)"}},
        {"OnOwnerDeath", A::OwnerA, [](Passive* p) { p->OnOwnerDeath(); }, {"OnOwnerDeath()"}},
        {"OnTurnEndReset", A::OwnerA, [](Passive* p) { p->OnTurnEndReset(); }, {"OnTurnEndReset()"}},
        {"OnTurnBeginReset", A::OwnerA, [](Passive* p) { p->OnTurnBeginReset(); }, {"OnTurnBeginReset()"}},
        // The base asks the owner-level hook for the passive's own owner.
        {"OnRequestAction", A::OwnerA, [](Passive* p) { EXPECT_EQ(p->OnRequestAction().kind(), TurnActionKind::None); }, {"OnRequestAction()", "OnCharacterRequestAction(A)"}},
        {"OnCharacterRequestAction", A::OwnerA, [](Passive* p) { p->OnCharacterRequestAction(a); }, {"OnCharacterRequestAction(A)"}},
        {"OnRiderRequestAction", A::OwnerA, [](Passive* p) { p->OnRiderRequestAction(b); }, {"OnRiderRequestAction(B)", "OnCharacterRequestAction(B)"}},
        {"OnGetChoice", A::OwnerA, [](Passive* p) { p->OnGetChoice(action); }, {"OnGetChoice(kind0)"}},
        {"OnGainCoins", A::OwnerA, [](Passive* p) { p->OnGainCoins(3); }, {"OnGainCoins(3)"}},
        {"OnGainShield", A::OwnerA, [](Passive* p) { p->OnGainShield(number); }, {"OnGainShield(4)"}},
        {"OnGainDivineShield", A::OwnerA, [](Passive* p) { p->OnGainDivineShield(number); }, {"OnGainDivineShield(4)"}},
        {"OnGainMana", A::OwnerA, [](Passive* p) { p->OnGainMana(number); }, {"OnGainMana(4)"}},
        {"OnLoseShield", A::OwnerA, [](Passive* p) { p->OnLoseShield(2); }, {"OnLoseShield(2)"}},
        {"OnLoseDivineShield", A::OwnerA, [](Passive* p) { p->OnLoseDivineShield(1); }, {"OnLoseDivineShield(1)"}},
        {"OnSpendTech", A::OwnerA, [](Passive* p) { p->OnSpendTech(nullptr, number); }, {"OnSpendTech(null,4)"}},
        {"ModifyCraftPool", A::OwnerA, [](Passive* p) { p->ModifyCraftPool(text); }, {"ModifyCraftPool(Fire)"}},
        {"ModifyCraftedItem", A::OwnerA, [](Passive* p) { p->ModifyCraftedItem(*no_item); }, {"ModifyCraftedItem(item)"}},
        {"OnSpendMana", A::OwnerA, [](Passive* p) { p->OnSpendMana(bolt, number); }, {"OnSpendMana(Bolt,4)"}},
        {"OnSpendActionPoint", A::OwnerA, [](Passive* p) { p->OnSpendActionPoint(bolt, number); }, {"OnSpendActionPoint(Bolt,4)"}},
        {"OnSpendMovePoint", A::OwnerA, [](Passive* p) { p->OnSpendMovePoint(bolt, number); }, {"OnSpendMovePoint(Bolt,4)"}},
        {"OnStanceSwitch", A::OwnerA, [](Passive* p) { p->OnStanceSwitch(nullptr); }, {"OnStanceSwitch(null)"}},
        {"OnTriggerTrap", A::OwnerA, [](Passive* p) { p->OnTriggerTrap(nullptr, b, *hit_at); }, {"OnTriggerTrap(null,B,dmg5)"}},
        {"OnJumpAttack", A::OwnerA, [](Passive* p) { p->OnJumpAttack(); }, {"OnJumpAttack()"}},
        {"OnHitByProjectile", A::OwnerA, [](Passive* p) { p->OnHitByProjectile(nullptr); }, {"OnHitByProjectile(null)"}},
        {"OnHitOtherWithProjectile", A::OwnerA, [](Passive* p) { p->OnHitOtherWithProjectile(b, nullptr); }, {"OnHitOtherWithProjectile(B,null)"}},
        {"OnBreakEquipment", A::OwnerA, [](Passive* p) { p->OnBreakEquipment(nullptr); }, {"OnBreakEquipment(null)"}},
        {"OnTransformEquipment", A::OwnerA, [](Passive* p) { p->OnTransformEquipment(int64_t{9}, int64_t{-1}); }, {"OnTransformEquipment(9,-1)"}},
        {"OnWeaponTransferred", A::OwnerA, [](Passive* p) { p->OnWeaponTransferred(b, nullptr, int64_t{21}); }, {"OnWeaponTransferred(B,null,21)"}},
        {"OnTinkererExplosion", A::OwnerA, [](Passive* p) { p->OnTinkererExplosion(*hit_at, bolt, text, number); }, {"OnTinkererExplosion(dmg5,Bolt,Fire,4)"}},
        {"ModifyFloaterPosition", A::OwnerA, [](Passive* p) { p->ModifyFloaterPosition(where, height); }, {"ModifyFloaterPosition(pos,1.5)"}},
        {"ModifyThrowTarget", A::OwnerA, [](Passive* p) { p->ModifyThrowTarget(bolt, b, number); }, {"ModifyThrowTarget(Bolt,B,4)"}},
        {"OnEnemyConfused", A::OwnerA, [](Passive* p) { p->OnEnemyConfused(b); }, {"OnEnemyConfused(B)"}},
        {"ApplyCatParts", A::OwnerA, [](Passive* p) { p->ApplyCatParts(*no_parts); }, {"ApplyCatParts(parts)"}},
        {"OnStoreCharacterRecord", A::OwnerA, [](Passive* p) { p->OnStoreCharacterRecord(*no_record); }, {"OnStoreCharacterRecord(record)"}},
        {"OnUpdateCharacterRecord", A::OwnerA, [](Passive* p) { p->OnUpdateCharacterRecord(*no_record); }, {"OnUpdateCharacterRecord(record)"}},
        {"get_aura_tiles", A::OwnerA, [](Passive* p) { p->get_aura_tiles({2, 2}); }, {"get_aura_tiles((2,2))"}},
        {"CharacterInAuraConstructDamage", A::AurasReachingA, [](Passive* p) { p->CharacterInAuraConstructDamage(a, *hit_at); }, {"CharacterInAuraConstructDamage(A,dmg5)"}},
        {"CharacterInAuraBeginTurn", A::AurasReachingA, [](Passive* p) { p->CharacterInAuraBeginTurn(a); }, {"CharacterInAuraBeginTurn(A)"}},
        {"CharacterInAuraEndTurn", A::AurasReachingA, [](Passive* p) { p->CharacterInAuraEndTurn(a); }, {"CharacterInAuraEndTurn(A)"}},
        {"CharacterInAuraBeginTurnQueued", A::AurasReachingA, [](Passive* p) { p->CharacterInAuraBeginTurnQueued(a); }, {"CharacterInAuraBeginTurnQueued(A)"}},
        {"CharacterInAuraEndTurnQueued", A::AurasReachingA, [](Passive* p) { p->CharacterInAuraEndTurnQueued(a); }, {"CharacterInAuraEndTurnQueued(A)"}},
        {"CharacterInAuraEndMove", A::AurasReachingA, [](Passive* p) { p->CharacterInAuraEndMove(a); }, {"CharacterInAuraEndMove(A)"}},
        {"CharacterInAuraMove", A::AurasReachingA, [](Passive* p) { p->CharacterInAuraMove(a); }, {"CharacterInAuraMove(A)"}},
        {"CharacterInAuraModifyBaseStats", A::AurasReachingA, [](Passive* p) { p->CharacterInAuraModifyBaseStats(a); }, {"CharacterInAuraModifyBaseStats(A)"}},
        {"CharacterInAuraModifyDerivedStats", A::AurasReachingA, [](Passive* p) { p->CharacterInAuraModifyDerivedStats(a); }, {"CharacterInAuraModifyDerivedStats(A)"}},
        {"CharacterInAuraOnCastAbility", A::AurasReachingA, [](Passive* p) { p->CharacterInAuraOnCastAbility(a, bolt); }, {"CharacterInAuraOnCastAbility(A,Bolt)"}},
        {"CharacterInAuraAbilityComplete", A::AurasReachingA, [](Passive* p) { p->CharacterInAuraAbilityComplete(a, bolt, 0); }, {"CharacterInAuraAbilityComplete(A,Bolt,0)"}},
        {"CharacterInAuraSpendMana", A::AurasReachingA, [](Passive* p) { p->CharacterInAuraSpendMana(a, bolt, number); }, {"CharacterInAuraSpendMana(A,Bolt,4)"}},
        {"CharacterInAuraOverrideBasicAbilities", A::AurasReachingA, [](Passive* p) { p->CharacterInAuraOverrideBasicAbilities(a, text, text2); }, {"CharacterInAuraOverrideBasicAbilities(A,Fire,Slash)"}},
        {"CharacterInAuraOverrideBonusAbility", A::AurasReachingA, [](Passive* p) { p->CharacterInAuraOverrideBonusAbility(a, text); }, {"CharacterInAuraOverrideBonusAbility(A,Fire)"}},
        {"CharacterInAuraOverrideSpells", A::AurasReachingA, [](Passive* p) { p->CharacterInAuraOverrideSpells(a, spells); }, {"CharacterInAuraOverrideSpells(A,list0)"}},
        {"CharacterInAuraOnRefreshAbility", A::AurasReachingA, [](Passive* p) { p->CharacterInAuraOnRefreshAbility(a, bolt); }, {"CharacterInAuraOnRefreshAbility(A,Bolt)"}},
        {"CharacterInAuraSpawnIn", A::AurasReachingA, [](Passive* p) { p->CharacterInAuraSpawnIn(a); }, {"CharacterInAuraSpawnIn(A)"}},
        {"CharacterInAuraStart", A::AurasReachingA, [](Passive* p) { p->CharacterInAuraStart(a); }, {"CharacterInAuraStart(A)"}},
        {"CharacterInAuraRequestAction", A::AurasReachingA, [](Passive* p) { EXPECT_EQ(p->CharacterInAuraRequestAction(a).kind(), TurnActionKind::None); }, {"CharacterInAuraRequestAction(A)"}},
        {"CharacterInAuraReceivedDamageReport", A::AurasReachingA, [](Passive* p) { p->CharacterInAuraReceivedDamageReport(a, *report_at); }, {"CharacterInAuraReceivedDamageReport(A,report3)"}},
        {"IsActive", A::OwnerA, [](Passive* p) { EXPECT_TRUE(p->IsActive()); }, {"IsActive()"}},
        {"MakeDamageInstance", A::OwnerA, [](Passive* p) { EXPECT_EQ(p->MakeDamageInstance(3, nullptr, true).amount, 3); }, {"MakeDamageInstance(3,null,1)"}},
        {"OnAbilityHit", A::OwnerA, [](Passive* p) { p->OnAbilityHit(bolt); }, {"OnAbilityHit(Bolt)"}},
    };
    return table;
}

TEST(PassiveHooks, EveryHookReachesItsAudienceInListOrderWithItsArguments) {
    HookBattle t;
    // The later-made passive of the tied pair lies lower in memory: address order would put it
    // first, so the list below can only come out of the order keys.
    ASSERT_LT(static_cast<void*>(t.a_mid), static_cast<void*>(t.a_mid2));
    Ability bolt(t.a, "Bolt");
    DamageInstance hit;
    hit.amount = 5;
    DamageReport report;
    report.health_damage = 3;
    HookCaseWorld::a = t.a;
    HookCaseWorld::b = t.b;
    HookCaseWorld::bolt = &bolt;
    HookCaseWorld::hit_at = &hit;
    HookCaseWorld::report_at = &report;
    for (const HookCase& c : HookCaseWorld::cases()) {
        std::vector<std::string> expected;
        auto expect_from = [&](const std::vector<std::string>& labels) {
            for (const std::string& label : labels)
                for (const char* r : c.records)
                    if (r) expected.push_back(label + ":" + r);
        };
        // get_elements and OnElementInfluence are left out of the log elsewhere; here they are
        // the hooks under test.
        t.log.ignored.clear();
        switch (c.audience) {
            case Audience::OwnerA:
                t.a->for_each_passive(c.call);
                expect_from(kOwnerA);
                break;
            case Audience::AurasReachingA:
                t.a->for_each_affecting_aura(c.call);
                expect_from(kAurasA);
                break;
            case Audience::EveryCharacter:
                for_every_character_passive(t.scene, c.call);
                expect_from(kOwnerA);
                expect_from(kOwnerB);
                expect_from({"g"});
                break;
        }
        EXPECT_EQ(t.take(), expected) << c.hook;
        t.log.ignored = {"get_elements", "OnElementInfluence"};
    }
    HookCaseWorld::a = HookCaseWorld::b = nullptr;
    HookCaseWorld::bolt = nullptr;
    HookCaseWorld::hit_at = nullptr;
    HookCaseWorld::report_at = nullptr;
}

// The lines of the log for the named hooks, in the order they were heard.
std::vector<std::string> heard(const std::vector<std::string>& lines, std::initializer_list<std::string_view> hooks) {
    std::vector<std::string> out;
    for (const std::string& line : lines)
        for (std::string_view hook : hooks)
            if (line.find(":" + std::string(hook) + "(") != std::string::npos) out.push_back(line);
    return out;
}

std::vector<std::string> each_heard(std::initializer_list<const std::vector<std::string>*> audiences, const std::string& note) {
    std::vector<std::string> out;
    for (const auto* labels : audiences)
        for (const std::string& label : *labels) out.push_back(label + ":" + note);
    return out;
}

// The battle's own routines raise their hooks: the table above proves who hears a hook once it
// is called, these prove that something calls it. The level's start gives every character's
// passives the preparation hook, then the start hook.
TEST(PassiveHooks, TheLevelsStartRaisesThePreparationHookThenTheStartHook) {
    HookBattle t;
    auto streams = t.director->use_streams();
    auto* level = t.scene->AddComponent<Level>(t.field);
    level->start();
    std::vector<std::string> expected = each_heard({&kOwnerA, &kOwnerB}, "OnPreBattleStart()");
    for (const std::string& line : each_heard({&kOwnerA, &kOwnerB}, "OnBattleStart()")) expected.push_back(line);
    EXPECT_EQ(heard(t.take(), {"OnPreBattleStart", "OnBattleStart"}), expected);
}

// The knockback manager's update tells a pushed character's passives about every update of its
// push, and then that it ended.
TEST(PassiveHooks, EveryUpdateOfAPushIsHeardThenItsEnd) {
    HookBattle t;
    auto streams = t.director->use_streams();
    auto* manager = t.scene->AddComponent<KnockbackManager>(t.field);
    t.grid->init();
    for (Character* c : {t.a, t.b}) {
        c->grid_object->character = c;
        const iVec2D cell = c->grid_object->cell;
        c->grid_object->cell = kNoCell;
        c->grid_object->Move(cell, true, true);
    }
    t.a->grid_object->knockback = {0, 1};
    ASSERT_TRUE(manager->QueueKnockback(t.a->grid_object));
    int updates = 0;
    for (; updates < 100 && manager->IsKnockedBack(t.a->grid_object, false); ++updates) manager->late_update();
    ASSERT_GT(updates, 1);
    EXPECT_EQ(t.a->grid_object->cell, (iVec2D{1, 2}));
    std::vector<std::string> expected;
    for (int i = 0; i < updates; ++i)
        for (const std::string& line : each_heard({&kOwnerA}, "OnKnockbackUpdate()")) expected.push_back(line);
    for (const std::string& line : each_heard({&kOwnerA}, "OnKnockbackEnd(knockback)")) expected.push_back(line);
    for (const std::string& line : each_heard({&kOwnerA}, "OnKnockbackEndLate(knockback)")) expected.push_back(line);
    EXPECT_EQ(heard(t.take(), {"OnKnockbackUpdate", "OnKnockbackEnd", "OnKnockbackEndLate"}), expected)
        << "the push ends within its last update, after that update was heard, in two phases";
}

// A trap springing under A tells the passives of the character that laid it (B), with the trap's
// own hit, before the hit lands.
TEST(PassiveHooks, ATrapsOwnerHearsItSpringWithItsHit) {
    HookBattle t;
    auto streams = t.director->use_streams();
    t.grid->init();
    t.a->grid_object->character = t.a;
    t.a->grid_object->cell = kNoCell;
    t.a->grid_object->Move({1, 1}, true, true);
    auto* trap = static_cast<Trap*>(SpawnTileOrTrap("DamageTrap", t.scene, {1, 1}));
    ASSERT_NE(trap, nullptr);
    trap->start();
    trap->owner = PooledHandle<Character>(t.b);
    trap->damage.amount = 3;
    t.a->health = t.a->max_health = 10;
    int health_when_heard = -1;
    t.b_pass->on_hook = [&](const std::string& hook) {
        if (hook == "OnTriggerTrap") health_when_heard = t.a->health;
    };
    trap->CharacterOnTileEndMove(t.a);
    EXPECT_TRUE(trap->fired);
    EXPECT_EQ(heard(t.take(), {"OnTriggerTrap"}), each_heard({&kOwnerB}, "OnTriggerTrap(ptr,A,dmg3)"));
    EXPECT_EQ(health_when_heard, 10) << "heard before the hit lands";
    EXPECT_EQ(t.a->health, 7);
}

// The turn controller, idle, gives every character's passives the idle hook; starting the first
// round it gives them the new round's hook once its order is built, then them and the battle-wide
// passives the round hook.
TEST(PassiveHooks, TheTurnControllerRaisesTheIdleAndRoundHooks) {
    HookBattle t;
    t.control->start_delay = -1.0;
    FixedStepper(*t.director).step(30);
    const std::vector<std::string> lines = t.take();
    std::vector<std::string> idle = heard(lines, {"OnPreIdleUpkeep"});
    std::vector<std::string> round = heard(lines, {"OnRoundBegin"});
    const std::vector<std::string> each_idle = each_heard({&kOwnerA, &kOwnerB}, "OnPreIdleUpkeep()");
    ASSERT_GE(idle.size(), each_idle.size());
    idle.resize(each_idle.size());
    EXPECT_EQ(idle, each_idle);
    const std::vector<std::string> g = {"g"};
    const std::vector<std::string> each_round = each_heard({&kOwnerA, &kOwnerB, &g}, "OnRoundBegin()");
    ASSERT_GE(round.size(), each_round.size());
    round.resize(each_round.size());
    EXPECT_EQ(round, each_round);
    std::vector<std::string> order = heard(lines, {"OnNewRound", "OnRoundBegin"});
    std::vector<std::string> expected = each_heard({&kOwnerA, &kOwnerB}, "OnNewRound()");
    for (const std::string& line : each_round) expected.push_back(line);
    ASSERT_GE(order.size(), expected.size());
    order.resize(expected.size());
    EXPECT_EQ(order, expected) << "the new round is heard once its order is built, before the round begins";
}

// A hook together with the game routine that must raise it: the routine runs on a fresh battle,
// and the first passive of the character it names must hear the hook. The table holds the hooks
// whose routines are plain calls; those that need a turn, a push, a trap or the level's start
// are driven by the tests above and below, a hit on a corpse by the corpse tests of CharacterDeath.
struct DrivenHook {
    const char* hook;
    // Who must hear it: "a_early" (A's first passive) or "b_pass" (B's).
    const char* listener;
    void (*drive)(HookBattle& t);
};

// Puts the character on the grid so that the routines that move or look at cells find it.
void stand(HookBattle&, Character* c) {
    c->grid_object->character = c;
    const iVec2D cell = c->grid_object->cell;
    c->grid_object->cell = kNoCell;
    c->grid_object->Move(cell, true, true);
}

// A pays for a cast at B and casts it.
void a_casts_at_b(HookBattle& t) {
    static const RukObject poke = RukObject::load_from_text("cost { mana 1 act_points 1 move_points 1 } target { max_range 2 }");
    t.grid->init();
    stand(t, t.a);
    stand(t, t.b);
    t.a->mana = t.a->max_mana = 3;
    t.a->act_points = t.a->move_points = 2;
    t.a->abilities.push_back(std::make_unique<Ability>(t.a, poke, nullptr));
    t.a->DoAction(TurnAction::use_ability(t.a->abilities.back().get(), t.b->position(), {1, 0}, t.a));
}

// A swipes at B next to it; the swipe completes once its steps have played.
void a_swipes_b(HookBattle& t) {
    static const RukObject swipe = RukObject::load_from_text("class MeleeAttackAbility cost { act_points 1 } target { max_range 1 }");
    t.grid->init();
    stand(t, t.a);
    stand(t, t.b);
    t.a->act_points = 2;
    t.a->abilities.push_back(construct_ability("MeleeAttackAbility", t.a, swipe, nullptr));
    t.a->DoAction(TurnAction::use_ability(t.a->abilities.back().get(), t.b->position(), {1, 0}, t.a));
    FixedStepper(*t.director).step(120);
}

// B takes its last hit from A and dies of it.
void a_kills_b(HookBattle& t) {
    DamageInstance hit;
    hit.source = t.a->grid_object;
    hit.amount = 1000;
    t.b->ReceiveDamage(hit);
    t.b->Die(true, nullptr, false);
}

// A hits B with the hit's one field set (a miss, a block).
template <auto Field> void a_hits_b_with(HookBattle& t) {
    t.b->health = t.b->max_health = 10;
    t.a->grid_object->character = t.a;
    DamageInstance hit;
    hit.source = t.a->grid_object;
    hit.amount = 2;
    Field(hit);
    t.b->ReceiveDamage(hit);
}

// A steps to a cell next to B, still in B's aura.
void a_moves(HookBattle& t) {
    t.grid->init();
    stand(t, t.a);
    t.a->grid_object->Move({2, 2}, false, true);
}

void a_chooses(HookBattle& t) { make_brain("NoBrain", t.a, RukObject::shared_null)->GetChoice(); }

// B hits A: what A's side and the auras over A hear of a hit A takes.
void b_hits_a(HookBattle& t) {
    t.a->health = t.a->max_health = 10;
    t.b->grid_object->character = t.b;
    DamageInstance hit;
    hit.source = t.b->grid_object;
    hit.amount = 2;
    t.a->ReceiveDamage(hit);
}

// A's blow pushes B one cell further away.
void a_pushes_b(HookBattle& t) {
    t.scene->AddComponent<KnockbackManager>(t.field);
    t.grid->init();
    stand(t, t.a);
    stand(t, t.b);
    t.b->health = t.b->max_health = 10;
    DamageInstance hit;
    hit.source = t.a->grid_object;
    hit.amount = 1;
    hit.knockback = 1;
    hit.direction = {1, 0};
    hit.target_cell = t.b->grid_object->cell;
    t.b->ReceiveDamage(hit);
}

// A joins the battle on its cell, inside B's aura.
void a_starts(HookBattle& t) {
    t.grid->init();
    stand(t, t.a);
    t.a->start();
}

// A's ability works its numbers out again, as before every cast.
void a_refreshes_an_ability(HookBattle& t) {
    static const RukObject bolt = RukObject::load_from_text("cost { mana 1 } target { max_range 3 } damage_instance { damage 2 }");
    t.a->abilities.push_back(std::make_unique<Ability>(t.a, bolt, nullptr));
    t.a->abilities.back()->refresh_data();
}

void a_recomputes_for_an_ability(HookBattle& t) {
    Ability bolt(t.a, "Bolt");
    t.a->recompute_stats(&bolt, true);
}

// A status applied to A: the new passive is labelled "a_new".
void a_gains_a_status(HookBattle& t) {
    next_label = "a_new";
    apply_status_as<AddLeechesStatus>(t.a, 2, nullptr, t.b, nullptr, false, false);
}

// A's blow reaches B, who faces the given way along the row: away from A (+1) it is a backstab,
// towards A (-1) a frontal attack.
template <int Facing> void a_strikes_b_facing(HookBattle& t) {
    t.b->health = t.b->max_health = 10;
    t.a->grid_object->character = t.a;
    t.b->facing = {Facing, 0};
    t.b->can_be_backstabbed = true;
    DamageInstance hit;
    hit.source = t.a->grid_object;
    hit.amount = 2;
    hit.type = damage_type::physical;
    hit.direction = {1, 0};
    hit.target_cell = t.b->grid_object->cell;
    t.b->ReceiveDamage(hit);
}

// A, a cat that may take a bonus ability, works out what its items and passives give it.
void a_gathers_its_item_effects(HookBattle& t) {
    static const RukObject definition = RukObject::load_from_text("abilities { can_get_bonus true }");
    t.a->definition = &definition;
    t.a->recompute_item_effects();
}

// A player cat's worn charm turns into an amulet.
void a_turns_its_charm(HookBattle& t) {
    brennic::test::InstalledContent content;
    content->items = brennic::test::ruk("Charm { kind trinket } Amulet { kind trinket }");
    CatData record;
    record.equipment[Equipment::kTrinket] = Equipment("Charm");
    t.a->cat = &record;
    EXPECT_TRUE(t.a->TransformEquipment("Charm", "Amulet"));
    t.a->cat = nullptr;
}

// A, a cat, works out what its items and passives give it.
void a_cat_gathers_its_item_effects(HookBattle& t) {
    brennic::test::InstalledContent content;
    CatData record;
    t.a->cat = &record;
    t.a->recompute_item_effects();
    t.a->cat = nullptr;
}

// A looks for someone next to it to throw.
void a_picks_a_throw_target(HookBattle& t) {
    static const RukObject toss = RukObject::load_from_text("class ThrowAbility target { max_range 3 }");
    t.grid->init();
    stand(t, t.a);
    stand(t, t.b);
    t.a->abilities.push_back(construct_ability("ThrowAbility", t.a, toss, nullptr));
    auto* ability = static_cast<ThrowAbility*>(t.a->abilities.back().get());
    EXPECT_FALSE(ability->ThrowTargets({1, 0}).empty());
}

void b_puts_a_to_sleep(HookBattle& t) { apply_status("Sleep", t.a, 1, nullptr, t.b, nullptr, false, true); }

void a_ends_its_move(HookBattle& t) {
    t.grid->init();
    stand(t, t.a);
    t.a->EndMove(true);
}

// B lies on the board as a pickup; A, which eats what lies about, ends its move on it.
void a_collects_b(HookBattle& t) {
    t.grid->init();
    stand(t, t.a);
    t.b->grid_object->layer = TacticsLayer::Pickups;
    stand(t, t.b);
    t.scene->AddComponent<Pickup>(t.b->entity)->init(1, nullptr, true);
    t.a->can_eat_food = true;
    t.a->grid_object->Move(t.b->position(), false, true);
    t.a->EndMove(true);
}

// A hands its weapon to B through the status that forces the transfer; the records outlive the
// battle, whose characters only point at them.
void a_hands_its_weapon_to_b(HookBattle& t) {
    static cats::CatData giver, taker;
    giver = cats::CatData{};
    taker = cats::CatData{};
    giver.equipment[Equipment::kWeapon] = Equipment("Stick");
    giver.equipment[Equipment::kWeapon].id = 21;
    t.a->cat = &giver;
    t.b->cat = &taker;
    apply_status("ForceTransferWeapon", t.b, 1, nullptr, t.a, nullptr, false, true);
    t.a->cat = nullptr;
    t.b->cat = nullptr;
}

// A holds tech points and spawns B in a cast of its own; the points are paid when the cast
// completes.
void a_spends_tech_on_b(HookBattle& t) {
    apply_status("Tech", t.a, 2, nullptr, t.a, nullptr, false, true);
    static const RukObject swipe = RukObject::load_from_text("class MeleeAttackAbility cost { act_points 1 } target { max_range 1 }");
    t.a->abilities.push_back(construct_ability("MeleeAttackAbility", t.a, swipe, nullptr));
    t.a->OnSpawnCharacter(t.b, t.a->abilities.back().get());
    a_swipes_b(t);
}

const DrivenHook kDrivenHooks[] = {
    {"OnWeaponTransferred", "a_early", a_hands_its_weapon_to_b},
    {"OnSpendTech", "a_early", a_spends_tech_on_b},
    {"CanCollectPickup", "a_early", a_collects_b},
    {"OnCollectPickup", "a_early", a_collects_b},
    {"OnCollectPickupData", "b_pass", a_collects_b},
    {"OnGainMana", "a_early", [](HookBattle& t) { t.a->max_mana = 9; t.a->GainMana(2, false); }},
    {"OnSpendMana", "a_early", a_casts_at_b},
    {"OnSpendActionPoint", "a_early", a_casts_at_b},
    {"OnSpendMovePoint", "a_early", a_casts_at_b},
    {"OnCastAbility", "a_early", a_casts_at_b},
    {"OnAbilityComplete", "a_early", a_swipes_b},
    // B's aura covers A: it hears what A does in it.
    {"CharacterInAuraAbilityComplete", "b_aura", a_swipes_b},
    {"CharacterInAuraSpendMana", "b_aura", a_casts_at_b},
    {"CharacterInAuraOnCastAbility", "b_aura", a_casts_at_b},
    {"CharacterInAuraMove", "b_aura", a_moves},
    {"CharacterInAuraRequestAction", "b_aura", a_chooses},
    {"OnRequestAction", "a_early", a_chooses},
    {"OnDodgedDamage", "b_pass", a_hits_b_with<[](DamageInstance& d) { d.accuracy = 0; }>},
    {"OnBlockedDamage", "b_pass", a_hits_b_with<[](DamageInstance& d) { d.blocked = true; }>},
    {"OnWillDieFromDamage", "b_pass", a_kills_b},
    // Only what outlives its owner hears that the owner is dying, as a death transformation does.
    {"OnDeathTransform", "b_pass", [](HookBattle& t) { t.b_pass->active_while_dead = true; a_kills_b(t); }},
    {"OnCaptured", "b_pass", [](HookBattle& t) { t.b->Capture(); }},
    {"OnBreakEquipment", "a_early", [](HookBattle& t) { Equipment item; t.a->BreakEquipment(&item, false); }},
    {"OnKill", "a_early", a_kills_b},
    {"OnKillAny", "a_early", a_kills_b},
    {"OnIdleUpkeep", "a_early", [](HookBattle& t) { t.a->idle_upkeep(); }},
    // The level ends a won battle through the services: the victory heals, and is heard.
    {"OnVictory", "a_early", [](HookBattle& t) { battle_services(*t.director).battle_end(*t.a, true); }},
    {"OnGainCoins", "a_early", [](HookBattle& t) { t.a->GainCoins(3); }},
    {"OnGainShield", "a_early", [](HookBattle& t) { t.a->GainShield(4, false); }},
    {"OnGainDivineShield", "a_early", [](HookBattle& t) { t.a->GainDivineShield(1, false); }},
    {"OnLoseShield", "a_early", [](HookBattle& t) { t.a->shield = 5; t.a->GainShield(-2, false); }},
    {"OnLoseDivineShield", "a_early", [](HookBattle& t) { t.a->divine_shield = 2; t.a->GainDivineShield(-1, false); }},
    {"OnEndMove", "a_early", a_ends_its_move},
    {"CharacterInAuraEndMove", "b_aura", a_ends_its_move},
    // The turn controller hands A its turn and takes it back through the services.
    {"OnTurnBeginReset", "a_early", [](HookBattle& t) { battle_services(*t.director).begin_turn(*t.a, TurnKind::Main); }},
    {"OnTurnBeginQueued", "a_early", [](HookBattle& t) { battle_services(*t.director).begin_turn(*t.a, TurnKind::Main); }},
    {"OnTurnBegin", "a_early", [](HookBattle& t) { battle_services(*t.director).begin_turn(*t.a, TurnKind::Main); }},
    {"CharacterInAuraBeginTurnQueued", "b_aura", [](HookBattle& t) { battle_services(*t.director).begin_turn(*t.a, TurnKind::Main); }},
    {"CharacterInAuraBeginTurn", "b_aura", [](HookBattle& t) { battle_services(*t.director).begin_turn(*t.a, TurnKind::Main); }},
    {"OnAnyCharacterBeginTurn", "b_pass", [](HookBattle& t) { battle_services(*t.director).begin_turn(*t.a, TurnKind::Main); }},
    {"OnTurnEndQueued", "a_early", [](HookBattle& t) { battle_services(*t.director).end_turn(*t.a); }},
    {"OnTurnEnd", "a_early", [](HookBattle& t) { battle_services(*t.director).end_turn(*t.a); }},
    {"OnTurnEndReset", "a_early", [](HookBattle& t) { battle_services(*t.director).end_turn(*t.a); }},
    {"CharacterInAuraEndTurnQueued", "b_aura", [](HookBattle& t) { battle_services(*t.director).end_turn(*t.a); }},
    {"CharacterInAuraEndTurn", "b_aura", [](HookBattle& t) { battle_services(*t.director).end_turn(*t.a); }},
    {"OnAnyCharacterEndTurn", "b_pass", [](HookBattle& t) { battle_services(*t.director).end_turn(*t.a); }},
    {"OnRoundEndQueued", "a_early", [](HookBattle& t) { run_round_end_hooks(t.a); }},
    {"OnRoundEnd", "a_early", [](HookBattle& t) { run_round_end_hooks(t.a); }},
    {"OnRoundUpkeepOffGrid", "a_early",
     [](HookBattle& t) {
         t.grid->init();
         stand(t, t.a);
         t.a->grid_object->RemoveFromGrid(false);
         t.a->grid_object->off_grid_upkeep = true;
         t.a->RoundUpkeep();
     }},
    {"OnInit", "a_new", a_gains_a_status},
    {"OnApplied", "a_new", a_gains_a_status},
    {"OnSpawnIn", "a_early", a_starts},
    {"CharacterInAuraSpawnIn", "b_aura", a_starts},
    {"CharacterInAuraStart", "b_aura", a_starts},
    {"OnAbilityCastpoint", "a_early", a_swipes_b},
    {"OnAttackTrigger", "a_early", a_swipes_b},
    {"OnAbilityHit", "a_early", a_swipes_b},
    {"OnAppliedStatuses", "b_pass", a_hits_b_with<[](DamageInstance&) {}>},
    {"OnDealtDamageReport", "a_early", a_hits_b_with<[](DamageInstance&) {}>},
    {"OnReceivedDamageReport", "b_pass", a_hits_b_with<[](DamageInstance&) {}>},
    {"CharacterInAuraReceivedDamageReport", "b_aura", b_hits_a},
    {"OnObjectReceiveDamage", "b_pass",
     [](HookBattle& t) {
         t.grid->init();
         stand(t, t.b);
         DamageInstance d;
         d.amount = 1;
         t.b->grid_object->ReceiveDamage(d, false);
     }},
    {"OnKnockedBack", "b_pass", a_pushes_b},
    {"OnKnockedBackOther", "a_early", a_pushes_b},
    {"OnFallAsleep", "a_early", b_puts_a_to_sleep},
    {"OnOwnerDeath", "a_status", [](HookBattle& t) { DamageInstance d; d.source = t.b->grid_object; d.amount = 1000; t.a->ReceiveDamage(d); }},
    {"OnStanceSwitch", "a_early",
     [](HookBattle& t) {
         auto* stances = t.scene->AddComponent<MonkStances>(t.a->entity);
         stances->init(1, nullptr, true);
         stances->SwitchTo(stances->stance == 0 ? 1 : 0);
     }},
    {"ModifyAbilityBaseStats", "a_early", a_recomputes_for_an_ability},
    {"ModifyAbilityDerivedStats", "a_early", a_recomputes_for_an_ability},
    {"CharacterInAuraModifyBaseStats", "b_aura", [](HookBattle& t) { t.a->recompute_stats(nullptr, true); }},
    {"CharacterInAuraModifyDerivedStats", "b_aura", [](HookBattle& t) { t.a->recompute_stats(nullptr, true); }},
    {"OnRefreshAbility", "a_early", a_refreshes_an_ability},
    {"CharacterInAuraOnRefreshAbility", "b_aura", a_refreshes_an_ability},
    {"OverrideBasicAbilities", "a_early", [](HookBattle& t) { t.a->recompute_item_effects(); }},
    {"CharacterInAuraOverrideBasicAbilities", "b_aura", [](HookBattle& t) { t.a->recompute_item_effects(); }},
    {"CharacterInAuraConstructDamage", "b_aura", [](HookBattle& t) { DamageInstance d; d.amount = 2; t.a->OnConstructDamage(d); }},
    {"ModifyFloaterPosition", "a_early", [](HookBattle& t) { t.a->VirtualUIFloaterPosition(false); }},
    {"OnFamiliarRecordUpdate", "a_early",
     [](HookBattle& t) {
         battle_services(*t.director).adventure.familiars.resize(1);
         t.a->familiar_index = 0;
         t.a->ApplyVictoryHealing(false);
     }},
    {"OnCharacterRequestAction", "a_early", a_chooses},
    {"OnDealDamage", "a_early", a_hits_b_with<[](DamageInstance&) {}>},
    {"OnDealDamageLate", "a_early", a_hits_b_with<[](DamageInstance&) {}>},
    {"OnReceiveDamage", "b_pass", a_hits_b_with<[](DamageInstance&) {}>},
    {"OnDealtDamage", "a_early", a_hits_b_with<[](DamageInstance&) {}>},
    {"OnReceivedDamage", "b_pass", a_hits_b_with<[](DamageInstance&) {}>},
    {"get_elements", "b_pass", a_hits_b_with<[](DamageInstance&) {}>},
    {"OnElementInfluence", "b_pass", a_hits_b_with<[](DamageInstance&) {}>},
    // A stands in B's aura: B's aura hears what A deals; the fight-wide passive what B takes.
    {"CharacterInAuraDealDamage", "b_aura", a_hits_b_with<[](DamageInstance&) {}>},
    {"CharacterInAuraDealDamageLate", "b_aura", a_hits_b_with<[](DamageInstance&) {}>},
    {"CharacterInAuraReceiveDamage", "g", a_hits_b_with<[](DamageInstance&) {}>},
    {"CharacterInAuraReceivedDamage", "g", a_hits_b_with<[](DamageInstance&) {}>},
    {"OnBackstab", "a_early", a_strikes_b_facing<1>},
    {"OnFrontalAttack", "a_early", a_strikes_b_facing<-1>},
    // B lays the status on A: A's passives hear it arrive, B's that it gave it.
    {"OnReceiveStatus", "a_early", b_puts_a_to_sleep},
    {"OnApplyStatus", "b_pass", b_puts_a_to_sleep},
    {"get_aura_tiles", "b_aura", a_pushes_b},
    {"OverrideBonusAbility", "a_early", a_gathers_its_item_effects},
    {"CharacterInAuraOverrideBonusAbility", "b_aura", a_gathers_its_item_effects},
    {"OnTransformEquipment", "a_early", a_turns_its_charm},
    {"OverrideSpells", "a_early", a_cat_gathers_its_item_effects},
    {"CharacterInAuraOverrideSpells", "b_aura", a_cat_gathers_its_item_effects},
    {"OnJumpAttackTakeoff", "a_early",
     [](HookBattle& t) {
         static const RukObject jump = RukObject::load_from_text("class JumpAttackAbility target { max_range 3 }");
         t.grid->init();
         stand(t, t.a);
         t.a->abilities.push_back(construct_ability("JumpAttackAbility", t.a, jump, nullptr));
         auto* ability = static_cast<JumpAttackAbility*>(t.a->abilities.back().get());
         ability->current_action.plain.target = {1, 3};
         ability->OnTrigger();
         t.a->combat_animation_queue->advance(2.0);
     }},
    {"ModifyThrowTarget", "a_early", a_picks_a_throw_target},
    // Confused by a far luckier B, A's cast turns into a blow at itself, which every passive hears.
    {"OnEnemyConfused", "b_pass",
     [](HookBattle& t) {
         apply_status("Confusion", t.a, 2, nullptr, t.b, nullptr, false, true);
         t.b->base_stats[Character::kLck] = t.b->stats[Character::kLck] = 100;
         a_casts_at_b(t);
         for (int i = 0; i < 10; ++i) t.a->combat_animation_queue->advance(0.5);
     }},
    {"OnAnyCharacterMakesDecision", "b_pass", [](HookBattle& t) { t.control->start_delay = -1.0; FixedStepper(*t.director).step(30); }},
    {"OnMove", "a_early", [](HookBattle& t) { t.grid->init(); stand(t, t.a); t.a->grid_object->Move({1, 2}, false, true); }},
    {"OnRunAway", "a_early", [](HookBattle& t) { t.a->RunAway(false); }},
    // A cat that runs writes its health into its kept record; one whose battle ends updates it too.
    {"OnStoreCharacterRecord", "a_early",
     [](HookBattle& t) {
         static cats::CatData kept;
         t.a->cat = &kept;
         t.a->RunAway(false);
     }},
    {"OnUpdateCharacterRecord", "a_early",
     [](HookBattle& t) {
         static cats::CatData kept;
         t.a->cat = &kept;
         t.a->OnBattleEnd(false);
     }},
    {"OnDeath", "a_early", [](HookBattle& t) { t.a->Die(true, nullptr, false); }},
    {"OnDeathRattle", "a_early", [](HookBattle& t) { t.a->Die(true, nullptr, false); }},
    {"OnCharacterDies", "a_early", [](HookBattle& t) { t.b->Die(true, nullptr, false); }},
    {"ModifyBaseStats", "a_early", [](HookBattle& t) { t.a->recompute_stats(nullptr, true); }},
    {"ModifyDerivedStats", "a_early", [](HookBattle& t) { t.a->recompute_stats(nullptr, true); }},
    {"SelfTauntPriority", "a_early", [](HookBattle& t) { t.a->SelfTauntPriority(t.b); }},
    {"TauntPriority", "a_early", [](HookBattle& t) { t.a->TauntPriority(t.b); }},
    {"OnPreSpawnCharacter", "a_early", [](HookBattle& t) { std::string n = "Rat"; t.a->OnPreSpawnCharacter(n); }},
    {"OnSpawnCharacter", "a_early", [](HookBattle& t) { t.a->OnSpawnCharacter(t.b, nullptr); }},
    {"OnCharacterTransforms", "a_early", [](HookBattle& t) { t.a->OnCharacterTransforms(t.a, t.b); }},
    {"OnConstructDamage", "a_early", [](HookBattle& t) { DamageInstance d; d.amount = 2; t.a->OnConstructDamage(d); }},
    {"OnRemove", "a_early", [](HookBattle& t) { t.a_early->Remove(); }},
    // A battle lost: every living character's passives hear the battle end.
    {"OnBattleEnd", "a_early", [](HookBattle& t) { t.scene->AddComponent<Level>(t.field)->DefeatCallback(); }},
    // The brain's choice is heard once it is made.
    {"OnGetChoice", "a_early", a_chooses},
    {"OnJumpAttack", "a_early",
     [](HookBattle& t) {
         static const RukObject jump = RukObject::load_from_text("class JumpAttackAbility target { max_range 3 }");
         JumpAttackAbility ability(t.a, jump, nullptr);
         ability.current_action.plain.target = {1, 3};
         ability.OnTrigger();
     }},
};

TEST(PassiveHooks, EachRoutineRaisesItsHook) {
    for (const DrivenHook& h : kDrivenHooks) {
        HookBattle t;
        auto streams = t.director->use_streams();
        t.log.ignored.clear();
        h.drive(t);
        const std::vector<std::string> all = t.take();
        const std::vector<std::string> lines = heard(all, {h.hook});
        std::string log;
        for (const std::string& l : all) log += " " + l;
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.rfind(std::string(h.listener) + ":", 0) == 0; }))
            << h.hook << " is not heard by " << h.listener << "; heard:" << log;
    }
}

// Hooks whose routines other tests drive, because they need a turn controller, a level, a push, a
// trap, a flight or a corpse, each with the test that drives it; and queries asked of a passive
// rather than raised.
struct HookDrivenElsewhere {
    const char* hook;
    const char* by;
};
const HookDrivenElsewhere kDrivenElsewhere[] = {
    {"init", "every factory's set-up (the OnInit row above)"},
    {"OnRoundBegin", "PassiveHooks.TheTurnControllerRaisesTheIdleAndRoundHooks"},
    {"OnPreIdleUpkeep", "PassiveHooks.TheTurnControllerRaisesTheIdleAndRoundHooks"},
    {"OnNewRound", "PassiveHooks.TheTurnControllerRaisesTheIdleAndRoundHooks"},
    {"OnPreBattleStart", "PassiveHooks.TheLevelsStartRaisesThePreparationHookThenTheStartHook"},
    {"OnBattleStart", "PassiveHooks.TheLevelsStartRaisesThePreparationHookThenTheStartHook"},
    {"OnKnockbackUpdate", "PassiveHooks.EveryUpdateOfAPushIsHeardThenItsEnd"},
    {"OnKnockbackEnd", "PassiveHooks.EveryUpdateOfAPushIsHeardThenItsEnd"},
    {"OnKnockbackEndLate", "PassiveHooks.EveryUpdateOfAPushIsHeardThenItsEnd"},
    {"OnKnockbackStart", "Knockback.ThePushedCharactersPassivesHearAWaitingPushStartAndTheLastCellEnd"},
    {"OnTriggerTrap", "PassiveHooks.ATrapsOwnerHearsItSpringWithItsHit"},
    {"OnHitByProjectile", "ProjectileTest.TwoReflectorsFacingEachOtherStopAfterTenReflections"},
    {"OnHitOtherWithProjectile", "ProjectileTest.BouncesBetweenTwoCharactersStopAtTheCap"},
    {"OnItemCloned", "SpawnAbility.AClonesItemsAreNewItemsAndTheCastersPassivesHearOfEach"},
    {"OnCorpseHit", "CharacterDeath.HitsOnTheCorpseCountDownUntilItPopsUnlessIndestructible"},
    {"OnOwnCorpsePop", "CharacterDeath.HitsOnTheCorpseCountDownUntilItPopsUnlessIndestructible"},
    {"OnCorpsePop", "CharacterDeath.HitsOnTheCorpseCountDownUntilItPopsUnlessIndestructible"},
    {"OnTinkererExplosion", "Explosions.TheSourcesPassivesHearOfTheBlastBeforeItIsLaid"},
    {"ModifyCraftPool", "Crafting.TheItemComesFromThePoolTheTechAndTheDataChooseIntoAnOpenSlot"},
    {"ModifyCraftedItem", "Crafting.PermanentItemsKeepWhatIsCraftedCursedAtLevelOneAndFreeFromLevelTwo"},
    // Questions asked of a passive, not events: the battle's interface asks for the icons, the
    // cat art for the looks (CatLookStatuses.* answer them), the rules for the rest.
    {"get_icon_info", "a question"},
    {"get_aura_icon_info", "a question"},
    {"ApplyCatParts", "a question"},
    {"IsActive", "a question"},
    {"MakeDamageInstance", "a question"},
};

// Hooks no routine of the game raises yet: what raises them (riders) is not built.
const char* const kNoRoutineYet[] = {
    "OnRiderRequestAction",
};

// A hook added to the passives must come with the routine that raises it and a row that drives
// that routine, or be listed as waiting for one; a listed hook that gains a row leaves the list.
TEST(PassiveHooks, EveryHookIsDrivenByItsRoutineOrListedAsWaitingForOne) {
    std::set<std::string> hooks;
#define QUILL_HOOK(result, name, params, args) hooks.insert(#name);
#define QUILL_HOOK_WITH_BASE(result, name, params, args) hooks.insert(#name);
#define QUILL_HOOK_SETUP(result, name, params, args) hooks.insert(#name);
#include "game/rules/passives/PassiveHooks.inc"
#undef QUILL_HOOK
#undef QUILL_HOOK_WITH_BASE
#undef QUILL_HOOK_SETUP
    std::map<std::string, std::string> accounted;
    auto account = [&](const std::string& hook, const std::string& how) {
        EXPECT_TRUE(hooks.count(hook)) << hook << " is not a hook";
        auto [it, fresh] = accounted.emplace(hook, how);
        if (!fresh && it->second != how) ADD_FAILURE() << hook << " is both " << it->second << " and " << how;
    };
    for (const DrivenHook& h : kDrivenHooks) account(h.hook, "driven above");
    for (const HookDrivenElsewhere& h : kDrivenElsewhere) account(h.hook, std::string("driven by ") + h.by);
    for (const char* h : kNoRoutineYet) account(h, "waiting for its routine");
    std::string missing;
    for (const std::string& h : hooks)
        if (!accounted.count(h)) missing += " " + h;
    EXPECT_EQ(missing, "") << "hooks with no routine driven by a test";
    std::cout << "hooks no routine raises yet: " << std::size(kNoRoutineYet) << " of " << hooks.size() << "\n";
}

// Passives added by a turn-begin hook begin that turn too (second pass); then the auras reaching
// the character, then every character's passives, then the fight-wide ones.
TEST(PassiveHooks, TurnBeginAndEndRunInTheirFixedOrder) {
    HookBattle t;
    t.a_early->on_hook = [&](const std::string& hook) {
        if (hook == "OnTurnBegin" && !t.a->get_passives().empty())
            if (t.a_early->stacks == 1) {
                t.a_early->stacks = 2;  // once
                next_label = "a_new";
                apply_status_as<AddLeechesStatus>(t.a, 2, nullptr, t.b, nullptr, false, false);
            }
    };
    run_turn_begin_hooks(t.a);
    std::vector<std::string> expected;
    for (const std::string& label : kOwnerA) {
        for (const char* hook : {"OnTurnBeginReset()", "OnTurnBeginQueued()", "OnTurnBegin()"})
            expected.push_back(label + ":" + hook);
        if (label == "a_early")
            for (const char* hook : {"OnInit()", "OnApplied()", "OnStacksAdded(2)"}) expected.push_back(std::string("a_new:") + hook);
    }
    for (const char* hook : {"OnTurnBeginReset()", "OnTurnBeginQueued()", "OnTurnBegin()"})
        expected.push_back(std::string("a_new:") + hook);
    for (const std::string& label : kAurasA) {
        expected.push_back(label + ":CharacterInAuraBeginTurnQueued(A)");
        expected.push_back(label + ":CharacterInAuraBeginTurn(A)");
    }
    // a_new sorts by its class id (155) between a_status (85) and the AddLuck pair (159).
    for (const char* label : {"a_early", "a_status", "a_new", "a_mid2", "a_mid", "a_late", "b_pass", "b_aura", "g"})
        expected.push_back(std::string(label) + ":OnAnyCharacterBeginTurn(A)");
    EXPECT_EQ(t.take(), expected);

    run_turn_end_hooks(t.a);
    expected.clear();
    for (const char* label : {"a_early", "a_status", "a_new", "a_mid2", "a_mid", "a_late"})
        for (const char* hook : {"OnTurnEndQueued()", "OnTurnEnd()", "OnTurnEndReset()"})
            expected.push_back(std::string(label) + ":" + hook);
    for (const std::string& label : kAurasA) {
        expected.push_back(label + ":CharacterInAuraEndTurnQueued(A)");
        expected.push_back(label + ":CharacterInAuraEndTurn(A)");
    }
    for (const char* label : {"a_early", "a_status", "a_new", "a_mid2", "a_mid", "a_late", "b_pass", "b_aura", "g"})
        expected.push_back(std::string(label) + ":OnAnyCharacterEndTurn(A)");
    EXPECT_EQ(t.take(), expected);
}

// Queued hooks that act: they keep queued_hook_acted raised by not calling the base.
class AddMaxHealth : public DeriveComponentWithBoilerplate<AddMaxHealth, Passive, 161> {
public:
    void OnTurnEndQueued() override {}
};
class AddMaxMana : public DeriveComponentWithBoilerplate<AddMaxMana, Passive, 162> {
public:
    void OnTurnEndQueued() override { Passive::OnTurnEndQueued(); }
    void OnRoundEndQueued() override {}
};

// A queued hook waits behind a busy animation queue while the direct hook runs at once; an
// override that acted (did not clear queued_hook_acted) pauses the queue 0.25 s; a fight-wide
// passive's acting round-end hook pauses the turn controller instead.
TEST(PassiveHooks, QueuedHooksWaitForTheQueueAndPauseAfterAnOverrideThatActed) {
    HookBattle t;
    t.a->combat_animation_queue->QueueDelay(1.0, {});
    t.a_late->BeginTurn();
    EXPECT_EQ(t.take(), std::vector<std::string>{"a_late:OnTurnBegin()"});
    t.a->combat_animation_queue->advance(1.5);
    EXPECT_EQ(t.take(), std::vector<std::string>{"a_late:OnTurnBeginQueued()"});
    EXPECT_FALSE(t.a->combat_animation_queue->IsBusy()) << "the base hook acted on nothing: no pause";

    // An override that acted leaves the flag raised: the owner's queue pauses 0.25 s after it.
    auto* acting = t.scene->AddComponent<AddMaxHealth>(t.a->entity);
    acting->init(1, nullptr, true);
    acting->EndTurn();
    ASSERT_EQ(t.a->combat_animation_queue->steps.size(), 1u);
    EXPECT_EQ(t.a->combat_animation_queue->steps.front().kind, CombatAnimationQueue::Step::Delay);
    EXPECT_EQ(t.a->combat_animation_queue->steps.front().delay, 0.25);

    // An ownerless passive's queued hooks run at once; only its acting round-end hook pauses the
    // turn controller.
    auto* weather = t.scene->AddComponent<AddMaxMana>(t.field);
    weather->init(1, nullptr, true);
    weather->EndTurn();
    EXPECT_EQ(t.control->pause, 0.0);
    weather->EndRound();
    EXPECT_EQ(t.control->pause, 0.25);
}

// The damage hooks of one hit in their nine steps.
TEST(PassiveHooks, DamageHooksRunInTheirNineSteps) {
    HookBattle t;
    // A melee blow that reaches B from behind: B faces the way it travels.
    DamageInstance hit;
    hit.amount = 5;
    hit.type = damage_type::physical;
    hit.direction = {1, 0};
    hit.target_cell = t.b->grid_object->cell;
    t.b->facing = {1, 0};
    t.b->can_be_backstabbed = true;
    receive_damage_passives(hit, {t.a, t.b, {}, false});
    std::vector<std::string> expected;
    for (const std::string& l : kOwnerA) {
        expected.push_back(l + ":OnDealDamage(dmg5,B,0)");
        expected.push_back(l + ":OnDealDamageLate(dmg5,B,0)");
    }
    for (const std::string& l : kAurasA) {
        expected.push_back(l + ":CharacterInAuraDealDamage(A,dmg5,B,0)");
        expected.push_back(l + ":CharacterInAuraDealDamageLate(A,dmg5,B,0)");
    }
    for (const std::string& l : kOwnerA) expected.push_back(l + ":OnBackstab(dmg5,B,0)");
    // The backstab bonus follows its hook: ceil(5 x 1.25).
    for (const std::string& l : kOwnerB) expected.push_back(l + ":OnReceiveDamage(dmg7,0)");
    for (const std::string& l : kAurasB) expected.push_back(l + ":CharacterInAuraReceiveDamage(B,dmg7,0)");
    for (const std::string& l : kOwnerA) expected.push_back(l + ":OnDealtDamage(dmg7,B,0)");
    for (const std::string& l : kOwnerB) expected.push_back(l + ":OnReceivedDamage(dmg7,0)");
    for (const std::string& l : kAurasB) expected.push_back(l + ":CharacterInAuraReceivedDamage(B,dmg7,0)");
    EXPECT_EQ(t.take(), expected);

    // An extra source deals too; without a source character there are no attacker hooks, no
    // backstab (a spell) and no frontstab; the flag travels.
    hit = DamageInstance();
    hit.amount = 2;
    hit.type = damage_type::spell;
    receive_damage_passives(hit, {nullptr, t.a, {t.b}, true});
    expected.clear();
    for (const std::string& l : kOwnerB) expected.push_back(l + ":OnDealDamage(dmg2,A,1)");
    for (const std::string& l : kAurasB) expected.push_back(l + ":CharacterInAuraDealDamage(B,dmg2,A,1)");
    for (const std::string& l : kOwnerA) expected.push_back(l + ":OnReceiveDamage(dmg2,1)");
    for (const std::string& l : kAurasA) expected.push_back(l + ":CharacterInAuraReceiveDamage(A,dmg2,1)");
    for (const std::string& l : kOwnerB) expected.push_back(l + ":OnDealtDamage(dmg2,A,1)");
    for (const std::string& l : kOwnerA) expected.push_back(l + ":OnReceivedDamage(dmg2,1)");
    for (const std::string& l : kAurasA) expected.push_back(l + ":CharacterInAuraReceivedDamage(A,dmg2,1)");
    EXPECT_EQ(t.take(), expected);
}

// Renames a status it receives: "Stun" becomes "None", anything else gains a stack.
class AddCharisma : public Recording<DeriveComponentWithBoilerplate<AddCharisma, Passive, 131>> {
public:
    void OnReceiveStatus(Character* source, std::string& status_name, int& amount, const RukObject* d,
                         DamageInstance* damage) override {
        Recording::OnReceiveStatus(source, status_name, amount, d, damage);
        if (status_name == "Stun")
            status_name = "None";
        else
            amount += 1;
    }
};

TEST(PassiveHooks, StatusRedirectHooksHearTargetThenSourceUntilCancelled) {
    HookBattle t;
    t.add<AddCharisma>(t.b, "b_redirect", 1);
    t.take();
    std::string name = "Burn";
    int amount = 2;
    OnAppliedStatusCallback(t.a, t.b, name, amount, nullptr, nullptr);
    std::vector<std::string> expected = {"b_pass:OnReceiveStatus(A,Burn,2,null,null)",
                                         "b_aura:OnReceiveStatus(A,Burn,2,null,null)",
                                         "b_redirect:OnReceiveStatus(A,Burn,2,null,null)"};
    for (const std::string& l : kOwnerA) expected.push_back(l + ":OnApplyStatus(B,Burn,3,null,null)");
    EXPECT_EQ(t.take(), expected);
    EXPECT_EQ(amount, 3);

    name = "Stun";
    OnAppliedStatusCallback(t.a, t.b, name, amount, nullptr, nullptr);
    EXPECT_EQ(name, "None");
    EXPECT_EQ(t.take(), (std::vector<std::string>{"b_pass:OnReceiveStatus(A,Stun,3,null,null)",
                                                  "b_aura:OnReceiveStatus(A,Stun,3,null,null)",
                                                  "b_redirect:OnReceiveStatus(A,Stun,3,null,null)"}))
        << "once cancelled, no passive of the source hears it";
}

// Set-up runs OnInit (when asked) and OnApplied; removal is heard once, also when the removed
// passive is destroyed later, and a passive destroyed without removal hears it then.
TEST(PassiveHooks, SetUpAndRemovalAreHeardOnce) {
    HookBattle t;
    AddLuck* p = t.add<AddLuck>(t.a, "p");
    AddLuck* q = t.scene->AddComponent<AddLuck>(t.a->entity);
    q->label = "q";
    q->init(3, nullptr, false);
    EXPECT_EQ(t.take(), (std::vector<std::string>{"p:OnInit()", "p:OnApplied()", "q:OnApplied()"}));
    EXPECT_EQ(q->stacks, 3);
    p->Remove();
    p->Remove();
    t.scene->destroy_component(p, true);
    t.scene->destroy_component(q, true);
    EXPECT_EQ(t.take(), (std::vector<std::string>{"p:OnRemove()", "q:OnRemove()"}));
    EXPECT_FALSE(p->enabled);
}

}  // namespace
}  // namespace passive_test
