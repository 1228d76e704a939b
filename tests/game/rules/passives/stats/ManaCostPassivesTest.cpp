// The passives that change what the owner's abilities cost: each given by the name data gives it,
// and met where an ability re-reads its data, as before every cast.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/rules/abilities/Ability.h"
#include "game/rules/cats/CatData.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/passives/PassiveFixture.h"

namespace mana_cost_test {
namespace {

using namespace passive_test;
using brennic::test::WarningCapture;

struct CostRow {
    std::vector<const char*> entries;
    const char* ability;      // its definition
    const char* cat_class;    // the owner's cat class; null for no cat
    int32_t cost_after;
};

TEST(ManaCostPassives, EachLowersTheCostOfTheAbilitiesItPicksAndNoneBelowOne) {
    const char* fire = "cost { mana 5 } tags [arcane] meta { class Mage } damage_instance { type spell damage 4 elements fire }";
    const char* cheap = "cost { mana 2 } damage_instance { type spell damage 1 }";
    const char* free = "cost { mana 0 } damage_instance { type spell damage 1 }";
    const char* splash_water = "cost { mana 3 } splash_damage { type spell damage 1 elements lesser_water }";
    const char* fixed = "cost { mana 5 disallow_cost_modification true }";
    const std::vector<CostRow> rows = {
        {{}, fire, nullptr, 5},
        // Flat and by share: a share takes at least 1 and its ceiling; never below 1, never a free one.
        {{"ManaCostReduction 2"}, fire, nullptr, 3},
        {{"ManaCostReduction \"10%\""}, fire, nullptr, 4},
        {{"ManaCostReduction \"0%\""}, fire, nullptr, 4},
        {{"ManaCostReduction \"50%\""}, "cost { mana 3 }", nullptr, 1},
        {{"ManaCostReduction 5"}, cheap, nullptr, 1},
        {{"ManaCostReduction 5"}, free, nullptr, 0},
        {{"ManaCostReduction -1"}, cheap, nullptr, 3},
        {{"ManaCostReduction -1"}, free, nullptr, 0},
        // Two in turn: the second takes its share of what the first left.
        {{"ManaCostReduction 1", "ManaCostReduction \"50%\""}, fire, nullptr, 2},
        {{"ManaCostReduction 3"}, fixed, nullptr, 5},
        // By tag.
        {{"ManaCostReductionTagged { tag arcane reduction 2 }"}, fire, nullptr, 3},
        {{"ManaCostReductionTagged { tag holy reduction 2 }"}, fire, nullptr, 5},
        // By element, with water's grades, in any of the ability's hits.
        {{"ElementalManaCostReduction { element fire reduction 1 }"}, fire, nullptr, 4},
        {{"ElementalManaCostReduction { element [ice fire] reduction \"40%\" }"}, fire, nullptr, 3},
        {{"ElementalManaCostReduction { element ice reduction 1 }"}, fire, nullptr, 5},
        {{"ElementalManaCostReduction { element water reduction 1 }"}, splash_water, nullptr, 2},
        // By class: the data's, or the owner's own; the Jester's every classed one.
        {{"ClassManaCostReduction { class Mage reduction 2 }"}, fire, nullptr, 3},
        {{"ClassManaCostReduction { class Fighter reduction 2 }"}, fire, nullptr, 5},
        {{"ClassManaCostReduction { reduction 2 }"}, fire, "Mage", 3},
        {{"ClassManaCostReduction { reduction 2 }"}, fire, "Fighter", 5},
        {{"ClassManaCostReduction { reduction 2 }"}, fire, nullptr, 5},
        {{"ClassManaCostReduction { class Jester reduction 2 }"}, fire, nullptr, 3},
        {{"ClassManaCostReduction { class Jester reduction 2 }"}, cheap, nullptr, 2},
        {{"ClassManaCostReduction { class Colorless reduction 1 }"}, cheap, nullptr, 1},
    };
    for (const CostRow& row : rows) {
        std::string label;
        for (const char* e : row.entries) label += std::string(e) + "; ";
        SCOPED_TRACE(label + row.ability + (row.cat_class ? std::string(" for a ") + row.cat_class : ""));
        Fight t;
        CatData cat;
        if (row.cat_class) {
            cat.class_name = row.cat_class;
            t.a->cat = &cat;
        }
        for (const char* e : row.entries) ASSERT_NE(t.give(t.a, e), nullptr);
        const RukObject definition = RukObject::load_from_text(row.ability);
        Ability ability(t.a, definition, nullptr);
        ability.refresh_data();
        EXPECT_EQ(ability.cost_info.mana, row.cost_after);
        // Read again, the cost starts from the definition: nothing piles up.
        ability.refresh_data();
        EXPECT_EQ(ability.cost_info.mana, row.cost_after);
        t.a->cat = nullptr;
    }
}

TEST(ManaCostPassives, AnElementTheGameDoesNotKnowIsWarnedOfAndLowersNothing) {
    WarningCapture warnings;
    Fight t;
    ASSERT_NE(t.give(t.a, "ElementalManaCostReduction { element [fyre fire] reduction 1 }"), nullptr);
    EXPECT_EQ(warnings.count_containing("ElementalManaCostReduction: no element named fyre"), 1u);
    const RukObject definition = RukObject::load_from_text("cost { mana 4 } damage_instance { type spell damage 1 elements fire }");
    Ability ability(t.a, definition, nullptr);
    ability.refresh_data();
    EXPECT_EQ(ability.cost_info.mana, 3) << "the known element still counts";
}

}  // namespace
}  // namespace mana_cost_test
