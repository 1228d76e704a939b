// Characters that stay tied to the one that made them: familiars that keep an item of their maker
// whole by surviving, items that drop off as a familiar carrying them and are handed back after
// the battle, familiars that lend their maker passives while they live, and copies of a cat
// brought in at the battle's start or left behind when it goes down.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "util/memory/ComponentHandle.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

namespace familiar_rules {

// The holder's bound item goes to the receiver's cat: into the slot of its kind when that is
// open, else into the party's inventory when the receiver reaches it; otherwise the holder keeps
// it. True when the holder let it go.
bool hand_over_bound_item(Character& holder, Character& receiver);

}  // namespace familiar_rules

// Data: "object", "chance", "number", "good" (true), "break_on_pop_only".
class SpawnItemLinkedFamiliar
    : public DeriveComponentWithBoilerplate<SpawnItemLinkedFamiliar, Passive, class_id::SpawnItemLinkedFamiliar> {
public:
    void OnPreBattleStart() override;
    void OnBattleEnd() override;

    int64_t spawned_for_item = 0;
    std::string link_tag;
    bool spawned = false;
};

// Data: "object" ("CharmedFly"). The linked item breaks and a familiar carrying its whole copy
// is thrown out.
class DropAsFamiliarBase
    : public DeriveComponentWithBoilerplate<DropAsFamiliarBase, Passive, class_id::DropAsFamiliarBase> {
public:
    void DropAsFamiliar();
};

class DropAsFamiliarOnArmorBreak
    : public DeriveComponentWithBoilerplate<DropAsFamiliarOnArmorBreak, DropAsFamiliarBase,
                                            class_id::DropAsFamiliarOnArmorBreak> {
public:
    void OnAppliedStatuses(DamageInstance& damage) override;
};

// Data: "chance" (1).
class DropAsFamiliarOnTookDamage
    : public DeriveComponentWithBoilerplate<DropAsFamiliarOnTookDamage, DropAsFamiliarBase,
                                            class_id::DropAsFamiliarOnTookDamage> {
public:
    void OnAppliedStatuses(DamageInstance& damage) override;
};

class ReturnBoundItemOnBattleEnd
    : public DeriveComponentWithBoilerplate<ReturnBoundItemOnBattleEnd, Passive, class_id::ReturnBoundItemOnBattleEnd> {
public:
    void OnBattleEnd() override;
};

// Data: an object whose keys name passives and whose values are their data.
class ApplyPassivesToSpawnerWhileAlive
    : public DeriveComponentWithBoilerplate<ApplyPassivesToSpawnerWhileAlive, Passive,
                                            class_id::ApplyPassivesToSpawnerWhileAlive> {
public:
    void start() override;
    void OnRemove() override;

    std::vector<PooledHandle<Passive>> lent;
};

// Data: "object" (required), "prevent_chain_tag".
class SpawnCatCopyOnBattleStart
    : public DeriveComponentWithBoilerplate<SpawnCatCopyOnBattleStart, Passive, class_id::SpawnCatCopyOnBattleStart> {
public:
    void OnPreBattleStart() override;
};

class SpawnCatCopyWhenDowned
    : public DeriveComponentWithBoilerplate<SpawnCatCopyWhenDowned, Passive, class_id::SpawnCatCopyWhenDowned> {
public:
    void OnDeath(Character* killer, const KillerList* killers) override;
};

// When the owner's corpse pops, a young clone of its cat (a day old, level 0, without its items,
// injuries, level-up gains and disorders) joins the battle beside it and the party's reserve.
class SpawnCatCloneOnCorpsePopped
    : public DeriveComponentWithBoilerplate<SpawnCatCloneOnCorpsePopped, Passive, class_id::SpawnCatCloneOnCorpsePopped> {
public:
    void OnOwnCorpsePop() override;
};

}  // namespace brennic::passives
