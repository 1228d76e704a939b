// Statuses that act as their owner moves or is pushed: a drag that hurts at every cell of a push
// the status's applier is causing, objects left on the cells the owner walks off (a set number of
// times, or a rock per stack while a push lasts), a trample of last resort for a character that
// has none of its own, and a switch that holds every trample of its owner off while it lasts.
#pragma once

#include <cstdint>
#include <string>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/statuses/Status.h"

namespace brennic::passives {

namespace trail_detail {
// Makes a `name` for `spawner` on every cell the owner covered before its last step that lies on
// the board with no character on `layer`; the number of characters placed.
int leave_behind(Character* owner, Character* spawner, const std::string& name, TacticsLayer layer);
// A sure hit of the trample kind with the id, touching both ways when `contact`; made by the
// trampling dash for the cell when `dash` is given, else by the owner with the amount.
DamageInstance trample_hit(Character* owner, Ability* dash, iVec2D cell, int64_t id, int32_t amount, bool contact);
}  // namespace trail_detail

// Each cell of a push by the status's applier costs the owner the stacks; it never outlives the
// action it came with.
class Drag : public DeriveComponentWithBoilerplate<Drag, Status, class_id::Drag> {
public:
    void OnInit() override { priority = 9999; }
    void OnMove() override;
    // In the late phase, once a bounce or another push that the end sets going has been given.
    void OnKnockbackEndLate(const KnockbackRecord& knockback) override;
    void OnIdleUpkeep() override { Remove(); }
};

// Leaves the data's "object" on the cells the owner steps off, once per use.
class LeaveBehind : public DeriveComponentWithBoilerplate<LeaveBehind, Status, class_id::LeaveBehind> {
public:
    void OnMove() override;
    int32_t uses_left = 1;
};

// While the owner is pushed or displaced, each step leaves a "SmallRock" on the cells it left,
// a stack a step; gone once it has come to rest.
class LeaveBehindRockOnKnockback
    : public DeriveComponentWithBoilerplate<LeaveBehindRockOnKnockback, Status, class_id::LeaveBehindRockOnKnockback> {
public:
    void OnInit() override;
    void OnMove() override;
    void update() override;
};

// Tramples what stands where the owner steps, with the stacks as damage and a fresh hit each
// step, but only for an owner that has no trample of its own.
class JustInCaseTrample : public DeriveComponentWithBoilerplate<JustInCaseTrample, Status, class_id::JustInCaseTrample> {
public:
    void OnInit() override;
    void OnMove() override;
};

// Every trample of the owner is switched off while it lasts, and every one switched back on when
// it goes.
class DisableTrample : public DeriveComponentWithBoilerplate<DisableTrample, Status, class_id::DisableTrample> {
public:
    void OnInit() override;
    void OnRemove() override;

private:
    void switch_tramples(bool on);
};

}  // namespace brennic::passives
