// Statuses that move health and mana between characters: leeches that drain their carrier each
// round and feed whoever put them on (passing to that one's own summoner when it is gone), and
// the soul link that shares each linked character's lost health with the others.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/statuses/Status.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::passives {

// A drain by the stacks: at the round's end, or a moment after the end of its applier's own turn
// when the applier takes turns. An applier that has died or left hands the leeches to the
// character that summoned it (joining leeches that one already has on the carrier).
template <class Self, int32_t Id> class LeechStatus : public DeriveComponentWithBoilerplate<Self, Status, Id> {
public:
    void OnInit() override;
    void OnRoundEndQueued() override;
    void OnAnyCharacterEndTurn(Character* whose_turn) override;
    void OnRemove() override;
    // Credits the applier's leech keeping (below) with the stacks the carrier lost.
    void OnStacksRemoved(int removed_stacks) override;

    // Who the leeches pass to when their applier is gone.
    PooledHandle<Character> next_source;

protected:
    // Moves the leeches along the chain of summoners while their applier is gone; may remove this
    // status (merged into another).
    void hand_over();
};

class Leeches : public LeechStatus<Leeches, class_id::Leeches> {
public:
    // Heals a living applier by what the carrier has left to lose (a dead one counts a corpse
    // hit), then bites the carrier by the stacks.
    void Tick();
};

class ManaLeeches : public LeechStatus<ManaLeeches, class_id::ManaLeeches> {
public:
    // The carrier loses mana by the stacks; a moment later an applier with a mana bar gains what
    // the status then holds.
    void Tick();
};

// The leeches (and mana leeches) the owner put on others and that they lost come back on its next
// basic attack. What is lost during one of its basic attacks waits for that attack to end, so a
// blow that kills a carrier does not feed itself; each completed basic attack sets the carry-over
// anew.
class ImmortalLeeches : public DeriveComponentWithBoilerplate<ImmortalLeeches, Passive, class_id::ImmortalLeeches> {
public:
    void OnCastAbility(Ability* ability) override;
    void OnAbilityComplete(Ability* ability, int repeat_pending) override;
    void OnRefreshAbility(Ability* ability) override;
    // The carrier lost n of the leeches (mana leeches when `mana`) the owner applied.
    void credit(int n, bool mana);

    int32_t leeches_to_add = 0;
    int32_t mana_leeches_to_add = 0;
    bool attacking = false;
    int32_t leeches_during_attack = 0;
    int32_t mana_leeches_during_attack = 0;
};

// Health the owner loses is dealt, piercing, to every other living linked character in the next
// frame, as if by the one who struck; those echoes do not echo again.
class SoulLink : public DeriveComponentWithBoilerplate<SoulLink, Status, class_id::SoulLink> {
public:
    struct Echo {
        int32_t amount = 0;
        PooledHandle<Character> attacker;
        bool no_reaction = false;
    };
    void OnReceivedDamageReport(const DamageReport& report) override;
    void late_update() override;
    std::vector<Echo> echoes;
};

}  // namespace brennic::passives
