// The battle's side of a cast: the darkening a spell holds and lets go, the demo's banner on the
// screen, and no banner in a scene that is going.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "game/rules/characters/Character.h"
#include "game/view/battlefield/AbilityNamePopup.h"
#include "game/view/battlefield/Lighting.h"
#include "tests/game/support/DemoArtShell.h"
#include "tests/game/support/DrawnDemoArt.h"

using namespace brennic::battlefield;
using namespace brennic::characters;

namespace {

using namespace brennic;

TEST(AbilityCastPresentation, ASpellHoldsTheSceneDarkenerAndItsEndLetsTheDarknessFade) {
    auto director = std::make_unique<Director>();
    Scene* scene = director->CreateScene("Battle");
    Character* caster = scene->AddComponent<Character>(scene->create_entity());
    BattleAbilityPresentation view;
    EXPECT_EQ(caster->FindSceneComponent<ScreenDarkener>(), nullptr);
    view.darken(caster, 100.0, {caster});
    ScreenDarkener* d = caster->FindSceneComponent<ScreenDarkener>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->hold, 100.0);
    view.darken(caster, 0.0, {});
    EXPECT_EQ(caster->FindSceneComponent<ScreenDarkener>(), d) << "one darkener per scene";
    EXPECT_EQ(d->hold, 100.0) << "a darkening without a hold keeps the hold it has";
    view.release_darkness(caster);
    EXPECT_EQ(d->hold, 0.01);
}

// The banner's clip stands at the origin of the battle's screen layer, its top left corner; the
// demo's banner, with the name in it, hangs on the screen, centred across it.
TEST(AbilityCastPresentation, TheDemosBannerShowsTheNameOnTheScreen) {
    art_shell::SymbolShell shell([] { return std::vector<swf::SWF*>{&art_shell::drawn_demo_swf("swfs/ui.swf")}; });
    auto director = std::make_unique<Director>();
    director->context.shell = &shell;
    Scene* scene = director->CreateScene("Battle");
    scene->AddComponent<RenderCore>(scene->create_entity(), 48);
    Character* caster = scene->AddComponent<Character>(scene->create_entity());
    BattleAbilityPresentation view;
    view.show_name_popup(caster, u"Fireball");
    AbilityNamePopup* popup = caster->FindSceneComponent<AbilityNamePopup>();
    ASSERT_NE(popup, nullptr);
    Renderer* r = popup->entity->GetComponent<Renderer>();
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->find_child("name"), nullptr);
    const AABB box = r->get_local_bounds_of_child("name");
    EXPECT_GE(box.min_x, 0.0);
    EXPECT_LE(box.max_x, 1280.0);
    EXPECT_GE(box.min_y, 0.0);
    EXPECT_LE(box.max_y, 720.0);
    EXPECT_NEAR((box.min_x + box.max_x) / 2, 640.0, 1.0);
}

TEST(AbilityCastPresentation, NoBannerInASceneThatIsShuttingDown) {
    auto director = std::make_unique<Director>();
    Scene* scene = director->CreateScene("Battle");
    Character* caster = scene->AddComponent<Character>(scene->create_entity());
    BattleAbilityPresentation view;
    scene->shutting_down = true;
    view.show_name_popup(caster, u"Fireball");
    scene->shutting_down = false;
    EXPECT_EQ(caster->FindSceneComponent<AbilityNamePopup>(), nullptr);
}

}  // namespace
