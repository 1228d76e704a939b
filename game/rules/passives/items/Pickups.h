// Things lying on the board that characters collect: a pickup is a character of its own (on the
// pickups layer) carrying one passive of these classes, which decides who may collect it, what
// collecting gives and which frame its art shows. Stepping on it, being pushed onto it or hitting
// it with an attack that collects pickups all end in Pickup::CollectBy. The collectors' own
// passives below filter what their owner may collect and replace what a pickup gives.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {
class RukObject;
}  // namespace brennic

namespace brennic::passives {

class Pickup : public DeriveComponentWithBoilerplate<Pickup, Passive, 1480> {
public:
    // What collecting gives the collector, `value` times over; the base gives nothing.
    virtual void OnCollected(Character* collector, int value);
    // Whether the collector may take it: always when forced, else its appetite, the data's
    // "anything_eats" and then every live passive of the collector in order.
    virtual bool CanCollect(Character* collector, bool force);
    // The 1-based frame of the art's child "coin".
    virtual int32_t GetFrame() { return frame; }

    // The view shows the frame on the art's child "coin".
    void prerender() override;
    // An aura of the pickup's own cells, and the frame drawn from "frame_range" or forced.
    void OnInit() override;
    // Pushed or thrown onto a cell: whoever stands there collects it.
    void OnMove() override;
    // A hit that carries a collecting status, or one whose ability collects pickups in passing.
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
    // A character that ends its move on the pickup collects it.
    void CharacterInAuraEndMove(Character* mover) override;

    // The one way a pickup is given to a character: the collector's passives hear it, then the
    // pickup's own, then each extra collector's; the pickup's effect (or the effect a collector's
    // passive put in its place) goes to all of them; then the pickup leaves the board. Nothing
    // happens for the pickup itself, a dead collector, one that may not collect it, or a pickup
    // already off the board.
    void CollectBy(Character* collector, int value, bool force);

    // Characters that collect together with the next collector (sharing passives add them while
    // the collection runs); emptied after every collection.
    std::vector<PooledHandle<Character>> extra_collectors;
    int32_t frame = 0;
    // Catnip: fire does not collect it, it burns instead.
    bool burns = false;
    // When set, collecting applies this status list instead of OnCollected.
    const RukObject* alt_effect = nullptr;

protected:
    // The pickup's stacks times the collector's loot multiplier times the value, truncated.
    int32_t amount_for(const Character* collector, int value) const;
    // Plays a sound event on the collector.
    static void sound_on(Character* collector, const char* event);

private:
    bool collecting_ = false;
};

// A pile of coins: its stacks are its coins. Only characters that collect coins take it, and a
// pile that ends a move on another joins it.
class CoinPickup : public DeriveComponentWithBoilerplate<CoinPickup, Pickup, 533> {
public:
    void OnCollected(Character* collector, int value) override;
    bool CanCollect(Character* collector, bool force) override;
    // The coin count, shown as 1 to 10 coins.
    int32_t GetFrame() override;
    void CharacterInAuraEndMove(Character* mover) override;
};

// Food: it heals, and one that cannot heal anyone feeds the adventure's stores instead.
class HealthPickup : public DeriveComponentWithBoilerplate<HealthPickup, Pickup, class_id::HealthPickup> {
public:
    // A collector whose health did not change and that reaches the player's inventory stores
    // the data's "stored_food_value" (times its loot multiplier) as the adventure's food.
    void OnCollected(Character* collector, int value) override;
};

// Armour scrap, a blessing and catnip each add to one of the collector's pools, with a sound of
// their own (PickupPools in Pickups.cpp holds the pool and the sound of each).
template <class Self, int32_t Id> class PoolPickup : public DeriveComponentWithBoilerplate<Self, Pickup, Id> {
public:
    void OnCollected(Character* collector, int value) override;
};
class ArmorPickup : public PoolPickup<ArmorPickup, class_id::ArmorPickup> {};
class DivineShieldPickup : public PoolPickup<DivineShieldPickup, class_id::DivineShieldPickup> {};
// Catnip burns: fire gives its mana to the mana users around it, once each, and it is gone.
class ManaPickup : public PoolPickup<ManaPickup, class_id::ManaPickup> {
public:
    void OnInit() override;
    void OnElementInfluence(const ElementList& elements) override;
};

// A pickup whose data's statuses (its "statuses", else the whole data) go to the collector, with
// the data's "sound_event".
class ModularPickup : public DeriveComponentWithBoilerplate<ModularPickup, Pickup, class_id::ModularPickup> {
public:
    void OnCollected(Character* collector, int value) override;
};

// Collector filters: pickups tagged with the passive's value may not (Blacklist) or may
// (Whitelist) be collected by the owner; a later filter overrides an earlier one.
template <class Self, int32_t Id, bool Allows> class PickupTypeFilter : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void CanCollectPickup(Pickup* pickup, bool& allowed) override;
};
class BlacklistPickupType : public PickupTypeFilter<BlacklistPickupType, class_id::BlacklistPickupType, false> {};
class WhitelistPickupType : public PickupTypeFilter<WhitelistPickupType, class_id::WhitelistPickupType, true> {};

// What a pickup of the data's "tag" ("any": every pickup) gives the owner is replaced by the rest
// of the data, as a status list.
class TaggedPickupEffectReplacement
    : public DeriveComponentWithBoilerplate<TaggedPickupEffectReplacement, Passive, class_id::TaggedPickupEffectReplacement> {
public:
    void OnCollectPickup(Character* pickup_character, bool collector) override;
};

// On a pickup: whoever collects it gets the data's statuses (its "statuses", else the whole data),
// from the pickup.
class StatusCollector : public DeriveComponentWithBoilerplate<StatusCollector, Passive, class_id::StatusCollector> {
public:
    void OnCollectPickupData(Character* collector) override;
};

// The pickup a character carries, or null.
Pickup* pickup_of(const Character* c);

}  // namespace brennic::passives
