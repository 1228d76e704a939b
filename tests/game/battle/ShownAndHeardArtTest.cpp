// What the game's own view does when a status asks for a face or for other music: in the alley
// drawn with the demo's cat art, a cat's face becomes the one named, and the game's music director
// changes its layer and song.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/ComponentSystem/CallbackDelay.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/passives/StatusApply.h"
#include "game/view/battlefield/CombatEffectArt.h"
#include "game/view/battlescene/TacticsTest.h"
#include "game/view/cats/CatParts.h"
#include "game/view/cats/SingingCat.h"
#include "game/view/characters/CharacterAnimator.h"
#include "game/view/characters/CharacterPictures.h"
#include "game/view/music/QuilsicController.h"
#include "tests/game/rules/battle/DemoBattle.h"
#include "tests/game/support/DemoArtShell.h"
#include "tests/game/support/DrawnDemoArt.h"
#include "util/ruk/RukObject.h"

using namespace brennic::characters;
using namespace brennic::passives;

namespace brennic::demo_battle {
namespace {

struct ShownAlley {
    art_shell::DemoArtShell shell{{"swfs/combat.swf", "swfs/creatures.swf", "swfs/cats.swf"}, true};
    AnimatorCharacterView view;
    battlefield::CombatEffectPresentation effects;
    std::unique_ptr<DemoBattle> battle;
    music::QuilsicController* music = nullptr;

    ShownAlley() {
        art_shell::drawn_demo_swf("swfs/combat.swf");
        art_shell::drawn_demo_swf("swfs/creatures.swf");
        art_shell::drawn_demo_swf("swfs/cats.swf");
        Options options;
        options.workers = 0;
        options.prepare = [this](Director& d) {
            d.context.shell = &shell;
            install_character_look(d);
            set_character_view(d, &view);
            d.set_presentation(&effects);
            music = d.shared_scene->AddComponent<music::QuilsicController>(d.shared_scene->create_entity());
        };
        options.build_scene = [](Scene& scene, const std::string& level) {
            scene.AddComponent<battlescene::TacticsTest>(scene.create_entity(), level, false, false, false);
        };
        battle = std::make_unique<DemoBattle>(options);
        battle->step(70);
    }
    ~ShownAlley() {
        if (battle && battle->director) {
            set_character_view(*battle->director, nullptr);
            battle->director->set_presentation(nullptr);
        }
    }
    Character* drawn_cat() const {
        for (Character* c : battle->characters())
            if (c->IsPlayerCatWithData() && !c->dead && c->cat_parts) return c;
        return nullptr;
    }
};

TEST(ShownAndHeardArt, ACatsFaceBecomesTheOneNamed) {
    ShownAlley alley;
    Character* cat = alley.drawn_cat();
    ASSERT_NE(cat, nullptr);
    const RukObject face = RukObject::load_from_text("v angry").child("v");
    apply_status("SetDefaultFace", cat, 1, &face, nullptr, nullptr, false, true);
    EXPECT_EQ(cat->cat_parts->face_name, "angry");
}

TEST(ShownAndHeardArt, TheGamesMusicChangesItsLayerAndSong) {
    struct Case {
        const char* data;
        int layer;
        const char* music;  // what plays afterwards
    };
    const Case cases[] = {
        {"{ new_song alley_theme new_layer boss crossfade_speed 2 }", 3, "alley_theme"},
        {"{ new_layer map }", 1, ""},
        {"house_theme", 0, "house_theme"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        ShownAlley alley;
        ASSERT_NE(alley.music, nullptr);
        ASSERT_EQ(&alley.battle->director->presentation(), &alley.effects) << "the game's view answers";
        ASSERT_EQ(cats::FindQuilsicController(alley.battle->director.get()), alley.music);
        alley.music->layer = 0;
        alley.music->current_music.clear();
        Character* cat = alley.drawn_cat();
        ASSERT_NE(cat, nullptr);
        const RukObject data = RukObject::load_from_text(std::string("v ") + c.data).child("v");
        apply_status("SwitchMusic", cat, 1, &data, nullptr, nullptr, false, true);
        EXPECT_EQ(alley.music->layer, c.layer);
        EXPECT_EQ(alley.music->current_music, c.music);
    }
}

TEST(ShownAndHeardArt, TheBattleGoesUndrawnForAMomentWhileTheBoardIsScrambledAndItsTurnsGoOn) {
    ShownAlley alley;
    Character* cat = alley.drawn_cat();
    ASSERT_NE(cat, nullptr);
    Scene* battle = alley.battle->scene;
    ASSERT_FALSE(battle->render_hidden);
    apply_status("ScrambleEverything", cat, 1, nullptr, cat, nullptr, false, true);
    EXPECT_TRUE(battle->render_hidden) << "black while everybody is set down anew";
    EXPECT_EQ(battle->first_of_type(CallbackDelay::kTypeId), nullptr) << "the black-out holds no turn of the battle";
    EXPECT_NE(alley.battle->director->shared_scene->first_of_type(CallbackDelay::kTypeId), nullptr);
    alley.battle->step(30);
    EXPECT_TRUE(battle->render_hidden) << "half a second in";
    alley.battle->step(30);
    EXPECT_FALSE(battle->render_hidden) << "drawn again after three quarters of a second";
}

}  // namespace
}  // namespace brennic::demo_battle
