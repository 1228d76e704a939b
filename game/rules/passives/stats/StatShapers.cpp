/*
 * Rewrites the owner's stats in place during the base pass, with the shape chosen at compile time.
 * Since each shape reads what earlier passives left in the array, the priority set in OnInit
 * decides the result.
 */
#include "game/rules/passives/stats/StatShapers.h"

#include <algorithm>
#include <cmath>

#include "game/rules/characters/Character.h"
#include "util/core/RoundUp.h"
#include "util/core/HeldInt.h"

namespace brennic::passives {

template <class Self, int32_t Id, StatShape Shape, int32_t Priority>
void StatShaper<Self, Id, Shape, Priority>::OnInit() {
    this->priority = Priority;
    // The multiplier is a field of the derived class, hence the cast to Self; data is read once
    // here and not at each recomputation.
    if constexpr (Shape == StatShape::multiply)
        static_cast<Self*>(this)->multiplier = this->data ? this->data->get_percent_or(1.0) : 1.0;
}

template <class Self, int32_t Id, StatShape Shape, int32_t Priority>
void StatShaper<Self, Id, Shape, Priority>::ModifyBaseStats() {
    Character* c = this->owner;
    if (!c) return;
    auto& s = c->stats;
    if constexpr (Shape == StatShape::multiply) {
        const double m = static_cast<Self*>(this)->multiplier;
        // With a multiplier of 1.5, a stat of 5 becomes 7.5 and is stored as 8.
        for (int32_t& v : s) v = held_from_double(round_up(v * m));
    } else if constexpr (Shape == StatShape::charisma_is_max) {
        // Charisma's own value takes no part, so it may go down.
        int32_t best = s[Character::kStr];
        for (int i : {Character::kDex, Character::kCon, Character::kInt, Character::kSpd, Character::kLck})
            best = std::max(best, s[i]);
        s[Character::kCha] = best;
    } else {
        for (int32_t& v : s) v = std::max(v, this->stacks);
    }
}

// The member definitions are in this source file, so these instantiations supply them to the rest
// of the program. Their arguments, priority included, must match the base classes in the header.
template class StatShaper<BaseStatMultiply, class_id::BaseStatMultiply, StatShape::multiply, -999999>;
template class StatShaper<CharismaIsMaxStat, class_id::CharismaIsMaxStat, StatShape::charisma_is_max, 999997>;
template class StatShaper<StatMinimum, class_id::StatMinimum, StatShape::minimum, 999998>;

}  // namespace brennic::passives
