// Passives that lower (or, given a negative number, raise) the mana cost of their owner's
// abilities each time an ability re-reads its data: every ability, those of a tag, those whose hits
// carry an element, those of a cat class. A cost of 0 is never touched and none falls below 1.
#pragma once

#include <cstdint>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/passives/Passive.h"

namespace brennic::passives {

namespace mana_cost_detail {
// A reduction of "N%" takes off ceil(N% of the cost), at least 1; a number takes off itself.
void reduce(Ability& ability, const RukObject& reduction);
}  // namespace mana_cost_detail

// The rule of the class (Self::takes) picks the abilities; Self::reduction is the value taken off.
template <class Self, int32_t Id>
class ManaCostReducer : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnRefreshAbility(Ability* ability) override;
};

// The data itself is the reduction, on every ability.
class ManaCostReduction : public ManaCostReducer<ManaCostReduction, class_id::ManaCostReduction> {
public:
    bool takes(const Ability&) const { return true; }
    const RukObject& reduction() const { return *data; }
};
// "reduction" on the abilities whose tags hold "tag".
class ManaCostReductionTagged : public ManaCostReducer<ManaCostReductionTagged, class_id::ManaCostReductionTagged> {
public:
    bool takes(const Ability& ability) const;
    const RukObject& reduction() const;
};
// "reduction" on the abilities whose hits carry one of the "element" (a name or a list of them;
// a name the game does not know is warned of and left out).
class ElementalManaCostReduction
    : public ManaCostReducer<ElementalManaCostReduction, class_id::ElementalManaCostReduction> {
public:
    void OnInit() override;
    bool takes(const Ability& ability) const;
    const RukObject& reduction() const;
    battlefield::ElementList elements;
};
// "reduction" on the abilities of the "class" (the owner's own cat class when the data names
// none); the Jester's reaches every classed ability.
class ClassManaCostReduction : public ManaCostReducer<ClassManaCostReduction, class_id::ClassManaCostReduction> {
public:
    bool takes(const Ability& ability) const;
    const RukObject& reduction() const;
};

}  // namespace brennic::passives
