// Transforms: a hit's spell into the named ability, a character into the named one.
#include <gtest/gtest.h>

#include "tests/game/rules/statuses/instant/GearBoardFixture.h"

namespace transform_and_gear_effects_test {
namespace {

// Applies two transforms by name on a small battle and checks what they leave behind. Turning a
// hit's spell shows as a TransformedAbility passive on the target, while turning a character shows
// on the grid, where a new character stands on the old one's cell. Each test runs a frame before
// the status is applied and another before it reads the result.
TEST(TransformAndGearEffects, TheHitsSpellTurnsIntoTheNamedAbilityUnlessTheTransformIsRefused) {
    struct Case {
        const char* what;
        bool with_hit, refused;
        int transforms;
    };
    for (const Case& c : {Case{"a hit of its spell", true, false, 1}, Case{"no hit: no spell to turn", false, false, 0},
                          Case{"the transform refused", true, true, 0}}) {
        SCOPED_TRACE(c.what);
        BoundBattle b;
        Character* f = b.cat("F", {4, 3}, 2);
        b.frame();
        if (c.refused) b.attach("StatusImmunity", f, "TransformedAbility");
        characters::DamageInstance d;
        d.ability = f->spells[0];
        EXPECT_EQ(apply_status("TransformAbility", f, 1, &b.keep("Walk"), f, c.with_hit ? &d : nullptr, false, true), nullptr)
            << "the status it makes is not the answer";
        b.frame();
        EXPECT_EQ(live(f, "TransformedAbility"), c.transforms);
        // Finds a passive to check only in the first case; in the other two the count above
        // carries the test. Slot 0 matches spells[0], the spell the hit was given.
        for (Passive* p : f->get_passives())
            if (!p->removed && p->has_type(TransformedAbility::kTypeId)) {
                auto* t = static_cast<TransformedAbility*>(p);
                EXPECT_EQ(t->slot, 0);
                EXPECT_EQ(t->replacement, "Walk");
                EXPECT_EQ(t->replaced_name, "Bolt");
            }
    }
}

TEST(TransformAndGearEffects, ACharacterBecomesTheNamedOneOnItsCell) {
    test::InstalledCharacters characters("Moth { properties { health 12 } }");
    BoundBattle b;
    Character* f = b.cat("F", {4, 3}, 2);
    b.frame();
    b.apply("TransformNow", f, 1, "Moth");
    b.frame();
    Character* now = b.grid->character_at({4, 3}, battlefield::TacticsLayer::Characters);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->name, "Moth");
    // The 12 comes from the installed definition of Moth.
    EXPECT_EQ(now->health, 12) << "with its own full health";
    EXPECT_TRUE(f->grid_object->removed);
}

}  // namespace
}  // namespace transform_and_gear_effects_test
