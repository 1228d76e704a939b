// The boss's mirrored twin with the demo's art, through the battle's own fixed steps: made once the
// boss is drawn, it stands on the point-mirrored side of the board with the boss's clip, a shadow
// and a hidden mask of its own, faces the other way round (front and back exchanged, the
// horizontal sign turned), and keeps following the boss after its death.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/characters/Character.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/passives/bosses/BossVisualRigs.h"
#include "game/view/battlefield/BattleEffects.h"
#include "game/view/cats/CatParts.h"
#include "game/view/characters/CharacterAnimator.h"
#include "game/view/characters/CharacterMask.h"
#include "resource_manager/ResourceFileCache.h"
#include "util/ruk/RukObject.h"
#include "tests/game/support/DemoArtStage.h"

using namespace brennic::battlefield;
using namespace brennic::cats;
using namespace brennic::characters;

namespace brennic {
namespace {

// The definition outlives the scene whose boss points into it.
struct TwinDefinition {
    RukObject definition = RukObject::load_from_text("d { graphics { movieclip Pigeon shadow DefaultShadow } }").child("d");
};

struct TwinStage : TwinDefinition, DemoArtStage {

    Character* boss(iVec2D cell) {
        Entity* e = scene->create_entity();
        auto* c = scene->AddComponent<Character>(e);
        auto* o = scene->AddComponent<TacticsObject>(e);
        o->init();
        o->solid = 1;
        o->Move(cell, true, false);
        c->grid_object = o;
        c->name = "Twinned";
        c->definition = &definition;
        c->movieclip_name = "Pigeon";
        c->shadow_clip = "DefaultShadow";
        c->overlay_clip = "default";
        c->display_position = o->display_position(cell);
        SetUpCharacterGraphics(*c);
        return c;
    }

    void step(int n = 1) { FixedStepper(director).step(n); }
};

TEST(GeminiTwin, TheTwinStandsMirroredAcrossTheBoardAndFacesTheOtherWay) {
    TwinStage s;
    Character* c = s.boss({2, 7});
    ASSERT_NE(c->renderer, nullptr);
    ASSERT_NE(c->animator, nullptr);
    auto* rig = static_cast<passives::GeminiTwin*>(passives::attach_passive_of_class("GeminiTwin", c, RukObject::shared_null, false));
    ASSERT_NE(rig, nullptr);
    s.step();
    auto* body = rig->twin.body.get_as<MaskedRendererIso>();
    ASSERT_NE(body, nullptr) << "made at the first step the boss is drawn";
    EXPECT_NE(body->entity, c->entity);
    EXPECT_EQ(body->clip_name, "Pigeon");
    auto* mask = rig->twin.mask.get_as<RendererIso>();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(body->mask.get(), mask);
    EXPECT_EQ(mask->layer, kCharacterMaskLayer);
    EXPECT_FALSE(mask->visible);
    ASSERT_NE(rig->twin.shadow.get_as<Shadow>(), nullptr);
    auto* twin = static_cast<Animator*>(rig->twin.animator.get());
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->state_table, c->animator->state_table) << "the boss's own animations";

    c->display_position = c->renderer->transform->position = {2.5, 0.0, 7.5};
    character_look(&s.director).set_facing_suffix(*c, "B");
    s.step();
    EXPECT_DOUBLE_EQ(body->transform->position.x, 7.5);
    EXPECT_DOUBLE_EQ(body->transform->position.z, 2.5);
    EXPECT_EQ(twin->default_state, "F") << "seen from the back, its twin from the front";
    EXPECT_EQ(twin->current.direction, -1);
    EXPECT_EQ(body->transform->flip.x, -1.0);
    c->renderer->transform->flip.x = -1.0;
    s.step();
    EXPECT_EQ(twin->current.direction, 1) << "a boss turned left, its twin right";

    // A request of the boss plays on the twin too, but its completion runs once, for the boss.
    int done = 0;
    c->animator->queued.active = true;
    c->animator->queued.animation = "idle";
    c->animator->queued.callback = [&done] { ++done; };
    s.step(30);
    EXPECT_LE(done, 1);
    EXPECT_FALSE(twin->queued.callback);

    const ComponentHandle kept(body);
    c->dead = true;
    c->display_position = c->renderer->transform->position = {1.0, 0.0, 1.0};
    s.step();
    ASSERT_TRUE(kept.valid());
    EXPECT_DOUBLE_EQ(body->transform->position.x, 9.0) << "it follows the fallen boss too";
    EXPECT_EQ(rig->twin.body.get(), body) << "made once";
}

// A boss standing in water has the water's clip under its twin too, mirrored, at the same size and
// frame, and its twin's mask shows as its own does; out of the water both go.
TEST(GeminiTwin, TheWaterTheBossStandsInShowsUnderItsTwin) {
    TwinStage s;
    SpawnTile("WaterTile", s.scene, {2, 7});
    Character* c = s.boss({2, 7});
    auto* rig = static_cast<passives::GeminiTwin*>(passives::attach_passive_of_class("GeminiTwin", c, RukObject::shared_null, false));
    ASSERT_NE(rig, nullptr);
    s.step(2);
    const auto* water = c->water_renderer.get_as<RendererIso>();
    ASSERT_NE(water, nullptr);
    ASSERT_TRUE(water->visible) << "the boss stands in water";
    auto* mirrored_water = rig->twin.overlay.get_as<RendererIso>();
    ASSERT_NE(mirrored_water, nullptr);
    EXPECT_EQ(mirrored_water->clip_name, water->clip_name);
    EXPECT_DOUBLE_EQ(mirrored_water->transform->position.x, 10.0 - water->transform->position.x);
    EXPECT_DOUBLE_EQ(mirrored_water->transform->position.z, 10.0 - water->transform->position.z);
    EXPECT_DOUBLE_EQ(mirrored_water->transform->scale.x, water->transform->scale.x);
    EXPECT_TRUE(rig->twin.mask.get_as<RendererIso>()->visible);

    // Out of the water.
    c->grid_object->Move({4, 4}, true, false);
    c->display_position = c->grid_object->display_position({4, 4});
    s.step(2);
    EXPECT_EQ(rig->twin.overlay.get(), nullptr);
    EXPECT_FALSE(rig->twin.mask.get_as<RendererIso>()->visible);
}

}  // namespace
}  // namespace brennic
