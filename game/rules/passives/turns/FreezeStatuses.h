// Encased in ice or turned to stone: the owner loses its turns, and hits on it change. Ice
// blocks every hit until a shattering one (a boss takes the shatter, anyone else is vaporized);
// fire and heat thaw it, and meltwater soaks the owner a moment later. Stone takes at most 1
// damage and flies far when struck.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/statuses/Status.h"

namespace brennic::passives {

// What ice and stone share: the owner is interrupted and stops acting; a corpse with no hits
// left cannot hold either.
template <class Self, int Id> class EncasedStatus : public DeriveComponentWithBoilerplate<Self, Status, Id> {
public:
    void OnInit() override {
        this->removed_on_death = false;
        this->priority = -999;
    }
    void OnApplied() override;
    // The owner's picture runs again; one that died inside plays its death now.
    void OnRemove() override;
    TurnAction OnCharacterRequestAction(Character* acting) override;
    // The cube drawn over the owner, whose pose holds while it is inside: after the other
    // statuses' updates, so that a sleep or a stun under the ice does not pose the owner.
    void late_update() override;
    int32_t update_priority() const override { return 900; }
    // The owner was dead already when the status arrived.
    bool applied_to_corpse = false;

protected:
    // The clip of the cube over the owner.
    virtual const char* cube_clip() const = 0;
};

class Freeze : public EncasedStatus<Freeze, class_id::Freeze> {
public:
    void OnTurnBeginQueued() override;
    void OnTurnEnd() override;
    void OnElementInfluence(const ElementList& elements) override;
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override;
    ElementList get_elements() override;

private:
    const char* cube_clip() const override { return "IceCube"; }
    // The thaw's sound, and the owner soaked by its meltwater at the next update.
    void melt();
};

class Petrify : public EncasedStatus<Petrify, class_id::Petrify> {
public:
    // What a blow to stone does at least: the push, and the damage the push deals.
    static constexpr int kKnockback = 10;
    static constexpr int kKnockbackDamage = 5;

    void OnTurnEndQueued() override;
    void OnReceiveDamage(DamageInstance& damage, bool speculative) override;
    ElementList get_elements() override;
    void ModifyDerivedStats() override;

private:
    const char* cube_clip() const override { return "PetrifyCube"; }
};

// A statue that fights for whoever petrified it: it walks two cells and attacks with its rock.
class PetrifyCharmed : public DeriveComponentWithBoilerplate<PetrifyCharmed, Petrify, class_id::PetrifyCharmed> {
public:
    void OnInit() override;
    void OnRemove() override;
    // Whatever its own walk was, the statue walks the plain walk.
    void OverrideBasicAbilities(std::string& basic_move, std::string& basic_attack) override;
    void ModifyDerivedStats() override;
    void OnStacksAdded(int added) override;
    TurnAction OnCharacterRequestAction(Character* acting) override;
    ElementList get_elements() override;
    int32_t charm_faction = -1;
    Ability* rock_attack = nullptr;
};

}  // namespace brennic::passives
