// The chaos boss faces its cell and walks its pieces without repeats.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/WarningCapture.h"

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

// The passive pieces join once the boss's health is at most the threshold's share of its maximum,
// the share written as a fraction or as a percent; a threshold that is neither is said and 0.5
// stands in.
TEST(BodyCatAndBossEffects, TheChaosBossWornDownPastItsThresholdTakesPassivePieces) {
    const char* forms = "{ initial_form Start Start { } A { } B { } AX { } BX { } }";
    struct Case {
        const char* threshold;  // the data's value, or nullptr without the key
        int health_percent;
        bool passive_piece;
        bool warned;
    };
    const Case cases[] = {
        {"\"25%\"", 25, true, false},  {"\"25%\"", 26, false, false}, {"0.25", 25, true, false},
        {"0.25", 26, false, false},    {nullptr, 50, true, false},    {nullptr, 51, false, false},
        {"lots", 50, true, true},      {"lots", 51, false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.threshold ? k.threshold : "no key") + " at " + std::to_string(k.health_percent) + "%");
        test::WarningCapture warnings;
        BoundBattle b;
        Character* boss = b.cat("Boss", {5, 1}, 2);
        auto* form = dynamic_cast<FormChanger*>(b.attach("FormChanger", boss, forms));
        ASSERT_NE(form, nullptr);
        const std::string data = std::string("{ active_pieces [A B] passive_pieces [X] ") +
                                 (k.threshold ? std::string("passives_health_threshold ") + k.threshold : std::string()) + " }";
        ASSERT_NE(b.attach("ChaosBossFormChangeGuide", boss, data), nullptr);
        boss->max_health = 100;
        boss->health = k.health_percent;
        b.apply("ChaosBossFormChange", boss, 1);
        EXPECT_EQ(form->current_form.size(), k.passive_piece ? 2u : 1u) << form->current_form;
        EXPECT_EQ(warnings.count_containing("passives_health_threshold"), k.warned ? 1u : 0u);
    }
}

}  // namespace
}  // namespace body_cat_boss_test
