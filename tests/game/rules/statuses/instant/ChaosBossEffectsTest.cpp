// The chaos boss faces its cell and walks its pieces without repeats.
#include <gtest/gtest.h>

#include "tests/game/rules/statuses/instant/EffectBoardFixture.h"

namespace body_cat_boss_test {
namespace {

// The chaos boss keeps facing its cell wherever it stands, and mid-teleport faces it as it will
// from where it lands; without the lock the teleport turns nobody.
TEST(BodyCatAndBossEffects, TheChaosBossFacesItsCellFromWhereItStandsOrWillLand) {
    BoundBattle b;
    Character* s = b.cat("S", {0, 0}, 1);
    Character* boss = b.cat("Boss", {5, 1}, 2);
    boss->facing = {-1, 0};
    ASSERT_NE(b.attach("LockOrientationFaceTile", boss, "5"), nullptr);
    EXPECT_EQ(boss->facing, (iVec2D{0, 1})) << "toward (5, 5)";
    EXPECT_EQ(boss->lock_orientation, boss->facing);
    DamageInstance d;
    d.source = s->grid_object;
    d.ability = s->spells[0];
    d.ability->current_action = TurnAction::use_ability(d.ability, {5, 8}, {1, 0}, s);
    apply_status("ChaosBossFlipMidTeleport", boss, 1, nullptr, s, &d, false, true);
    EXPECT_EQ(boss->facing, (iVec2D{0, -1})) << "from (5, 8)";
    EXPECT_EQ(boss->lock_orientation, (iVec2D{0, -1}));
    apply_status("ChaosBossFlipMidTeleport", boss, 1, nullptr, s, nullptr, false, true);
    EXPECT_EQ(boss->facing, (iVec2D{0, -1})) << "no hit, no teleport cell";

    Character* plain = b.cat("Plain", {7, 7}, 2);
    plain->facing = {1, 0};
    apply_status("ChaosBossFlipMidTeleport", plain, 1, nullptr, s, &d, false, true);
    EXPECT_EQ(plain->facing, (iVec2D{1, 0}));
    EXPECT_EQ(plain->lock_orientation, (iVec2D{0, 0}));
}

// Each form change takes an active piece not used yet; once they are all used, or the boss is worn
// down, a passive piece follows it; the last piece used never comes straight back.
TEST(BodyCatAndBossEffects, TheChaosBossWalksItsPiecesWithoutRepeats) {
    const char* forms = "{ initial_form Start Start { } A { } B { } AX { } AY { } BX { } BY { } }";
    for (bool worn : {false, true}) {
        SCOPED_TRACE(worn ? "worn down" : "at full health");
        BoundBattle b;
        Character* boss = b.cat("Boss", {5, 1}, 2);
        auto* form = dynamic_cast<FormChanger*>(b.attach("FormChanger", boss, forms));
        ASSERT_NE(form, nullptr);
        ASSERT_NE(b.attach("ChaosBossFormChangeGuide", boss, "{ active_pieces [A B] passive_pieces [X Y] }"), nullptr);
        if (worn) boss->health = 10;
        std::vector<std::string> seen;
        for (int i = 0; i < 4; ++i) {
            b.apply("ChaosBossFormChange", boss, 1);
            seen.push_back(form->current_form);
        }
        if (!worn) {
            ASSERT_EQ(seen[0].size(), 1u);
            ASSERT_EQ(seen[1].size(), 1u);
            EXPECT_NE(seen[0], seen[1]) << "both active pieces before any comes again";
        }
        for (size_t i = worn ? 0 : 2; i < seen.size(); ++i) {
            ASSERT_EQ(seen[i].size(), 2u) << seen[i];
        }
        for (size_t i = 1; i < seen.size(); ++i) EXPECT_NE(seen[i][0], seen[i - 1][0]) << "no active piece twice in a row";
    }
    // Without the guide nothing changes.
    BoundBattle b;
    Character* c = b.cat("C", {5, 1}, 2);
    auto* form = dynamic_cast<FormChanger*>(b.attach("FormChanger", c, forms));
    b.apply("ChaosBossFormChange", c, 1);
    EXPECT_EQ(form->current_form, "Start");
}

}  // namespace
}  // namespace body_cat_boss_test
