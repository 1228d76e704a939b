// What a boss's art follows, through the battle's own frames, casts and form changes: the beast's
// danger zones while it waits for its next turn, and the frame or label the art of the spewer and
// the chaos boss takes from the current form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "game/rules/ai/AreaPreview.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/passives/bosses/BossVisualRigs.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/passives/BoundPassiveBattle.h"

namespace boss_visual_rigs_test {
namespace {

using bound_test::BoundBattle;
using namespace brennic;
using namespace brennic::passives;

// An overlay that keeps the outlines shown since it was last cleared.
struct Overlay : ai::PreviewOverlay {
    std::vector<ai::PreviewOutline> outlines;
    void show(const Component&, const ai::AbilityPreview& preview) override {
        outlines.insert(outlines.end(), preview.outlines.begin(), preview.outlines.end());
    }
};

const char* kBeastAbilities =
    "Sweep { class MeleeAttackAbility cost { act_points 0 } damage_instance { damage 1 type physical } "
    "  target { target_mode direction aoe_mode custom custom_aoe [[1 0] [2 0]] knockback_mode zero "
    "  prioritize_dont_change_direction true } } "
    "Gaze { class MeleeAttackAbility cost { act_points 0 requires_exact_character_aux 2 } "
    "  damage_instance { damage 1 type physical } "
    "  target { target_mode direction aoe_mode custom custom_aoe [[1 0]] knockback_mode zero } } ";

// The beast B at (4, 4) facing right, with its turn after the one now running, or a round's end.
struct Beast {
    BoundBattle b{kBeastAbilities};
    Overlay overlay;
    Character* beast = b.cat("B", {4, 4}, 2);
    Character* cat = b.cat("C", {0, 0}, 1);
    Beast(TurnKind next, int aux) {
        ai::set_preview_overlay(*b.director, &overlay);
        beast->facing = {1, 0};
        beast->ability_state.aux_counter = aux;
        b.give(beast, "Sweep");
        b.give(beast, "Gaze");
        b.control->turns.push_back(TurnEntry{TurnKind::Main, PooledHandle<Character>(cat), 1});
        b.control->turns.push_back(TurnEntry{next, PooledHandle<Character>(beast), 2});
        b.control->position = b.control->turns.begin();
    }
    ~Beast() { ai::set_preview_overlay(*b.director, nullptr); }
};

TEST(AlienBeastDangerZones, TheZonesShowWhileTheBeastWaitsForATurnOfItsOwn) {
    struct Case {
        const char* what;
        TurnKind next;
        int aux;
        bool cast_sweep;
        std::vector<std::vector<iVec2D>> zones;
    };
    const std::vector<iVec2D> sweep{{5, 4}, {6, 4}};
    const Case cases[] = {
        {"waiting", TurnKind::Main, 0, false, {sweep}},
        {"waiting with the gaze's aux (each way it may look)", TurnKind::Main, 2, false, {sweep, {{2, 4}, {4, 2}, {4, 6}, {6, 4}}}},
        {"after a listed cast this turn", TurnKind::Main, 0, true, {}},
        {"a round's end next", TurnKind::RoundEnd, 0, false, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Beast s(k.next, k.aux);
        ASSERT_NE(s.b.attach("AlienBeastDangerZones", s.beast, "[Sweep Gaze]"), nullptr);
        s.b.frame();
        if (k.cast_sweep) s.b.cast(s.beast, s.beast->FindAbility("Sweep", true), {4, 4}, {1, 0});
        s.overlay.outlines.clear();
        s.b.frame();
        ASSERT_EQ(s.overlay.outlines.size(), k.zones.size());
        for (size_t i = 0; i < k.zones.size(); ++i) {
            std::vector<iVec2D> cells = s.overlay.outlines[i].cells;
            std::sort(cells.begin(), cells.end(), [](iVec2D a, iVec2D b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
            EXPECT_EQ(cells, k.zones[i]) << i;
            EXPECT_EQ(s.overlay.outlines[i].key.substr(s.overlay.outlines[i].key.size() - 4), "ABDZ");
        }
    }
}

// The art follows the form the boss is in now, as the form-change status leaves it.
TEST(SpewerAltGraphics, TheArtsFrameIsTheCurrentForms) {
    BoundBattle b;
    Character* boss = b.cat("Spewer", {4, 4}, 2);
    ASSERT_NE(b.attach("FormChanger", boss, "{ initial_form Calm Calm { } Angry { } Unmounted { } }"), nullptr);
    auto* rig = static_cast<SpewerAltGraphics*>(b.attach("SpewerAltGraphics", boss, "{ Calm 0 Angry 3 }"));
    ASSERT_NE(rig, nullptr);
    b.frame();
    b.scene->run_render_phases();
    EXPECT_EQ(rig->frame, 0);
    b.apply("FormChange", boss, 1, "Angry");
    b.scene->run_render_phases();
    EXPECT_EQ(rig->frame, 3);
    // A form the rig's data does not list (a mount's) leaves the art where it was.
    b.apply("FormChange", boss, 1, "Unmounted");
    b.scene->run_render_phases();
    EXPECT_EQ(rig->frame, 3);
    b.apply("FormChange", boss, 1, "Angry");
    b.hit(boss, 100, nullptr);
    ASSERT_TRUE(boss->dead);
    b.apply("FormChange", boss, 1, "Calm");
    b.scene->run_render_phases();
    EXPECT_EQ(rig->frame, 0) << "it follows the form after death too";
}

// The last piece of each list that the form's name contains names the label; none gives "XXX".
TEST(ChaosBossPieces, TheLabelsAreTheLastPiecesTheFormsNameContains) {
    struct Case {
        const char* form;
        const char* active;
        const char* passive;
    };
    for (const Case& k : {Case{"FireIce_Horns", "Ice", "Horns"}, Case{"Fire_Wings", "Fire", "XXX"}, Case{"Plain", "XXX", "XXX"}}) {
        SCOPED_TRACE(k.form);
        BoundBattle b;
        Character* boss = b.cat("Chaos", {4, 4}, 2);
        ASSERT_NE(b.attach("FormChanger", boss, std::string("{ initial_form Plain Plain { } ") + k.form + " { } }"), nullptr);
        auto* rig = static_cast<ChaosBossPieces*>(
            b.attach("ChaosBossPieces", boss, "{ active_pieces [Fire Ice] passive_pieces [Horns Tail] }"));
        ASSERT_NE(rig, nullptr);
        b.frame();
        b.apply("FormChange", boss, 1, k.form);
        b.scene->run_render_phases();
        EXPECT_EQ(rig->active_label, k.active);
        EXPECT_EQ(rig->passive_label, k.passive);
    }
}

// The death animation may call for the head more than once: one head flies, to the nearest cell
// next to the body that nothing stands on.
TEST(GuillotinaDeathHead, OneHeadFliesToTheNearestFreeCellNextToTheBody) {
    BoundBattle b;
    Character* boss = b.cat("Guillotina", {0, 0}, 2);
    b.cat("Left", {1, 0}, 1);
    auto* rig = static_cast<GuillotinaDeathHead*>(b.attach("GuillotinaDeathHead", boss));
    ASSERT_NE(rig, nullptr);
    b.frame();
    const std::optional<iVec2D> cell = rig->SpawnHead();
    ASSERT_TRUE(cell.has_value());
    EXPECT_EQ(*cell, (iVec2D{0, 1})) << "the one free neighbour";
    EXPECT_FALSE(rig->SpawnHead().has_value()) << "a second call spawns nothing";
}

// A look whose boss is always in the middle of an animation.
struct Animating : characters::CharacterLook {
    bool one_shot_busy(const Character&) const override { return true; }
};

double distance(Vec3D a, Vec3D b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

// Through the battle's drawn frames: the eyes take whoever's turn it is, glide slowly after a
// character that jumped far and quickly after a short step, look straight ahead during the
// boss's own side's turns and its animations (the point still followed), and stand still while
// the battle is paused.
TEST(FinalBossPupils, TheEyesFollowWhoseTurnItIsAndComeBackToTheCentre) {
    BoundBattle b;
    Character* boss = b.cat("Destroyer", {4, 4}, 2);
    Character* cat = b.cat("Cat", {0, 0}, 1);
    Character* minion = b.cat("Minion", {6, 6}, 2);
    auto* eyes = static_cast<FinalBossPupils*>(
        b.attach("FinalBossPupils", boss, "{ radius 2 virtual_head_position [4.5 3 4.5] look_at_offset [0 1 0] }"));
    ASSERT_NE(eyes, nullptr);
    b.frame();
    EXPECT_DOUBLE_EQ(eyes->radius, 2.0);
    EXPECT_DOUBLE_EQ(eyes->teleport_tracking_halflife, 0.25) << "the half-lives' defaults";
    EXPECT_DOUBLE_EQ(eyes->tracking_acquisition_halflife, 0.5);
    const auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) b.scene->run_render_phases();
    };
    cat->display_position = {0.5, 0.0, 0.5};
    const Vec3D looked_at{0.5, 1.0, 0.5};
    b.control->current_character = cat;
    frames(1);
    EXPECT_EQ(eyes->tracked.get(), cat);
    EXPECT_LT(distance(eyes->tracked_point, {}), 0.1 * distance(looked_at, {})) << "a far jump is followed slowly";
    frames(59);
    EXPECT_LT(distance(eyes->tracked_point, looked_at), 0.01) << "and caught up within a second";
    EXPECT_DOUBLE_EQ(eyes->center_factor, 0.0);
    // The slow following lasts a second from the last frame the point was more than a unit off.
    frames(10);

    cat->display_position = {1.0, 0.0, 0.5};
    frames(1);
    EXPECT_LT(distance(eyes->tracked_point, {1.0, 1.0, 0.5}), 0.5 * 0.5) << "a short step is followed at once";
    frames(10);

    // The boss's own side: straight ahead with half of the way back in half a second.
    b.control->current_character = minion;
    frames(30);
    EXPECT_EQ(eyes->tracked.get(), nullptr);
    EXPECT_NEAR(eyes->center_factor, 0.5, 1e-9);
    b.control->current_character = nullptr;
    frames(30);
    EXPECT_NEAR(eyes->center_factor, 0.75, 1e-9) << "nobody's turn keeps what was followed: nobody";

    b.control->current_character = cat;
    frames(30);
    EXPECT_NEAR(eyes->center_factor, 0.375, 1e-9) << "the look comes back to the cat";
    const Vec3D held = eyes->tracked_point;
    const double centre = eyes->center_factor;
    b.scene->paused = true;
    cat->display_position = {0.5, 0.0, 0.5};
    frames(10);
    EXPECT_DOUBLE_EQ(eyes->center_factor, centre) << "paused, nothing moves";
    EXPECT_DOUBLE_EQ(eyes->tracked_point.x, held.x);
    b.scene->paused = false;

    Animating animating;
    characters::set_character_look(*b.director, &animating);
    frames(6);
    characters::set_character_look(*b.director, nullptr);
    EXPECT_NEAR(eyes->center_factor, centre + (1.0 - centre) / 2.0, 1e-9) << "an animation recentres in a tenth of a second";
    EXPECT_LT(distance(eyes->tracked_point, {0.5, 1.0, 0.5}), 0.01) << "while the point still follows";

    // The look from an eye five units off, scaled by the radius and how centred the eyes are.
    eyes->center_factor = 0.25;
    const Vec3D p = eyes->tracked_point;
    const Vec3D look = eyes->look_from({p.x + 3.0, p.y, p.z + 4.0});
    EXPECT_NEAR(look.x, -3.0 / 5.0 * 2.0 * 0.75, 1e-9);
    EXPECT_NEAR(look.z, -4.0 / 5.0 * 2.0 * 0.75, 1e-9);
    const Vec3D none = eyes->look_from(p);
    EXPECT_EQ(none.x + none.y + none.z, 0.0) << "no look from the point itself";
}

// A mod's eyes with a number missing or mistyped stare straight ahead from where the numbers give,
// warned of with the owner, instead of ending the battle.
TEST(FinalBossPupils, DataWithAMissingOrMistypedNumberWarnsAndReadsZero) {
    brennic::test::WarningCapture warnings;
    BoundBattle b;
    Character* boss = b.cat("Destroyer", {4, 4}, 2);
    auto* eyes = static_cast<FinalBossPupils*>(
        b.attach("FinalBossPupils", boss, "{ radius two virtual_head_position [1 2] look_at_offset [0 1 0] }"));
    ASSERT_NE(eyes, nullptr);
    b.frame();
    EXPECT_EQ(eyes->radius, 0.0);
    EXPECT_EQ(eyes->virtual_head_position.y, 0.0);
    EXPECT_EQ(eyes->look_at_offset.y, 1.0);
    int named = 0;
    for (const std::string& text : warnings.texts)
        if (text.find("FinalBossPupils on Destroyer") != std::string::npos) ++named;
    EXPECT_EQ(named, 2) << "the radius and the head's place";
}

}  // namespace
}  // namespace boss_visual_rigs_test
