// The battle scene built for the demo's alley: what it makes and in which order, its cameras and
// render layers, where it looks, its particle core, the tileset's objects and the flags it keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/CoreComponents/Audio/AudioListener.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/DebugTools/DebugConsole.h"
#include "engine/UtilComponents/Particles/ParticleCore.h"
#include "engine/UtilComponents/Particles/ParticleSystem.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "game/rules/ai/Brains.h"
#include "game/rules/ai/TargetOptimizer.h"
#include "game/rules/battlefield/BattleSceneRecord.h"
#include "game/rules/battlefield/SpellParticle.h"
#include "game/rules/content/Tilesets.h"
#include "game/rules/passives/field/BattleModifiers.h"
#include "game/rules/passives/field/GlobalModifier.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/view/battlefield/BattleEffects.h"
#include "game/view/battlefield/CombatEffectArt.h"
#include "game/view/battlefield/CombatShaders.h"
#include "game/view/battlefield/DistortionRings.h"
#include "game/view/battlefield/Critters.h"
#include "game/view/battlefield/Lighting.h"
#include "game/view/battlescene/TacticsTest.h"
#include "game/view/cats/Flasher.h"
#include "tests/game/rules/battle/DemoBattle.h"
#include "tests/game/support/DemoArtShell.h"
#include "tests/game/support/DrawnDemoArt.h"
#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/CoreComponents/Renderer.h"
#include "brennicswf/util/ScriptBindings.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/view/battlescene/VictoryScreen.h"
#include "game/view/battleui/BattleHud.h"
#include "game/view/battleui/StatusEffectParticles.h"
#include "game/view/battleui/ImmediateModeGameUI.h"
#include "game/view/characters/CharacterAnimator.h"
#include "game/view/characters/CharacterPictures.h"
#include "game/view/cats/CatParts.h"
#include "game/view/effects/FilmLook.h"
#include "rendering/Material.h"
#include "rendering/PostProcess.h"
#include "rendering/Shader.h"
#include "game/rules/battlefield/Faction.h"
#include "util/text/Csv.h"
#include "util/text/Strings.h"
#include "util/text/StringsDatabase.h"
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace brennic::battlefield;
using namespace brennic::battlescene;

namespace brennic::demo_battle {
namespace {

const double kSqrt5 = std::sqrt(5.0);

// The alley's battle built by the battle scene, with its flags.
Options scene_options(bool autoplay = false, bool fast_mode = false, bool random_ai = false) {
    Options options;
    options.build_scene = [=](Scene& scene, const std::string& level) {
        scene.AddComponent<TacticsTest>(scene.create_entity(), level, autoplay, fast_mode, random_ai);
    };
    return options;
}

// The battle scene drawn with the demo's art through `shell`.
Options drawn_scene_options(art_shell::DemoArtShell& shell) {
    Options options = scene_options();
    options.prepare = [&shell](Director& d) { d.context.shell = &shell; };
    return options;
}

TacticsTest* battle_of(DemoBattle& b) { return static_cast<TacticsTest*>(b.scene->first_of_type(TacticsTest::kTypeId)); }

std::set<int32_t> shown_layers(const Camera& c) {
    std::set<int32_t> out;
    for (size_t i = 0; i < c.layer_mask.size(); ++i)
        if (c.layer_mask[i]) out.insert(int32_t(i));
    return out;
}

std::set<int32_t> range(int32_t first, int32_t last, std::initializer_list<int32_t> more = {}) {
    std::set<int32_t> out(more);
    for (int32_t i = first; i <= last; ++i) out.insert(i);
    return out;
}

// The alley played by its brains to its end: the screen of the won battle starts on the transition
// layer and writes its lines into the demo's victory clip.
TEST(BattleScene, AWonBattleShowsTheVictoryScreenWithItsLines) {
    art_shell::SymbolShell shell([] {
        return std::vector<swf::SWF*>{&art_shell::drawn_demo_swf("swfs/combat.swf"), &art_shell::drawn_demo_swf("swfs/cats.swf")};
    });
    {
        std::ifstream in(std::string(QUILL_SOURCE_DIR) + "/demo/data/text/battle.csv", std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        CsvTable table;
        parse_csv(table, text);
        strings_database().load_table(table, "battle.csv");
        strings_database().set_language("en");
    }
    Options options = scene_options(true);
    options.prepare = [&](Director& d) {
        d.context.shell = &shell;
        ASSERT_NE(TransitionScene::create_layer(d), nullptr);
    };
    // The transition's clip comes from the art, as the game's symbol cache gives it.
    widget_hooks().instantiate_symbol = [&shell](const std::string& name) { return shell.instantiate(name); };
    DemoBattle b(options);
    b.services.on_victory = [](Level& level, const VictoryTextCapture& capture) { show_victory_screen(level, capture); };
    b.services.roll = [](double, int32_t& coins, int32_t& food, std::vector<std::string>& items) {
        coins = 7;
        food = 1;
        items = {"RoundGlasses"};
    };
    ASSERT_NE(b.level, nullptr);
    // Two of the enemies run away, the others fall: the screen counts the two that ran.
    std::vector<Character*> enemies;
    for (Character* c : scene_characters(*b.level))
        if (!c->IsPlayerCatWithData() && c->kill_required_now) enemies.push_back(c);
    ASSERT_GE(enemies.size(), 2u);
    b.step(5);
    enemies[0]->RunAway(true);
    enemies[1]->RunAway(true);
    for (size_t i = 2; i < enemies.size(); ++i) enemies[i]->dead = true;
    Scene* layer = b.director->GetLiveScene("Transition");
    ASSERT_NE(layer, nullptr);
    auto shown = [&] { return static_cast<Transition*>(layer->first_of_type(Transition::kTypeId)); };
    // The alley's later wave falls as it comes in: its spider lies in wait, and the brains would
    // take their time over it; the cur that tags along, which the win does not wait for, would
    // wear the cats down meanwhile.
    b.run_until(
        [&] {
            for (Character* c : scene_characters(*b.level))
                if (!c->IsPlayerCatWithData() && (c->kill_required_now || c->name == "AlleyCur") && !c->dead &&
                    std::find(enemies.begin(), enemies.end(), c) == enemies.end())
                    c->dead = true;
            return shown() != nullptr;
        },
        6000);
    Transition* t = shown();
    ASSERT_NE(t, nullptr) << "no victory screen: victories " << b.services.victories << " victory " << b.level->victory << " effects " << b.level->victory_effects_done << " timer " << b.level->end_timer << " busy " << b.control->IsBusy();
    EXPECT_EQ(t->name, "CombatMessage_VictoryWithRewards");
    ASSERT_NE(t->renderer.get(), nullptr);
    swf::MovieClip* clip = t->renderer.get()->get_movieclip();
    ASSERT_NE(clip, nullptr);
    auto text_of = [&](const char* name) -> std::u16string {
        auto* box = dynamic_cast<swf::DynamicTextBox*>(clip->getChildByName(name));
        return box ? box->text : u"(none)";
    };
    const int32_t rounds = b.control->round;
    EXPECT_EQ(text_of("rounds"), utf8_to_wide("Won in " + std::to_string(rounds) + (rounds == 1 ? " round" : " rounds")));
    EXPECT_EQ(text_of("runaway"), u"2 enemies ran away");
    const int32_t penalty = b.level->runaway_penalty;
    EXPECT_GT(penalty, 0);
    EXPECT_EQ(text_of("runawayluck"), utf8_to_wide("-" + std::to_string(penalty)));
    EXPECT_EQ(text_of("roundsluck"), utf8_to_wide(format_signed_int(b.level->RoundLuck(rounds) + 8, true, false)));
    auto* icon = dynamic_cast<swf::MovieClip*>(clip->getChildByName("runawayluckicon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->current_frame, 1) << "bad luck shows the down mark";
    // The reward slots are set by the clip's own frame script.
    auto* slots = dynamic_cast<swf::MovieClip*>(clip->getChildByName("slots"));
    ASSERT_NE(slots, nullptr);
    b.step(2);
    auto frame_of = [&](const char* name) {
        auto* c = dynamic_cast<swf::MovieClip*>(slots->getChildByName(name));
        return c ? c->current_frame : -99;
    };
    EXPECT_EQ(frame_of("coin_result"), 2) << "7 coins";
    EXPECT_EQ(frame_of("food_result"), 1);
    EXPECT_EQ(frame_of("item_result"), 1) << "one item";
    auto* first = dynamic_cast<swf::MovieClip*>(slots->getChildByName("slot_item0"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->current_frame, first->labelFrame("uncommon"));
    EXPECT_EQ(frame_of("slot_item1"), first->labelFrame("uncommon"));
    EXPECT_EQ(frame_of("slot_item2"), 0) << "no second item";
    // What was won: the amounts, and the item's icon in the first slot with its marks shown.
    auto* rewards = dynamic_cast<swf::MovieClip*>(clip->getChildByName("rewards"));
    ASSERT_NE(rewards, nullptr);
    EXPECT_EQ(rewards->current_frame, 1) << "one item";
    auto amount = [&](const char* name) -> std::u16string {
        auto* box = dynamic_cast<swf::DynamicTextBox*>(rewards->getChildByName(name));
        return box ? box->text : u"(none)";
    };
    EXPECT_EQ(amount("coins"), u"7");
    EXPECT_EQ(amount("food"), u"1");
    auto* slot = dynamic_cast<swf::DisplayObjectContainer*>(rewards->getChildByName("item0"));
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(slot->display_flags & swf::kVisible);
    swf::MovieClip* item_icon = nullptr;
    for (uint32_t i = 0; i < slot->children.size(); ++i)
        if (auto* c = dynamic_cast<swf::MovieClip*>(slot->children[i]); c != nullptr && c->getChildByName("rarity") != nullptr) item_icon = c;
    ASSERT_NE(item_icon, nullptr) << "the glasses' icon replaces the slot's placeholder";
    auto* rarity = dynamic_cast<swf::MovieClip*>(item_icon->getChildByName("rarity"));
    auto* slot_mark = dynamic_cast<swf::MovieClip*>(item_icon->getChildByName("sloticon"));
    ASSERT_NE(rarity, nullptr);
    ASSERT_NE(slot_mark, nullptr);
    EXPECT_EQ(rarity->current_frame, rarity->labelFrame("uncommon"));
    EXPECT_EQ(slot_mark->current_frame, slot_mark->labelFrame("face"));
    EXPECT_TRUE(rarity->display_flags & swf::kVisible);
    EXPECT_TRUE(slot_mark->display_flags & swf::kVisible);
    auto* second = rewards->getChildByName("item1");
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->display_flags & swf::kVisible) << "no second item";
    // Once the clip covers the board its cue hands the cats that may level up on, once.
    EXPECT_TRUE(b.services.left_won.empty()) << "not before the clip's cue";
    b.run_until([&] { return !b.services.left_won.empty(); }, 400);
    ASSERT_EQ(b.services.left_won.size(), 1u) << "the victory transition's cue never ran the level's victory callback";
    EXPECT_EQ(b.services.left_won[0], b.level->LevelUpCandidates());
    EXPECT_FALSE(b.services.left_won[0].empty()) << "the alley's living cats may level up";
    b.step(300);
    EXPECT_EQ(b.services.left_won.size(), 1u);
    strings_database().clear();
    widget_hooks().instantiate_symbol = nullptr;
}

std::vector<std::string> creation_order(DemoBattle& b) {
    // The battle's own components by creation (their serial numbers rise with it); what their own
    // set-ups add (transforms, the particle collection, the level's characters) is left out.
    const std::map<int32_t, std::string> watched{
        {AudioListener::kTypeId, "AudioListener"},     {RenderCore::kTypeId, "RenderCore"},
        {Camera::kTypeId, "Camera"},                   {ButtonManager::kTypeId, "ButtonManager"},
        {ScreenShake::kTypeId, "ScreenShake"},         {ParticleCore::kTypeId, "ParticleCore"},
        {TacticsGrid::kTypeId, "TacticsGrid"},         {KnockbackManager::kTypeId, "KnockbackManager"},
        {DisplacementManager::kTypeId, "DisplacementManager"}, {ai::TargetOptimizer::kTypeId, "TargetOptimizer"},
        {TurnControl::kTypeId, "TurnControl"},
        {Level::kTypeId, "Level"},                     {FlowMap::kTypeId, "FlowMap"},
        {CombatShaders::kTypeId, "CombatShaders"},
        {effects::UnderUIVignette::kTypeId, "UnderUIVignette"},
        {battleui::ImmediateModeGameUI::kTypeId, "ImmediateModeGameUI"},
    };
    std::vector<std::pair<uint32_t, std::string>> made;
    for (const auto& [type, name] : watched)
        if (ComponentTypeList* list = b.scene->type_list(type))
            for (Component* c : *list)
                if (c->type_id() == type) made.emplace_back(c->id, name);
    std::sort(made.begin(), made.end());
    std::vector<std::string> order;
    for (const auto& m : made) order.push_back(m.second);
    return order;
}

TEST(BattleScene, BuildsItsPartsInTheOrderOfItsSetUp) {
    DemoBattle b(scene_options());
    ASSERT_NE(battle_of(b), nullptr);
    const std::vector<std::string> order = creation_order(b);
    const std::vector<std::string> expected{
        "AudioListener", "RenderCore", "Camera", "Camera", "Camera", "Camera", "Camera", "Camera", "Camera",
        "ButtonManager", "CombatShaders", "FlowMap", "ScreenShake", "ParticleCore", "UnderUIVignette", "ImmediateModeGameUI",
        "TacticsGrid", "KnockbackManager", "DisplacementManager", "TargetOptimizer", "TurnControl", "Level"};
    EXPECT_EQ(order, expected);
    const TacticsTest& t = *battle_of(b);
    EXPECT_EQ(t.level_name, "alley");
    ASSERT_NE(t.render_core, nullptr);
    EXPECT_EQ(t.render_core->layers.size(), 48u);
    EXPECT_EQ(t.render_core->default_layer, 30);
    EXPECT_DOUBLE_EQ(t.render_core->pixels_per_unit, 35.0 * kSqrt5);
    // The cameras in their order of creation.
    const std::vector<Camera*> cameras{t.shade_camera, t.reflection_camera, t.distortion_camera, t.outline_camera,
                                       t.ui_camera,    t.main_camera,       t.clip_camera};
    for (size_t i = 1; i < cameras.size(); ++i) {
        ASSERT_NE(cameras[i - 1], nullptr);
        ASSERT_NE(cameras[i], nullptr);
        EXPECT_LT(cameras[i - 1]->id, cameras[i]->id) << i;
    }
    // The listener stands up-left of the board, turned 45 degrees.
    const auto* listener = static_cast<AudioListener*>(b.scene->first_of_type(AudioListener::kTypeId));
    ASSERT_NE(listener, nullptr);
    const Transform* heard_from = listener->entity->GetComponent<Transform>();
    ASSERT_NE(heard_from, nullptr);
    EXPECT_EQ(heard_from->position.x, -5.0);
    EXPECT_EQ(heard_from->position.y, 5.0);
    EXPECT_EQ(heard_from->position.z, -5.0);
    EXPECT_EQ(listener->angles.y, 45.0);
}

// A battle nobody sees or hears makes nothing of the picture or the sound, and the rest in the
// same order.
TEST(BattleScene, HeadlessItLeavesOutThePictureAndTheSoundAndKeepsTheOrderOfTheRest) {
    Options options = scene_options();
    options.prepare = [](Director& d) { d.context.headless = true; };
    DemoBattle b(options);
    ASSERT_NE(battle_of(b), nullptr);
    const std::vector<std::string> expected{"ParticleCore", "TacticsGrid",     "KnockbackManager", "DisplacementManager",
                                            "TargetOptimizer", "TurnControl", "Level"};
    EXPECT_EQ(creation_order(b), expected);
    EXPECT_EQ(battle_of(b)->main_camera, nullptr);
    EXPECT_TRUE(b.scene->unlocked_in_fixed_steps);
}

TEST(BattleScene, EachCameraDrawsItsLayersIntoItsTarget) {
    DemoBattle b(scene_options());
    const TacticsTest& t = *battle_of(b);
    struct Row {
        const char* name;
        Camera* camera;
        std::set<int32_t> layers;
        bool texture;
        double scale;
        int32_t unit;
        bool float_colour;
        int32_t fixed_width, fixed_height;
    };
    const std::vector<Row> rows{
        {"shade", t.shade_camera, {22}, true, 1.0, 4, false, 0, 0},
        {"reflection", t.reflection_camera, {21}, true, 1.0, 5, false, 640, 360},
        {"distortion", t.distortion_camera, {1, 3}, true, 0.25, -1, true, 0, 0},
        {"outline", t.outline_camera, {24}, true, 1.0, -1, false, 0, 0},
        {"clip", t.clip_camera, {23}, true, 1.0, -1, false, 0, 0},
        {"main", t.main_camera, range(4, 20, {0, 25, 26, 27, 28, 30, 31, 32, 33, 34, 35, 36, 41}), false, 1.0, -1, false, 0, 0},
        {"ui", t.ui_camera, range(37, 47), false, 1.0, -1, false, 0, 0},
    };
    std::set<int32_t> drawn;
    for (const Row& r : rows) {
        ASSERT_NE(r.camera, nullptr) << r.name;
        std::set<int32_t> expected = r.layers;
        if (std::string(r.name) == "ui") expected.erase(41);
        EXPECT_EQ(shown_layers(*r.camera), expected) << r.name;
        EXPECT_EQ(r.camera->render_to_texture_flag, r.texture) << r.name;
        if (r.texture) {
            EXPECT_EQ(r.camera->render_scale, r.scale) << r.name;
            EXPECT_EQ(r.camera->texture_unit, r.unit) << r.name;
            EXPECT_EQ(r.camera->float_colour, r.float_colour) << r.name;
            EXPECT_EQ(r.camera->target_width, r.fixed_width) << r.name;
            EXPECT_EQ(r.camera->target_height, r.fixed_height) << r.name;
        }
        // Every battle camera but the interface's sees the battle at the render core's zoom.
        const bool ui = r.camera == t.ui_camera;
        EXPECT_DOUBLE_EQ(r.camera->pixels_per_unit, ui ? 1.0 : 35.0 * kSqrt5) << r.name;
        EXPECT_EQ(r.camera->y_sign, ui ? 1 : -1) << r.name;
        drawn.insert(expected.begin(), expected.end());
    }
    // Nobody draws layer 2 (the distortion camera takes its packets through layer 1) or 29 (the
    // characters' masks, which would show as white blocks).
    EXPECT_EQ(drawn.count(2), 0u);
    EXPECT_EQ(drawn.count(29), 0u);
    EXPECT_EQ(drawn.size(), 46u);
    // The battle view is the scene's main camera, whatever camera came first; it looks from
    // slightly farther away.
    EXPECT_EQ(Camera::find_main(b.scene), t.main_camera);
    EXPECT_DOUBLE_EQ(t.main_camera->transform->scale.x, 1.15);
    EXPECT_DOUBLE_EQ(t.main_camera->transform->scale.y, 1.15);
    EXPECT_EQ(t.ui_camera->transform->position.x, 640.0);
    EXPECT_EQ(t.ui_camera->transform->position.y, 360.0);
}

TEST(BattleScene, RenderLayersTakeTheirModesAndSorting) {
    DemoBattle b(scene_options());
    RenderCore& core = *battle_of(b)->render_core;
    const std::set<int32_t> silhouettes_black{1, 22}, silhouettes_white{24};
    const std::set<int32_t> sorted{1, 2, 5, 6, 7, 8, 10, 11, 13, 19, 20, 21, 23, 25, 28, 35, 36, 41};
    for (int32_t n = 0; n < 48; ++n) {
        const RenderLayer& layer = *core.get_layer(n);
        const int32_t mode = silhouettes_black.count(n) ? 2 : silhouettes_white.count(n) ? 3 : 0;
        EXPECT_EQ(layer.mode, mode) << n;
        EXPECT_EQ(layer.sorted, sorted.count(n) == 1) << n;
        EXPECT_EQ(bool(layer.draw_packet), n == 21) << n;
    }
}

TEST(BattleScene, TheCamerasAreCentredOnTheLoadedGrid) {
    // The projection of the grid's middle, worked out by hand.
    struct Case {
        uint32_t w, d;
        double x, y;
    };
    for (const Case& c : {Case{12, 8, 4 / kSqrt5, 10 / kSqrt5}, Case{10, 10, 0.0, 10 / kSqrt5}, Case{8, 12, -4 / kSqrt5, 10 / kSqrt5}}) {
        const Vec2D at = TacticsTest::centre_for_grid(c.w, c.d);
        EXPECT_NEAR(at.x, c.x, 1e-12) << c.w << "x" << c.d;
        EXPECT_NEAR(at.y, c.y, 1e-12) << c.w << "x" << c.d;
    }
    // The alley is 12 x 8: about (1.788854, 4.472136).
    DemoBattle b(scene_options());
    const TacticsTest& t = *battle_of(b);
    ASSERT_EQ(b.grid->cells.width, 12u);
    ASSERT_EQ(b.grid->cells.height, 8u);
    EXPECT_NEAR(t.main_camera->transform->position.x, 1.788854, 1e-6);
    EXPECT_NEAR(t.main_camera->transform->position.y, 4.472136, 1e-6);
    EXPECT_EQ(t.main_camera->transform->position.z, 0.0);
    EXPECT_NEAR(t.camera_home.x, 4 / kSqrt5, 1e-12);
    EXPECT_NEAR(t.camera_home.y, 10 / kSqrt5, 1e-12);
    // The texture cameras follow the battle view; the interface stays on its own view.
    // The texture cameras follow the battle view; the clip camera from the first frame on; the
    // interface stays on its own view.
    const auto follows = [&t](const Camera* c) {
        return c->transform->position.x == t.main_camera->transform->position.x &&
               c->transform->position.y == t.main_camera->transform->position.y && c->transform->scale.x == 1.15;
    };
    for (Camera* c : {t.shade_camera, t.reflection_camera, t.distortion_camera, t.outline_camera}) EXPECT_TRUE(follows(c));
    EXPECT_FALSE(follows(t.clip_camera));
    battle_of(b)->prerender();
    EXPECT_TRUE(follows(t.clip_camera));
    EXPECT_EQ(t.ui_camera->transform->position.x, 640.0);
}

TEST(BattleScene, TheParticleCoreKnowsTheBattlesLayersAndSpawnsNothingInFastMode) {
    for (const bool fast : {false, true}) {
        DemoBattle b(scene_options(false, fast));
        auto* core = static_cast<ParticleCore*>(b.scene->first_of_type(ParticleCore::kTypeId));
        ASSERT_NE(core, nullptr);
        const std::map<std::string, int32_t> expected{
            {"default", 25}, {"splatters", 11}, {"distortions", 3}, {"sorted_distortions", 1}, {"top", 33}};
        EXPECT_EQ(core->render_layers, expected);
        EXPECT_EQ(core->disabled, fast);
        EXPECT_EQ(battle_of(b)->fast_mode, fast);
        // Nor does its overlay draw cell marks.
        const auto* overlay = static_cast<battleui::ImmediateModeGameUI*>(b.scene->first_of_type(battleui::ImmediateModeGameUI::kTypeId));
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->disabled, fast);
        // The demo's gibs: systems unless the battle skips its presentation.
        const std::vector<ComponentHandle> gibs = core->spawn("Gibs_default", battle_of(b));
        EXPECT_EQ(gibs.empty(), fast);
        // World points are drawn through the battle's projection.
        const float* m = core->default_projection;
        EXPECT_NEAR(m[0] * 1.0f + m[8] * 0.0f, 2 / kSqrt5, 1e-6);
        EXPECT_NEAR(m[1] * 2.0f + m[5] * 1.0f + m[9] * 3.0f, 2 / kSqrt5 + 1.0 + 3 / kSqrt5, 1e-6);
        EXPECT_NEAR(m[8], -2 / kSqrt5, 1e-6);
    }
}

TEST(BattleScene, TheTilesetsGlobalObjectsComeInTheirCountsAndOrder) {
    struct Case {
        const char* objects;
        std::vector<std::pair<int32_t, std::pair<int, int>>> counts;  // class id -> lowest, highest
    };
    const std::vector<Case> cases{
        {"Butterfly { count [2 4] }\nDebris { }", {{Butterfly::kTypeId, {2, 4}}, {Debris::kTypeId, {1, 1}}}},
        {"Firefly { count 3 }\nCockroach { count 0 }", {{Firefly::kTypeId, {3, 3}}, {Cockroach::kTypeId, {0, 0}}}},
        {"Fly { count [5 5] }\nLighting { ambient 0.8 }\nNoSuchThing { }", {{Fly::kTypeId, {5, 5}}, {Lighting::kTypeId, {1, 1}}}},
    };
    for (const Case& k : cases) {
        const std::string text = "default_tileset alley\nalley {\n Pigeon AlleyPigeon\n global_objects {\n" +
                                 std::string(k.objects) + "\n }\n}\n";
        // The demo's content with a tileset of these objects.
        const std::shared_ptr<const TilesetContent> tilesets = TilesetContent::from(RukObject::load_from_text(text));
        Options options = scene_options();
        options.prepare = [tilesets](Director&) { set_tileset_content(tilesets); };
        DemoBattle b(options);
        uint32_t last_of_previous = 0;
        for (const auto& [type, bounds] : k.counts) {
            std::vector<uint32_t> ids;
            if (ComponentTypeList* list = b.scene->type_list(type))
                for (Component* c : *list)
                    if (c->type_id() == type) ids.push_back(c->id);
            EXPECT_GE(int(ids.size()), bounds.first) << k.objects << " " << type;
            EXPECT_LE(int(ids.size()), bounds.second) << k.objects << " " << type;
            // Each class's objects come after the previous class's, in the file's order.
            for (uint32_t id : ids) EXPECT_GT(id, last_of_previous) << k.objects << " " << type;
            if (!ids.empty()) last_of_previous = *std::max_element(ids.begin(), ids.end());
        }
    }
}

TEST(BattleScene, AutoplayGivesThePlayersCatsAnAIBrainAndRandomAIOnlyWithIt) {
    struct Case {
        bool autoplay, random_ai;
        const char* brain;
    };
    for (const Case& k : {Case{false, false, "PlayerBrain"}, Case{true, false, "GenericBrain"},
                          Case{true, true, "RandomBrain"}, Case{false, true, "PlayerBrain"}}) {
        std::map<std::string, int> asked;
        character_makers().brain = [&asked](const std::string& name, Character* owner, const RukObject&) -> ai::Brain* {
            if (owner->is_player_cat || owner->cat) ++asked[name];
            return nullptr;
        };
        {
            DemoBattle b(scene_options(k.autoplay, false, k.random_ai));
            EXPECT_EQ(battle_of(b)->autoplay, k.autoplay);
            EXPECT_EQ(battle_of(b)->random_ai, k.random_ai);
        }
        character_makers().brain = nullptr;
        // The team's four cats.
        EXPECT_EQ(asked, (std::map<std::string, int>{{k.brain, 4}})) << k.autoplay << k.random_ai;
    }
}

// The battle scene a player watches plays itself by its characters' brains: the enemies by the
// brains their definitions name, the cats (autoplay) by the generic brain. Each decision is shown
// for a moment before it runs (the brain answers "not yet" meanwhile), and the battle ends with a
// winner.
TEST(BattleScene, AnAutoplayedBattleIsDecidedByTheBrainsAndShowsEachDecision) {
    ai::install_brains();
    DemoBattle b(scene_options(true, false, false));
    int waits = 0;
    std::map<std::string, int> decided;
    b.services.choose = [&](Character& c) {
        TurnAction a = c.brain ? c.brain->Think() : TurnAction::end_turn();
        if (a.kind() == TurnActionKind::Undecided) ++waits;
        if (a.kind() == TurnActionKind::UseAbility && c.brain) ++decided[c.brain->type_name()];
        return a;
    };
    ASSERT_TRUE(b.run_until([&] { return b.level->victory || b.level->defeat; }, kAlleyStepLimit * 10))
        << "no winner after " << b.control->round << " rounds";
    EXPECT_NE(b.level->victory, b.level->defeat);
    EXPECT_GT(decided["GenericBrain"], 10);
    EXPECT_EQ(decided.size(), 1u) << "every side decided by the generic brain";
    EXPECT_GT(waits, 20 * decided["GenericBrain"]) << "about 40 steps of presentation for every cast";
}

TEST(BattleScene, AShakeAlreadyInTheSharedSceneIsKeptAndNoneIsAdded) {
    Options options = scene_options();
    ScreenShake* shared_shake = nullptr;
    options.prepare = [&shared_shake](Director& d) {
        if (d.shared_scene) shared_shake = d.shared_scene->AddComponent<ScreenShake>(d.shared_scene->create_entity());
    };
    DemoBattle b(options);
    ASSERT_NE(shared_shake, nullptr);
    EXPECT_EQ(b.scene->first_of_type(ScreenShake::kTypeId), nullptr);
    // Without one, the battle makes its own, which follows the battle view and the interface.
    DemoBattle own(scene_options());
    auto* shake = static_cast<ScreenShake*>(own.scene->first_of_type(ScreenShake::kTypeId));
    ASSERT_NE(shake, nullptr);
    EXPECT_EQ(shake->main_camera, battle_of(own)->main_camera);
    EXPECT_EQ(shake->second_camera, battle_of(own)->ui_camera);
}

TEST(BattleScene, TheRulesReadTheScenesRecordWhileItLives) {
    DemoBattle b(scene_options(true, true, false));
    TacticsTest* t = battle_of(b);
    const BattleSceneRecord* record = battle_scene_record(*b.control);
    EXPECT_EQ(record, static_cast<const BattleSceneRecord*>(t));
    EXPECT_EQ(player_brain_stand_in(record), "GenericBrain");
    // The view's top edge is what the battle view shows, refreshed every step.
    b.step();
    EXPECT_EQ(t->view_top, t->visible_world[3]);
    EXPECT_GT(t->visible_world[3], t->visible_world[1]);
    // The overlay clip holds the turn only while one plays.
    EXPECT_FALSE(t->overlay_playing());
    // A battle scene component that goes takes its record with it.
    t->destroy_entity();
    b.step();
    EXPECT_EQ(battle_scene_record(*b.grid), nullptr);
    EXPECT_EQ(b.scene->first_of_type(TacticsTest::kTypeId), nullptr);
}

// The console's "refresh_turns" during a turn lets that turn end, then ends the round at once:
// the turns still waiting in it never start.
TEST(BattleScene, RefreshTurnsFromTheConsoleSkipsTheRestOfTheRound) {
    Options options = scene_options(true, true, false);
    DebugConsole* console = nullptr;
    options.prepare = [&console](Director& d) {
        if (d.shared_scene) console = d.shared_scene->AddComponent<DebugConsole>(d.shared_scene->create_entity());
    };
    DemoBattle b(options);
    ASSERT_NE(console, nullptr);
    ASSERT_TRUE(b.run_until([&] { return b.control->round == 1 && b.control->current_character != nullptr; }, 2000));
    std::set<int64_t> waiting;
    for (auto it = std::next(b.control->position); it != b.control->turns.end(); ++it) waiting.insert(it->id);
    ASSERT_FALSE(waiting.empty());
    const int64_t running = b.control->running_turn_id;

    console->execute("refresh_turns");
    std::set<int64_t> started;
    ASSERT_TRUE(b.run_until([&] {
        if (b.control->running_turn_id >= 0) started.insert(b.control->running_turn_id);
        return b.control->round >= 2;
    }, 4000));
    EXPECT_EQ(started.count(running), 1u) << "the running turn went on to its end";
    for (int64_t id : waiting) EXPECT_EQ(started.count(id), 0u) << "entry " << id << " of the first round started";
}

TEST(BattleScene, EachFrameAdvancesTheHighlightClockUnlessTheBattleIsPaused) {
    DemoBattle b(scene_options());
    TacticsTest* t = battle_of(b);
    double& clock = cats::highlight_clock();
    const double kept = clock;
    clock = 0.0;
    t->prerender();
    t->prerender();
    EXPECT_NEAR(clock, 2.0 / 60.0, 1e-9);
    b.scene->paused = true;
    t->prerender();
    EXPECT_NEAR(clock, 2.0 / 60.0, 1e-9);
    b.scene->paused = false;
    clock = kept;
}

// The rings and the distortion art of a battle are drawn by the battle's own distortion camera:
// the first ring gives the battle view the refraction pass reading it, later ones nothing more.
TEST(BattleScene, RingsBendThePictureThroughTheBattlesDistortionCamera) {
    QUILL_REQUIRE_GL();
    art_shell::DemoArtShell shell({"swfs/combat.swf"}, true);
    DemoBattle b(drawn_scene_options(shell));
    TacticsTest& t = *battle_of(b);
    const auto cameras = [&b] {
        ComponentTypeList* list = b.scene->type_list(Camera::kTypeId);
        return list ? list->size() : size_t(0);
    };
    ASSERT_EQ(cameras(), size_t(7));
    for (int i = 0; i < 2; ++i) {
        auto* ring = b.scene->AddComponent<DistortionRing>(b.scene->create_entity());
        ASSERT_NE(ring, nullptr);
        ring->init({5.5, 0.0, 3.5}, 2.5, 4.0, 0.75);
        EXPECT_EQ(ensure_refraction(*ring), t.distortion_camera) << i;
    }
    EXPECT_EQ(cameras(), size_t(7)) << "no second camera draws the distortion layers";
    EXPECT_EQ(t.main_camera->post_process[size_t(kRefractionPassLayer)].size(), 1u);
    EXPECT_FALSE(t.main_camera->layer_mask[size_t(RingBase::kLayer)]);
    EXPECT_FALSE(t.main_camera->layer_mask[size_t(kDistortionParticleLayer)]);
}

// A weather's look falls over the whole board while the weather lasts: the rain of the demo's
// drizzle is one emitter of the demo's rain, scaled to the board, and it goes with the weather.
TEST(BattleScene, AWeatherFallsOverTheWholeBoardWhileItLasts) {
    QUILL_REQUIRE_GL();
    art_shell::DemoArtShell shell({"swfs/combat.swf"}, true);
    DemoBattle b(drawn_scene_options(shell));
    const auto emitters_named = [&b](const std::string& name) {
        std::vector<ParticleEmitter*> found;
        if (ComponentTypeList* list = b.scene->type_list(ParticleEmitter::kTypeId))
            for (Component* c : *list)
                if (c->is_live() && static_cast<ParticleEmitter*>(c)->name == name) found.push_back(static_cast<ParticleEmitter*>(c));
        return found;
    };
    // As the demo's drizzle brings it.
    const RukObject effects = RukObject::load_from_text("Rain 1");
    ASSERT_NE(passives::attach_global_passive("Rain", b.grid, effects.child("Rain")), nullptr);
    b.step(2);
    const std::vector<ParticleEmitter*> rain = emitters_named("Rain");
    ASSERT_EQ(rain.size(), 1u);
    EXPECT_FALSE(rain[0]->systems.empty()) << "the demo defines the rain";
    EXPECT_DOUBLE_EQ(rain[0]->scale.x, static_cast<double>(b.grid->cells.width));
    EXPECT_DOUBLE_EQ(rain[0]->scale.z, static_cast<double>(b.grid->cells.height));
    ASSERT_NE(rain[0]->transform, nullptr);
    EXPECT_DOUBLE_EQ(rain[0]->transform->position.x, b.grid->cells.width / 2.0) << "over the board's centre";
    b.step(2);
    EXPECT_EQ(emitters_named("Rain").size(), 1u) << "one emitter for as long as it rains";
    passives::Passive* weather = nullptr;
    for (passives::Passive* p : b.grid->global_passives)
        if (p->has_type(class_id::Rain)) weather = p;
    ASSERT_NE(weather, nullptr);
    weather->Remove();
    b.step(2);
    EXPECT_TRUE(emitters_named("Rain").empty()) << "the rain stops with its weather";
}

// Every weather and storm from the sky falls with a look the demo defines: one emitter of its own
// particles, whose motes the demo's art has, placed over the board by the battle's projection; a
// fire storm over a whirlwind of rocks turns into the whirling fire.
TEST(BattleScene, EveryWeatherAndSkyStormFallsWithTheDemosOwnParticles) {
    QUILL_REQUIRE_GL();
    art_shell::DemoArtShell shell({"swfs/combat.swf", "swfs/battleui.swf"}, true);
    struct Case {
        const char* weather;  // and its data
        const char* second;   // attached after it, or null
        const char* emitter;
    };
    const Case cases[] = {
        {"Rain 1", nullptr, "Rain"},         {"Snow 1", nullptr, "Snow"},
        {"Fog 1", nullptr, "Fog"},           {"Night 1", nullptr, "DarkFog"},
        {"Sandstorm 1", nullptr, "SandStorm"}, {"AcidRain 1", nullptr, "AcidRain"},
        {"BloodRain 1", nullptr, "BloodRain"}, {"HeatWave 1", nullptr, "HeatWave"},
        {"Windy 1", nullptr, "WindFull"},    {"Meteornado 1", nullptr, "Meteornado"},
        {"FireStorm 1", nullptr, "FireStorm"}, {"Meteornado 1", "FireStorm 1", "Firenado"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.weather) + (c.second ? std::string(" + ") + c.second : ""));
        DemoBattle b(drawn_scene_options(shell));
        for (const char* text : {c.weather, c.second}) {
            if (text == nullptr) continue;
            const RukObject entry = RukObject::load_from_text(text);
            ASSERT_EQ(entry.child_count(), 1u);
            ASSERT_NE(passives::attach_global_passive(entry.children[0].name, b.grid, entry.children[0]), nullptr);
        }
        b.step(3);
        std::vector<ParticleEmitter*> found;
        if (ComponentTypeList* list = b.scene->type_list(ParticleEmitter::kTypeId))
            for (Component* x : *list)
                if (x->is_live() && static_cast<ParticleEmitter*>(x)->name == c.emitter)
                    found.push_back(static_cast<ParticleEmitter*>(x));
        ASSERT_EQ(found.size(), 1u);
        ASSERT_FALSE(found[0]->systems.empty()) << "the demo defines " << c.emitter;
        for (const ComponentHandle& h : found[0]->systems) {
            const auto* system = h.get_as<ParticleSystem>();
            ASSERT_NE(system, nullptr);
            EXPECT_TRUE(shell.has_symbol(system->definition.movieclip_name))
                << "its motes, " << system->definition.movieclip_name << ", are in the demo's art";
            // Placed on the board as the board is drawn: the rows across it count, not only the
            // columns and the height.
            EXPECT_EQ(system->definition.has_projection, 1) << c.emitter;
            EXPECT_NE(system->definition.projection_matrix[8], 0.0f) << c.emitter;
        }
    }
}

// The wind's particles blow the way the rules' wind blows: the calm turns the emitter along it and
// pushes the particles with the wind's strength, a round's gust pushes ten times as hard, and the
// push stops with the wind.
TEST(BattleScene, TheWindsParticlesBlowAlongTheWindAndStillWhenItGoes) {
    QUILL_REQUIRE_GL();
    art_shell::DemoArtShell shell({"swfs/combat.swf"}, true);
    DemoBattle b(drawn_scene_options(shell));
    auto* core = static_cast<ParticleCore*>(b.scene->first_of_type(ParticleCore::kTypeId));
    ASSERT_NE(core, nullptr);
    const RukObject entry = RukObject::load_from_text("Windy 4");
    auto* windy = static_cast<passives::Windy*>(passives::attach_global_passive("Windy", b.grid, entry.child("Windy")));
    ASSERT_NE(windy, nullptr);
    b.step(3);
    ParticleEmitter* emitter = nullptr;
    if (ComponentTypeList* list = b.scene->type_list(ParticleEmitter::kTypeId))
        for (Component* c : *list)
            if (c->is_live() && static_cast<ParticleEmitter*>(c)->name == "WindFull") emitter = static_cast<ParticleEmitter*>(c);
    ASSERT_NE(emitter, nullptr);
    const iVec2D calm = windy->wind;
    EXPECT_DOUBLE_EQ(emitter->direction.x, calm.x);
    EXPECT_DOUBLE_EQ(emitter->direction.y, 0.0);
    EXPECT_DOUBLE_EQ(emitter->direction.z, calm.y);
    ASSERT_TRUE(core->global_forces.contains("Wind"));
    EXPECT_DOUBLE_EQ(core->global_forces.at("Wind").x, 4.0 * calm.x);
    EXPECT_DOUBLE_EQ(core->global_forces.at("Wind").y, 0.0);
    EXPECT_DOUBLE_EQ(core->global_forces.at("Wind").z, 4.0 * calm.y);
    // How fast the live streaks move along the wind, on average.
    const auto along_the_wind = [&] {
        double sum = 0.0;
        int n = 0;
        for (const ComponentHandle& h : emitter->systems)
            if (auto* system = h.get_as<ParticleSystem>())
                for (uint32_t i = 0; i < system->slot_count(); ++i)
                    if (const Particle& p = system->slots()[i]; p.live() && p.lifetime >= 0.0f) {
                        sum += p.vx * calm.x + p.vz * calm.y;
                        ++n;
                    }
        return n ? sum / n : 0.0;
    };
    b.step(60);
    // Streaks leave at 4 to 6 cells a second along the emitter's way.
    const double calm_speed = along_the_wind();
    EXPECT_GT(calm_speed, 3.0) << "the streaks blow along the wind";
    {
        auto streams = b.director->use_streams();
        windy->EndRound();
    }
    b.step(2);
    EXPECT_DOUBLE_EQ(core->global_forces.at("Wind").x, 40.0 * calm.x) << "the gust";
    EXPECT_DOUBLE_EQ(core->global_forces.at("Wind").z, 40.0 * calm.y) << "the gust";
    // Half a second of a push of 40 adds up to 20 cells a second to a streak that lives through it.
    b.step(30);
    EXPECT_GT(along_the_wind(), calm_speed + 5.0) << "the gust drives the streaks on";
    windy->Remove();
    b.step(2);
    EXPECT_DOUBLE_EQ(core->global_forces.at("Wind").x, 0.0);
    EXPECT_DOUBLE_EQ(core->global_forces.at("Wind").z, 0.0);
}

// A judgement beam at a round's end darkens the screen but for the characters on its cell, draws
// with the shadows' dissolving material, and holds the battle's turn while it lives.
TEST(BattleScene, AJudgementBeamDarkensAllButItsCellAndDissolvesIntoTheShadows) {
    QUILL_REQUIRE_GL();
    art_shell::DemoArtShell shell({"swfs/combat.swf"}, true);
    CombatEffectPresentation view;
    Options options = drawn_scene_options(shell);
    options.prepare = [&](Director& d) {
        d.context.shell = &shell;
        d.set_presentation(&view);
    };
    DemoBattle b(options);
    b.step(2);
    characters::Character* struck = nullptr;
    characters::Character* other = nullptr;
    for (characters::Character* c : b.characters())
        if (!c->dead && c->grid_object && b.grid->in_bounds(c->grid_object->cell) && !other) (struck ? other : struck) = c;
    ASSERT_NE(struck, nullptr);
    ASSERT_NE(other, nullptr);
    // No character look is installed here: a plain picture stands in for each.
    for (characters::Character* c : {struck, other})
        if (!c->renderer) c->renderer = b.scene->AddComponent<RendererIso>(c->entity, std::string("DirtTile"));
    ASSERT_NE(struck->renderer, nullptr);
    ASSERT_NE(other->renderer, nullptr);
    ASSERT_FALSE(other->grid_object->cell == struck->grid_object->cell);
    const RukObject entry = RukObject::load_from_text("JudgementDay 1");
    auto* judgement =
        static_cast<passives::JudgementDay*>(passives::attach_global_passive("JudgementDay", b.grid, entry.child("JudgementDay")));
    ASSERT_NE(judgement, nullptr);
    judgement->marked = {struck->grid_object->cell};
    {
        auto streams = b.director->use_streams();
        judgement->EndRound();
    }
    ComponentListRef<SpellParticle> spells = b.grid->GetSceneComponents<SpellParticle>();
    SpellParticle* hit = nullptr;
    for (uint32_t k = 0; k < spells.size(); ++k)
        if (spells[k] && spells[k]->is_live() && spells[k]->clip == "HyperBeam") hit = spells[k];
    ASSERT_NE(hit, nullptr);
    const PooledHandle<SpellParticle> beam(hit);
    EXPECT_FALSE(hit->lets_turn_proceed()) << "the turn waits for the beam";
    ScreenDarkener* darkener = b.grid->FindSceneComponent<ScreenDarkener>();
    ASSERT_NE(darkener, nullptr) << "the beam darkens the screen";
    EXPECT_TRUE(darkener->is_excluded(struck->renderer)) << "the struck stay bright";
    EXPECT_FALSE(darkener->is_excluded(other->renderer));
    b.step(2);
    ASSERT_TRUE(beam.valid());
    RendererIso* art = beam.get()->GetComponent<RendererIso>();
    ASSERT_NE(art, nullptr);
    ASSERT_NE(art->material, nullptr);
    EXPECT_EQ(art->material, shell.material("shadow_occluded_spelldissolve", "shadow_occluded_spelldissolve.shader"));
    EXPECT_GT(darkener->intensity, 0.0);
}

// The particles of a character's statuses and of a burning or molten cell rise where the character
// or the cell is drawn: placed by the battle's projection, not flat by the world's columns and
// height, which left them off across the board.
TEST(BattleScene, StatusAndCellParticlesRiseWhereTheirCharacterOrCellIsDrawn) {
    QUILL_REQUIRE_GL();
    art_shell::drawn_demo_swf("swfs/combat.swf");
    art_shell::DemoArtShell shell({"swfs/combat.swf", "swfs/cats.swf", "swfs/creatures.swf", "swfs/battleui.swf"}, true);
    characters::AnimatorCharacterView view;
    Options options = scene_options();
    options.level = "foundry";
    options.prepare = [&](Director& d) {
        d.context.shell = &shell;
        install_cat_head_placements(&shell);
        characters::install_character_look(d);
        characters::set_character_view(d, &view);
    };
    DemoBattle b(options);
    // The status row, which gives a status its particles, is the interface's.
    b.scene->AddComponent<battleui::StatusMenu>(b.scene->create_entity());
    b.step(2);
    std::vector<Character*> cats;
    for (Character* c : b.characters())
        if (c->cat) cats.push_back(c);
    ASSERT_GE(cats.size(), 4u);
    const std::vector<std::pair<const char*, size_t>> statuses{{"Burn", 0}, {"Poison", 1}, {"Bleed", 1}, {"Wet", 2},
                                                               {"Tarred", 2}, {"Scrambled", 3}, {"Stealth", 3}};
    for (const auto& [status, who] : statuses)
        ASSERT_NE(passives::apply_status(status, cats[who], 2, nullptr, nullptr, nullptr, false, false), nullptr) << status;
    b.step(40);
    // Where each effect's emitters stand on the screen (world units), and its systems; the cells
    // of one kind share one system.
    std::map<std::string, std::vector<Vec2D>> stands;
    std::map<std::string, std::set<ParticleSystem*>> systems;
    ComponentTypeList* emitters = b.scene->type_list(ParticleEmitter::kTypeId);
    ASSERT_NE(emitters, nullptr);
    for (Component* x : *emitters) {
        auto* emitter = static_cast<ParticleEmitter*>(x);
        if (!emitter->is_live() || emitter->transform == nullptr) continue;
        if (emitter->name.rfind("Passive", 0) != 0 && emitter->name != "Lava_Distortion") continue;
        stands[emitter->name].push_back(iso_project(emitter->transform->position + emitter->offset));
        for (const ComponentHandle& h : emitter->systems)
            if (auto* system = h.get_as<ParticleSystem>()) systems[emitter->name].insert(system);
    }
    std::map<std::string, int> particles_seen;
    for (const auto& [name, of_name] : systems)
        for (ParticleSystem* system : of_name) {
            ASSERT_TRUE(system->renderer && system->renderer->transform) << name;
            const ParticleSystemData& d = system->definition;
            const Vec2D origin = iso_project(system->renderer->transform->position);
            for (uint32_t i = 0; i < system->slot_count(); ++i) {
                Particle& p = system->slots()[i];
                if (!p.live() || p.lifetime < 0.0f) continue;
                const ParticleDisplayState s = particle_display_state(p, d);
                const double x = origin.x + s.matrix[4] / d.pixels_per_unit;
                const double y = origin.y + s.matrix[5] / (d.pixels_per_unit * d.y_sign);
                // Over one of its emitters: less than a cell across, from its foot to three cells up.
                const bool over_one = std::any_of(stands[name].begin(), stands[name].end(), [&](Vec2D at) {
                    return std::fabs(x - at.x) < 1.0 && y - at.y > -0.5 && y - at.y < 3.0;
                });
                EXPECT_TRUE(over_one) << name << " at (" << x << ", " << y << ") on the screen, world (" << p.x << ", " << p.y << ", " << p.z << ")";
                ++particles_seen[name];
            }
        }
    for (const char* name : {"PassiveFire", "PassivePoison", "PassiveBleed", "PassiveScrambled", "Lava_Distortion"})
        EXPECT_GT(particles_seen[name], 0) << name << " shows particles";
}

// Two darkenings of half the light leave the board a quarter of its ambient light and give it back
// when they go; shafts of light get their rays, which give the cells no light, fade in over a
// second, and the one that follows a tag keeps over the cat carrying it.
TEST(BattleScene, DarkeningsDimTheBoardAndShaftsOfLightFadeInOverTheirCat) {
    QUILL_REQUIRE_GL();
    art_shell::DemoArtShell shell({"swfs/combat.swf"}, true);
    DemoBattle b(drawn_scene_options(shell));
    b.step(2);
    auto* lighting = static_cast<Lighting*>(b.scene->first_of_type(Lighting::kTypeId));
    ASSERT_NE(lighting, nullptr);
    const Lighting::Rgb base = lighting->base;
    const RukObject dim = RukObject::load_from_text("x { amount 0.5 speed 100 }");
    passives::Passive* first = passives::attach_global_passive("LowerAmbientLight", b.grid, dim.child("x"));
    passives::Passive* second = passives::attach_global_passive("LowerAmbientLight", b.grid, dim.child("x"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    b.step(2);
    EXPECT_NEAR(lighting->ambient.r, base.r * 0.25, 1e-9);
    EXPECT_NEAR(lighting->ambient.b, base.b * 0.25, 1e-9);
    first->Remove();
    second->Remove();
    b.step(2);
    EXPECT_NEAR(lighting->ambient.g, base.g, 1e-9) << "the light comes back with them gone";

    Character* cat = nullptr;
    for (Character* c : scene_characters(*b.level))
        if (c->IsPlayerCatWithData()) cat = c;
    ASSERT_NE(cat, nullptr);
    cat->tags.push_back("lantern");
    const RukObject rays = RukObject::load_from_text("x { Big { position [3 4] } Small { position [0 0] follow_character_tag lantern } }");
    ASSERT_NE(passives::attach_global_passive("SpecialGodRays", b.grid, rays.child("x")), nullptr);
    const auto god_rays = [&b] {
        std::vector<GodRay*> found;
        if (ComponentTypeList* list = b.scene->type_list(GodRay::kTypeId))
            for (Component* c : *list)
                if (c->is_live()) found.push_back(static_cast<GodRay*>(c));
        return found;
    };
    const size_t level_rays = god_rays().size();
    b.step(2);
    std::vector<GodRay*> now = god_rays();
    ASSERT_EQ(now.size(), level_rays + 2);
    GodRay* big = now[level_rays];
    GodRay* small = now[level_rays + 1];
    EXPECT_EQ(big->kind, 2.0);
    EXPECT_EQ(big->light, nullptr) << "a visual only";
    ASSERT_NE(big->renderer, nullptr);
    EXPECT_LT(big->renderer->alpha, 0.1) << "fading in";
    b.step(70);
    EXPECT_DOUBLE_EQ(big->renderer->alpha, 1.0);
    EXPECT_DOUBLE_EQ(big->transform->position.x, 3.0);
    EXPECT_DOUBLE_EQ(big->transform->position.z, 4.0);
    // The view shows where the rules put the ray at the end of the frame before.
    EXPECT_NEAR(small->transform->position.x, cat->display_position.x, 0.1) << "over the cat";
    EXPECT_NEAR(small->transform->position.z, cat->display_position.z, 0.1);
}

// A modifier lays one more pass of the material its data names over the battle, on the main
// camera's effect layer, drawing straight onto the frame when it needs no copy of it.
TEST(BattleScene, APostProcessModifierLaysItsPassOnTheMainCamera) {
    QUILL_REQUIRE_GL();
    art_shell::DemoArtShell shell({"swfs/combat.swf"}, true);
    DemoBattle b(drawn_scene_options(shell));
    b.step(2);
    Camera* camera = Camera::find_main(b.scene);
    ASSERT_NE(camera, nullptr);
    const auto on_layer = [camera] { return camera->post_process.size() > 34 ? camera->post_process[34].size() : size_t{0}; };
    const size_t before = on_layer();
    const RukObject d = RukObject::load_from_text("x { shader vignette_only requires_framebuffer false }");
    passives::Passive* modifier = passives::attach_global_passive("AddPostProcessEffect", b.grid, d.child("x"));
    ASSERT_NE(modifier, nullptr);
    ASSERT_EQ(on_layer(), before + 1);
    const PostProcessEffect* effect = camera->post_process[34].back();
    ASSERT_EQ(effect->passes.size(), 1u);
    EXPECT_EQ(effect->passes[0].material, shell.material("vignette_only", ""));
    EXPECT_FALSE(effect->needs_source);
    EXPECT_EQ(std::find(b.grid->global_passives.begin(), b.grid->global_passives.end(), modifier), b.grid->global_passives.end())
        << "not a listed battle-wide passive";
}

// With a clock on the player, every second counted down while a cat chooses pops up over the board
// on the timer layer with the count written into it, and goes when it has played.
TEST(BattleScene, ThePlayersClockShowsEachSecondOverTheBoard) {
    QUILL_REQUIRE_GL();
    art_shell::DemoArtShell shell({"swfs/combat.swf"}, true);
    DemoBattle b(drawn_scene_options(shell));
    const RukObject clock = RukObject::load_from_text("x 2");
    ASSERT_NE(passives::attach_global_passive("RealTimePressure", b.grid, clock.child("x")), nullptr);
    const auto popups = [&b] {
        std::vector<RendererIso*> found;
        if (ComponentTypeList* list = b.scene->type_list(RendererIso::kTypeId))
            for (Component* c : *list)
                if (c->is_live() && static_cast<RendererIso*>(c)->clip_name == "CountdownTimerPopup")
                    found.push_back(static_cast<RendererIso*>(c));
        return found;
    };
    // A cat waits for its player, who asks it every frame what to do.
    ai::install_brains();
    Character* cat = nullptr;
    for (Character* c : scene_characters(*b.level))
        if (c->IsPlayerCatWithData() && !cat) cat = c;
    ASSERT_NE(cat, nullptr);
    cat->brain = ai::make_brain("PlayerBrain", cat, RukObject::shared_null);
    std::vector<std::string> shown;
    int32_t layer = -1;
    for (int frame = 0; frame < 600 && shown.size() < 2; ++frame) {
        cat->brain->GetChoice();
        b.step(1);
        for (RendererIso* p : popups()) {
            auto* box = dynamic_cast<swf::DynamicTextBox*>(p->find_child("box"));
            ASSERT_NE(box, nullptr);
            const std::string text = wide_to_utf8(box->text);
            if (shown.empty() || shown.back() != text) shown.push_back(text);
            layer = p->layer;
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"2", "1"}));
    EXPECT_EQ(layer, 36);
    b.step(120);
    EXPECT_LE(popups().size(), 1u) << "each popup goes once it has played";
}

// Behind the board the tileset's background (the demo's tileset names none: "combat_background"),
// on layer 0 at its place, made between the particles and the grid; its script functions, called
// as the clip's own timeline calls them, start the zoom-out and set the house boss's frame.
TEST(BattleScene, TheBackgroundStandsBehindTheBoardAndAnswersItsClipsScripts) {
    QUILL_REQUIRE_GL();
    art_shell::DemoArtShell shell({"swfs/combat.swf"}, true);
    DemoBattle b(drawn_scene_options(shell));
    TacticsTest& t = *battle_of(b);
    ASSERT_NE(t.background, nullptr);
    EXPECT_EQ(t.background->layer, 0);
    ASSERT_NE(t.background->transform, nullptr);
    EXPECT_NEAR(t.background->transform->position.x, -9.788228, 1e-6);
    EXPECT_NEAR(t.background->transform->position.y, 11.824327, 1e-6);
    const auto* particles = b.scene->first_of_type(ParticleCore::kTypeId);
    const auto* grid = b.scene->first_of_type(TacticsGrid::kTypeId);
    ASSERT_NE(particles, nullptr);
    ASSERT_NE(grid, nullptr);
    EXPECT_LT(particles->id, t.background->id);
    EXPECT_LT(t.background->id, grid->id);
    swf::DisplayObjectContainer* root = t.background->get_container();
    ASSERT_NE(root, nullptr);
    std::vector<Param> none;
    // The demo's backdrop has no "zoomend": the label counts as frame -1, a zoom-out of 0 s.
    t.zoomout_duration = 5.0;
    EXPECT_TRUE(root->ensureBindings().call("BeginFinalBossZoomout", none, nullptr));
    EXPECT_EQ(t.zoomout_time, 0.0);
    EXPECT_EQ(t.zoomout_duration, 0.0);
    // No campaign, no house boss beaten: frame 0, stopped.
    swf::MovieClip* clip = t.background->get_movieclip();
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(root->ensureBindings().call("SetHouseBossBackgroundFrame", none, clip));
    EXPECT_EQ(clip->current_frame, 0);
    EXPECT_FALSE(clip->playing());
}

TEST(BattleScene, TheZoomOutEasesTheViewBackAndUpFromItsHome) {
    DemoBattle b(scene_options());
    TacticsTest& t = *battle_of(b);
    b.step();
    // Not running: the view stays where the set-up put it.
    EXPECT_EQ(t.zoomout_time, -1.0);
    EXPECT_DOUBLE_EQ(t.main_camera->transform->scale.x, 1.15);
    t.zoomout_duration = 1.0;
    t.zoomout_time = 0.0;
    // Half-way (30 steps of 1/60 s): d = (cos(pi / 2) + 1) / 2 = 0.5.
    b.step(30);
    EXPECT_NEAR(t.zoomout_time, 0.5, 1e-9);
    EXPECT_NEAR(t.main_camera->transform->scale.x, 1.15 * 0.5 + 1.725 * 0.5, 1e-9);
    EXPECT_NEAR(t.main_camera->transform->position.x, t.camera_home.x, 1e-12);
    EXPECT_NEAR(t.main_camera->transform->position.y, t.camera_home.y + 1.0, 1e-9);
    // Past the end it rests at 1.725, two units up.
    b.step(60);
    EXPECT_NEAR(t.main_camera->transform->scale.y, 1.725, 1e-9);
    EXPECT_NEAR(t.main_camera->transform->position.y, t.camera_home.y + 2.0, 1e-9);
}

// Pixels of the picture whose three channels are all bright: the mask's white, lit or not.
bool bright(test::Rgb c) { return c.r >= 200 && c.g >= 200 && c.b >= 200; }

// The outline's width follows the render width, and the distance search takes just the steps
// that reach it; its colour says whose side the shown character is on.
TEST(BattleOutline, ItsWidthAndStepsFollowTheRenderWidthAndItsColourTheShownSide) {
    struct Row {
        int32_t width;
        bool jump_flood;
        double radius;
        std::vector<int32_t> steps;
    };
    const std::vector<Row> rows{
        {1280, true, 3.5, {8, 4, 2, 1}},
        {1920, true, 5.25, {8, 4, 2, 1}},
        {1280, false, 4.5, {8, 4, 2, 1}},
        {2560, true, 7.0, {8, 4, 2, 1}},
        {3840, true, 10.5, {16, 8, 4, 2, 1}},
        {640, true, 1.75, {4, 2, 1}},
    };
    for (const Row& r : rows) {
        const double radius = TacticsTest::outline_radius(r.width, r.jump_flood);
        EXPECT_DOUBLE_EQ(radius, r.radius) << r.width << " " << r.jump_flood;
        EXPECT_EQ(TacticsTest::jump_flood_steps(radius), r.steps) << r.width << " " << r.jump_flood;
    }
    const std::array<float, 4> green{129.0f / 255.0f, 203.0f / 255.0f, 112.0f / 255.0f, 1.0f};
    const std::array<float, 4> red{203.0f / 255.0f, 112.0f / 255.0f, 112.0f / 255.0f, 1.0f};
    const std::array<float, 4> white{1.0f, 1.0f, 1.0f, 1.0f};
    const std::vector<std::pair<const char*, std::array<float, 4>>> sides{
        {"allies", green}, {"enemies", red}, {"birds", white}};
    for (const auto& [name, colour] : sides) {
        const int32_t faction = Faction::StrToFaction(name);
        ASSERT_GE(faction, 0) << name;
        EXPECT_EQ(TacticsTest::outline_colour(faction), colour) << name;
    }
    EXPECT_EQ(TacticsTest::outline_colour(40), red) << "a faction past the tables is an enemy";
}

// The drawn battle hangs its passes on the cameras: the vignette and the distortion over the
// battlefield, both outline techniques on the outline camera and their composites on the battle
// view, each with the materials and values it draws with; the outlines run only while the outline
// camera drew something, the distortion only while the distortion camera did.
TEST(BattleOutline, TheDrawnBattleHangsItsPassesOnItsCamerasWithTheirMaterials) {
    QUILL_REQUIRE_GL();
    art_shell::DemoArtShell shell({"swfs/combat.swf"}, true);
    DemoBattle b(drawn_scene_options(shell));
    TacticsTest& t = *battle_of(b);
    const auto first_material = [](const PostProcessEffect* e) { return e && !e->passes.empty() ? e->passes.front().material : nullptr; };
    // After layer 24 of the outline camera: the glow's two blur passes, then the distance search.
    const std::vector<PostProcessEffect*>& outline = t.outline_camera->post_process[24];
    ASSERT_EQ(outline.size(), 2u);
    EXPECT_EQ(outline[0], t.outline_blur_effect);
    EXPECT_EQ(outline[1], t.jump_flood_init_effect);
    ASSERT_EQ(t.outline_blur_effect->passes.size(), 2u);
    EXPECT_EQ(t.outline_blur_effect->passes[0].material, shell.material("ol_blur_x", ""));
    EXPECT_EQ(t.outline_blur_effect->passes[1].material, shell.material("ol_blur_y", ""));
    EXPECT_EQ(first_material(t.jump_flood_init_effect), shell.material("jumpflood_init", ""));
    for (const PostProcessEffect* e : outline) {
        EXPECT_EQ(e->blend_mode, 16) << "the outline camera's passes replace its picture";
        EXPECT_TRUE(e->needs_source);
    }
    // After layer 26 of the battle view: the two composites, drawn straight over it.
    const std::vector<PostProcessEffect*>& composites = t.main_camera->post_process[26];
    ASSERT_EQ(composites.size(), 2u);
    EXPECT_EQ(composites[0], t.outline_glow_effect);
    EXPECT_EQ(composites[1], t.jump_flood_composite_effect);
    EXPECT_EQ(first_material(t.outline_glow_effect), shell.material("composite_outlines", ""));
    EXPECT_EQ(first_material(t.jump_flood_composite_effect), shell.material("jumpflood_composite", ""));
    for (const PostProcessEffect* e : composites) EXPECT_FALSE(e->needs_source);
    // After layer 34: the distortion (the test has no film look, so no vignette).
    const std::vector<PostProcessEffect*>& over = t.main_camera->post_process[34];
    ASSERT_EQ(over.size(), 1u);
    EXPECT_EQ(first_material(over[0]), shell.material("distortions", ""));
    // Every material has its shader, compiled, and the values it is drawn with.
    struct Uniform {
        const char* material;
        const char* name;
        std::vector<float> value;
    };
    const std::vector<Uniform> uniforms{
        {"ol_blur_x", "axis", {1.0f, 0.0f}},       {"ol_blur_x", "radius", {20.0f}},
        {"ol_blur_x", "alpha_cutoff", {0.75f}},    {"ol_blur_y", "axis", {0.0f, 1.0f}},
        {"ol_blur_y", "radius", {20.0f}},          {"ol_blur_y", "alpha_cutoff", {0.0f}},
        {"composite_outlines", "glow_color", {1.0f, 1.0f, 1.0f, 1.0f}},
        {"composite_outlines", "glow_strength", {100.0f}},
        {"jumpflood_init", "alpha_cutoff", {0.75f}},
    };
    for (const Uniform& u : uniforms) {
        Material* m = shell.material(u.material, "");
        ASSERT_NE(m, nullptr) << u.material;
        ASSERT_NE(m->shader, nullptr) << u.material;
        EXPECT_TRUE(m->shader->built()) << u.material;
        std::vector<float> held(u.value.size(), -1.0f);
        const auto slot = m->names.find(std::string(u.name));
        ASSERT_NE(slot, m->names.end()) << u.material << " " << u.name;
        std::memcpy(held.data(), m->slots[size_t(slot->second)].value, held.size() * sizeof(float));
        EXPECT_EQ(held, u.value) << u.material << " " << u.name;
    }
    for (const char* name : {"jumpflood_composite", "distortions", "clipped_cursor"}) {
        Material* m = shell.material(name, "");
        ASSERT_TRUE(m && m->shader && m->shader->built()) << name;
    }
    // The cursor pip's fills read the atlas and the ramp on the units every fill material has
    // them on, beside its clip texture.
    {
        const Material* clipped = shell.material("clipped_cursor", "");
        const Material* fills = shell.material("shadow_occluded", "");
        ASSERT_TRUE(clipped && fills);
        int shared = 0;
        for (size_t unit = 0; unit < fills->texture_units.size(); ++unit) {
            if (fills->texture_units[unit].texture == nullptr) continue;
            EXPECT_EQ(clipped->texture_units[unit].texture, fills->texture_units[unit].texture) << "unit " << unit;
            ++shared;
        }
        EXPECT_GE(shared, 2) << "the atlas and the ramp";
        const auto held = std::count_if(clipped->texture_units.begin(), clipped->texture_units.end(),
                                        [](const TextureUnit& u) { return u.texture != nullptr; });
        EXPECT_EQ(held, shared + 1) << "and the clip texture";
    }
    // The run conditions read the cameras each time.
    for (PostProcessEffect* e : {t.outline_blur_effect, t.jump_flood_init_effect, t.outline_glow_effect, t.jump_flood_composite_effect}) {
        ASSERT_TRUE(bool(e->condition));
        t.outline_camera->drew_content = false;
        EXPECT_FALSE(e->condition());
        t.outline_camera->drew_content = true;
        EXPECT_TRUE(e->condition());
    }
    t.distortion_camera->drew_content = false;
    EXPECT_FALSE(over[0]->condition());
    t.distortion_camera->drew_content = true;
    EXPECT_TRUE(over[0]->condition());
}


// Each frame the character the status display shows is drawn once more on the outline layer and
// those standing in front of it on theirs, the cursor's clip camera cut to the status display's
// cursor pip; the distance search gets the steps of the outline's
// width and the composite its colour, over the character's rectangle; the glow mode switches the
// pairs of passes over; with nobody shown the passes keep what they had.
TEST(BattleOutline, EachFrameTheShownCharacterIsOutlinedInTheColourOfItsSide) {
    QUILL_REQUIRE_GL();
    art_shell::drawn_demo_swf("swfs/combat.swf");
    art_shell::DemoArtShell shell({"swfs/combat.swf", "swfs/cats.swf", "swfs/creatures.swf", "swfs/battleui.swf"}, true);
    characters::AnimatorCharacterView view;
    Options options = scene_options();
    options.workers = 0;
    options.prepare = [&](Director& d) {
        d.context.shell = &shell;
        install_cat_head_placements(&shell);
        characters::install_character_look(d);
        characters::set_character_view(d, &view);
    };
    DemoBattle b(options);
    TacticsTest& t = *battle_of(b);
    auto* status = b.scene->AddComponent<battleui::StatusMenu>(b.scene->create_entity());
    ASSERT_NE(status, nullptr);
    b.step(1);
    std::vector<Character*> drawn;
    for (Character* c : scene_characters(t))
        if (c->entity && c->entity->GetComponent<RendererIso>()) drawn.push_back(c);
    ASSERT_GE(drawn.size(), 2u);
    const auto packets_of = [&t](int32_t layer) {
        std::vector<Component*> out;
        for (const RenderPacket& p : t.render_core->get_layer(layer)->packets) out.push_back(p.drawable);
        return out;
    };
    const auto offsets = [&t] {
        std::vector<int32_t> out;
        for (size_t i = 1; i < t.jump_flood_init_effect->passes.size(); ++i) {
            Material* m = t.jump_flood_init_effect->passes[i].material;
            if (m->shader) m->shader->built();
            const auto slot = m->names.find(std::string("offset"));
            int32_t v = -1;
            if (slot != m->names.end()) std::memcpy(&v, m->slots[size_t(slot->second)].value, 4);
            out.push_back(v);
        }
        return out;
    };
    const auto held = [](PostProcessEffect* e, const char* name, size_t n) {
        Material* m = e->passes.front().material;
        if (m->shader) m->shader->built();
        std::vector<float> v(n, -1.0f);
        const auto slot = m->names.find(std::string(name));
        if (slot != m->names.end()) std::memcpy(v.data(), m->slots[size_t(slot->second)].value, n * sizeof(float));
        return v;
    };
    // Where a point of the world lies on the 1280 x 720 view, from its bottom left.
    const auto on_view = [&t](const RendererIso& r) {
        const Matrix4 iso = r.iso_matrix();
        const Vec2D at = t.outline_camera->world_to_screen({iso[12], iso[13]});
        return Vec2D{at.x / TacticsTest::kViewWidth, 1.0 - at.y / TacticsTest::kViewHeight};
    };
    const auto inside = [](const double* area, Vec2D p) {
        return area[0] <= p.x && p.x <= area[1] && area[2] <= p.y && p.y <= area[3];
    };
    for (Character* shown : drawn) {
        status->highlight(shown, false);
        t.render_core->prerender();
        RendererIso* picture = shown->entity->GetComponent<RendererIso>();
        // The cursor's pip away from the shown character, at the board's far corner.
        RendererIso* pip = status->pip_3d.get();
        ASSERT_NE(pip, nullptr);
        ASSERT_NE(pip->transform, nullptr);
        pip->transform->position = pip->transform->previous_position = {9.5, 0.0, 9.5};
        // The picture goes to the outline layer as it files itself for drawing.
        picture->prerender();
        t.prerender();
        // The cursor's clip camera draws where the pip is, not over the shown character.
        EXPECT_TRUE(inside(t.clip_camera->viewport, on_view(*pip))) << shown->name;
        EXPECT_FALSE(inside(t.clip_camera->viewport, on_view(*picture))) << shown->name;
        EXPECT_EQ(packets_of(TacticsTest::kOutlineLayer), std::vector<Component*>{picture});
        // Those nearer the viewer than the shown one, and only they, are drawn in front of it.
        std::vector<Component*> in_front;
        for (Character* c : drawn)
            if (c != shown && c->entity->GetComponent<RendererIso>()->transform->depth < picture->transform->depth)
                in_front.push_back(c->entity->GetComponent<RendererIso>());
        std::vector<Component*> got = packets_of(TacticsTest::kInFrontLayer);
        std::sort(got.begin(), got.end());
        std::sort(in_front.begin(), in_front.end());
        EXPECT_EQ(got, in_front);
        // 1280 pixels wide: 3.5 pixels by distance search, in the steps 8, 4, 2, 1.
        EXPECT_EQ(offsets(), (std::vector<int32_t>{8, 4, 2, 1}));
        EXPECT_EQ(held(t.jump_flood_composite_effect, "radius", 1), std::vector<float>{3.5f});
        const std::array<float, 4> colour = TacticsTest::outline_colour(shown->faction);
        EXPECT_EQ(held(t.jump_flood_composite_effect, "outline_color", 4), std::vector<float>(colour.begin(), colour.end()));
        EXPECT_TRUE(t.jump_flood_init_effect->enabled && t.jump_flood_composite_effect->enabled);
        EXPECT_FALSE(t.outline_blur_effect->enabled || t.outline_glow_effect->enabled);
        // The composite covers the character's rectangle grown by the line, within the search's.
        const double* out = t.jump_flood_composite_effect->output_area;
        const double* search = t.jump_flood_init_effect->output_area;
        EXPECT_LT(out[0], out[1]);
        EXPECT_LT(out[2], out[3]);
        EXPECT_LT(search[0], out[0]);
        EXPECT_GT(search[1], out[1]);
        EXPECT_NEAR((out[0] - search[0]) * 1280.0, 32.0 - 4.5, 1e-6);
        EXPECT_EQ(std::vector<double>(search, search + 4), std::vector<double>(t.jump_flood_init_effect->copy_area, t.jump_flood_init_effect->copy_area + 4));
    }
    EXPECT_NE(TacticsTest::outline_colour(drawn.front()->faction), TacticsTest::outline_colour(drawn.back()->faction))
        << "the alley's first and last characters are on different sides";
    // Drawn: the line round an enemy shows in its red where nothing was.
    Character* enemy = nullptr;
    for (Character* c : drawn)
        if (TacticsTest::outline_colour(c->faction)[1] < 0.5f) enemy = c;
    ASSERT_NE(enemy, nullptr);
    b.step(70);
    const auto red_pixels = [&](Character* shown) {
        status->highlight(shown, false);
        const test::Picture picture = test::render_scene(1280, 720, [&] { b.director->render(1.0 / 60.0, 1.0); });
        test::write_png(test::output_folder() + std::string("battle_outline_") + (shown ? "enemy" : "none") + ".png",
                        picture.width, picture.height, picture.rgb);
        int n = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const auto p = picture.at(x, y);
                n += std::abs(int(p.r) - 203) < 16 && std::abs(int(p.g) - 112) < 16 && std::abs(int(p.b) - 112) < 16;
            }
        return n;
    };
    const int without = red_pixels(nullptr);
    const int with = red_pixels(enemy);
    EXPECT_GT(with, without + 100) << "the enemy's outline";
    // The glow: the blur pair runs, over a rectangle grown by twice the line.
    t.outline_mode = 0;
    status->highlight(enemy, false);
    t.render_core->prerender();
    t.prerender();
    EXPECT_TRUE(t.outline_blur_effect->enabled && t.outline_glow_effect->enabled);
    EXPECT_FALSE(t.jump_flood_init_effect->enabled || t.jump_flood_composite_effect->enabled);
    EXPECT_EQ(held(t.outline_blur_effect, "radius", 1), std::vector<float>{4.5f});
    EXPECT_NEAR((t.outline_glow_effect->output_area[0] - t.outline_blur_effect->output_area[0]) * 1280.0, 5.0, 1e-6);
    // Nobody shown: nothing on the outline layer, and the passes as they were.
    const std::vector<double> before(t.outline_glow_effect->output_area, t.outline_glow_effect->output_area + 4);
    status->highlight(nullptr, false);
    t.outline_mode = 1;
    t.render_core->prerender();
    t.prerender();
    EXPECT_TRUE(packets_of(TacticsTest::kOutlineLayer).empty());
    EXPECT_TRUE(t.outline_glow_effect->enabled);
    EXPECT_EQ(std::vector<double>(t.outline_glow_effect->output_area, t.outline_glow_effect->output_area + 4), before);
}


// A tileset that names its own pass over the battlefield gets it first after layer 34, ahead of
// the distortion; the material is the one of that name, made without a shader of its own.
TEST(BattleOutline, ATilesetsOwnBattlefieldPassRunsAheadOfTheDistortion) {
    QUILL_REQUIRE_GL();
    struct Shell : art_shell::DemoArtShell {
        using DemoArtShell::DemoArtShell;
        Material* material(const std::string& name, const std::string& shader) override {
            if (!shader.empty()) return DemoArtShell::material(name, shader);
            std::unique_ptr<Material>& slot = bare[name];
            if (!slot) slot = std::make_unique<Material>(nullptr);
            return slot.get();
        }
        std::map<std::string, std::unique_ptr<Material>> bare;
    };
    for (const bool named : {false, true}) {
        Shell shell({"swfs/combat.swf"}, true);
        const std::string text = std::string("default_tileset alley\nalley {\n Pigeon AlleyPigeon\n") +
                                 (named ? " battlefield_postprocess_effect moonlit_haze\n" : "") + "}\n";
        const std::shared_ptr<const TilesetContent> tilesets = TilesetContent::from(RukObject::load_from_text(text));
        Options options = drawn_scene_options(shell);
        options.prepare = [&shell, tilesets](Director& d) {
            d.context.shell = &shell;
            set_tileset_content(tilesets);
        };
        DemoBattle b(options);
        const std::vector<PostProcessEffect*>& over = battle_of(b)->main_camera->post_process[34];
        std::vector<Material*> materials;
        for (const PostProcessEffect* e : over) materials.push_back(e->passes.front().material);
        std::vector<Material*> expected{shell.material("distortions", "abberated_distortion_postprocess.shader")};
        if (named) expected.insert(expected.begin(), shell.bare.at("moonlit_haze").get());
        EXPECT_EQ(materials, expected) << named;
        EXPECT_EQ(shell.bare.size(), named ? 1u : 0u);
    }
}


// A character's mask is white art the battle keeps on a layer no camera draws; layer 2 reaches
// only the distortion texture. Shown on either, the mask leaves the alley's picture as it was;
// the same art on the characters' layer is a white block.
TEST(BattleScenePicture, AShownMaskOnLayer29Or2DoesNotAppearWhereOnTheCharactersLayerItDoes) {
    QUILL_REQUIRE_GL();
    // The art draws from the start: its files are read (and the drawing hooks installed) first.
    art_shell::drawn_demo_swf("swfs/combat.swf");
    art_shell::drawn_demo_swf("swfs/creatures.swf");
    art_shell::DemoArtShell shell({"swfs/combat.swf", "swfs/creatures.swf"}, true);
    Options options = scene_options();
    options.workers = 0;
    options.prepare = [&shell](Director& d) { d.context.shell = &shell; };
    DemoBattle b(options);
    ASSERT_NE(battle_of(b), nullptr);
    auto* mask = b.scene->AddComponent<RendererIso>(b.scene->create_entity(), std::string("CharacterMask"));
    ASSERT_NE(mask, nullptr);
    ASSERT_NE(mask->display, nullptr) << "the demo's mask art";
    mask->transform->position = {6.0, 0.0, 4.0};
    mask->transform->scale = {0.2, 0.2};
    // The battle opens with the camera dropping in; a second later it rests over the board.
    b.step(70);
    // The bright pixels the mask adds: the same frame drawn again with the mask hidden tells the
    // mask's pixels from the alley's own bright art (its fire).
    const auto mask_pixels = [&](int32_t layer) {
        mask->set_layer(layer);
        b.step();
        const auto draw = [&] { return test::render_scene(1280, 720, [&] { b.director->render(1.0 / 60.0, 1.0); }); };
        const test::Picture with_mask = draw();
        mask->visible = false;
        const test::Picture without = draw();
        mask->visible = true;
        test::write_png(test::output_folder() + "battle_mask_layer" + std::to_string(layer) + ".png", with_mask.width,
                        with_mask.height, with_mask.rgb);
        int added = 0;
        for (int y = 0; y < with_mask.height; ++y)
            for (int x = 0; x < with_mask.width; ++x) added += bright(with_mask.at(x, y)) && !bright(without.at(x, y));
        return std::pair<int, test::Picture>(added, with_mask);
    };
    const auto [shown, shown_picture] = mask_pixels(25);
    EXPECT_GT(shown, 5000) << "the mask art on the characters' layer";
    // The battle view drew the alley around it: ground, not the cleared background.
    EXPECT_FALSE(test::near(shown_picture.at(640, 600), test::kClearRgb, 6)) << shown_picture.at(640, 600);
    for (const int32_t hidden_layer : {29, 2})
        EXPECT_LT(mask_pixels(hidden_layer).first, shown / 50) << "nothing of the mask on layer " << hidden_layer;
}

}  // namespace
}  // namespace brennic::demo_battle
