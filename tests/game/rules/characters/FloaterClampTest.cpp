// Floaters above a character stay inside the battle view: the height above a point is lowered
// so that the raised point keeps a margin below the view's top edge, a wider one right of the
// turn order strip's edge. Without a battle scene (headless) nothing is clamped. Numbers hide
// while the battle hides its HUD.
#include <gtest/gtest.h>

#include "game/rules/battlefield/BattleSceneRecord.h"
#include "game/rules/characters/DamageNumber.h"
#include "tests/game/rules/passives/PassiveFixture.h"

using namespace brennic::battlefield;
using namespace brennic::characters;
using passive_test::Battle;

namespace brennic {
namespace {

TEST(FloaterClamp, TheHeightIsLoweredToKeepTheRaisedPointBelowTheViewsTopEdge) {
    Battle t;
    Character* c = t.a;
    // Projected, (3, 0, 4) stands at x = -2/sqrt 5 (about -0.894) and y = 7/sqrt 5 (about 3.1305);
    // (6, 0, 1) at x = 10/sqrt 5 (about 4.472), y the same.
    struct Case {
        Vec3D point;
        double offset, top, edge;
        double expected;
        const char* why;
    };
    const Case cases[] = {
        {{3, 0, 4}, 1.0, 10.0, 0.0, 1.0, "far below the top: unchanged"},
        {{3, 0, 4}, 1.0, 4.0, 0.0, -0.3304951684997057, "right of the strip's edge: 1.2 below the top"},
        {{3, 0, 4}, 1.0, 4.0, 5.0, 0.26950483150029436, "left of the edge: 0.6 below the top"},
        {{6, 0, 1}, 1.0, 5.0, 5.0, 0.6695048315002943, "x + 1 beyond the edge: 1.2"},
        {{3, 0.5, 4}, 1.0, 4.0, 5.0, -0.23049516849970564, "a raised point counts its height"},
        {{3, 0, 4}, 0.25, 4.0, 5.0, 0.25, "exactly at the limit: unchanged"},
    };
    BattleSceneRecord view;
    set_battle_scene_record(*t.scene, &view);
    for (const Case& k : cases) {
        view.view_top = k.top;
        view.turn_order_edge = k.edge;
        EXPECT_NEAR(c->ClampFloaterHeight(k.offset, k.point), k.expected, 1e-12) << k.why;
    }
    // The anchor above the character takes the clamped height.
    c->display_position = {3, 0, 4};
    c->uifloaters_offset = 1.0;
    view.view_top = 4.0;
    view.turn_order_edge = 0.0;
    EXPECT_NEAR(c->FloaterAnchorPosition().y, -0.3304951684997057, 0.001);
    set_battle_scene_record(*t.scene, nullptr);
    // Headless: no view to keep inside.
    EXPECT_EQ(c->ClampFloaterHeight(1.0, {3, 0, 4}), 1.0);
    EXPECT_NEAR(c->FloaterAnchorPosition().y, 1.0, 0.001);
}

TEST(BattleHud, ANumberStaysHiddenWhileTheBattleHidesItsHUD) {
    Battle t;
    BattleSceneRecord view;
    set_battle_scene_record(*t.scene, &view);
    view.nohud = true;
    DamageNumber* hidden = t.scene->AddComponent<DamageNumber>(t.scene->create_entity());
    hidden->init_text(u"7", {1, 0, 1}, "damage", t.a, {}, 7);
    EXPECT_TRUE(hidden->hidden);
    hidden->advance(0.1);
    EXPECT_TRUE(hidden->hidden) << "the shown phase hides it too";
    view.nohud = false;
    hidden->advance(0.1);
    EXPECT_FALSE(hidden->hidden);
    set_battle_scene_record(*t.scene, nullptr);
}

}  // namespace
}  // namespace brennic
