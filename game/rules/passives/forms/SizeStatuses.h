// Statuses that change how large their owner is drawn: a factor from the data or from the
// stacks, kept through death, and the shrinking that also makes the owner quicker, weaker and
// harder to hit.
#pragma once

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/statuses/Status.h"

namespace brennic::passives {

// How a size status reads its factor.
enum class SizeFactorFrom { data, stacks_percent };

// Every recomputation of the owner's numbers scales its picture and its shadow by the factor, on
// top of the size the recomputation starts from, so several of them multiply together and none
// compounds. Kept through death.
template <class Self, int32_t Id, SizeFactorFrom From>
class SizeFactorStatus : public DeriveComponentWithBoilerplate<Self, Status, Id> {
public:
    void OnInit() override {
        Status::OnInit();
        this->removed_on_death = false;
    }
    void ModifyDerivedStats() override;
    double factor() const;
};

// The data: a number or "N%".
class SizeScale : public SizeFactorStatus<SizeScale, class_id::SizeScale, SizeFactorFrom::data> {};
// The stacks as a percentage.
class SizeScalePercent : public SizeFactorStatus<SizeScalePercent, class_id::SizeScalePercent, SizeFactorFrom::stacks_percent> {};

// Smaller by a quarter a stack (three quarters as it lands), two more cells of walk a stack, two
// less damage on weapon hits, and hostile or damaging blows miss it more often: 85 % of their
// accuracy at one stack, ten points less a stack after that.
class Reduce : public DeriveComponentWithBoilerplate<Reduce, Status, class_id::Reduce> {
public:
    void OnInit() override;
    void OnRemove() override;
    void OnStacksAdded(int added) override;
    void ModifyDerivedStats() override;
    void OnReceivedDamage(DamageInstance& damage, bool speculative) override;
    // What the owner's own size is drawn at while the status lasts.
    double size_factor = 1.0;

private:
    void show_size();
};

}  // namespace brennic::passives
