// Swallowing as a pair of statuses. The swallowed character carries a Consumed (its source is the
// swallower): it is taken off the grid and held until the status ends, when it is spat out onto
// the nearest free cell, preferring the one in front of the swallower, or dies there when none
// is free. The swallower carries a Consuming for each character it holds; either half ends the
// other. What a swallower holds is read through the Consuming statuses of its entity.
#pragma once

#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/statuses/Status.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::passives {

class Consumed;

class Consuming : public DeriveComponentWithBoilerplate<Consuming, Status, class_id::Consuming> {
public:
    // Binds this status to the swallowed character's half (once, from Consumed's set-up).
    void AttachConsumed(Consumed* consumed, const RukObject& data);
    void late_update() override;
    // After the swallower's other statuses, in the updates and among its passives' hooks alike.
    int32_t update_priority() const override { return 1; }
    void OnRemove() override;
    // A character that died inside is spat out, by the ability the data names, when the battle
    // next rests.
    void OnPreIdleUpkeep() override;
    void OnIdleUpkeep() override;
    void OnOwnCorpsePop() override;
    void OnCharacterTransforms(Character* from, Character* to) override;
    // The held character, while its half lives.
    Character* held() const;
    // The swallower spits out what it holds by using the named ability, next in the battle's
    // action queue, as strongly as it can; without such an ability the status just ends.
    void SpitWithAbility(const std::string& ability_name);

    // "drop_on_death" "deferred": the swallower lets go when, dead, it next idles or its corpse pops.
    bool deferred_drop = false;
    std::string drop_body_ability;
    PooledHandle<Consumed> consumed_status;
    // In mount mode, what draws the held cat on the swallower; destroyed as the status ends.
    ComponentHandle mount_parts;

private:
    void let_go();
};

// A hit from an ability may make the swallower spit out what it holds: a flat chance plus a chance
// per point of damage, each held character rolled for with the luck of the two.
class ChanceToSpitOnDamage
    : public DeriveComponentWithBoilerplate<ChanceToSpitOnDamage, Passive, class_id::ChanceToSpitOnDamage> {
public:
    void OnReceivedDamageReport(const DamageReport& report) override;
};

class Consumed : public DeriveComponentWithBoilerplate<Consumed, Status, class_id::Consumed> {
public:
    void OnInit() override;
    void late_update() override;
    void OnRemove() override;
    ElementList get_elements() override;
    TurnAction OnRequestAction() override;
    // Inside, the struggle ability is the character's only attack.
    void OverrideBasicAbilities(std::string& basic_move, std::string& basic_attack) override;
    // Nothing brings back a character that died inside; "do_not_pop_corpse" keeps its body.
    void ModifyDerivedStats() override;
    // Its popups rise from the swallower, where it is.
    void ModifyFloaterPosition(Vec3D& position, double& height) override;

    iVec2D consumer_cell{0, 0};
    iVec2D consumer_facing{0, 0};
    Vec3D consumer_position{0.0, 0.0, 0.0};
    PooledHandle<Consuming> consuming_status;
    // Cleared by whoever disposes of the swallowed character itself before removing the status.
    bool spit_on_remove = true;
    bool keep_corpse = false;
    std::string struggle_ability;
    // This swallow set its character's no-revival flag, and clears it again when it ends.
    bool made_unrevivable = false;

private:
    // Where the swallower is, while it lives and stands on the board.
    void record_consumer();
    void spit();
};

// The characters an eater holds swallowed, in the order it swallowed them.
std::vector<Character*> swallowed_characters(const Character* eater);

// The swallow the character is held in ends without spitting it out: whoever takes it out puts it
// down itself (a throw of what the thrower has swallowed).
void free_swallowed_unspat(Character* swallowed);

// The eater's art says its mouth opens ("drop_consume"): it lets go of every character it holds,
// each spat out as its swallow ends.
void drop_consumed(Character* eater);

}  // namespace brennic::passives
