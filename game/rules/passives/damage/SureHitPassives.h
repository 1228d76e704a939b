// Passives whose owner's hits cannot miss, by the kind of hit, and passives that lend their owner
// an element of the ground it walks: water (it swims) or goop.
#pragma once

#include <cstdint>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

// Self::sure(hit) says which hits that an ability of the owner builds cannot miss.
template <class Self, int32_t Id>
class SureHit : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnConstructDamage(DamageInstance& damage) override;
};

// Physical hits, blows that knock blocks, tramples and traps.
class TrueShot : public SureHit<TrueShot, class_id::TrueShot> {
public:
    static bool sure(const DamageInstance& hit);
};
// Ranged physical hits.
class RangedTrueShot : public SureHit<RangedTrueShot, class_id::RangedTrueShot> {
public:
    static bool sure(const DamageInstance& hit);
};
// The hits of the basic attack, spells' kinds included.
class BasicAttackCantMiss : public SureHit<BasicAttackCantMiss, class_id::BasicAttackCantMiss> {
public:
    static bool sure(const DamageInstance& hit);
};

// The element the owner counts as standing in.
template <class Self, int32_t Id, battlefield::Element E>
class ElementWalker : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    ElementList get_elements() override { return ElementList(E); }
};
class WaterWalk : public ElementWalker<WaterWalk, class_id::WaterWalk, battlefield::Element::swimming> {};
class GoopWalk : public ElementWalker<GoopWalk, class_id::GoopWalk, battlefield::Element::unnamed_28> {};

}  // namespace brennic::passives
