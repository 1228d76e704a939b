// The developer's board's glutton swallows a cat beside it whole, with its own abilities from the
// demo's data: the cat leaves the board and sits out its turns inside, the glutton's squeeze
// (which has nothing to squeeze before) hurts it by a fifth of its greatest health twice, and once
// the glutton falls the cat is spat out onto the cell in front of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/rules/passives/PassiveByName.h"
#include "game/rules/passives/movement/SwallowStatuses.h"
#include "tests/game/rules/battle/DemoBattle.h"

using namespace brennic::characters;

namespace brennic::demo_battle {
namespace {


bool swallow_on_board(const Character* c) { return c && c->grid_object && !c->grid_object->removed && c->grid_object->is_on_grid(); }

void cast_now(DemoBattle& b, Character* caster, Ability* a, iVec2D target) {
    caster->act_points = 1;
    caster->DoAction(TurnAction::use_ability(a, target, target - caster->position(), caster));
    b.finish_casts();
    b.step(30);
}

TEST(DemoSwallow, TheGluttonSwallowsACatSqueezesItAndSpitsItOutInFrontWhenItFalls) {
    PassivesByName installed;
    DemoBattle b({.level = "blank"});
    ASSERT_TRUE(b.services.refusals.empty()) << b.services.refusals.front();
    Character* glutton = b.find("Glutton(5,7)");
    ASSERT_NE(glutton, nullptr) << "the level places it";
    b.step();
    const std::vector<iVec2D> body = glutton->grid_object->occupied_tiles();
    EXPECT_EQ(body.size(), 4u) << "a big one";
    glutton->facing = {-1, 0};

    Ability* swallow = glutton->FindAbility("Swallow", false);
    Ability* squeeze = glutton->FindAbility("Squeeze", false);
    ASSERT_NE(swallow, nullptr);
    ASSERT_NE(squeeze, nullptr);
    glutton->act_points = 1;
    squeeze->RefreshIfStale();
    EXPECT_EQ(squeeze->CastRefusal(false), "X_cant_be_zero") << "nothing inside to squeeze";

    Character* cat = b.find("Pickle");
    ASSERT_NE(cat, nullptr);
    const iVec2D beside = glutton->position() + iVec2D{-1, 0};
    cat->grid_object->Move(beside, true, true);
    const int32_t before = cat->health;
    cast_now(b, glutton, swallow, beside);

    EXPECT_FALSE(swallow_on_board(cat)) << "swallowed whole";
    EXPECT_EQ(cat->health, before - 1) << "the swallow's bite";
    EXPECT_EQ(passives::swallowed_characters(glutton), std::vector<Character*>{cat});
    EXPECT_TRUE(cat->has_flag(static_cast<int>(Element::immobile)));
    EXPECT_TRUE(cat->has_flag(static_cast<int>(Element::stunned))) << "it sits out its turns inside";
    EXPECT_EQ(b.grid->character_at(beside, battlefield::TacticsLayer::Characters), nullptr);

    // The squeeze reads the meal's greatest health as its X.
    glutton->act_points = 1;
    squeeze->RefreshIfStale();
    EXPECT_EQ(squeeze->x_value, cat->max_health);
    ASSERT_EQ(squeeze->CastRefusal(false), "");
    const int32_t inside = cat->health;
    cast_now(b, glutton, squeeze, glutton->position());
    EXPECT_EQ(cat->health, inside - 2 * (cat->max_health / 5)) << "two squeezes of a fifth each";
    EXPECT_FALSE(swallow_on_board(cat));

    // Another cat fells the glutton: it spits its meal out in front of it.
    Character* other = nullptr;
    for (Character* c : b.characters())
        if (c->cat && c != cat && swallow_on_board(c)) other = c;
    ASSERT_NE(other, nullptr);
    DamageInstance blow;
    blow.amount = glutton->health + glutton->shield + 5;
    blow.type = damage_type::physical;
    blow.cant_miss = true;
    blow.piercing = true;
    blow.source = other->grid_object;
    blow.id = DamageInstance::NextID();
    glutton->ReceiveDamage(blow);
    b.step(30);
    ASSERT_TRUE(glutton->dead);
    EXPECT_TRUE(swallow_on_board(cat)) << "spat out";
    EXPECT_FALSE(cat->dead);
    EXPECT_EQ(cat->position(), beside) << "onto the cell in front of the glutton";
    EXPECT_TRUE(passives::swallowed_characters(glutton).empty());
    EXPECT_FALSE(cat->has_flag(static_cast<int>(Element::stunned)));
}

}  // namespace
}  // namespace brennic::demo_battle
