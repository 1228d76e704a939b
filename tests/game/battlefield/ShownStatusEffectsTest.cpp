// In a drawn battle, the statuses that only put something on show reach the view: a shake of the
// screen and a clip on the struck cell through the tile hooks, a ring through the status applied to
// a character.
#include <gtest/gtest.h>

#include <string>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/RendererIso.h"
#include "game/rules/battlefield/SpellParticle.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TacticsTile.h"
#include "game/rules/battlefield/TileKinds.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/view/battlefield/BattleEffects.h"
#include "game/view/battlefield/DistortionRings.h"
#include "tests/game/support/BattleEffectField.h"
#include "util/ruk/RukObject.h"

using namespace brennic::battlefield;

namespace brennic {
namespace {

using battle_field::EffectField;
using characters::Character;
using characters::DamageInstance;

// A hit dealt by the ground of (2, 2) onto that cell, carrying one status with its data.
void land(EffectField& f, TacticsTile* ground, const char* status, int stacks, const RukObject& data) {
    DamageInstance d;
    // With no damage in the hit, the status it carries is the thing under test.
    d.amount = 0;
    // Dereferences the tile, so callers must have checked that it was created.
    d.source = ground->object;
    d.direction = {1, 0};
    d.id = DamageInstance::NextID();
    d.target_cell = {2, 2};
    // The application keeps the address of the caller's data, not a copy, so that object must live
    // until damage_tile returns. A temporary passed to land does, since it lasts to the end of the
    // calling statement.
    d.effects.push_back(DamageInstance::StatusApplication{characters::intern_status_name(status), stacks, 1.0, &data});
    f.grid->damage_tile(d, {2, 2});
}

TEST(ShownStatusEffects, AHitsShakeAndClipReachTheDrawnBattle) {
    EffectField f(true);
    TacticsTile* ground = create_tile_of_class(class_id::BlankTile, f.scene);
    ASSERT_NE(ground, nullptr);
    // The tile has to stand on (2, 2), the cell that land strikes.
    ground->object->Move({2, 2}, true, false);
    f.step();

    const RukObject shake_data = RukObject::load_from_text("v { time 0.5 intensity 8 }").child("v");
    land(f, ground, "DoScreenShake", 1, shake_data);
    ScreenShake* shake = ground->FindSceneComponent<ScreenShake>();
    ASSERT_NE(shake, nullptr) << "the first shake adds one to the scene";
    EXPECT_DOUBLE_EQ(shake->remaining, 0.5);
    EXPECT_DOUBLE_EQ(shake->amplitude, 8.0);
    // Both values are lower than those running: 0.2 against 0.5 and 3 against 8. No step runs
    // between the two hits, so the time left can be compared with exactly 0.5.
    land(f, ground, "DoScreenShake", 0, RukObject::load_from_text("v { time 0.2 intensity 3 }").child("v"));
    EXPECT_DOUBLE_EQ(shake->remaining, 0.5) << "a shorter, weaker shake changes nothing";
    EXPECT_DOUBLE_EQ(shake->amplitude, 8.0);

    // Here the data is a single word, the clip's name, rather than a block of fields as for the
    // shake.
    const RukObject clip_data = RukObject::load_from_text("v WaterConduct").child("v");
    land(f, ground, "VisualFXTile", 1, clip_data);
    RendererIso* shown = nullptr;
    // The clip is looked for across the whole scene by its SpellParticle, and its renderer is read
    // from the same entity. With no such entity the pointer stays null and the assertion below
    // stops the test.
    for (Entity* e : f.scene->entities)
        if (e->GetComponent<SpellParticle>()) shown = e->GetComponent<RendererIso>();
    ASSERT_NE(shown, nullptr) << "the clip is drawn on the cell";
    EXPECT_NE(shown->get_movieclip(), nullptr);
}

TEST(ShownStatusEffects, ARingSpreadsInTheDrawnBattleFromTheCharacterItLandsOn) {
    EffectField f(true);
    Entity* e = f.scene->create_entity();
    auto* c = f.scene->AddComponent<Character>(e);
    f.step();
    // No data is passed, so the width of 10 and strength of 1 expected below are what a ring has
    // when nothing sets them.
    passives::apply_status("DoDistortionRing", c, 1, nullptr, nullptr, nullptr, false, true);
    DistortionRing* ring = c->FindSceneComponent<DistortionRing>();
    ASSERT_NE(ring, nullptr);
    EXPECT_DOUBLE_EQ(ring->width, 10.0);
    EXPECT_DOUBLE_EQ(ring->strength, 1.0);
}

}  // namespace
}  // namespace brennic
