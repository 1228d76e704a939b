// What the game's own view does when a status asks for a face or for other music: in the alley
// drawn with the demo's cat art, a cat's face becomes the one named, and the game's music director
// changes its layer and song.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/ComponentSystem/CallbackDelay.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/DetatchedCombatEffect.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/statuses/StatusApply.h"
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
#include "util/ruk/RukError.h"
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

// "CatPartsTransform" carried by a hit: the drawn cat keeps the parts the data names and is drawn
// anew with them; a palette named by a cat class takes that class's palette, a later entry of the
// same key wins, and a class without a palette gives 0 and says so.
TEST(ShownAndHeardArt, ACatsPartsAreDrawnAsAHitsDataSays) {
    struct Case {
        const char* data;
        std::map<std::string, int32_t> settings;
        size_t errors;
    };
    const Case cases[] = {
        {"{ tail 2 palette Fighter }", {{"tail", 2}, {"palette", 3}}, 0},
        {"{ palette 5 palette 6 texture 1 }", {{"palette", 6}, {"texture", 1}}, 0},
        {"{ palette NoSuchClass }", {{"palette", 0}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        ShownAlley alley;
        Character* cat = alley.drawn_cat();
        ASSERT_NE(cat, nullptr);
        Character* other = nullptr;
        for (Character* o : alley.battle->characters())
            if (o != cat && o->grid_object) other = o;
        ASSERT_NE(other, nullptr);
        std::vector<std::string> errors;
        RukErrorCallback saved = ruk_error_callback();
        ruk_error_callback() = [&errors](const std::string& m) { errors.push_back(m); };
        const RukObject data = RukObject::load_from_text(std::string("v ") + c.data).child("v");
        const int32_t drawn_before = cat->cat_parts->update_count;
        DamageInstance d;
        d.amount = 0;
        d.type = damage_type::spell;
        d.source = other->grid_object;
        d.id = DamageInstance::NextID();
        d.effects.push_back(DamageInstance::StatusApplication{intern_status_name("CatPartsTransform"), 1, 1.0, &data});
        cat->ReceiveDamage(d);
        ruk_error_callback() = saved;
        std::map<std::string, int32_t> settings(cat->cat_parts->part_settings.begin(), cat->cat_parts->part_settings.end());
        EXPECT_EQ(settings, c.settings);
        EXPECT_GT(cat->cat_parts->update_count, drawn_before) << "drawn anew";
        EXPECT_EQ(cat->cat_parts->visuals.palette_override, c.settings.at("palette"));
        EXPECT_EQ(errors.size(), c.errors);
    }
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
    EXPECT_FALSE(battlefield::detached_effects_hold_turn(*battle));
    alley.battle->step(30);
    EXPECT_TRUE(battle->render_hidden) << "half a second in";
    alley.battle->step(30);
    EXPECT_FALSE(battle->render_hidden) << "drawn again after three quarters of a second";
}

}  // namespace
}  // namespace brennic::demo_battle
