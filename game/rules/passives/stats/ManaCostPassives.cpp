/*
 * Lowers an ability's mana cost as the ability refreshes. The shared hook asks the concrete class
 * whether it takes the ability, then hands that class's reduction value to one function that does
 * the arithmetic. Each passive works on the cost the one before it left, so two reductions of 50%
 * bring 10 to 5 and then to 2, not to 0.
 */
#include "game/rules/passives/stats/ManaCostPassives.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/rules/abilities/Ability.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "util/ruk/RukObject.h"
#include "util/core/RoundUp.h"

namespace brennic::passives {

namespace mana_cost_detail {

void reduce(Ability& ability, const RukObject& reduction) {
    int32_t& cost = ability.cost_info.mana;
    // A free ability must leave here, since the lower bound of 1 at the end would give it a cost.
    if (cost < 1) return;
    int64_t taken = 0;
    if (reduction.is_percent()) {
        // "10%" of 25 is 2.5, rounded up to 3, which leaves 22. The share is clamped while still a
        // double, because converting one beyond the integer's range is undefined. The floor of 1
        // applies to a negative percentage too, so raising a cost takes a plain number: -2 turns 5
        // into 7.
        const double share = round_up(reduction.get_percent_or(0.0) * static_cast<double>(cost));
        taken = std::max<int64_t>(static_cast<int64_t>(std::clamp(share, -2e9, 2e9)), 1);
    } else {
        taken = reduction.get_int_or(0);
    }
    cost = static_cast<int32_t>(std::clamp<int64_t>(int64_t{cost} - taken, 1, INT32_MAX));
}

}  // namespace mana_cost_detail

namespace {

// A class name as data writes it: a string, a number or a yes/no; anything else is none.
bool class_text(const RukObject& v, std::string& out) {
    if (v.type != RukObject::Type::String && v.type != RukObject::Type::Number && v.type != RukObject::Type::Bool)
        return false;
    out = v.type == RukObject::Type::String ? v.get_string_or("") : v.to_string();
    return true;
}

// All three hits count, so an ability whose splash or self damage alone carries the element still
// qualifies.
battlefield::ElementList cost_elements_of(const Ability& a) {
    return a.damage_instance.elements | a.splash_damage.elements | a.self_damage.elements;
}

}  // namespace

template <class Self, int32_t Id> void ManaCostReducer<Self, Id>::OnRefreshAbility(Ability* ability) {
    // `takes` and `reduction` are not virtual: the cast finds them in the concrete class at
    // compile time.
    const Self& self = static_cast<const Self&>(*this);
    if (ability && ability->cost_info.mana >= 1 && self.takes(*ability)) mana_cost_detail::reduce(*ability, self.reduction());
}

// The hook's body is in this source file, so a new reducer class needs its own line here or it
// will not link.
template class ManaCostReducer<ManaCostReduction, class_id::ManaCostReduction>;
template class ManaCostReducer<ManaCostReductionTagged, class_id::ManaCostReductionTagged>;
template class ManaCostReducer<ElementalManaCostReduction, class_id::ElementalManaCostReduction>;
template class ManaCostReducer<ClassManaCostReduction, class_id::ClassManaCostReduction>;

bool ManaCostReductionTagged::takes(const Ability& ability) const {
    const std::string tag = data->child("tag").get_string_or("");
    return std::find(ability.tags.begin(), ability.tags.end(), tag) != ability.tags.end();
}
const RukObject& ManaCostReductionTagged::reduction() const { return data->child("reduction"); }

void ElementalManaCostReduction::OnInit() {
    // Cleared so that a repeated setup does not keep elements from the earlier data.
    elements.clear();
    const RukObject& named = data->child("element");
    auto add = [this](const RukObject& v) {
        const std::string name = v.get_string_or("");
        if (!name.empty()) elements.add(battlefield::passive_element(name, type_name()));
    };
    if (named.is_container())
        for (const RukObject& v : named.children) add(v);
    else
        add(named);
}
bool ElementalManaCostReduction::takes(const Ability& ability) const { return cost_elements_of(ability).shares(elements); }
const RukObject& ElementalManaCostReduction::reduction() const { return data->child("reduction"); }

bool ClassManaCostReduction::takes(const Ability& ability) const {
    std::string of_ability = "Colorless";
    // An ability whose meta names no class leaves the text untouched, so it stays "Colorless".
    class_text(ability.def("meta").child("class"), of_ability);
    std::string wanted;
    if (!class_text(data->child("class"), wanted)) wanted = owner && owner->cat ? owner->cat->class_name : "";
    // A wanted "Jester" takes every ability but the "Colorless" ones; any other class takes exact
    // matches alone.
    return of_ability == wanted || (wanted == "Jester" && of_ability != "Colorless");
}
const RukObject& ClassManaCostReduction::reduction() const { return data->child("reduction"); }

}  // namespace brennic::passives
