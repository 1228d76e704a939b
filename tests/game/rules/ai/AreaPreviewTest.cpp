// A cast's preview as tables of pieces: range cells by kind and their outlines, knockback arrows
// by direction (none for an announcement), a walk's path pieces, and keys that stay the same for
// the same cast.
#include <gtest/gtest.h>

#include "game/rules/ai/AreaPreview.h"
#include "tests/game/rules/abilities/AbilityFixture.h"

using namespace brennic::ai;

namespace ability_test {
namespace {

constexpr const char* kPreviewAbilities = R"(
Poke {
    class MeleeAttackAbility
    meta { is_basic_attack true }
    damage_instance { type physical damage 2 }
    target { min_range 1 max_range 1 min_aoe 0 max_aoe 0 }
}
Shove {
    class AOESpellAbility
    damage_instance { type physical damage 1 knockback 2 }
    target { min_range 1 max_range 2 min_aoe 0 max_aoe 0 }
}
Tug {
    class AOESpellAbility
    damage_instance { type physical damage 1 knockback -2 }
    target { min_range 1 max_range 2 min_aoe 0 max_aoe 0 }
}
Splash {
    class AOESpellAbility
    damage_instance { type physical damage 1 knockback 1 effects { SplashDamage { } } }
    target { min_range 1 max_range 3 min_aoe 0 max_aoe 0 }
}
Walk {
    class MoveAbility
    meta { is_move true }
    cost { move_points 1 act_points 0 }
    target { range_mode ground_move min_range 1 max_range 3 aoe_mode none restrictions [must_be_moveable must_move] }
}
)";

std::vector<int32_t> frames_of(const AbilityPreview& p, const std::string& clip) {
    std::vector<int32_t> out;
    for (const PreviewPiece& piece : p.pieces)
        if (piece.clip == clip) out.push_back(piece.frame);
    return out;
}

TEST(AreaPreview, ABasicAttacksRangeShowsItsCellsAtFrameOneInOrangeBrown) {
    AbilityBattle b(kPreviewAbilities);
    Character* c = b.add_character("C", {4, 4}, 1);
    c->basic_attack = create_ability(c, "Poke", nullptr).release();
    const AbilityPreview p = range_preview(c->basic_attack);
    ASSERT_EQ(p.pieces.size(), 4u);
    for (const PreviewPiece& piece : p.pieces) {
        EXPECT_EQ(piece.frame, 1);
        EXPECT_TRUE(piece.key.ends_with("rangev"));
    }
    ASSERT_EQ(p.outlines.size(), 2u);
    EXPECT_EQ(sorted(p.outlines[0].cells), sorted(p.outlines[1].cells));
    EXPECT_EQ(p.outlines[1].colour, (std::array<float, 4>{0.65f, 0.49f, 0.25f, 1.0f}));
}

TEST(AreaPreview, KnockbackArrowsPointTheWayTheHitPushesAndAnAnnouncementShowsNone) {
    AbilityBattle b(kPreviewAbilities);
    Character* c = b.add_character("C", {2, 2}, 1);
    Ability* shove = b.give(c, "Shove");
    Ability* tug = b.give(c, "Tug");
    struct Row {
        Ability* ability;
        int32_t frame;
        std::vector<int32_t> arrows;
    };
    const Row rows[] = {{shove, 19, {0}}, {tug, 19, {4}}, {shove, 20, {}}};
    for (const Row& r : rows) {
        const AbilityPreview p = area_preview(r.ability, {3, 2}, {1, 0}, r.frame);
        EXPECT_EQ(frames_of(p, "KnockbackArrow"), r.arrows) << r.ability->name << " frame " << r.frame;
        EXPECT_EQ(frames_of(p, "AreaIndicator"), std::vector<int32_t>{r.frame});
    }
    // The same cast keeps its key; another target does not.
    EXPECT_EQ(area_preview(shove, {3, 2}, {1, 0}, 19).pieces[0].key, area_preview(shove, {3, 2}, {1, 0}, 19).pieces[0].key);
    EXPECT_NE(area_preview(shove, {3, 2}, {1, 0}, 19).pieces[0].key, area_preview(shove, {4, 2}, {1, 0}, 19).pieces[0].key);
}

// A splash shows its ring with the cell it lands on, but only the cell it hits carries an arrow.
TEST(AreaPreview, TheShownAreaIsTheDisplayedOneAndTheArrowsStandOnTheCellsHit) {
    AbilityBattle b(kPreviewAbilities);
    Character* c = b.add_character("C", {1, 4}, 1);
    Ability* splash = b.give(c, "Splash");
    const AbilityPreview p = area_preview(splash, {3, 4}, {1, 0}, 19);
    std::vector<iVec2D> shown, arrows;
    for (const PreviewPiece& piece : p.pieces)
        (piece.clip == "AreaIndicator" ? shown : arrows).push_back(piece.cell);
    EXPECT_EQ(sorted(shown), sorted(Cells({{2, 4}, {3, 3}, {3, 4}, {3, 5}, {4, 4}})));
    EXPECT_EQ(arrows, Cells({{3, 4}}));
    EXPECT_EQ(frames_of(p, "KnockbackArrow"), std::vector<int32_t>{0});
    ASSERT_FALSE(p.outlines.empty());
    EXPECT_EQ(sorted(p.outlines[0].cells), sorted(shown));
}

TEST(AreaPreview, DirectionIndicesAndTheHashFollowTheirTables) {
    const std::pair<iVec2D, int32_t> steps[] = {{{1, 0}, 0}, {{1, -1}, 1}, {{0, -1}, 2}, {{-1, -1}, 3}, {{-1, 0}, 4},
                                                {{-1, 1}, 5}, {{0, 1}, 6},  {{1, 1}, 7},  {{0, 0}, -1}, {{2, 0}, -1}};
    for (const auto& [step, index] : steps) EXPECT_EQ(step_direction_index(step), index) << step.x << "," << step.y;
    // The six-step hash of 0, worked out apart from this code.
    EXPECT_EQ(jenkins_hash(0), 0x6b4ed927u);
    EXPECT_EQ(preview_number({1, 2}, {1, 0}, {}), 1u + 20u + 100u + 5500u);
}

TEST(AreaPreview, AWalksPathPiecesTurnAtEachStep) {
    AbilityBattle b(kPreviewAbilities);
    Character* c = b.add_character("C", {0, 0}, 1);
    Ability* walk = b.give(c, "Walk");
    const std::vector<iVec2D> path = walk->MovementPath({0, 0}, {2, 0}, {1, 0});
    const AbilityPreview p = area_preview(walk, {2, 0}, {1, 0}, 19);
    if (path == std::vector<iVec2D>{{0, 0}, {1, 0}, {2, 0}})
        EXPECT_EQ(frames_of(p, "PathIndicator"), (std::vector<int32_t>{37, 37, 1, 1, 0, 0}));
    else
        ADD_FAILURE() << "the walk's path is " << text(path);
}

// A path piece stands where its walker's picture stands on a cell: the middle for one cell, the
// shared corner of its four cells for a two-by-two walker; the area pieces stay in their cells.
TEST(AreaPreview, APathRunsUnderItsWalkersPicture) {
    const std::pair<const char*, double> walkers[] = {{"1x1", 0.5}, {"2x2", 1.0}};
    for (const auto& [size, middle] : walkers) {
        AbilityBattle b(kPreviewAbilities);
        Character* c = b.add_character("C", {0, 0}, 1, size);
        Ability* walk = b.give(c, "Walk");
        const AbilityPreview p = area_preview(walk, {2, 0}, {1, 0}, 19);
        int paths = 0;
        for (const PreviewPiece& piece : p.pieces) {
            const double expected = piece.clip == "PathIndicator" ? middle : 0.5;
            paths += piece.clip == "PathIndicator";
            EXPECT_EQ(piece.offset.x, expected) << size << " " << piece.clip;
            EXPECT_EQ(piece.offset.z, expected) << size << " " << piece.clip;
        }
        EXPECT_GT(paths, 0) << size;
    }
}

}  // namespace
}  // namespace ability_test
