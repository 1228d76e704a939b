// The behaviours of battle objects, characters of the type "object": ice blocks that melt, gas
// and dust clouds, rocks and tires that pass a blow on, and gas cans that go off in fire.
#pragma once

#include <cstdint>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// Physical blows without fire or heat push the block at least one cell; fire or heat melts it
// into water where it stood.
class IceBlockBehavior : public DeriveComponentWithBoilerplate<IceBlockBehavior, Passive, class_id::IceBlockBehavior> {
public:
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override;
    void OnElementInfluence(const ElementList& elements) override;
};

// A cloud of poison that lasts its stack count in rounds: blows do not push it, fire or wind
// blows it away, and whoever begins a turn inside it is poisoned, once a step however many
// clouds overlap.
class GasCloudBehavior : public DeriveComponentWithBoilerplate<GasCloudBehavior, Passive, class_id::GasCloudBehavior> {
public:
    void OnInit() override;
    void update() override {}
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override;
    void OnRoundEnd() override;
    void OnElementInfluence(const ElementList& elements) override;
    void CharacterInAuraBeginTurn(Character* in_aura) override;
};

// A cloud of gas that lasts its stack count in rounds, every such cloud of the battle counting a
// round down together at the round's end; with a round left it shrinks to its "Small" look. Blows
// do not push it, fire or wind blows it away, and fire sets it off: a blast burns its cell and
// carries fire into its four neighbours.
class GasCloudBehavior2 : public DeriveComponentWithBoilerplate<GasCloudBehavior2, Passive, class_id::GasCloudBehavior2> {
public:
    void OnInit() override { priority = 99999; }
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override;
    void OnRoundEndQueued() override;
    void OnNewRound() override { ticked = false; }
    void OnElementInfluence(const ElementList& elements) override;
    // One round less; the cloud dies when none is left.
    void tick();
    void blast();
    bool ticked = false;
};

// A cloud of dust: any real harm but dust scatters it, as does wind, and physical blows at
// whoever stands in it miss unless they carry wind or dust.
class DustCloudBehavior : public DeriveComponentWithBoilerplate<DustCloudBehavior, Passive, class_id::DustCloudBehavior> {
public:
    void OnInit() override;
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override;
    void OnElementInfluence(const ElementList& elements) override;
    void CharacterInAuraReceiveDamage(Character* target, DamageInstance& damage, bool speculative) override;
};

// Data: "damage" (5), "knockback" (10), "chain" (false). A physical or pushing blow sends the rock
// further and makes it hit harder what it flies into.
class SmallRockBehavior : public DeriveComponentWithBoilerplate<SmallRockBehavior, Passive, class_id::SmallRockBehavior> {
public:
    void OnInit() override;
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
    int32_t damage = 5;
    int32_t knockback = 10;
    bool chain = false;
};

// A tire bounces each blow on to its four neighbours, five times between two rests; wind stands it
// up.
class TireBehavior : public DeriveComponentWithBoilerplate<TireBehavior, Passive, class_id::TireBehavior> {
public:
    void OnIdleUpkeep() override { charges = 5; }
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
    int64_t id_frame = -1;
    int64_t damage_id = -1;
    int32_t charges = 10;
};

// A tire on its edge rolls far along its facing and falls over when struck across it; its stack
// count is the damage it deals where it rolls into something.
class UpTireBehavior : public DeriveComponentWithBoilerplate<UpTireBehavior, Passive, class_id::UpTireBehavior> {
public:
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
    void OnKnockbackEnd(const KnockbackRecord& knockback) override;
};

// Fire kills the can, and fire reaching it sets off its basic attack once.
class GasCanBehavior : public DeriveComponentWithBoilerplate<GasCanBehavior, Passive, class_id::GasCanBehavior> {
public:
    void OnInit() override { active_while_dead = true; }
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
    void OnElementInfluence(const ElementList& elements) override;
    bool triggered = false;
};

// A bomb shows where its blast will land while it stands; fire sets it off once, its own blast
// takes it off the board and water defuses it. Works while dead, so a corpse still goes off.
class BombBehavior : public DeriveComponentWithBoilerplate<BombBehavior, Passive, class_id::BombBehavior> {
public:
    void OnInit() override { active_while_dead = true; }
    void update() override;
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
    void OnElementInfluence(const ElementList& elements) override;
    bool detonated = false;
};

// Data: abilities by name, each with its "weight" (1). A real blow of an ability that hurts it sets
// it spinning: it casts one of them, drawn by weight and tilted by the striker's luck.
class SlotMachineRollPool
    : public DeriveComponentWithBoilerplate<SlotMachineRollPool, Passive, class_id::SlotMachineRollPool> {
public:
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
};

// Stacks: the bounce's length. A push that ran into something or off the board's edge sends the
// object back along the mirrored way, either sense drawn, away from the edge and from anything
// static; once, until its next rest.
class AsteroidKnockbackBounce
    : public DeriveComponentWithBoilerplate<AsteroidKnockbackBounce, Passive, class_id::AsteroidKnockbackBounce> {
public:
    void OnInit() override { active_while_dead = true; }
    void OnKnockbackEndLate(const KnockbackRecord& knockback) override;
    void OnIdleUpkeep() override { bounced = false; }
    bool bounced = false;
};

}  // namespace brennic::passives
