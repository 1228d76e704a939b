// Traps drawn with the demo's battle art: a trap lies on its cell in its clip, and shows as much of
// itself as its side lets it (the springing itself is drawn in the demo's rooftop battle, in
// tests/game/battle).
#include <gtest/gtest.h>

#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/battlefield/Trap.h"
#include "tests/game/support/BattleEffectField.h"

namespace brennic::trap_art_test {
namespace {

using battle_field::EffectField;

// Three seconds on, a trap of no side has faded from view once armed, while one of the player's
// side is still in full view; each lies on its own cell.
TEST(TrapArt, AHostileTrapFadesFromViewAndOneOfThePlayersSideStaysInView) {
    struct Case {
        int32_t faction;
        double alpha;
    };
    const Case cases[] = {{0, 0.0}, {1, 1.0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.faction);
        EffectField f(true);
        auto* trap = static_cast<Trap*>(SpawnTileOrTrap("BearTrap", f.scene, {3, 4}));
        ASSERT_NE(trap, nullptr);
        trap->faction = k.faction;
        f.step(3 * 60);
        const RendererIso* r = trap->entity->GetComponent<RendererIso>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->clip_name, "DamageTrap");
        EXPECT_TRUE(r->visible);
        EXPECT_EQ(r->alpha, k.alpha);
        ASSERT_NE(r->transform, nullptr);
        const Vec3D at = trap->object->display_position({3, 4});
        EXPECT_EQ(r->transform->position.x, at.x);
        EXPECT_EQ(r->transform->position.z, at.z);
    }
}

}  // namespace
}  // namespace brennic::trap_art_test
