// The demo's worn items in the alley: what the team's cats wear reacts to the hits they take.
#include <gtest/gtest.h>

#include "game/rules/cats/CatData.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/passives/PassiveByName.h"
#include "tests/game/rules/battle/DemoBattle.h"

namespace brennic::demo_battle {
namespace demo_worn_items_test {

using items::Equipment;

// Pickle's paper crown is regal until it rains: a blow carrying water breaks it; a blow of fire
// leaves it be.
TEST(DemoWornItems, APaperCrownBreaksWhenWaterReachesItsWearer) {
    for (Element element : {Element::fire, Element::water}) {
        PassivesByName by_name;
        DemoBattle b{Options{.tie_order = kAlleyTieOrder}, alley_script()};
        Character* pickle = b.find("Pickle");
        Character* rat = nullptr;
        for (Character* c : b.characters())
            if (c->IsEnemy(pickle)) rat = c;
        ASSERT_NE(pickle, nullptr);
        ASSERT_NE(rat, nullptr);
        ASSERT_NE(pickle->cat, nullptr);
        Equipment& crown = pickle->cat->equipment[Equipment::kHead];
        ASSERT_EQ(crown.name, "PaperCrown");
        const int64_t crown_id = crown.id;
        DamageInstance d;
        d.amount = 1;
        d.type = damage_type::spell;
        d.source = rat->grid_object;
        d.elements.add(element);
        d.id = DamageInstance::NextID();
        pickle->ReceiveDamage(d);
        Equipment* worn = pickle->FindEquippedItem(crown_id);
        ASSERT_NE(worn, nullptr);
        EXPECT_EQ((worn->flags & Equipment::kBroken) != 0, element == Element::water) << (element == Element::water ? "water" : "fire");
    }
}

}  // namespace demo_worn_items_test
}  // namespace brennic::demo_battle
