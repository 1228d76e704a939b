// The demo's glutton, stuffed with vermin: a cat's blows that reach its flesh shake rot flies out
// of it now and then, onto the far side of the blow, with the demo's own data.
#include <gtest/gtest.h>

#include <vector>

#include "game/rules/passives/PassiveByName.h"
#include "tests/game/rules/battle/DemoBattle.h"

using namespace brennic::characters;

namespace brennic::demo_battle {
namespace {

std::vector<Character*> flies_of(DemoBattle& b) {
    std::vector<Character*> out;
    for (Character* c : b.characters())
        if (c->name == "RotFly" && c->grid_object && !c->grid_object->removed && c->grid_object->is_on_grid()) out.push_back(c);
    return out;
}

TEST(DemoSpawners, TheGluttonsWoundsShakeRotFliesOutBehindIt) {
    PassivesByName installed;
    DemoBattle b({.level = "blank"});
    ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
    Character* glutton = b.find("Glutton(5,7)");
    Character* cat = b.find("Pickle");
    ASSERT_NE(glutton, nullptr);
    ASSERT_NE(cat, nullptr);
    b.step();
    const size_t before = flies_of(b).size();
    const iVec2D beside = glutton->position() + iVec2D{-1, 0};
    cat->grid_object->Move(beside, true, true);
    int blows = 0;
    for (; blows < 40 && flies_of(b).size() == before; ++blows) {
        DamageInstance blow;
        blow.amount = 1;
        blow.type = damage_type::physical;
        blow.cant_miss = true;
        blow.piercing = true;
        blow.direction = {1, 0};
        blow.source = cat->grid_object;
        blow.id = DamageInstance::NextID();
        glutton->ReceiveDamage(blow);
        glutton->health = glutton->max_health;
        b.step(30);
    }
    const std::vector<Character*> flies = flies_of(b);
    ASSERT_EQ(flies.size(), before + 1) << "a fly within " << blows << " blows, one at a time";
    Character* fly = flies.back();
    EXPECT_GT(fly->position().x, glutton->position().x) << "out of the far side, away from the cat";
    EXPECT_GT(blows, 0);
}

}  // namespace
}  // namespace brennic::demo_battle
