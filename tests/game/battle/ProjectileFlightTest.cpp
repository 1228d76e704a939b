// A shot drawn in flight in the drawn meadow: the tutorial's rat slinger flings its pebble at a
// cat through its own cast, and the pebble's clip is drawn on its way, cell by cell from the
// slinger towards the cat, before its hit lands.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/battlefield/Projectile.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/characters/Lobbing.h"
#include "game/view/battlefield/CombatEffectArt.h"
#include "tests/game/battle/DrawnMeadow.h"

using namespace brennic::battlefield;
using namespace brennic::characters;

namespace brennic::demo_battle {
namespace {

TEST(ProjectileFlight, TheSlingersPebbleIsDrawnOnItsWayFromItToTheCatBeforeItsHitLands) {
    art_shell::DemoArtShell shell({"swfs/combat.swf", "swfs/creatures.swf", "swfs/cats.swf", "swfs/battleui.swf"}, true);
    AnimatorCharacterView view;
    // Shots are drawn by the battle's presentation, as the game sets it.
    CombatEffectPresentation effects;
    Options options = drawn_meadow_options(shell, view);
    const auto prepare = options.prepare;
    options.prepare = [prepare, &effects](Director& d) {
        prepare(d);
        d.set_presentation(&effects);
    };
    options.placed = {{"Bramble", {2, 5}}};
    // Everyone but the slinger waits its first turns; the slinger flings at Bramble, 3 cells off.
    const std::vector<std::vector<Step>> waits(3);
    Script script;
    for (const char* who : {"Bramble", "Soot", "Marigold", "Pickle", "Rat(8,2)", "Rat(8,7)", "Rat(9,3)", "Rat(7,4)",
                            "RatKing(7,4)"})
        script[who] = waits;
    script["RatSlinger(5,5)"] = {{cast("PebbleFling", "Bramble")}};
    DemoBattle b(options, script);
    ASSERT_NE(b.level, nullptr);
    Character* bramble = b.find("Bramble");
    ASSERT_NE(bramble, nullptr);
    ASSERT_EQ(bramble->position(), (iVec2D{2, 5}));
    Character* slinger = SpawnCharacter("RatSlinger", b.scene);
    ASSERT_NE(slinger, nullptr);
    ASSERT_NE(slinger->grid_object, nullptr);
    slinger->grid_object->Move({5, 5}, true, true);
    b.control->AddCharacter(slinger, TurnControl::SpawnIn::initiative, nullptr);

    const int32_t health = bramble->health;
    PooledHandle<Projectile> shot;
    for (int i = 0; i < 3000 && !shot.valid(); ++i) {
        b.step(1);
        ComponentListRef<Projectile> all = slinger->GetSceneComponents<Projectile>();
        for (uint32_t k = 0; k < all.size(); ++k)
            if (all[k]->source == slinger->grid_object) shot = PooledHandle<Projectile>(all[k]);
    }
    ASSERT_TRUE(shot.valid()) << "the slinger never flung its pebble";
    RendererIso* art = shot.get()->entity->GetComponent<RendererIso>();
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(art->clip_name, "Projectile");

    // In flight: drawn, its art where the shot is, moving from the slinger's cell to Bramble's,
    // and Bramble untouched until it lands.
    int drawn_in_flight = 0;
    double last_x = 6.0;
    for (int i = 0; i < 600 && shot.valid() && !shot.get()->landed(); ++i) {
        const Projectile* p = shot.get();
        ASSERT_NE(art->transform, nullptr);
        const Vec3D at = art->transform->position;
        EXPECT_DOUBLE_EQ(at.x, p->position.x);
        EXPECT_DOUBLE_EQ(at.z, p->position.z);
        EXPECT_LE(at.x, last_x + 1e-9) << "the pebble flies from the slinger towards the cat";
        last_x = at.x;
        if (art->visible && art->display != nullptr && at.x < 5.5 && at.x > 2.5) ++drawn_in_flight;
        EXPECT_EQ(bramble->health, health) << "the hit lands only where the pebble does";
        b.step(1);
    }
    EXPECT_GE(drawn_in_flight, 5) << "the pebble is drawn over the cells between the slinger and the cat";
    b.step(120);
    EXPECT_EQ(bramble->health, health - 2) << "the pebble's 2 damage";
}

}  // namespace
}  // namespace brennic::demo_battle
