// The spirit bomb's charges raised by a hit.
#include <gtest/gtest.h>

#include <string>

#include "game/rules/cats/CatData.h"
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

std::string bonus_of(Character* c) {
    c->get_affecting_auras();
    return c->bonus_ability ? c->bonus_ability->definition_name() : std::string("None");
}

// Fight-wide, the aura lends its ability to whoever uses mana; from the cast of the ability that
// granted it the aura is charging, and the completion of that cast ends the charge and its X.
TEST(ChargeSpiritBombAura, ManaUsersGetItsAbilityAndItsCastChargesUntilItCompletes) {
    BoundBattle b;
    Character* caster = b.cat("Caster", {2, 2}, 1);
    Character* ally = b.cat("Ally", {6, 6}, 1);
    Character* manaless = b.cat("Manaless", {8, 8}, 2);
    manaless->mana_matters = false;
    // Bonus abilities come of a cat's record.
    cats::CatData records[2];
    ally->cat = &records[0];
    manaless->cat = &records[1];
    auto* aura = static_cast<ChargeSpiritBombAura*>(b.attach("ChargeSpiritBombAura", caster, "Walk"));
    ASSERT_NE(aura, nullptr);
    Ability* granting = caster->spells[0];
    aura->granting_ability = granting;
    b.frame();
    EXPECT_EQ(bonus_of(ally), "Walk");
    EXPECT_EQ(bonus_of(manaless), "None");
    granting->x_value = 5;
    caster->DoAction(TurnAction::use_ability(granting, {4, 2}, {1, 0}, caster));
    const bool charged_at_cast = aura->charging;
    b.settle();
    const bool charged_after_settle = aura->charging;
    EXPECT_TRUE(charged_at_cast || charged_after_settle);
    caster->FinishCast(false);
    EXPECT_FALSE(aura->charging);
    EXPECT_EQ(granting->x_value, 0);
    // Another ability's cast does not start a charge.
    caster->DoAction(TurnAction::use_ability(caster->basic_attack, {2, 2}, {1, 0}, caster));
    EXPECT_FALSE(aura->charging);
    ally->cat = nullptr;
    manaless->cat = nullptr;
}

}  // namespace
}  // namespace glyph_thief_test
