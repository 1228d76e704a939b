// The battle's side of a cast: the darkening a spell holds and lets go, and no banner in a scene
// that is going.
#include <gtest/gtest.h>

#include <memory>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/characters/Character.h"
#include "game/view/battlefield/AbilityNamePopup.h"
#include "game/view/battlefield/Lighting.h"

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
