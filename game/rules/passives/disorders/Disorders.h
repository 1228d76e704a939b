// The disorders a cat carries into battle in its two disorder slots, and the passives of the same
// kind that enemies and items carry: they take over their owner's action, move it against its
// will, change its turns, decide at spawn whether it lives, change its abilities and their costs,
// its health and the hits it deals and takes, and hand out statuses for what it did not do.
#pragma once

#include <cstdint>
#include <string>

#include "util/ruk/RukObject.h"

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/statuses/Status.h"

namespace brennic::passives {

// A value that reads as text: a string, a number or a boolean.
inline bool is_text(const RukObject& v) {
    return v.type == RukObject::Type::String || v.type == RukObject::Type::Number || v.type == RukObject::Type::Bool;
}
// The text of a key the data must have; a missing one is reported naming the passive and the key,
// and reads as empty text.
std::string required_text(const Passive& p, const RukObject& data, const char* key);
// The data's own text, reported as above when the data is not text.
std::string required_text(const Passive& p, const RukObject& data);

// --- Forced actions -------------------------------------------------------------------------

// At 0 intelligence or less the owner attacks on its own, with enemy-minded or any-target weights
// drawn afresh at each request; after the battle its cat trades intelligence for strength.
class Rabies : public DeriveComponentWithBoilerplate<Rabies, Passive, class_id::Rabies> {
public:
    TurnAction OnCharacterRequestAction(Character* acting) override;
    void OnBattleEnd() override;
};

// The owner walks to a random cell its move reaches, facing a random way.
class MoveRandomly : public DeriveComponentWithBoilerplate<MoveRandomly, Passive, class_id::MoveRandomly> {
public:
    TurnAction OnCharacterRequestAction(Character* acting) override;
};

// The owner walks toward the nearest coins (CoinGreed) or the nearest character carrying the data's
// tag (TagGreed), unless it already stands on a best cell.
template <class Self, int32_t Id> class GreedFor : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    TurnAction OnCharacterRequestAction(Character* acting) override;
};
class CoinGreed : public GreedFor<CoinGreed, class_id::CoinGreed> {};
class TagGreed : public GreedFor<TagGreed, class_id::TagGreed> {};

// The owner walks by the move weights its data names ("default" when it names none).
class MoveAutomatically : public DeriveComponentWithBoilerplate<MoveAutomatically, Passive, class_id::MoveAutomatically> {
public:
    TurnAction OnCharacterRequestAction(Character* acting) override;
};

// --- Casts cancelled or replaced ------------------------------------------------------------

// A cast with the data's tag may end, by the owner's luck, in a punch to its own face.
class ConfusionEffectOnTaggedAbilities
    : public DeriveComponentWithBoilerplate<ConfusionEffectOnTaggedAbilities, Passive, class_id::ConfusionEffectOnTaggedAbilities> {
public:
    void OnCastAbility(Ability* ability) override;
};

// With the data's chance a cast stops before it happens ("COMBAT_POPUP_DEJAVU").
class DejaVu : public DeriveComponentWithBoilerplate<DejaVu, Passive, class_id::DejaVu> {
public:
    void OnCastAbility(Ability* ability) override;
};

// Whoever ends a move on the cell behind the owner is attacked ("ability", "attack" by default).
class Paranoia : public DeriveComponentWithBoilerplate<Paranoia, Passive, class_id::Paranoia> {
public:
    void OnInit() override;
    void CharacterInAuraEndMove(Character* mover) override;
};

// --- Turns and spawn-time life ------------------------------------------------------------

// A burst of stacked turns, and no turns at all after the first round.
class Hypomania : public DeriveComponentWithBoilerplate<Hypomania, Passive, class_id::Hypomania> {
public:
    void OnInit() override;
    void OnRoundEnd() override;
};

// With the data's chance (always by default; SchrodingerDisorder: half, against the owner's luck)
// the owner starts the battle as a corpse.
template <class Self, int32_t Id> class SpawnLifeRoll : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnSpawnIn() override;
};
class StartDead : public SpawnLifeRoll<StartDead, class_id::StartDead> {};
class SchrodingerDisorder : public SpawnLifeRoll<SchrodingerDisorder, class_id::SchrodingerDisorder> {};

class ChangeTauntPriority : public DeriveComponentWithBoilerplate<ChangeTauntPriority, Passive, class_id::ChangeTauntPriority> {
public:
    int SelfTauntPriority(Character*) override { return stacks; }
};

// Movement abilities reach one cell at most.
class CapMovementAbilityRange
    : public DeriveComponentWithBoilerplate<CapMovementAbilityRange, Passive, class_id::CapMovementAbilityRange> {
public:
    void OnRefreshAbility(Ability* ability) override;
};

class MoveSpeedMultiplier : public DeriveComponentWithBoilerplate<MoveSpeedMultiplier, Passive, class_id::MoveSpeedMultiplier> {
public:
    void OnInit() override;
};

// --- Abilities, spells and costs ----------------------------------------------------------

// The kind of ability the data names ("all_items", "all_spells", "basic_attack", "basic_move")
// cannot be cast.
class DisableAbilities : public DeriveComponentWithBoilerplate<DisableAbilities, Passive, class_id::DisableAbilities> {
public:
    void OnRefreshAbility(Ability* ability) override;
};

// The basic attack becomes the ability the data's "attack" names.
class OverrideBasicAttack : public DeriveComponentWithBoilerplate<OverrideBasicAttack, Passive, class_id::OverrideBasicAttack> {
public:
    void OnInit() override;
    void OverrideBasicAbilities(std::string& basic_move, std::string& basic_attack) override;
};

// One rule on each ability's cost, rewritten at every refresh of the ability:
//   AllSpellsCostActPoints: a spell costs 1 action point;
//   AllSpellsCostCharge: a spell without a charge cost costs the data's "charge";
//   ReduceSpellCostsPerDisorder / ReduceSpellCostsPerParasite: every mana cost drops by stacks per
//     disorder (per parasite item worn), a positive cost to 1 at least;
//   Autism: a spell the cat was born with costs "innate" (-2) more, any other "learned" (2) more.
template <class Self, int32_t Id> class CostRule : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnRefreshAbility(Ability* ability) override;
};
class AllSpellsCostActPoints : public CostRule<AllSpellsCostActPoints, class_id::AllSpellsCostActPoints> {};
class AllSpellsCostCharge : public CostRule<AllSpellsCostCharge, class_id::AllSpellsCostCharge> {};
class ReduceSpellCostsPerDisorder : public CostRule<ReduceSpellCostsPerDisorder, class_id::ReduceSpellCostsPerDisorder> {};
class ReduceSpellCostsPerParasite : public CostRule<ReduceSpellCostsPerParasite, class_id::ReduceSpellCostsPerParasite> {};
class Autism : public CostRule<Autism, class_id::Autism> {
public:
    void OnInit() override;
    int32_t innate_delta = -2;
    int32_t learned_delta = 2;
};

// The two digits of the data swap places in every number an ability shows: its mana cost and the
// damage of its three hits.
class Dyslexia : public DeriveComponentWithBoilerplate<Dyslexia, Passive, class_id::Dyslexia> {
public:
    void OnInit() override;
    void OnRefreshAbility(Ability* ability) override;
    int32_t digit_a = 0;
    int32_t digit_b = 0;
};
// A number with every digit a written as b and every b as a, read back with its base prefix (a
// leading 0 reads octal); the number itself when the text does not read back whole.
int32_t swap_digits(int32_t value, int32_t a, int32_t b);

// A turn that ends without the data's "ability" costs "damage" health.
class DamageIfDidntUseSpecificAbility
    : public DeriveComponentWithBoilerplate<DamageIfDidntUseSpecificAbility, Passive, class_id::DamageIfDidntUseSpecificAbility> {
public:
    void OnTurnBegin() override;
    void OnCastAbility(Ability* ability) override;
    void OnTurnEndQueued() override;
    bool used = false;
};

// The cat meows now and then, a voice drawn from the data's "pool" every "duration" seconds.
class TourettesMeows : public DeriveComponentWithBoilerplate<TourettesMeows, Passive, class_id::TourettesMeows> {
public:
    void OnInit() override;
    void update() override;
    double meow_timer = 0.0;

private:
    void draw_timer();
};

// Every spell cast counts on the cat's disorder entry; past stacks casts the curse strikes.
class Triskaidekaphobia : public DeriveComponentWithBoilerplate<Triskaidekaphobia, Passive, class_id::Triskaidekaphobia> {
public:
    void OnInit() override;
    void OnCastAbility(Ability* ability) override;
    void OnPreIdleUpkeep() override;
};

// The cat's entry of this passive gains stacks levels at the end of every battle.
class PassiveLevelUpAtCombatEnd
    : public DeriveComponentWithBoilerplate<PassiveLevelUpAtCombatEnd, Passive, class_id::PassiveLevelUpAtCombatEnd> {
public:
    void OnBattleEnd() override;
};

// At battle start the owner gets the data's statuses, their amounts reading the entry's level.
class PassiveLevelScaledStatus
    : public DeriveComponentWithBoilerplate<PassiveLevelScaledStatus, Passive, class_id::PassiveLevelScaledStatus> {
public:
    void OnBattleStart() override;
};

// --- Health, damage and statuses ----------------------------------------------------------

// One rule on the owner's numbers at every recompute:
//   HPGainBlock, NoHealthRegen: no regeneration, no recovery after the battle (HPGainBlock also
//     turns heals into nothing);
//   OverrideMaxHealth / OverrideMaxMana: the maximum becomes stacks, after every other passive;
//   ExhaustionRoundChange: exhaustion starts in round stacks;
//   BonusHealthRegenPerDisorder: stacks x stacks x disorders more regeneration;
//   Scleroderma: the maximum health becomes 1, the health lost turned into shield once.
template <class Self, int32_t Id, class Base = Passive> class HealthRule : public DeriveComponentWithBoilerplate<Self, Base, Id> {
public:
    void OnInit() override;
    void ModifyDerivedStats() override;
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
};
class HPGainBlock : public HealthRule<HPGainBlock, class_id::HPGainBlock> {};
class OverrideMaxHealth : public HealthRule<OverrideMaxHealth, class_id::OverrideMaxHealth> {};
class OverrideMaxMana : public HealthRule<OverrideMaxMana, class_id::OverrideMaxMana> {};
class ExhaustionRoundChange : public HealthRule<ExhaustionRoundChange, class_id::ExhaustionRoundChange> {};
class BonusHealthRegenPerDisorder : public HealthRule<BonusHealthRegenPerDisorder, class_id::BonusHealthRegenPerDisorder> {};
class Scleroderma : public HealthRule<Scleroderma, class_id::Scleroderma> {
public:
    bool first_time = true;
};

// Each of the seven stats rises by stacks per disorder of the owner's cat.
class AllStatsUpPerDisorder : public DeriveComponentWithBoilerplate<AllStatsUpPerDisorder, Passive, class_id::AllStatsUpPerDisorder> {
public:
    void ModifyBaseStats() override;
};

// The disorder slots of the character's cat that hold one (0 without a cat).
int32_t disorder_count(const Character* c);

// Statuses at the end of a turn in which the owner did not eat (Diabetes), did not hurt another
// character (TheHunger) or did not cast a spell (StatusOnTurnEndIfDidntCastSpells).
template <class Self, int32_t Id> class UnlessDidPassive : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnTurnBegin() override { did = false; }
    void OnTurnEnd() override;
    bool IsActive() override { return !did; }
    void OnCollectPickup(Character* pickup_character, bool collector) override;
    void OnReceivedDamageReport(const DamageReport& report) override;
    void OnDealtDamageReport(Character* target, const DamageReport& report) override;
    void OnCastAbility(Ability* ability) override;
    bool did = false;
};
class Diabetes : public UnlessDidPassive<Diabetes, class_id::Diabetes> {};
class TheHunger : public UnlessDidPassive<TheHunger, class_id::TheHunger> {};
class StatusOnTurnEndIfDidntCastSpells
    : public UnlessDidPassive<StatusOnTurnEndIfDidntCastSpells, class_id::StatusOnTurnEndIfDidntCastSpells> {};

// Droppings behind the owner: a hit that hurts it (its killing blow included) drops the data's
// "object" ("Poop") with the data's "chance"; the end of a living owner's turn drops "Poop" with
// the data's chance, and a dropping made then costs it 1 piercing health.
class PoopWhenHit : public DeriveComponentWithBoilerplate<PoopWhenHit, Passive, class_id::PoopWhenHit> {
public:
    void OnAppliedStatuses(DamageInstance& damage) override;
};
class PoopOnTurnEnd : public DeriveComponentWithBoilerplate<PoopOnTurnEnd, Passive, class_id::PoopOnTurnEnd> {
public:
    void OnTurnEnd() override;
};
// Throws the named character onto a random free cell behind the character (opposite its facing);
// null when no cell behind it is free on the dropping's layer.
Character* drop_behind(Character* c, const std::string& name);

// Damage the owner deals to another character comes back at it ("damage_instance").
class SelfDamageWhenDealDamage
    : public DeriveComponentWithBoilerplate<SelfDamageWhenDealDamage, Passive, class_id::SelfDamageWhenDealDamage> {
public:
    void OnDealtDamageReport(Character* target, const DamageReport& report) override;
};

// After each of the owner's moves its four neighbours take the data's "damage_instance".
class DamageNeighborsOnEndMove
    : public DeriveComponentWithBoilerplate<DamageNeighborsOnEndMove, Passive, class_id::DamageNeighborsOnEndMove> {
public:
    void OnEndMove() override;
};

// A bleeding tick hands out the data's statuses, as many times as it hurt.
class ScaledStatusOnBleedDamage
    : public DeriveComponentWithBoilerplate<ScaledStatusOnBleedDamage, Passive, class_id::ScaledStatusOnBleedDamage> {
public:
    void OnAppliedStatuses(DamageInstance& damage) override;
};

// A hit of one of "elements" brings the data's other keys as statuses with it.
class AddStatusesToReceivedElementalDamage
    : public DeriveComponentWithBoilerplate<AddStatusesToReceivedElementalDamage, Passive, class_id::AddStatusesToReceivedElementalDamage> {
public:
    void OnInit() override;
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override;
    ElementList elements;
};

// Under a weather of one of "elements", the owner gets the data's statuses at set-up.
class AddStatusesIfPersistentWeatherElement
    : public DeriveComponentWithBoilerplate<AddStatusesIfPersistentWeatherElement, Passive, class_id::AddStatusesIfPersistentWeatherElement> {
public:
    void OnInit() override;
};

// An ability's blow may turn into a stumble: blocked, no damage, a long knockback.
class WobblyCat : public DeriveComponentWithBoilerplate<WobblyCat, Passive, class_id::WobblyCat> {
public:
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override;
};

class CantDodge : public DeriveComponentWithBoilerplate<CantDodge, Passive, class_id::CantDodge> {
public:
    void OnReceiveDamage(DamageInstance& damage, bool) override { damage.cant_miss = true; }
};

class MaxAccuracy : public DeriveComponentWithBoilerplate<MaxAccuracy, Passive, class_id::MaxAccuracy> {
public:
    void OnConstructDamage(DamageInstance& damage) override { damage.cant_miss = true; }
};

// Every blow another character lands on the owner also enrages it by stacks.
class EnrageOnDamage : public DeriveComponentWithBoilerplate<EnrageOnDamage, Passive, class_id::EnrageOnDamage> {
public:
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
};

// --- Mutation ------------------------------------------------------------------------------

// Counts its owner's turns down and then exposes the owner to mutation.
class MutateAfterXTurns : public DeriveComponentWithBoilerplate<MutateAfterXTurns, Status, class_id::MutateAfterXTurns> {
public:
    void OnTurnEnd() override;
};

// --- Catching, gaining and curing ---------------------------------------------------------

// The instant statuses "SpreadDisease", "GainDisorder", "GainDisorderFromPool" and "CureDisease":
// they change the cat's disorder slots (its record, which the save keeps) and the passives the
// character carries for them.
void spread_disease(DamageInstance* damage, Character* target, Character* source, int amount, const RukObject& data);
void gain_disorder(DamageInstance* damage, Character* target, Character* source, int amount, const RukObject& data);
void gain_disorder_from_pool(DamageInstance* damage, Character* target, Character* source, int amount, const RukObject& data);
void cure_disease(DamageInstance* damage, Character* target, Character* source, int amount, const RukObject& data);

// A disorder from a pool that arrives once the cast that caused it is over.
class GainDisorderFromPool_PostCast
    : public DeriveComponentWithBoilerplate<GainDisorderFromPool_PostCast, Status, class_id::GainDisorderFromPool_PostCast> {
public:
    void OnAbilityComplete(Ability* ability, int repeat_pending) override;
    void OnIdleUpkeep() override;

private:
    void give();
};

}  // namespace brennic::passives
