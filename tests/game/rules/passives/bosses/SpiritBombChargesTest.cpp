// The spirit bomb's charges raised by a hit.
#include <gtest/gtest.h>

#include "tests/game/rules/passives/bosses/GlyphBoardFixture.h"

namespace glyph_thief_test {
namespace {

// --- The spirit bomb's charges --------------------------------------------------------------------
TEST(AddSpiritBombCharges, AHitRaisesEveryAurasChargesAndItsAbilitysCopy) {
    BoundBattle b;
    Character* caster = b.cat("Caster", {2, 2}, 0);
    Character* foe = b.cat("Foe", {6, 6}, 1);
    Character* other = b.cat("Other", {8, 8}, 1);
    auto* linked = static_cast<ChargeSpiritBombAura*>(b.attach("ChargeSpiritBombAura", caster));
    auto* unlinked = static_cast<ChargeSpiritBombAura*>(b.attach("ChargeSpiritBombAura", foe));
    ASSERT_NE(linked, nullptr);
    ASSERT_NE(unlinked, nullptr);
    Ability* bomb = caster->spells[0];
    linked->linked_ability = bomb;
    b.frame();
    struct Step {
        int amount;
        int charges;
    };
    for (const Step& s : {Step{3, 3}, Step{2, 5}, Step{-1, 4}}) {
        SCOPED_TRACE(s.amount);
        // Whoever the hit lands on, every aura of the battle is charged.
        hit_carrying(b, other, foe, "AddSpiritBombCharges", s.amount);
        EXPECT_EQ(linked->charges, s.charges);
        EXPECT_EQ(unlinked->charges, s.charges);
        EXPECT_EQ(bomb->charge_counter, s.charges);
    }
    // A count at its top stays there instead of wrapping round to a large negative one.
    linked->charges = std::numeric_limits<int32_t>::max() - 1;
    hit_carrying(b, other, foe, "AddSpiritBombCharges", 5);
    EXPECT_EQ(linked->charges, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(bomb->charge_counter, std::numeric_limits<int32_t>::max());
}

}  // namespace
}  // namespace glyph_thief_test
