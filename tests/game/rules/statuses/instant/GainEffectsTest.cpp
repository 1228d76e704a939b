// Gains: a leech without an applier heals nobody, and a coin pile lands on a free cell.

#include "tests/game/rules/statuses/instant/ItemBoardFixture.h"

namespace damage_and_item_effects_test {
namespace {

// Without an applier nobody drinks a leech, and nothing else is healed.
TEST(DamageAndItemEffects, ALeechWithoutAnApplierHealsNobody) {
    Board w;
    w.f->health = 10;
    w.land("FlatLeech", 4, "", nullptr);
    EXPECT_EQ(w.f->health, 10);
}

// A pile of the amount in coins lands on a free cell, out of reach of the hit that dropped it.
TEST(DamageAndItemEffects, ACoinPileOfTheAmountLandsOnAFreeCell) {
    test::InstalledCharacters coins{
        "Coin { properties { type object layer pickups takes_turns false tags [coin] } passives { CoinPickup 1 } } "};
    Board w;
    DamageInstance hit;
    hit.id = DamageInstance::NextID();
    hit.source = w.s->grid_object;
    EXPECT_EQ(apply_status("SpawnCoinAnywhere", w.f, 5, nullptr, w.s, &hit, false, true), nullptr);
    w.b.settle();
    int piles = 0;
    for (Entity* e : w.b.scene->entities) {
        if (!e) continue;
        for (Component* c : e->components)
            if (c && !c->destroyed && c->has_type(CoinPickup::kTypeId)) {
                ++piles;
                EXPECT_EQ(static_cast<Passive*>(c)->stacks, 5);
                Character* pile = static_cast<Passive*>(c)->owner;
                ASSERT_NE(pile, nullptr);
                EXPECT_TRUE(w.b.grid->in_bounds(pile->grid_object->cell));
                EXPECT_NE(pile->grid_object->cell, w.f->grid_object->cell);
                EXPECT_NE(pile->grid_object->cell, w.s->grid_object->cell);
                const auto& ids = pile->grid_object->received_damage_ids;
                EXPECT_NE(std::find(ids.begin(), ids.end(), hit.id), ids.end());
            }
    }
    EXPECT_EQ(piles, 1);
}

}  // namespace
}  // namespace damage_and_item_effects_test
