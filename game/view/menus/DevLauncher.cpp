/*
 * Runs a developer menu from which battles, adventures, test scenes, cutscenes and save slots are
 * started. init builds the scene, reads the stored choices from the settings and ties the buttons
 * that the art has to methods; the Step methods change one choice, store it and redraw the texts
 * through show_values. Many of the starting methods set up the live QuilDirector and reseed the
 * random stream, open their target and call leave(), which only flags the launcher's scene for
 * destruction. Callbacks that may outlive the menu reach it through a handle. A save slot is
 * deleted only after a campaign that has it open is closed.
 */
#include "game/view/menus/DevLauncher.h"

#include <algorithm>
#include <functional>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/ContentDatabase.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/Startup/SettingsFile.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/content/ItemPools.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/house/HouseInventory.h"
#include "game/rules/house/HouseNight.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/items/Inventory.h"
#include "game/view/battlescene/BattleTestScene.h"
#include "game/view/battlescene/LevelAutoPlay.h"
#include "game/view/battlescene/PlayedBattle.h"
#include "game/view/battlescene/TacticsTest.h"
#include "game/view/cats/CatTestScenes.h"
#include "game/view/debug/AnimationTest.h"
#include "game/view/debug/EventDebugger.h"
#include "game/view/dialogue/DialogTest.h"
#include "game/view/dialogue/Tutorial.h"
#include "game/view/effects/FilmLook.h"
#include "game/view/effects/ShaderTest.h"
#include "game/view/house/FurnitureEditorScreen.h"
#include "game/view/house/House.h"
#include "game/view/house/HouseCat.h"
#include "game/view/menus/Menus.h"
#include "game/view/menus/SwfCutscene.h"
#include "game/view/menus/SwfShapeDisplayer.h"
#include "game/view/menus/WordWrapTest.h"
#include "game/view/minigames/Fishing.h"
#include "game/view/minigames/Minecart.h"
#include "game/view/music/MusicCues.h"
#include "game/view/music/QuilsicController.h"
#include "game/view/music/MusicVisualizer.h"
#include "game/view/particles/ParticleEditor.h"
#include "game/view/pause/PauseHost.h"
#include "game/view/shops/Shop.h"
#include "resource_manager/FolderListing.h"
#include "resource_manager/FurnitureInfo.h"
#include "resource_manager/ResourceFileCache.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"
#include "util/memory/ComponentHandle.h"
#include "util/text/Strings.h"
#include "util/text/StringsDatabase.h"
#include "brennicswf/renderer/DisplayObject.h"

namespace brennic::menus {

namespace {

constexpr double kLauncherWidth = 1280.0, kLauncherHeight = 720.0;
constexpr int32_t kLauncherLayers = 48, kLauncherDefaultLayer = 30;
// The limits at which the Step methods wrap: team size 1 to 6, collar 0 to 3, difficulty 0 to 3.
// kLastCollar is also the last index read from kCollarNames, so the two have to change together.
constexpr int32_t kMaxTeamSize = 6, kLastCollar = 3, kLastDifficulty = 3;

// Null without a director. The helpers below accept that null and answer with the fallback or
// store nothing, so their callers need no check of their own.
Settings* launcher_settings(const Component& c) { return c.director != nullptr ? c.director->context.settings : nullptr; }

int32_t launcher_int(Settings* s, const char* key, int32_t fallback) { return s != nullptr ? s->get_int(key, fallback) : fallback; }
bool launcher_bool(Settings* s, const char* key, bool fallback) { return s != nullptr ? s->get_bool(key, fallback, true) : fallback; }
void store_launcher_int(Settings* s, const char* key, int32_t value) {
    if (s != nullptr) s->set_int(key, value);
}

}  // namespace

namespace {
// The names of a folder's listing: without the folder's prefix and the extension.
std::vector<std::string> names_in_folder(const std::vector<std::string>& files, const std::string& folder, const std::string& extension) {
    // The slash belongs to the prefix, so a folder "a" takes nothing off "ab/x.swf".
    const std::string prefix = folder + "/";
    std::vector<std::string> out;
    // Taken by copy, since each name is cut in place and then moved out. The prefix and the
    // extension are tested separately, and a name with neither passes unchanged. Subfolders stay
    // in the name: with folder "a" and extension ".swf", "a/sub/one.swf" becomes "sub/one". Order
    // and duplicates of the listing are kept.
    for (std::string name : files) {
        if (name.size() >= prefix.size() && name.compare(0, prefix.size(), prefix) == 0) name.erase(0, prefix.size());
        if (name.size() >= extension.size() && name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
            name.erase(name.size() - extension.size());
        out.push_back(std::move(name));
    }
    return out;
}
}  // namespace

std::vector<std::string> cutscene_names(const std::vector<std::string>& files) {
    return names_in_folder(files, HousePlaceholder::kCutsceneFolder, ".swf");
}

std::vector<std::string> combat_level_names(const std::vector<std::string>& files) {
    return names_in_folder(files, HousePlaceholder::kCombatLevelFolder, ".lvl");
}

// Builds the menu in stages that depend on each other: the lists and stored choices come first
// because show_values reads them, then the panel, then its buttons, and last the steps that
// disable or link buttons, which need them registered. If the scene, the menu's entity or the
// panel cannot be had, the rest is skipped and no button is wired.
void HousePlaceholder::init() {
    Scene* s = owning_scene();
    if (s == nullptr || s->shutting_down) return;
    if (auto* core = s->AddComponent<RenderCore>(s->create_entity(), kLauncherLayers)) {
        core->pixels_per_unit = 1.0;
        core->y_sign = 1;
        core->default_layer = kLauncherDefaultLayer;
    }
    Camera* camera = s->AddComponent<Camera>(s->create_entity());
    if (camera != nullptr) camera->set_screen_space({kLauncherWidth, kLauncherHeight});
    Settings* settings = launcher_settings(*this);

    cutscenes = cutscene_names(list_resource_files(kCutsceneFolder, ".swf", true));
    const std::string wanted = settings != nullptr ? settings->get_string("debug_cutscene", "", false) : std::string();
    // A stored name that is no longer in the folder leaves cutscene_index as it was, and the write
    // below then replaces the stored name with the one the index stands for.
    for (size_t i = 0; i < cutscenes.size(); ++i)
        if (cutscenes[i] == wanted) cutscene_index = int32_t(i);
    // Without a cutscene there is no name to keep: the setting stays as it is.
    if (settings != nullptr && !cutscenes.empty()) settings->set_string("debug_cutscene", cutscenes[size_t(cutscene_index)]);

    // Every level of the data can be fought from here; "blank" until another is chosen.
    combat_levels = combat_level_names(list_resource_files(kCombatLevelFolder, ".lvl", true));
    const std::string level_wanted =
        settings != nullptr ? settings->get_string("debug_combatlevel", kCombatDebugLevel, false) : std::string(kCombatDebugLevel);
    // The two names are tried in this order so that the later match wins: the stored level if it
    // exists, otherwise the debug level. If neither is in the list the index stays as it was.
    // Nothing is written back here, so a stored name that is missing from the data remains in the
    // settings until the level is stepped.
    for (const std::string& name : {std::string(kCombatDebugLevel), level_wanted})
        for (size_t i = 0; i < combat_levels.size(); ++i)
            if (combat_levels[i] == name) combat_level_index = int32_t(i);

    if (camera != nullptr && !s->shutting_down)
        if (auto* vignette = s->AddComponent<effects::UnderUIVignette>(s->create_entity())) vignette->init(camera, 0);

    team_size = launcher_int(settings, "debug_teamsize", 4);
    collar_index = launcher_int(settings, "debug_collarsindex", 0);
    difficulty = launcher_int(settings, "debug_difficultymod", 0);
    // The collar indexes kCollarNames, so a stored value outside 0 to 3 starts again at 0.
    if (collar_index < 0 || collar_index > kLastCollar) collar_index = 0;

    std::string clip = "PlaceholderHouse";
    demo_mode = launcher_bool(settings, "demomode", false);
    if (demo_mode) {
        clip = "DemoMenu";
        // Art without a menu of its own for the demo shows the full one, cut down below.
        if (Shell* shell = director != nullptr ? director->context.shell : nullptr; shell != nullptr && !shell->has_symbol(clip)) {
            Logger::warning("the developer launcher's demo menu \"DemoMenu\" is missing: the full menu is shown instead");
            clip = "PlaceholderHouse";
        }
        // The demo fixes the party and difficulty whatever was read from the settings above. The
        // values are not stored here, so the developer's own choices are still in the settings
        // when the demo mode is off again.
        team_size = 4;
        collar_index = 0;
        difficulty = 0;
    }

    Entity* menu = s->create_entity();
    if (menu == nullptr) return;
    s->AddComponent<Renderer>(menu, clip);
    s->AddComponent<ButtonManager>(s->create_entity());
    panel = s->AddComponent<MenuPanel>(menu);
    if (panel == nullptr) return;
    show_values();

    const PooledHandle<HousePlaceholder> self(this);
    // Turns an action on the menu into a callback without arguments that holds the menu only
    // through the handle: a press that arrives after the launcher is gone does nothing. The action
    // is moved into the callback, which therefore owns it and does not depend on the table below.
    const auto with_self = [self](std::function<void(HousePlaceholder&)> act) {
        return [self, act = std::move(act)] {
            if (HousePlaceholder* h = self.get()) act(*h);
        };
    };
    for (const auto& [toggle, key] : {std::pair<const char*, const char*>{"testing_unlocks", "debug_testmapunlocks"},
                                      std::pair<const char*, const char*>{"prevent_deja_vu", "debug_bypass_dejavu"}}) {
        // The stored setting gives the toggle's first state, false if it was never stored; each
        // later change writes the same key back at once. StartAdventureOnMap reads
        // "debug_testmapunlocks" when a run starts, so a change counts from the next launch on.
        const bool on = launcher_bool(settings, key, false);
        if (!panel->has_child(toggle)) continue;
        const std::string setting = key;
        panel->register_toggle(toggle, on, [self, setting](bool now) {
            if (HousePlaceholder* h = self.get())
                if (Settings* st = launcher_settings(*h)) st->set_bool(setting, now);
        });
    }

    struct Entry {
        const char* clip;
        const char* label;
        std::function<void(HousePlaceholder&)> act;
    };
    // One row per button: the child clip's name, the button's text and what a press does. Rows
    // whose clip the art lacks are passed over at registration, so one table serves the full menu
    // and the demo's. A new button takes a row here and a clip of the same name in the art; with
    // OpenTestScene as its action it also needs a branch there.
    const std::vector<Entry> entries = {
        {"size_left", "", [](HousePlaceholder& h) { h.StepTeamSize(-1); }},
        {"size_right", "", [](HousePlaceholder& h) { h.StepTeamSize(1); }},
        {"collars_left", "", [](HousePlaceholder& h) { h.StepCollar(-1); }},
        {"collars_right", "", [](HousePlaceholder& h) { h.StepCollar(1); }},
        {"difficulty_left", "", [](HousePlaceholder& h) { h.StepDifficulty(-1); }},
        {"difficulty_right", "", [](HousePlaceholder& h) { h.StepDifficulty(1); }},
        {"cutscene_left", "", [](HousePlaceholder& h) { h.StepCutscene(-1); }},
        {"cutscene_right", "", [](HousePlaceholder& h) { h.StepCutscene(1); }},
        {"combatlevel_left", "", [](HousePlaceholder& h) { h.StepCombatLevel(-1); }},
        {"combatlevel_right", "", [](HousePlaceholder& h) { h.StepCombatLevel(1); }},
        // The adventures straight onto a chapter's map, each with how far into its chapter the run
        // starts and which chapter of its act the map is.
        {"a_alley", "Alley", [](HousePlaceholder& h) { h.StartAdventureOnMap("alley.ruk", 1, 0); }},
        {"a_junkyard", "Junkyard", [](HousePlaceholder& h) { h.StartAdventureOnMap("junkyard.ruk", 2, 0); }},
        {"a_sewers", "Sewers", [](HousePlaceholder& h) { h.StartAdventureOnMap("sewers.ruk", 2, 0); }},
        {"a_caves", "Caves", [](HousePlaceholder& h) { h.StartAdventureOnMap("caves.ruk", 3, 0); }},
        {"a_boneyard", "Boneyard", [](HousePlaceholder& h) { h.StartAdventureOnMap("boneyard.ruk", 3, 0); }},
        {"a_meatworld", "Meat World", [](HousePlaceholder& h) { h.StartAdventureOnMap("meatworld.ruk", 4, 0); }},
        {"a_desert", "Desert", [](HousePlaceholder& h) { h.StartAdventureOnMap("desert.ruk", 1, 1); }},
        {"a_crater", "Crater", [](HousePlaceholder& h) { h.StartAdventureOnMap("crater.ruk", 2, 1); }},
        {"a_bunker", "Bunker", [](HousePlaceholder& h) { h.StartAdventureOnMap("bunker.ruk", 2, 1); }},
        {"a_moon", "Moon", [](HousePlaceholder& h) { h.StartAdventureOnMap("moon.ruk", 3, 1); }},
        {"a_core", "Core", [](HousePlaceholder& h) { h.StartAdventureOnMap("core.ruk", 3, 1); }},
        {"a_dimensionx", "Dimension X", [](HousePlaceholder& h) { h.StartAdventureOnMap("dimensionx.ruk", 4, 1); }},
        {"a_lab", "Lab", [](HousePlaceholder& h) { h.StartAdventureOnMap("lab.ruk", 1, 2); }},
        {"a_future", "Future", [](HousePlaceholder& h) { h.StartAdventureOnMap("future.ruk", 2, 2); }},
        {"a_theend", "The End", [](HousePlaceholder& h) { h.StartAdventureOnMap("theend.ruk", 3, 2); }},
        {"a_iceage", "Ice Age", [](HousePlaceholder& h) { h.StartAdventureOnMap("iceage.ruk", 2, 2); }},
        {"a_jurassic", "Jurassic", [](HousePlaceholder& h) { h.StartAdventureOnMap("jurassic.ruk", 3, 2); }},
        {"a_endoftime", "End Of Time", [](HousePlaceholder& h) { h.StartAdventureOnMap("endoftime.ruk", 4, 2); }},
        // The four developer battles differ in the party: level-ups, or a team of a won run.
        {"combatdebug", "Combat Debug", [](HousePlaceholder& h) { h.StartCombatDebug(); }},
        {"combatdebug2", "Combat Debug (Chapter 2)", [](HousePlaceholder& h) { h.StartCombatDebug(2); }},
        {"combatdebug3", "Combat Debug (Chapter 3)", [](HousePlaceholder& h) { h.StartCombatDebug(4); }},
        {"combatdebug4", "Combat Debug (Random Previous Winning Teams)", [](HousePlaceholder& h) { h.StartCombatDebug(0, true); }},
        {"pedigreetest", "Breeding Test", [](HousePlaceholder& h) { h.OpenTestScene("pedigreetest"); }},
        {"singingtest", "Singing Cat Test", [](HousePlaceholder& h) { h.OpenTestScene("singingtest"); }},
        {"radioviz", "Radio Visualizer", [](HousePlaceholder& h) { h.OpenTestScene("radioviz"); }},
        {"shaderdebug", "Shader Test", [](HousePlaceholder& h) { h.OpenTestScene("shaderdebug"); }},
        {"titlescreen", "Real Title Screen", [](HousePlaceholder& h) { h.OpenTitleScreen(); }},
        {"cutscenes", "Cutscene Viewer", [](HousePlaceholder& h) { h.OpenCutsceneViewer(); }},
        {"dialogtest", "NPC Dialog Test", [](HousePlaceholder& h) { h.OpenTestScene("dialogtest"); }},
        {"problemart", "PROBLEM ART FINDER", [](HousePlaceholder& h) { h.OpenTestScene("problemart"); }},
        {"trailercats", "Trailer Cats", [](HousePlaceholder& h) { h.OpenTestScene("trailercats"); }},
        {"ragdolltest", "Ragdoll Test", [](HousePlaceholder& h) { h.OpenTestScene("ragdolltest"); }},
        {"texttester", "Test Wordwrapping", [](HousePlaceholder& h) { h.OpenTestScene("texttester"); }},
        {"furnitureeditor", "furniture editor", [](HousePlaceholder& h) { h.OpenTestScene("furnitureeditor"); }},
        {"particletest", "PARTICLE EDITOR (3D)", [](HousePlaceholder& h) { h.OpenTestScene("particletest"); }},
        {"particletest2d", "PARTICLE EDITOR (2D)", [](HousePlaceholder& h) { h.OpenTestScene("particletest2d"); }},
        {"houseboss1", "Guillotina 1",
         [](HousePlaceholder& h) { h.StartHouseBossBattle(0, "levels/house_bosses/guillotina1.lvl", "guillotina"); }},
        {"houseboss2", "Guillotina 2",
         [](HousePlaceholder& h) { h.StartHouseBossBattle(1, "levels/house_bosses/guillotina2.lvl", "guillotina"); }},
        {"houseboss3", "Guillotina 3",
         [](HousePlaceholder& h) { h.StartHouseBossBattle(2, "levels/house_bosses/guillotina3.lvl", "guillotina"); }},
        {"houseboss4", "Zaratana", [](HousePlaceholder& h) { h.StartHouseBossBattle(3, "levels/house_bosses/zaratana.lvl", "kaiju"); }},
        {"houseboss5", "Pyrophina",
         [](HousePlaceholder& h) { h.StartHouseBossBattle(4, "levels/house_bosses/pyrophina.lvl", "kaiju"); }},
        {"houseboss6", "Pyrophina VS Zaratana",
         [](HousePlaceholder& h) { h.StartHouseBossBattle(5, "levels/house_bosses/pyrophinavszaratana.lvl", "kaiju"); }},
        {"houseboss7", "Terminator 1",
         [](HousePlaceholder& h) { h.StartHouseBossBattle(6, "levels/house_bosses/terminator1.lvl", "terminator"); }},
        {"houseboss8", "Terminator 2",
         [](HousePlaceholder& h) { h.StartHouseBossBattle(7, "levels/house_bosses/terminator2.lvl", "terminator"); }},
        {"houseboss9", "Terminator 3",
         [](HousePlaceholder& h) { h.StartHouseBossBattle(8, "levels/house_bosses/terminator3.lvl", "vorgrim3"); }},
        {"kaijubr", "Kaiju Fight Rapid Sim",
         [](HousePlaceholder& h) {
             Director* d = h.director;
             if (d == nullptr) return;
             if (director::QuilDirector* campaign = director::QuilDirector::live(*d)) campaign->debug_launch = true;
             // This only marks the scene, so h can still be used below to find the music
             // controller.
             h.leave();
             random_reseed(thread_random);
             content::set_current_map(d->context, "alley.ruk");
             // The two kaiju fight to their own theme on its boss layer, faded in as any fight's.
             if (auto* music = h.FindOrCreateSharedComponent<music::QuilsicController>()) {
                 // The layer is chosen before the music starts, since PlayMusic is not told one.
                 music->layer = 3;
                 music->PlayMusic("kaiju", 0.5, false);
             }
             // The fight is added to the shared scene because the launcher's own is about to go.
             // Looking for a running one first keeps a second press, made before the menu has
             // closed, from starting another beside it.
             if (d->shared_scene != nullptr && !d->shared_scene->shutting_down && battlescene::LevelAutoPlay_Kaiju::running(*d) == nullptr)
                 d->shared_scene->AddComponent<battlescene::LevelAutoPlay_Kaiju>(d->shared_scene->create_entity(),
                                                                                 std::string(battlescene::LevelAutoPlay_Kaiju::kLevel));
         }},
        {"eventdebug", "Event Debug", [](HousePlaceholder& h) { h.OpenEventDebugger(); }},
        {"minecarts", "Minecart Minigame", [](HousePlaceholder& h) { h.OpenTestScene("minecarts"); }},
        {"anitests", "Cat Animation Tester", [](HousePlaceholder& h) { h.OpenTestScene("anitests"); }},
        {"adventure", "Go On An Adventure", [](HousePlaceholder& h) { h.GoOnAdventure(); }},
        {"adventurecontinue", "Continue Adventure",
         [](HousePlaceholder& h) {
             // The button is disabled further down when the save is not on an adventure, so a
             // press only has to make sure that there still is a campaign to continue.
             if (director::QuilDirector* c = h.director != nullptr ? director::QuilDirector::live(*h.director) : nullptr) {
                 h.leave();
                 c->ContinueAdventure();
             }
         }},
        {"campaign1", "CAMPAIGN\nfile 1", [](HousePlaceholder& h) { h.LoadCampaignSlot("campaign01.sav"); }},
        {"campaign2", "CAMPAIGN\nfile 2", [](HousePlaceholder& h) { h.LoadCampaignSlot("campaign02.sav"); }},
        {"campaign3", "CAMPAIGN\nfile 3", [](HousePlaceholder& h) { h.LoadCampaignSlot("campaign03.sav"); }},
        {"erasesave1", "erase save file 1", [](HousePlaceholder& h) { h.EraseCampaign("campaign01.sav"); }},
        {"erasesave2", "erase save file 2", [](HousePlaceholder& h) { h.EraseCampaign("campaign02.sav"); }},
        {"erasesave3", "erase save file 3", [](HousePlaceholder& h) { h.EraseCampaign("campaign03.sav"); }},
        {"housetest", "House Test (furniture tetris)", [](HousePlaceholder& h) { h.StartHouseTest(); }},
        {"tutorial", "Tutorial", [](HousePlaceholder& h) { h.StartTutorial(); }},
        {"shoptests", "Shop Test", [](HousePlaceholder& h) { h.OpenShopTest(); }},
        {"fishing", "Fishing Minigame",
         [](HousePlaceholder& h) {
             Director* d = h.director;
             if (d == nullptr) return;
             // The minigame keeps nothing of a campaign, and each visit draws its pool afresh.
             if (director::QuilDirector* campaign = director::QuilDirector::live(*d)) campaign->destroy_entity();
             random_reseed(thread_random);
             // There is no leave() here: the launcher's scene is handed to the minigame's start
             // instead.
             minigames::start_fishing_minigame(*d, h.owning_scene());
         }},
    };
    // The action is copied out of the table into the callback, so the table may go when init
    // returns.
    for (const Entry& e : entries)
        if (panel->has_child(e.clip)) panel->register_button_key(e.clip, e.label, with_self(e.act));

    // The campaign switch of older settings files is not used any more.
    if (auto* file = dynamic_cast<SettingsFile*>(settings); file != nullptr && file->values.erase("enable_campaign") != 0)
        file->dirty = true;

    // Nothing to continue on a save that is not on an adventure.
    if (director::QuilDirector* c = director != nullptr ? director::QuilDirector::live(*director) : nullptr;
        c == nullptr || !c->open_error.empty() || !c->save.GetBoolProperty("on_adventure"))
        if (Button* b = panel->get_button("adventurecontinue", false)) b->state = kButtonDisabled;

    // Called after the last registration, so that the buttons made above are there to be linked.
    if (auto* manager = panel->FindSceneComponent<ButtonManager>()) manager->auto_link_all();
    // The demo keeps two buttons, recognised by their text and not by their clip. The two strings
    // have to match the table above letter for letter: rewording "Tutorial" there alone would
    // disable that button in the demo. This pass comes last, so it also disables buttons that the
    // steps before it left usable.
    if (demo_mode)
        for (auto& [name, handle] : panel->buttons)
            if (Button* b = handle.get(); b != nullptr && b->label != u"Tutorial" && b->label != u"Go On An Adventure")
                b->state = kButtonDisabled;
}

// Writes the present choices into the panel's text fields. init calls it as soon as the panel
// exists, and each Step method calls it after its change. Without cutscenes that field is not
// touched, whereas the combat level always has a name to show, because combat_level() falls back
// to the debug level.
void HousePlaceholder::show_values() {
    if (panel == nullptr) return;
    panel->set_text("teamsize", std::to_string(team_size));
    // An index outside the names gives an empty text instead of a read past the end of
    // kCollarNames.
    panel->set_text("collars", collar_index >= 0 && collar_index <= kLastCollar ? kCollarNames[size_t(collar_index)] : "");
    panel->set_text("difficulty", std::to_string(difficulty));
    if (!cutscenes.empty()) panel->set_text("cutscene", cutscenes[size_t(cutscene_index)]);
    panel->set_text("combatlevel", combat_level());
}

// With no levels listed this answers with the debug level's name, so callers always get a name to
// show or open. Whether that level can be fought on is found out only when the battle scene opens.
// Otherwise combat_level_index must be within the list, which init and StepCombatLevel see to.
std::string HousePlaceholder::combat_level() const {
    return combat_levels.empty() ? std::string(kCombatDebugLevel) : combat_levels[size_t(combat_level_index)];
}

// Moves through the level list and wraps at both ends: with 5 levels, -1 from index 0 gives 4 and
// +1 from index 4 gives 0. What is stored is the level's name, so the choice still holds when
// other files join the folder and the indexes shift. An empty list leaves the setting alone.
void HousePlaceholder::StepCombatLevel(int32_t delta) {
    if (combat_levels.empty()) return;
    combat_level_index += delta;
    if (delta < 0 && combat_level_index < 0) combat_level_index = int32_t(combat_levels.size()) - 1;
    // As unsigned, a negative index counts as past the end too, so it also goes to 0.
    if (delta > 0 && uint32_t(combat_level_index) >= combat_levels.size()) combat_level_index = 0;
    if (Settings* s = launcher_settings(*this)) s->set_string("debug_combatlevel", combat_level());
    show_values();
}

// Wraps within 1 to 6: 1 stepped down gives 6, and 6 stepped up gives 1. A party of zero is not
// offered, which is why the lower test already takes effect at 0 and not below it.
void HousePlaceholder::StepTeamSize(int32_t delta) {
    team_size += delta;
    if (delta < 0 && team_size <= 0) team_size = kMaxTeamSize;
    if (delta > 0 && team_size > kMaxTeamSize) team_size = 1;
    store_launcher_int(launcher_settings(*this), "debug_teamsize", team_size);
    show_values();
}

// Wraps within 0 to 3, the indexes of kCollarNames: 0 stepped down gives 3, and 3 stepped up gives
// 0. The index is stored at once and handed to GoOnAnAdventure when a run starts.
void HousePlaceholder::StepCollar(int32_t delta) {
    collar_index += delta;
    if (delta < 0 && collar_index < 0) collar_index = kLastCollar;
    if (delta > 0 && uint32_t(collar_index) > uint32_t(kLastCollar)) collar_index = 0;
    store_launcher_int(launcher_settings(*this), "debug_collarsindex", collar_index);
    show_values();
}

// Wraps within 0 to 3. The step changes only the launcher's value and the setting; the campaign
// gets it when a run or battle starts, where it is filled into act_difficulty for all acts alike.
void HousePlaceholder::StepDifficulty(int32_t delta) {
    difficulty += delta;
    if (delta < 0 && difficulty < 0) difficulty = kLastDifficulty;
    if (delta > 0 && difficulty > kLastDifficulty) difficulty = 0;
    store_launcher_int(launcher_settings(*this), "debug_difficultymod", difficulty);
    show_values();
}

// Without cutscenes there is no name to show or store, so the setting is kept as it is. Otherwise
// the index wraps as in StepCombatLevel, and the name is stored rather than the index.
void HousePlaceholder::StepCutscene(int32_t delta) {
    if (cutscenes.empty()) return;
    cutscene_index += delta;
    if (delta < 0 && cutscene_index < 0) cutscene_index = int32_t(cutscenes.size()) - 1;
    if (delta > 0 && uint32_t(cutscene_index) >= cutscenes.size()) cutscene_index = 0;
    if (Settings* s = launcher_settings(*this)) s->set_string("debug_cutscene", cutscenes[size_t(cutscene_index)]);
    show_values();
}

// Lets an unattended run begin without a press: while "auto_fuzz_test" is on in the settings, an
// update starts the automatic play over the levels and closes the menu. With the setting absent or
// off it does nothing.
void HousePlaceholder::update() {
    Director* d = director;
    Settings* settings = launcher_settings(*this);
    if (d == nullptr || settings == nullptr || !settings->get_bool("auto_fuzz_test", false, false)) return;
    if (director::QuilDirector* campaign = director::QuilDirector::live(*d)) campaign->debug_launch = true;
    // Switched on before the automatic play is added, so that the play already finds it set.
    cats::set_fuzz_testing(d->context, true);
    // Another update may come before the launcher's scene is gone, so a run already going is
    // looked for and at most one is added. It lives on the shared scene, since the launcher's own
    // is closed right after.
    if (d->shared_scene != nullptr && !d->shared_scene->shutting_down && battlescene::LevelAutoPlay::running(*d) == nullptr)
        d->shared_scene->AddComponent<battlescene::LevelAutoPlay>(d->shared_scene->create_entity(), "levels",
                                                                  battlescene::LevelAutoPlay::kAutoFuzzTest);
    leave();
}

// Raises a flag and returns; the scene is not destroyed within the call. Callers count on that,
// since several go on to read members such as director, team_size and collar_index after leaving.
void HousePlaceholder::leave() {
    if (Scene* s = owning_scene()) s->destroy_requested = true;
}

namespace {

// How far on an adventure the launcher starts: what its stage of the chapter has gathered, and
// the stat mutations and extra items of its chapter of the act.
struct AdventureHead {
    int32_t level_ups = 0;
    int32_t items = 0;
    int32_t gold = 0;
    int32_t mutation = 0;
};

// The stage sets the base and the chapter adds to it. Stage 3 with chapter 1, the "Moon" button,
// gives 4 level-ups, 12 + 6 = 18 items before the cap, 15 gold and mutation 3. A stage other than
// 2, 3 or 4 starts from zeros, and chapter 0 adds nothing.
AdventureHead adventure_head(int32_t stage, int32_t chapter) {
    AdventureHead head;
    switch (stage) {
        // The values stand in the order of the fields: level-ups, items, gold, mutation. The
        // mutation is left at 0 here because it depends on the chapter alone.
        case 2: head = {2, 6, 10, 0}; break;
        case 3: head = {4, 12, 15, 0}; break;
        case 4: head = {6, 15, 25, 0}; break;
        default: break;
    }
    if (chapter == 1) {
        head.items += 6;
        head.mutation = 3;
    } else if (chapter == 2) {
        head.items += 8;
        head.mutation = 6;
    }
    // The sum can reach 15 + 8 = 23, at stage 4 of chapter 2; the cap bounds how many items the
    // caller puts into the backpack.
    head.items = std::min(head.items, HousePlaceholder::kMaxAdventureItems);
    return head;
}

}  // namespace

// Starts a run on one chapter's map as if the earlier ones had been played. The level-ups,
// mutation and difficulty are set on the campaign before the embark, and the items and coins are
// added after it, to the inventory the run then has. Without a live campaign nothing happens and
// the menu stays.
void HousePlaceholder::StartAdventureOnMap(const std::string& map_file, int32_t stage, int32_t chapter) {
    Director* d = director;
    director::QuilDirector* campaign = d != nullptr ? director::QuilDirector::live(*d) : nullptr;
    if (campaign == nullptr) return;
    // Checked before anything changes: a chapter the data lacks leaves the save as it was.
    const std::string map_path = "data/maps/" + map_file;
    if (!resource_file_exists(map_path)) {
        Logger::warning(map_path + " is not in the data: the launcher cannot start an adventure on it", "DevLauncher");
        show_notice(*d, utf8_to_wide("The map \"" + map_file + "\" is not in the data (" + map_path + ")"), {});
        return;
    }
    // Without the unlocks under test the run starts as on a save without progression flags.
    if (!launcher_bool(launcher_settings(*this), "debug_testmapunlocks", false)) campaign->save.ClearProperties();
    const AdventureHead head = adventure_head(stage, chapter);
    // Reseeded before the embark, so that it and the item rolls further down draw from a fresh
    // stream.
    random_reseed(thread_random);
    campaign->debug_level_ups = head.level_ups;
    campaign->debug_mutation = head.mutation;
    if (campaign->progression != nullptr) campaign->progression->act_difficulty.fill(difficulty);
    // The embark destroys the scene "House", the launcher's own, at the end of this update.
    campaign->GoOnAnAdventure(map_file, collar_index, team_size, true);
    // The run has already begun at this point; without an inventory only the gathered items and
    // coins are left out.
    if (campaign->inventory == nullptr) return;
    // The campaign's own cat content comes first and the general one is the fallback. definitions
    // only refers to whichever was taken, so that content has to stay loaded until the items are
    // rolled.
    const cats::CatContent* cat_content = campaign->content ? campaign->content->get<cats::CatContent>() : nullptr;
    const RukObject& definitions = (cat_content != nullptr ? *cat_content : cats::cat_content()).items;
    const content::ItemPools& pools = campaign->item_pools();
    for (int32_t i = 0; i < head.items; ++i) {
        items::Equipment item(pools.RollItem("chapter", 0.0, definitions, thread_random));
        // Gathered on the way so far, not just found: the map does not fly them in as new.
        item.flags &= ~items::Equipment::kDefaultBit2;
        campaign->inventory->items.insert_item(item, items::Inventory::kBackpack, -1);
    }
    // Set rather than added, so the coins match the stage whatever the campaign held before.
    campaign->inventory->coins = head.gold;
}

// Opens the level chosen in the menu as a single battle. A level_ups of 0 and a false winning_team
// leave those campaign fields as they are: "Chapter 3" passes 4 level-ups, while the last of the
// four buttons passes 0 and asks for winning teams. A missing campaign is no obstacle here; the
// battle is then opened without these settings.
void HousePlaceholder::StartCombatDebug(int32_t level_ups, bool winning_team) {
    Director* d = director;
    if (d == nullptr) return;
    if (director::QuilDirector* campaign = director::QuilDirector::live(*d)) {
        campaign->debug_launch = true;
        if (level_ups != 0) campaign->debug_level_ups = level_ups;
        if (winning_team) campaign->use_winning_teams = true;
        if (campaign->progression != nullptr) campaign->progression->act_difficulty.fill(difficulty);
        campaign->act = 1;
    }
    random_reseed(thread_random);
    // A level that cannot be fought on leaves the launcher standing, with the reason on screen.
    const std::string level = combat_level();
    if (battlescene::open_battle_test_scene(*d, level) == nullptr) {
        show_notice(*d, utf8_to_wide("The level \"" + level + "\" cannot be fought on: see the log"), {});
        return;
    }
    leave();
}

// Works like StartCombatDebug, but for a level given by the button and with a fixed party: 4
// level-ups and winning teams. The number counts from 0, one below the button's: "houseboss1"
// passes 0 and "houseboss9" passes 8. It overrides the house boss number in the progression, if
// there is one.
void HousePlaceholder::StartHouseBossBattle(int32_t number, const std::string& level, const std::string& music) {
    Director* d = director;
    if (d == nullptr) return;
    if (director::QuilDirector* campaign = director::QuilDirector::live(*d)) {
        if (campaign->progression != nullptr) campaign->progression->house_boss_number_override = number;
        campaign->debug_launch = true;
        campaign->debug_level_ups = 4;
        campaign->use_winning_teams = true;
        campaign->house_boss_fight = true;
        if (campaign->progression != nullptr) campaign->progression->act_difficulty.fill(difficulty);
        campaign->act = 1;
    }
    // The house stands in the alley: its battles draw from the alley's pools.
    content::set_current_map(d->context, "alley.ruk");
    random_reseed(thread_random);
    battlescene::TacticsTest* battle = battlescene::open_battle_test_scene(*d, level);
    if (battle == nullptr) {
        show_notice(*d, utf8_to_wide("The level \"" + level + "\" cannot be fought on: see the log"), {});
        return;
    }
    battle->sticky_level = true;
    // The cue's name is put together from the prefix and the argument: "kaiju" gives
    // "house_boss_battle:kaiju". It is played only once the battle stands, so a level that does
    // not open leaves the launcher with the music it had.
    music::play_music_cue(*this, "house_boss_battle:" + music);
    leave();
}

// Chooses the scene by the button's name. A name that no branch below knows would still close the
// launcher and open nothing, so every button that comes here needs its branch. Entries not listed
// in the first test keep the live campaign while their scene is open.
void HousePlaceholder::OpenTestScene(const std::string& entry) {
    Director* d = director;
    if (d == nullptr) return;
    // The shader and dialogue tests and the minigames run without the campaign.
    if (entry == "shaderdebug" || entry == "dialogtest" || entry == "furnitureeditor" || entry == "minecarts" ||
        entry == "anitests")
        if (director::QuilDirector* campaign = director::QuilDirector::live(*d)) campaign->destroy_entity();
    leave();
    // The word-wrap test alone keeps the random stream as it was.
    if (entry != "texttester") random_reseed(thread_random);
    if (entry == "pedigreetest" || entry == "singingtest" || entry == "trailercats" || entry == "ragdolltest")
        cats::open_cat_test_scene(*d, entry);
    if (entry == "problemart") open_swf_shape_displayer(*d);
    if (entry == "texttester") open_word_wrap_test(*d);
    if (entry == "shaderdebug") effects::open_shader_test(*d);
    if (entry == "dialogtest") dialogue::open_dialog_test(*d);
    if (entry == "furnitureeditor")
        if (Scene* editing = d->CreateScene("House")) editing->AddComponent<house::FurnitureEditor>(editing->create_entity());
    if (entry == "minecarts") minigames::open_minecart_minigame(*d);
    if (entry == "anitests") debug::open_animation_test(*d);
    if (entry == "radioviz")
        if (Scene* test = d->CreateScene("Test")) test->AddComponent<music::MusicVisualizer>(test->create_entity());
    // Both names open the same editor; the flag is true for the 3D one and false for
    // "particletest2d".
    if (entry == "particletest" || entry == "particletest2d") particles::open_particle_editor(*d, entry == "particletest");
}

// Sends the party onto the debugger's own map with 25 coins and then opens the debugger, so that
// the run is under way when the debugger comes up. The campaign is looked up first: without one
// the button does nothing and the menu is not closed.
void HousePlaceholder::OpenEventDebugger() {
    Director* d = director;
    director::QuilDirector* campaign = d != nullptr ? director::QuilDirector::live(*d) : nullptr;
    if (campaign == nullptr) return;
    leave();
    if (campaign->inventory != nullptr) campaign->inventory->coins = 25;
    // The road starts without progression flags, so every event's requirements read as new.
    campaign->save.ClearProperties();
    campaign->GoOnAnAdventure("eventdebug.ruk", collar_index, team_size, true);
    debug::open_event_debugger(*d);
}

// Plays the chosen cutscene without leaving, so the launcher is still there afterwards. The
// callback that receives the cutscene gives it a party to show: it has the campaign generate cats
// for the present collar and team size and puts their art on the cutscene's own entity.
void HousePlaceholder::OpenCutsceneViewer() {
    Director* d = director;
    if (d == nullptr || cutscenes.empty()) return;
    const PooledHandle<HousePlaceholder> self(this);
    SwfCutscene::PlayCutscene(
        *d, cutscenes[size_t(cutscene_index)], [] {},
        [self](SwfCutscene* cutscene) {
            // The callback is not assumed to run at once, so the menu, the cutscene and the
            // director are looked at again before use.
            HousePlaceholder* h = self.get();
            if (h == nullptr || cutscene == nullptr || h->director == nullptr) return;
            random_reseed(thread_random);
            director::QuilDirector* campaign = director::QuilDirector::live(*h->director);
            if (campaign == nullptr) return;
            // The cats have to be generated before GetAdventureCats is asked for them below.
            campaign->DebugGenAdventureCats(h->collar_index, h->team_size);
            Scene* s = cutscene->owning_scene();
            // Nothing is added to an entity or scene that is already on its way out; the cutscene
            // then plays without the cats' art.
            if (cutscene->entity == nullptr || cutscene->entity->being_destroyed || s == nullptr || s->shutting_down) return;
            s->AddComponent<CutsceneCatArt>(cutscene->entity, campaign->GetAdventureCats());
        },
        true, false);
}

namespace {

// Puts a new QuilDirector for the given slot on the shared scene, so that it does not go with the
// launcher's. Null when that scene is missing or shutting down. Both callers drop the old campaign
// first, so that two are not run side by side.
director::QuilDirector* open_campaign(Director& d, const std::string& file) {
    if (d.shared_scene == nullptr || d.shared_scene->shutting_down) return nullptr;
    return d.shared_scene->AddComponent<director::QuilDirector>(d.shared_scene->create_entity(), file);
}

// The campaign goes with its file closed: a backup still copying it finishes first, so nothing
// writes the file while it is removed and no journal is left to be played back into a new one.
void drop_campaign(Director& d) {
    if (director::QuilDirector* old = director::QuilDirector::live(d)) {
        // Closing the save here, instead of leaving it to the entity's destruction, lets callers
        // delete or reopen the file straight after this returns.
        old->save.Close();
        old->destroy_entity();
    }
}

}  // namespace

// Gives an empty campaign on the test slot. The order matters: the live campaign is dropped first,
// as it may have this very slot open, then the slot is deleted, and only then opened anew. The
// campaign dropped may have been on another slot; that file is closed but not deleted. Null
// without a director or a usable shared scene.
director::QuilDirector* HousePlaceholder::FreshTestDirector() {
    Director* d = director;
    if (d == nullptr) return nullptr;
    drop_campaign(*d);
    saves::QuilSaveFile::DeleteSlot(kTestSave, director::saves_user_folder(d->context));
    return open_campaign(*d, kTestSave);
}

// Switches to a campaign slot and enters it. The live campaign is dropped even when it is on the
// same slot, so that its file is closed before it is opened again.
void HousePlaceholder::LoadCampaignSlot(const std::string& file) {
    Director* d = director;
    if (d == nullptr) return;
    leave();
    drop_campaign(*d);
    if (director::QuilDirector* campaign = open_campaign(*d, file)) campaign->EnterCampaign();
}

// Only asks; the slot is removed when the answer is yes, and the other answer has nothing to do.
// The prompt can outlast the menu, so the callback holds the menu by handle and keeps its own copy
// of the file name.
void HousePlaceholder::EraseCampaign(const std::string& file) {
    if (director == nullptr) return;
    const PooledHandle<HousePlaceholder> self(this);
    ShowYesNoPrompt(*director, "Are you sure you want to erase the file " + file + "?", [self, file] {
        if (HousePlaceholder* h = self.get()) h->DeleteSaveFile(file);
    }, {});
}

// Called from the prompt's answer, and the launcher stays open. A campaign on another slot is not
// touched. After the open slot itself is erased no campaign is live, until a slot is loaded or a
// test campaign is made.
void HousePlaceholder::DeleteSaveFile(const std::string& file) {
    Director* d = director;
    if (d == nullptr) return;
    // A slot the campaign has open is closed first, so that its file is not pulled from under it.
    if (director::QuilDirector* c = director::QuilDirector::live(*d); c != nullptr && c->save.slot_name() == file) drop_campaign(*d);
    saves::QuilSaveFile::DeleteSlot(file, director::saves_user_folder(d->context));
}

// The new game begins on the test slot, so whatever campaign was open is closed rather than
// restarted. In the demo the save is marked as a demo's, as GoOnAdventure does for its own.
void HousePlaceholder::StartTutorial() {
    Director* d = director;
    if (d == nullptr) return;
    leave();
    director::QuilDirector* campaign = FreshTestDirector();
    if (campaign == nullptr) return;
    campaign->BeginNewGame();
    if (demo_mode) campaign->save.SetBoolProperty("mapflag_demomode", true);
}

// Opens a house far into the game on the test slot. The properties are cached before
// EnterCampaign, so that entering already finds a game begun, its tutorial skipped, 999 gold in
// the house and four strays due. The progression, the guide's flags, the strays and the furniture
// follow after it, since they work on objects that are looked up only then.
void HousePlaceholder::StartHouseTest() {
    Director* d = director;
    if (d == nullptr) return;
    leave();
    director::QuilDirector* campaign = FreshTestDirector();
    if (campaign == nullptr) return;
    for (const char* flag : {"house_pipe_unlocked", "departed_first_real_adventure", "game_began", "tutorial_skipped", "butch_box_unlocked"})
        campaign->save.CacheIntProperty(flag, 1);
    campaign->save.CacheIntProperty("min_strays_tomorrow", 4);
    campaign->save.CacheIntProperty("house_gold", 999);
    campaign->EnterCampaign();
    // A house well on in the game: every NPC moved in, every act open to its third difficulty
    // with its bosses beaten at the second, the bosses summonable again.
    if (director::GlobalProgressionData* p = campaign->progression) {
        p->organ_name = "???";
        for (auto& npc : p->npcs) {
            npc.unlocked = true;
            npc.accepting_cats = true;
        }
        // One index runs over three arrays while the count comes from unlocked_difficulty, so the
        // other two need at least as many entries.
        for (size_t a = 0; a < p->unlocked_difficulty.size(); ++a) {
            p->unlocked_difficulty[a] = 3;
            p->final_chapter_best_difficulty[a] = 3;
            p->house_boss_results[a] = {2, 2, 2};
        }
        p->resummon_bosses_unlocked = true;
        // The kaiju is a coin toss of the presentation stream, so the house's own draws stay
        // those of any fresh test house.
        p->kaiju_choice = random_unit(thread_visual_random) < 0.5 ? "pyrophina" : "zaratana";
    }
    if (dialogue::Tutorial* guide = dialogue::campaign_guide(*d))
        for (const char* flag : {"house_pipe", "first_house_boss_initiated", "first_house_boss_tomorrow", "first_house_boss_begin",
                                 "jack_introduction"})
            guide->AddFlag(flag);
    // The strays due today (the four the save asks for) come to the house as it opens.
    if (auto* home = FindComponentInAnyScene<house::House>()) launcher_strays_of_the_day(*campaign, *home);
    if (campaign->house_inventory != nullptr) add_test_furniture(*campaign->house_inventory);
}

// Has the day's strays generated for a house that is already open and then brings the scene in
// line with the day's list. It needs the cat database and a loaded house; otherwise nothing is
// changed.
void HousePlaceholder::launcher_strays_of_the_day(director::QuilDirector& campaign, house::House& home) {
    if (campaign.cat_database == nullptr || !home.loaded) return;
    // Takes the place of the house's food when there is no house inventory, so that house_food
    // always points at a number. It is declared before the context that points to it and is
    // dropped with it at the end.
    int32_t spare_food = 0;
    house::NightContext today;
    today.cats = campaign.cat_database;
    today.current_day = &campaign.current_day;
    today.house_food = campaign.house_inventory != nullptr ? &campaign.house_inventory->house_food : &spare_food;
    today.inventory = campaign.house_inventory;
    today.save = &campaign.save;
    today.progression = campaign.progression;
    // The size before the generation tells old cats from new. With 2 cats in and 4 strays added,
    // indexes 0 and 1 are looked up in the scene, and 2 to 5 each get a cat of their own through
    // AddCat. This rests on new strays being put at the end of the list.
    const size_t before = home.day.cats.size();
    house::generate_strays(home.day, today);
    // The cats already in stand where the day put them again; the new ones wait by the door.
    ComponentListRef<house::HouseCat> present = home.GetSceneComponents<house::HouseCat>();
    // Searches by id and gives null for a cat of the day that has no HouseCat in the scene; the
    // loop below then passes it over.
    auto already_in = [&present](int64_t id) -> house::HouseCat* {
        for (uint32_t k = 0; k < present.size(); ++k)
            if (present[k] != nullptr && present[k]->cat_id == id) return present[k];
        return nullptr;
    };
    for (size_t i = 0; i < home.day.cats.size(); ++i) {
        const house::HouseDay::Cat& c = home.day.cats[i];
        house::HouseCat* cat = i >= before ? home.AddCat(c.cat_id) : already_in(c.cat_id);
        if (cat == nullptr) continue;
        cat->set_position({c.x, c.y});
        cat->set_facing(c.facing);
    }
    // Saved last, so that the new cats and the positions just set are both in place when the house
    // is stored.
    home.Save();
}

// Adds a fixed number of pieces of random kinds to the inventory. Each piece is drawn on its own,
// so the same kind can come more than once.
void HousePlaceholder::add_test_furniture(house::HouseInventory& inventory) {
    // Holds pointers into the catalogue's own entries, not copies, so the catalogue is kept alive
    // by the shared pointer below for as long as they are used.
    std::vector<const std::pair<const std::string, FurnitureFootprint>*> kinds;
    const std::shared_ptr<FurnitureMetaResource> catalogue = FurnitureMetaResource::Get();
    if (catalogue != nullptr)
        for (const auto& entry : catalogue->footprints) kinds.push_back(&entry);
    // True for a footprint with all its tiles at 0, and also for one with no tiles at all, since
    // all_of holds for an empty range.
    const auto empty = [](const FurnitureFootprint& f) {
        return std::all_of(f.tiles.begin(), f.tiles.end(), [](uint8_t t) { return t == 0; });
    };
    // Without a catalogue there is no kind to give: a piece of no kind could be neither shown nor
    // placed.
    if (kinds.empty()) {
        Logger::warning(std::string(FurnitureMetaResource::kFileName) + " holds no furniture: the test house gets none", "DevLauncher");
        return;
    }
    for (int32_t n = 0; n < kTestFurniturePieces; ++n) {
        std::string name;
        // A piece without a footprint cannot be placed: another is drawn, a hundred draws at most.
        for (int32_t draw = 0; draw < kTestFurnitureDraws; ++draw) {
            // Scales a unit draw to an index: with 8 kinds, 0.5 gives 4. The min keeps the index
            // at 7 should the product come out as 8. The list is not empty here, so size() - 1
            // cannot wrap around.
            const auto* kind = kinds[std::min(kinds.size() - 1, size_t(random_unit(thread_random) * double(kinds.size())))];
            name = kind->first;
            if (!empty(kind->second)) break;
        }
        // If all the draws met empty footprints, the kind drawn last is taken all the same, so the
        // piece always has a name and the search always ends.
        inventory.AddFurniturePiece(name, false);
    }
}

// Starts an ordinary run in the alley with the chosen collar, team size and difficulty, without
// adding the level-ups, items or gold of StartAdventureOnMap. The demo plays on a fresh test save
// marked as such, so each of its runs starts anew; otherwise the live campaign is used, and
// without one nothing happens.
void HousePlaceholder::GoOnAdventure() {
    Director* d = director;
    if (d == nullptr) return;
    random_reseed(thread_random);
    director::QuilDirector* campaign = director::QuilDirector::live(*d);
    if (demo_mode) {
        campaign = FreshTestDirector();
        if (campaign != nullptr) campaign->save.SetBoolProperty("mapflag_demomode", true);
    }
    if (campaign == nullptr) return;
    if (campaign->progression != nullptr) campaign->progression->act_difficulty.fill(difficulty);
    campaign->GoOnAnAdventure("alley.ruk", collar_index, team_size, false);
}

// The shop is opened on the live campaign, so without one the button does nothing and the menu
// stays. The stream is reseeded before the shop opens, so that whatever the shop draws from it
// starts from a new seed.
void HousePlaceholder::OpenShopTest() {
    Director* d = director;
    director::QuilDirector* campaign = d != nullptr ? director::QuilDirector::live(*d) : nullptr;
    if (campaign == nullptr) return;
    leave();
    random_reseed(thread_random);
    if (Scene* shop = d->CreateScene("Shop")) shops::open_shop_scene(*campaign, *shop, "ItemShopLarge", true);
}

// Reaches the title screen through a restart of the game, not through a change of scene. The flag
// is raised before the restart is asked for, so that it is already set when the game comes up
// again and the launcher is passed over.
void HousePlaceholder::OpenTitleScreen() {
    pause::skip_dev_launcher = true;
    if (director != nullptr)
        if (pause::PauseHost* host = pause::pause_host(*director)) host->request_restart();
}

}  // namespace brennic::menus
