// A hit of its own needs an applier and strikes the ground when asked.

#include "tests/game/rules/statuses/instant/ItemBoardFixture.h"

namespace damage_and_item_effects_test {
namespace {

// Without an applier nobody deals the hit, and the hit asked for the ground strikes the ground too.
TEST(DamageAndItemEffects, AHitOfItsOwnNeedsAnApplierAndStrikesTheGroundWhenAsked) {
    {
        Board w;
        w.land("DoDamage", 1, "{ damage 4 type physical }", nullptr);
        EXPECT_EQ(w.f->health, 20);
    }
    for (const char* tiles : {"first", "all", "none"}) {
        SCOPED_TRACE(tiles);
        Board w;
        w.b.lay_bare_ground();
        TacticsTile* ground = w.b.grid->tile_at({4, 3}, TacticsLayer::Tiles);
        ASSERT_NE(ground, nullptr);
        const size_t before = ground->object->received_damage_ids.size();
        w.land("DoDamage", 1, std::string("{ damage 4 type physical damage_tiles ") + tiles + " }", w.s);
        EXPECT_EQ(w.f->health, 16);
        EXPECT_EQ(ground->object->received_damage_ids.size(), before + (std::string(tiles) == "none" ? 0u : 1u));
    }
}

}  // namespace
}  // namespace damage_and_item_effects_test
