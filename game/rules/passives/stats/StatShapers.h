// Passives that reshape the owner's seven stats in the first stat pass: every stat multiplied
// (rounded up), charisma made the best of the other six, and a floor under all of them. Their
// priorities place them around the ordinary passives: the multiplier acts on the base stats
// before anything adds to them, charisma is copied after the additions, the floor comes last.
#pragma once

#include "game/rules/passives/Passive.h"

namespace brennic::passives {

enum class StatShape { multiply, charisma_is_max, minimum };

template <class Self, int32_t Id, StatShape Shape, int32_t Priority>
class StatShaper : public DeriveComponentWithBoilerplate<Self, Passive, Id> {
public:
    void OnInit() override;
    void ModifyBaseStats() override;
};

// The whole data is the multiplier: a number or a text "N%"; 1 when it is neither.
class BaseStatMultiply
    : public StatShaper<BaseStatMultiply, class_id::BaseStatMultiply, StatShape::multiply, -999999> {
public:
    double multiplier = 1.0;
};
class CharismaIsMaxStat
    : public StatShaper<CharismaIsMaxStat, class_id::CharismaIsMaxStat, StatShape::charisma_is_max, 999997> {};
// The floor is the stack count.
class StatMinimum : public StatShaper<StatMinimum, class_id::StatMinimum, StatShape::minimum, 999998> {};

}  // namespace brennic::passives
