// Statuses that hurt their owner over time or answer the elements that reach it: burning,
// poison, bleeding, tar, wetness, doom and delayed pain, and the thorns that hurt whoever strikes
// the owner.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/statuses/Status.h"

namespace brennic::passives {

// n, n-1, ... 1 fire damage at the owner's next turn begins; water puts it out, wind feeds it,
// and a fire storm keeps it burning at full strength.
class Burn : public DeriveComponentWithBoilerplate<Burn, Status, class_id::Burn> {
public:
    // What stands around the owner as the burn catches is not water arriving: a burn that lands
    // on a wet character (lava does that) burns.
    void OnInit() override { catching = true; }
    void OnStacksAdded(int) override { catching = false; }
    bool catching = false;
    ElementList get_elements() override { return ElementList(Element::fire); }
    void OnTurnBeginQueued() override;
    void OnElementInfluence(const ElementList& elements) override;
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
};

// Its count in damage at every turn begin of the owner, without end; each heal the owner
// receives is one smaller and takes a stack.
class Poison : public DeriveComponentWithBoilerplate<Poison, Status, class_id::Poison> {
public:
    void OnTurnBeginQueued() override;
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
};

// Its count in damage at every round end, one more each round.
class Bleed : public DeriveComponentWithBoilerplate<Bleed, Status, class_id::Bleed> {
public:
    void OnRoundEndQueued() override;
    ElementList get_elements() override { return ElementList(Element::blood); }
};

// Slows its owner by its count, and catches fire as a burn of the same count.
class Tarred : public DeriveComponentWithBoilerplate<Tarred, Status, class_id::Tarred> {
public:
    void ModifyBaseStats() override;
    void OnElementInfluence(const ElementList& elements) override;
};

// Soaked: water to every element query while it lasts; it dries at the owner's next turn begin,
// or when fire or ice reach it, unless something else keeps the owner in water.
class Wet : public DeriveComponentWithBoilerplate<Wet, Status, class_id::Wet> {
public:
    void OnInit() override { active_while_dead = true; }
    void OnTurnBegin() override { recheck = true; }
    void OnElementInfluence(const ElementList& elements) override;
    void late_update() override;
    ElementList get_elements() override;
    // The owner's water is to be looked for again at the next late update.
    bool recheck = false;
};

// The owner dies when the count runs out, one stack per turn of the owner; its applier is
// credited with the kill.
enum class DoomKind { Doomed, SafeDoomed, HiddenDoomed };
template <class Self, int Id, DoomKind Kind> class DoomStatus : public DeriveComponentWithBoilerplate<Self, Status, Id> {
public:
    void OnTurnEndQueued() override;
    void OnTurnEnd() override;

private:
    void doom_tick(bool effect);
};
class Doomed : public DoomStatus<Doomed, class_id::Doomed, DoomKind::Doomed> {};
// Its death gives no injury.
class SafeDoomed : public DoomStatus<SafeDoomed, class_id::SafeDoomed, DoomKind::SafeDoomed> {};
// Counts down without a sound.
class HiddenDoomed : public DoomStatus<HiddenDoomed, class_id::HiddenDoomed, DoomKind::HiddenDoomed> {};

// Its count in damage at the end of the owner's turn, once.
class DelayedPain : public DeriveComponentWithBoilerplate<DelayedPain, Status, class_id::DelayedPain> {
public:
    void OnTurnEnd() override;
};

// Every hit that hurts the owner answers with a magic missile per stack at a random enemy; the
// missiles of spikes are not answered, so two spiked characters do not trade them for ever.
class KineticSpikes : public DeriveComponentWithBoilerplate<KineticSpikes, Status, class_id::KineticSpikes> {
public:
    // Hits of this kind come from no data word and are never answered.
    static constexpr int32_t kUnansweredKind = 15;
    void OnAppliedStatuses(DamageInstance& damage) override;
};

// The owner's corpse is meat: it pops at the next update after the death (unless nothing can pop
// it, which ends the status), and leaves food on every cell it covered, bigger with more stacks.
class Meaty : public DeriveComponentWithBoilerplate<Meaty, Status, class_id::Meaty> {
public:
    void OnInit() override;
    void OnDeath(Character* killer, const KillerList* killers) override;
    void OnOwnCorpsePop() override;
    // "Food", "BigFood" at 2 stacks, "BiggestFood" above.
    static const char* food_for(int32_t stacks);
};

// The owner's thorns: whoever strikes it by contact takes the count back, as spikes, with a
// bleed or a poison of the count for the two kinds that carry one.
enum class ThornKind { Plain, Bleed, Poison };
template <class Self, int Id, ThornKind Kind> class ThornStatus : public DeriveComponentWithBoilerplate<Self, Status, Id> {
public:
    // Kept through death, but out of the dead owner's list.
    void OnInit() override {
        this->removed_on_death = false;
        this->active_while_dead = false;
    }
    void ModifyDerivedStats() override;
};
class Thorns : public ThornStatus<Thorns, class_id::Thorns, ThornKind::Plain> {};
class BleedThorns : public ThornStatus<BleedThorns, class_id::BleedThorns, ThornKind::Bleed> {};
class PoisonThorns : public ThornStatus<PoisonThorns, class_id::PoisonThorns, ThornKind::Poison> {};

}  // namespace brennic::passives
