// The map screen with the campaign director, stepped without a window: the map scene the
// director opens, the node art and buttons, the party's walk along the links, entering a node's
// content through the director and coming back to it, the run's map record saved and continued,
// maps that cannot be made, the developer's skip keys, the camera, the art drawn under and over
// the party, the quest hints and the debug drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/util/Param.h"
#include "brennicswf/util/ScriptBindings.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/ControlSet.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/DebugTools/DebugConsole.h"
#include "engine/Startup/SettingsFile.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/content/DirectorPools.h"
#include "game/rules/content/GameContent.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/content/SpawnDatabase.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/NPCFavor.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/events/WorldEventRun.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/items/Inventory.h"
#include "game/rules/map/MapState.h"
#include "game/view/app/QuilControls.h"
#include "game/view/battleui/ToolTip.h"
#include "game/view/cats/JesterPaletteCycler.h"
#include "game/view/cats/OwnedMaterial.h"
#include "game/view/events/WorldEvent.h"
#include "game/view/map/MapMarker.h"
#include "game/view/map/MapScreen.h"
#include "game/view/map/MapTutorialDrivers.h"
#include "game/view/dialogue/Tutorial.h"
#include "game/view/map/MapTest.h"
#include "game/view/music/MusicCues.h"
#include "game/view/music/QuilsicController.h"
#include "engine/UtilComponents/MultiLayerMusicPlayer/MultiLayerMusicPlayer.h"
#include "game/view/menus/InventoryScreen.h"
#include "game/view/menus/Menus.h"
#include "rendering/ImmediateMode.h"
#include "rendering/Material.h"
#include "game/view/menus/Prompts.h"
#include "resource_manager/ResourceLayers.h"
#include "tests/game/rules/saves/SaveTestSupport.h"
#include "tests/game/support/DataFolder.h"
#include "tests/common/FakeInputDevices.h"
#include "tests/game/support/DemoArtShell.h"
#include "tests/game/support/DrawnDemoArt.h"
#include "tests/game/support/MapArtFixture.h"
#include "util/diagnostics/Logger.h"
#include "util/files/ByteStream.h"
#include "util/text/Csv.h"
#include "util/text/StringsDatabase.h"

using namespace brennic;
using namespace brennic::director;
using namespace brennic::map;

namespace {

constexpr int32_t kLeftShift = 225;

// A key that was down on the last frame and is up on this one, in every input loop: let go now.
void let_go_on_this_frame(Control& key) {
    for (int loop = 0; loop < kInputLoops; ++loop) {
        key.previous[loop] = 1.0;
        key.current[loop] = 0.0;
    }
}
// The key stays up: the next frame sees no change.
void settle(Control& key) {
    for (int loop = 0; loop < kInputLoops; ++loop) key.previous[loop] = 0.0;
}

// The game's view as far as the map needs it: the map place is the game's own set-up, every
// other place is only noted; transitions reach their cue at once.
class MapView : public DirectorView {
public:
    // A transition covers the screen at once and, with `uncover_frames`, stays busy uncovering it
    // for that many frames of `frame_passed` after its cue, as the game's own does.
    bool transition_busy(QuilDirector&) override { return busy_frames > 0; }
    bool begin_transition(QuilDirector&, TransitionRequest request, std::function<void()> cue) override {
        if (busy_frames > 0 || refuse_transitions) return false;
        transitions.push_back(request.name);
        busy_frames = uncover_frames;
        if (hold_cues)
            held_cue = std::move(cue);
        else if (cue)
            cue();
        return true;
    }
    // The held cue, as the transition's clip reaches it.
    void run_held_cue() {
        std::function<void()> cue = std::move(held_cue);
        held_cue = nullptr;
        if (cue) cue();
    }
    void frame_passed() {
        if (busy_frames > 0) --busy_frames;
    }
    Component* open_place(QuilDirector& d, Place place, Scene& scene, PlaceArgs args) override {
        opened.push_back({place, args.name});
        if (place == Place::House) node_kind_at_home = d.node_kind;
        if (place == Place::Map) return open_map_scene(d, scene, args);
        if (place == Place::Event && open_events) return events::open_event_scene(d, scene, args);
        return nullptr;
    }
    void register_command(Component&, std::string name, int, std::function<void(std::vector<std::string>)> handler,
                          std::vector<std::string>) override {
        commands[name] = std::move(handler);
    }
    void print(std::string) override {}
    bool live_map_record(QuilDirector& d, ByteStream& stream) override {
        MapScreen* screen = live_map_screen(d);
        return screen != nullptr && screen->save_state(stream);
    }
    void map_returned(QuilDirector& d) override {
        if (MapScreen* screen = live_map_screen(d)) screen->OnReturnToMap();
    }
    void map_set_out(QuilDirector& d) override { menus::GameDirectorView().map_set_out(d); }
    // A cutscene ends as soon as it is asked for when `cutscenes_end`; its name is noted.
    void play_cutscene(QuilDirector&, const std::string& name, CutscenePlay, std::function<void()>,
                       std::function<void()> on_end) override {
        cutscenes.push_back(name);
        if (cutscenes_end && on_end) on_end();
    }
    std::string map_music(QuilDirector& d) override { return menus::GameDirectorView().map_music(d); }
    bool map_at_final_boss(QuilDirector& d) override { return menus::GameDirectorView().map_at_final_boss(d); }
    bool map_boss_completed(QuilDirector& d) override { return menus::GameDirectorView().map_boss_completed(d); }
    // The director's music and ambience play as the game's view plays them.
    void music_cue(QuilDirector& d, const std::string& what) override { music::play_music_cue(d, what); }
    void set_ambience(QuilDirector& d, const std::string& name) override { music::play_ambience(d, name); }
    bool opened_place(Place place, const std::string& name) const {
        return std::find(opened.begin(), opened.end(), std::pair<Place, std::string>{place, name}) != opened.end();
    }

    std::vector<std::pair<Place, std::string>> opened;
    // The kind of node the run had last started when it came home.
    int32_t node_kind_at_home = -1;
    std::vector<std::string> transitions;
    std::vector<std::string> cutscenes;
    bool cutscenes_end = false;
    // With `hold_cues`, a transition's cue waits for run_held_cue, as the game's does for its clip.
    bool hold_cues = false;
    std::function<void()> held_cue;
    int uncover_frames = 0;
    int busy_frames = 0;
    // A transition layer that starts nothing though nothing runs on it (as one that shuts down).
    bool refuse_transitions = false;
    // Whether the event place opens the game's own event scene.
    bool open_events = false;
    std::map<std::string, std::function<void(std::vector<std::string>)>> commands;
};

// A map of fixed kinds on the tutorial's art: gate, a fight, a meeting, a stall, the boss, home.
constexpr const char* kWalk = R"(graphics MapArt_Tutorial
world_name_frame tutorial
act 1
chapter_id walk
nodes {
    gate { type enter }
    first_fight { type battle level alley }
    meeting { type event level tutorial_events }
    stall { type shop }
    boss { type boss level alley }
    home { type home }
}
)";

// The alley's art with fixed kinds and a nemesis that comes out of the den after one encounter
// and walks three nodes a turn.
constexpr const char* kHunt = R"(graphics MapArt_Alley
act 1
chapter_id hunt
nodes {
    den { type empty hidden true }
    enter { type enter }
    fight_a { type battle level alley }
    crossroads { type battle level alley }
    fight_b { type battle level alley }
    stall { type shop }
    shop { type shop }
    fight_c { type battle level alley }
    happening { type event level tutorial_events }
    boss { type boss level alley }
    home { type home }
}
levels { folder alley nemesis [hard] }
nemesis { head_start 1 spawn_node den advance 3 repeat never }
)";

// The demo's art; with `materials` on, a paletted material whose "palette" a test can read back.
class MapArtShell : public art_shell::SymbolShell {
public:
    using SymbolShell::SymbolShell;
    Material* material(const std::string& name, const std::string&) override {
        if (!materials || name != "paletted") return nullptr;
        if (!paletted_) {
            paletted_ = std::make_unique<Material>();
            paletted_->names.insert({"palette", 0});
            paletted_->slots.resize(1);
        }
        return paletted_.get();
    }
    bool materials = false;

private:
    std::unique_ptr<Material> paletted_;
};

int32_t palette_of(const Material& m) {
    int32_t v = 0;
    std::memcpy(&v, m.slots.at(0).value, sizeof v);
    return v;
}

swf::MovieClip* clip_at(MapScreen& s, const std::string& path) { return dynamic_cast<swf::MovieClip*>(s.hud->find_child(path)); }

// One entry of a cat's waiting statuses, written as the data writes it.
cats::LingeringEntry lingering(const std::string& text, int32_t fights) {
    return cats::LingeringEntry{RukObject::load_from_text(text).children.at(0), fights};
}

class MapScreenTest : public test::DataFolderTest {
protected:
    void SetUp() override {
        root_ = std::filesystem::path(saves.folder()) / "data_root";
        write("data/maps/walk.ruk", kWalk);
        write("data/maps/hunt.ruk", kHunt);
        write("data/maps/food.ruk", "graphics MapArt_Tutorial act 3 nodes { gate { type enter } first_fight { type foodbox } "
                                    "meeting { type battle } stall { type shop } boss { type boss } home { type home } }");
        write("data/maps/no_gate.ruk", "graphics MapArt_Tutorial nodes { first_fight { type battle } }");
        write("data/maps/no_art.ruk", "graphics MapArt_Nowhere nodes { gate { type enter } }");
        write("data/map_layouts/MapArt_Nowhere.ruk", "clips [ { name gate x 10 y 10 } ]");
        ResourceManager::clear();
        reset_file_cache();
        resource_layers().set_folders({root_.string() + "/", std::string(QUILL_SOURCE_DIR) + "/demo/"});
        ContentErrors errors;
        engine.context.use_content(content::load_game_content(errors));
        engine.context.shell = &shell;
        install_widget_services();
        widget_hooks().instantiate_symbol = [this](const std::string& name) { return shell.instantiate(name); };
        set_saves_user_folder(engine.context, saves.folder());
        set_director_view(engine.context, &view);
        engine.seed_random(11);
    }
    void TearDown() override {
        engine.destroy_all();
        DataFolderTest::TearDown();
    }
    QuilDirector* campaign(const std::string& slot = "steamcampaign01.sav") {
        auto work = engine.use_streams();
        QuilDirector* d =
            engine.shared_scene->AddComponent<QuilDirector>(engine.shared_scene->create_entity(), slot);
        d->save.database.BeginSave();
        d->save.CacheIntProperty("game_began", 1);
        d->save.Commit();
        return d;
    }
    // A run on the map with two new cats, saved as set out.
    QuilDirector* on_map(const std::string& map_file, int cats = 2) {
        QuilDirector* d = campaign();
        auto work = engine.use_streams();
        for (int i = 0; i < cats; ++i) d->party.push_back(d->cat_database->CreateCat(3)->id);
        d->StartChapterMap(map_file, true);
        d->save.database.BeginSave();
        d->save.CacheIntProperty("adventure_started", 1);
        d->SaveAdventure();
        d->save.Commit();
        return d;
    }
    MapScreen* screen(QuilDirector& d) { return live_map_screen(d); }
    // A map whose nemesis comes out after the first fight and waits on "fight_b", the party back
    // on the map after that fight.
    void nemesis_waits_at_fight_b(QuilDirector*& d, MapScreen*& s) {
        std::string lurk = kHunt;
        lurk.replace(lurk.find("spawn_node den advance 3"), 24, "spawn_node fight_b advance 1");
        write("data/maps/lurk.ruk", lurk);
        d = on_map("lurk.ruk");
        s = screen(*d);
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(s->refusal.empty()) << s->refusal;
        s->click_node(node(*d, "fight_a"));
        ASSERT_TRUE(step_until([&] { return s->entering_node; }));
        d->ReturnToMap(false, true);
        ASSERT_NE(s->nemesis, nullptr);
        ASSERT_EQ(s->nemesis->node, node(*d, "fight_b"));
    }
    MapNode* node(QuilDirector& d, const std::string& name) { return screen(d)->chapter->FindNode(name, 0); }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) engine.update();
    }
    // Steps until the test holds or a limit; whether it held.
    bool step_until(const std::function<bool()>& done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            engine.update();
        }
        return done();
    }
    std::vector<uint8_t> saved_map_record(QuilDirector& d) {
        ByteStream s;
        d.save.LoadFile("chapter_map", s);
        return {s.data(), s.data() + s.size()};
    }
    MapState decoded(const std::vector<uint8_t>& bytes) {
        MapState state;
        ByteStream s(bytes.data(), int32_t(bytes.size()));
        SerializeMapState(state, s);
        return state;
    }
    // The program ends and starts again on the slot.
    QuilDirector* reopen(QuilDirector* old) {
        old->destroy_entity();
        for (const char* name : {"Map", "Battle", "Event", "Shop", "House", "Notice"})
            if (engine.GetScene(name) != nullptr) engine.DestroyScene(name);
        engine.update();
        view = MapView();
        auto work = engine.use_streams();
        QuilDirector* d =
            engine.shared_scene->AddComponent<QuilDirector>(engine.shared_scene->create_entity(), std::string("steamcampaign01.sav"));
        d->EnterCampaign();
        return d;
    }

    MapArtShell shell{[this] {
        // Art loaded for drawing knows the size of its shapes, which a test of what lies under the
        // mouse needs.
        const auto file = [this](const char* name) {
            return drawn_art ? &art_shell::drawn_demo_swf(name) : &art_shell::undrawn_demo_swf(name);
        };
        return std::vector<swf::SWF*>{fixture_art.get(), file("swfs/map.swf"), file("swfs/ui.swf"), file("swfs/menus.swf"), file("swfs/cats.swf"),
                                      file("swfs/dialogue.swf"), file("swfs/prompts.swf"),
                                      without_event_art ? nullptr : file("swfs/events.swf"), file("swfs/battleui.swf")};
    }};
    bool drawn_art = false;
    // A map art of another writer's making, answered before the demo's.
    std::unique_ptr<swf::SWF> fixture_art;
    // Art without the events' clips, as a mod that forgot them ships it.
    bool without_event_art = false;
    test::TempUserFolder saves;
    Director engine;
    MapView view;
};

TEST_F(MapScreenTest, TheTutorialRunOpensItsMapSceneWithAClipAndButtonPerNodeWhereItsArtPutsThem) {
    QuilDirector* d = campaign();
    std::vector<int64_t> cats;
    {
        auto work = engine.use_streams();
        for (int i = 0; i < 2; ++i) cats.push_back(d->cat_database->CreateCat(3)->id);
    }
    d->StartTutorialAdventure(cats);
    ASSERT_TRUE(view.opened_place(Place::Map, "tutorial.ruk"));
    Scene* scene = engine.GetScene("Map");
    ASSERT_NE(scene, nullptr);
    EXPECT_FALSE(scene->inactive);
    EXPECT_NE(scene->first_of_type(MapTest::kTypeId), nullptr) << "the host comes first";
    MapScreen* s = screen(*d);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->refusal.empty()) << s->refusal;
    ASSERT_NE(s->chapter, nullptr);
    ASSERT_EQ(s->chapter->nodes.size(), 6u);
    for (MapNode* n : s->chapter->nodes) {
        SCOPED_TRACE(n->name);
        swf::DisplayObject* clip = s->node_clip(n);
        ASSERT_NE(clip, nullptr);
        EXPECT_NEAR(clip->matrix.tx, n->position.x, 0.05);
        EXPECT_NEAR(clip->matrix.ty, n->position.y, 0.05);
        ASSERT_NE(s->node_button(n), nullptr);
        EXPECT_EQ(s->node_button(n)->live_clip(), clip);
        auto* mc = dynamic_cast<swf::MovieClip*>(clip);
        ASSERT_NE(mc, nullptr);
        EXPECT_TRUE(mc->hasLabel("cleared_up")) << "the kind's own clip took the art's spot";
    }
    // The party starts on the gate; only the first fight beyond it takes a click.
    EXPECT_EQ(s->marker->node, node(*d, "gate"));
    EXPECT_TRUE(node(*d, "gate")->cleared);
    EXPECT_EQ(s->node_button(node(*d, "first_fight"))->state, kButtonEnable);
    for (const char* closed : {"gate", "meeting", "stall", "boss", "home"})
        EXPECT_EQ(s->node_button(node(*d, closed))->state, kButtonDisabled) << closed;
    // The party's cats trail the marker, one head each.
    step(2);
    auto* chain = s->marker->GetComponent<CatPartyChain>();
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->followers.size(), 2u);
    // The art's own timeline does not put its spots back over the node clips as it runs.
    swf::DisplayObject* gate_clip = s->node_clip(node(*d, "gate"));
    EXPECT_STREQ(gate_clip->name, "gate");
    EXPECT_NEAR(gate_clip->matrix.tx, 100.0, 0.05);
    EXPECT_TRUE(dynamic_cast<swf::MovieClip*>(gate_clip)->hasLabel("cleared_up"));
    // The run was saved with the live map's record.
    const MapState saved = decoded(saved_map_record(*d));
    EXPECT_EQ(saved.map_name, "tutorial.ruk");
    EXPECT_EQ(saved.marker_name, "gate");
    EXPECT_EQ(saved.nodes.size(), 6u);
    EXPECT_EQ(d->act, 0) << "the act comes from the map";
}

TEST_F(MapScreenTest, AClickedNodeIsWalkedToAndItsBattleStartsThroughTheDirectorAndTheReturnBooksItAndSaves) {
    QuilDirector* d = on_map("walk.ruk");
    MapScreen* s = screen(*d);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->refusal.empty()) << s->refusal;
    MapNode* fight = node(*d, "first_fight");
    // The button's own click handler, as a press on it calls it.
    ASSERT_TRUE(s->node_button(fight)->on_click);
    s->node_button(fight)->on_click();
    EXPECT_EQ(s->marker->destination, fight);
    step(5);
    EXPECT_EQ(s->marker->next_node, fight) << "walking";
    const double x = s->marker->transform->position.x;
    EXPECT_GT(x, node(*d, "gate")->position.x);
    EXPECT_LT(x, fight->position.x);
    ASSERT_TRUE(step_until([&] { return view.opened_place(Place::Battle, "levels/alley"); })) << "the battle of the node's level";
    EXPECT_EQ(s->marker->node, fight);
    EXPECT_EQ(view.transitions.back(), "BattleInTransition");
    EXPECT_EQ(d->node_kind, kNodeBattle);
    EXPECT_TRUE(engine.GetScene("Map")->inactive) << "the map waits while the battle runs";
    EXPECT_TRUE(s->entering_node);
    EXPECT_FALSE(fight->cleared);

    d->ReturnToMap(false, true);
    EXPECT_FALSE(engine.GetScene("Map")->inactive);
    EXPECT_FALSE(s->entering_node);
    EXPECT_TRUE(fight->cleared);
    EXPECT_EQ(s->node_button(fight)->state_labels[kButtonUp], "cleared_up");
    EXPECT_EQ(s->node_button(node(*d, "meeting"))->state, kButtonEnable) << "the road goes on";
    const MapState saved = decoded(saved_map_record(*d));
    EXPECT_EQ(saved.marker_name, "first_fight");
    const auto it = std::find_if(saved.nodes.begin(), saved.nodes.end(), [](const MapNodeState& n) { return n.name == "first_fight"; });
    ASSERT_NE(it, saved.nodes.end());
    EXPECT_EQ(it->cleared, 1);

    // Two hops away: the walk stops at the meeting it reaches first, whose event starts.
    s->click_node(node(*d, "stall"));
    ASSERT_TRUE(step_until([&] { return view.opened_place(Place::Event, "tutorial_events"); }));
    EXPECT_EQ(s->marker->node, node(*d, "meeting"));
    EXPECT_EQ(view.transitions.back(), "EventInTransition");
}

TEST_F(MapScreenTest, AContinuedSlotLandsOnTheSameNodeAndWritesItsRecordBackByteForByteWhenNothingMoved) {
    QuilDirector* d = on_map("walk.ruk");
    MapScreen* s = screen(*d);
    s->click_node(node(*d, "first_fight"));
    ASSERT_TRUE(step_until([&] { return view.opened_place(Place::Battle, "levels/alley"); }));
    d->ReturnToMap(false, true);
    const std::vector<uint8_t> before = saved_map_record(*d);

    d = reopen(d);
    ASSERT_TRUE(d->open_error.empty()) << d->open_error;
    ASSERT_TRUE(view.opened_place(Place::Map, "continue"));
    s = screen(*d);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->refusal.empty()) << s->refusal;
    EXPECT_EQ(s->map_name, "walk.ruk");
    EXPECT_EQ(s->marker->node, node(*d, "first_fight"));
    EXPECT_NEAR(s->marker->transform->position.x, node(*d, "first_fight")->position.x, 1e-9);
    EXPECT_TRUE(node(*d, "first_fight")->cleared);
    EXPECT_EQ(s->node_button(node(*d, "meeting"))->state, kButtonEnable);
    d->SaveAdventure();
    EXPECT_EQ(saved_map_record(*d), before);
}

// A mod's map art with no layout file beside it: the drawn map takes its nodes, links and limits
// from the art itself, and the player sees neither the guide line nor the one-way marker.
TEST_F(MapScreenTest, ADrawnMapIsMadeFromItsArtWithoutALayoutFile) {
    art_shell::undrawn_demo_swf("swfs/map.swf");
    fixture_art = std::make_unique<swf::SWF>();
    ASSERT_TRUE(fixture_art->load_from_memory("fixture.swf", map_fixture::map_art_swf(), false, 1.0)) << fixture_art->error;
    write("data/maps/fixture.ruk", "graphics MapArt_Fixture nodes { gate { type enter } boss { type boss } }");
    ASSERT_FALSE(std::filesystem::exists(root_ / "data/map_layouts/MapArt_Fixture.ruk"));
    ASSERT_FALSE(std::filesystem::exists(std::string(QUILL_SOURCE_DIR) + "/demo/data/map_layouts/MapArt_Fixture.ruk"));
    QuilDirector* d = on_map("fixture.ruk");
    MapScreen* s = screen(*d);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->chapter, nullptr) << s->refusal;
    MapNode* gate = s->chapter->FindNode("gate", 0);
    MapNode* boss = s->chapter->FindNode("boss", 0);
    ASSERT_NE(gate, nullptr);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(s->node_position(gate), (Vec2D{100, 400}));
    // The marker on the line is turned half round: the way leads from the boss to the gate only.
    EXPECT_EQ(boss->next, std::vector<MapNode*>{gate});
    EXPECT_TRUE(gate->next.empty());
    EXPECT_NEAR(s->chapter->camera_bounds.x_min, 20 - 130, 1e-3);
    EXPECT_NEAR(s->chapter->camera_bounds.x_max, 620, 1e-3);
    EXPECT_NEAR(s->chapter->camera_bounds.y_min, 100 - 110, 1e-3);
    EXPECT_NEAR(s->chapter->camera_bounds.y_max, 500, 1e-3);
    for (Renderer* art : {s->graphics, s->graphics_overlay}) {
        swf::MovieClip* root = art != nullptr ? art->get_movieclip() : nullptr;
        ASSERT_NE(root, nullptr);
        // Each renderer keeps only its side of "camera_bounds" live; hiding is the visible flag.
        auto visible = [](const swf::DisplayObject* o) { return o != nullptr && (o->display_flags & swf::kVisible) != 0; };
        int guides = 0, roads = 0;
        for (uint32_t i = 0; i < root->children.size(); ++i) {
            const swf::DisplayObject* c = root->children[i];
            if (c == nullptr) continue;
            if (c->character_id == 1) {
                ++guides;
                EXPECT_FALSE(visible(c)) << "the guide line";
            } else if (c->character_id == 2) {
                ++roads;
                EXPECT_TRUE(visible(c)) << "the road";
            }
        }
        EXPECT_EQ(guides, 1);
        EXPECT_EQ(roads, 1);
        ASSERT_NE(root->getChildByName("oneway"), nullptr);
        EXPECT_FALSE(visible(root->getChildByName("oneway")));
        EXPECT_TRUE(visible(root->getChildByName("gate")));
    }
}

// A run continued after the program ends draws its rewards and enemies from the chapter it is
// on: the continued map names the chapter and its item pool aliases.
TEST_F(MapScreenTest, AContinuedRunDrawsFromThePoolsOfTheChapterItIsOn) {
    std::string second = kWalk;
    second += "item_pools { chapter_item_pool meadow_loot combat_reward_easy meadow_easy }\n";
    write("data/maps/second.ruk", second);
    QuilDirector* d = on_map("second.ruk");
    ASSERT_NE(screen(*d), nullptr);
    ASSERT_TRUE(screen(*d)->refusal.empty()) << screen(*d)->refusal;
    // The program ends: the next one starts with the default chapter.
    content::set_current_map(engine.context, "alley.ruk");
    d = reopen(d);
    ASSERT_NE(screen(*d), nullptr);
    EXPECT_EQ(screen(*d)->map_name, "second.ruk");
    EXPECT_EQ(content::current_map(engine.context), "second.ruk");
    const auto& aliases = content::director_pools(engine.context).item_pool_aliases();
    const std::map<std::string, std::string> expected{{"combat_reward_easy", "meadow_easy"},
                                                      {"current_chapter_common", "meadow_loot_common"},
                                                      {"current_chapter_rare", "meadow_loot_rare"},
                                                      {"current_chapter_uncommon", "meadow_loot_uncommon"},
                                                      {"current_chapter_very_rare", "meadow_loot_very_rare"}};
    const std::map<std::string, std::string> held(aliases.begin(), aliases.end());
    EXPECT_EQ(held, expected);
}

// A map the rules cannot make never ends the game: the reason is shown, and its OK takes the
// party home with what it carried, the run over.
TEST_F(MapScreenTest, AMapThatCannotBeMadeSaysWhyAndSendsThePartyHome) {
    struct Case {
        const char* map;
        const char* named;
    };
    for (const Case& c : {Case{"no_gate.ruk", "no_gate.ruk"}, Case{"no_art.ruk", "MapArt_Nowhere"},
                          Case{"missing.ruk", "missing.ruk"}, Case{"../../etc/passwd", "data/maps"}}) {
        SCOPED_TRACE(c.map);
        QuilDirector* d = on_map(c.map);
        d->inventory->coins = 7;
        MapScreen* s = screen(*d);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->chapter, nullptr);
        EXPECT_NE(s->refusal.find(c.named), std::string::npos) << s->refusal;
        step(2);
        Scene* notice = engine.GetLiveScene("Notice");
        ASSERT_NE(notice, nullptr);
        auto* panel = static_cast<MenuPanel*>(notice->first_of_type(MenuPanel::kTypeId));
        ASSERT_NE(panel, nullptr);
        Button* ok = panel->get_button("ok", false);
        ASSERT_NE(ok, nullptr);
        ok->on_click();
        EXPECT_TRUE(view.opened_place(Place::House, ""));
        EXPECT_EQ(d->save.GetIntProperty("on_adventure", -1), 0);
        EXPECT_EQ(d->house_inventory->house_gold, 7) << "what the party carried comes home";
        EXPECT_EQ(d->progression->adventures_completed, 0) << "the run counts for nothing";
        d->destroy_entity();
        for (const char* name : {"Map", "House", "Notice"})
            if (engine.GetScene(name) != nullptr) engine.DestroyScene(name);
        engine.update();
        view = MapView();
    }
}

// A saved map record that cannot be read refuses the map the same way.
TEST_F(MapScreenTest, ADamagedMapRecordOfAContinuedRunIsRefusedWithItsReason) {
    QuilDirector* d = on_map("walk.ruk");
    d->save.database.BeginSave();
    ByteStream cut;
    cut.write(uint8_t(3));
    d->save.SaveFile("chapter_map", cut);
    d->save.Commit();
    d = reopen(d);
    MapScreen* s = screen(*d);
    ASSERT_NE(s, nullptr);
    EXPECT_NE(s->refusal.find("chapter_map"), std::string::npos) << s->refusal;
}

// Left Shift held on arrival books the node unfought only for a developer.
TEST_F(MapScreenTest, HoldingLeftShiftSkipsANodeOnlyWithDeveloperModeOrTheConsoleOn) {
    struct Case {
        const char* who;
        bool dev_mode;
        bool console;
        bool skipped;
    };
    for (const Case& c : {Case{"a player", false, false, false}, Case{"developer mode", true, false, true},
                          Case{"the console on", false, true, true}}) {
        SCOPED_TRACE(c.who);
        SettingsFile settings;
        settings.save_enabled = false;
        settings.values["dev_mode"] = c.dev_mode ? "true" : "false";
        engine.context.settings = &settings;
        QuilDirector* d = on_map("walk.ruk");
        DebugConsole* console = nullptr;
        if (c.console) {
            Entity* e = engine.shared_scene->create_entity();
            console = engine.shared_scene->AddComponent<DebugConsole>(e);
            console->enabled = true;
        }
        MapScreen* s = screen(*d);
        MapNode* fight = node(*d, "first_fight");
        // The map takes clicks from its first update on, once what the party brought has flown in.
        s->update();
        s->click_node(fight);
        Control& shift = s->FindOrCreateSharedComponent<app::QuilControls>()->get_raw_control(kLeftShift);
        for (int i = 0; i < 120 && s->marker->node != fight; ++i) {
            for (int loop = 0; loop < kInputLoops; ++loop) shift.previous[loop] = shift.current[loop] = 1.0;
            s->marker->update();
        }
        ASSERT_EQ(s->marker->node, fight);
        EXPECT_EQ(fight->cleared, c.skipped);
        EXPECT_EQ(view.opened_place(Place::Battle, "levels/alley"), !c.skipped);
        for (int loop = 0; loop < kInputLoops; ++loop) shift.previous[loop] = shift.current[loop] = 0.0;
        if (console != nullptr) console->destroy_entity();
        d->destroy_entity();
        for (const char* name : {"Map", "Battle"})
            if (engine.GetScene(name) != nullptr) engine.DestroyScene(name);
        engine.update();
        engine.context.settings = nullptr;
        view = MapView();
    }
}

// The camera rests on the reachable nodes and the marker, held inside the map's bounds; a map
// narrower than the view keeps the camera at its middle. Entering a node zooms in on the party.
// The map takes what the last return brought before it reads the keys: the gains of a return the
// developer's Space makes set off on the next frame, and that frame's HUD waits for them.
TEST_F(MapScreenTest, TheGainsOfASpaceReturnFlyInFromTheNextFrame) {
    SettingsFile settings;
    settings.save_enabled = false;
    settings.values["dev_mode"] = "true";
    engine.context.settings = &settings;
    QuilDirector* d = on_map("walk.ruk");
    MapScreen* s = screen(*d);
    ASSERT_NE(s, nullptr);
    s->update();
    ASSERT_FALSE(s->pending_new_items);
    const int32_t coins = s->shown_coins;
    ASSERT_EQ(coins, d->inventory->coins);
    d->inventory->coins += 3;
    Control& space = s->FindOrCreateSharedComponent<app::QuilControls>()->get_raw_control(44);
    let_go_on_this_frame(space);
    s->update();
    settle(space);
    EXPECT_TRUE(s->pending_new_items) << "the return asks for its gains";
    EXPECT_EQ(s->shown_coins, coins) << "none set off on the frame of the key";
    EXPECT_TRUE(s->IsInputBlocked(true));
    s->update();
    EXPECT_FALSE(s->pending_new_items);
    EXPECT_EQ(s->shown_coins, coins + 3) << "they set off on the next";
    EXPECT_TRUE(s->icons_flying());
    engine.context.settings = nullptr;
}

TEST_F(MapScreenTest, TheCameraStaysInTheMapsBoundsAndZoomsIntoTheNodeBeingEntered) {
    QuilDirector* d = on_map("walk.ruk");
    MapScreen* s = screen(*d);
    ASSERT_NE(s->camera, nullptr);
    step(120);
    EXPECT_DOUBLE_EQ(s->zoom_blend, 0.0);
    // The tutorial's bounds (0 to 950 wide, 200 to 600 high) are narrower than 1280 x 720.
    EXPECT_DOUBLE_EQ(s->camera->transform->position.x, 640.0);
    EXPECT_DOUBLE_EQ(s->camera->transform->position.y, 360.0);
    EXPECT_DOUBLE_EQ(s->camera->transform->scale.x, 1.0);
    s->entering_node = true;
    step(60);
    EXPECT_DOUBLE_EQ(s->zoom_blend, 1.0) << "fully zoomed after 0.85 s";
    EXPECT_DOUBLE_EQ(s->camera->transform->scale.x, 0.2);
}

// The debug drawing: a line and a two-stroke arrowhead 40 % of the way along every link.
TEST_F(MapScreenTest, TheDebugDrawingDrawsEveryLinkWithItsArrowhead) {
    QuilDirector* d = on_map("walk.ruk");
    MapScreen* s = screen(*d);
    static std::vector<std::vector<std::pair<float, float>>> strips;
    static float colour[4];
    strips.clear();
    ImmediateSink sink;
    sink.begin = [](int32_t, const float c[4], float) {
        std::copy(c, c + 4, colour);
        strips.emplace_back();
    };
    sink.vertex = [](float x, float y) { strips.back().emplace_back(x, y); };
    sink.end = [] {};
    const ImmediateSink before = set_immediate_sink(sink);
    s->debug_draw();
    set_immediate_sink(before);
    size_t links = 0;
    for (MapNode* n : s->chapter->nodes) links += n->next.size();
    ASSERT_GE(links, 5u) << "one road of six nodes";
    ASSERT_EQ(strips.size(), 3 * links);
    EXPECT_FLOAT_EQ(colour[0], 0.0f);
    EXPECT_FLOAT_EQ(colour[1], 1.0f);
    EXPECT_FLOAT_EQ(colour[2], 1.0f);
    // The gate (100, 400) to the first fight (250, 400): the arrow at x 160 points along +x.
    EXPECT_EQ(strips[0], (std::vector<std::pair<float, float>>{{100, 400}, {250, 400}}));
    ASSERT_EQ(strips[1].size(), 2u);
    EXPECT_FLOAT_EQ(strips[1][0].first, 160.0f);
    EXPECT_NEAR(strips[1][1].first, 160.0f - 7.0710678f, 1e-4);
    EXPECT_NEAR(strips[1][1].second, 400.0f - 7.0710678f, 1e-4);
    EXPECT_NEAR(strips[2][1].second, 400.0f + 7.0710678f, 1e-4);
}

// Standing cats spread into a ring round the marker within ten frames, one third of a turn apart.
TEST_F(MapScreenTest, APartyStandingStillHuddlesRoundTheMarker) {
    QuilDirector* d = on_map("walk.ruk", 3);
    MapScreen* s = screen(*d);
    auto* chain = s->marker->GetComponent<CatPartyChain>();
    ASSERT_NE(chain, nullptr);
    ASSERT_TRUE(step_until([&] { return chain->followers.size() == 3 && chain->followers[0].huddle == 10; }, 30));
    EXPECT_EQ(chain->facing, 1) << "facing the nodes it can reach, to the right";
    const Vec2D gate = node(*d, "gate")->position;
    const double third = 2.0 * M_PI / 3.0;
    for (size_t j = 0; j < 3; ++j) {
        SCOPED_TRACE(j);
        const Transform* t = chain->followers[j].transform;
        ASSERT_NE(t, nullptr);
        EXPECT_NEAR(t->position.x, gate.x + 30.0 * std::cos(third * double(j)), 1e-6);
        EXPECT_NEAR(t->position.y, gate.y + 30.0 * std::sin(third * double(j)), 1e-6);
        EXPECT_DOUBLE_EQ(t->depth, double(j));
    }
}

// The way home while other nodes still take a click asks first; yes walks there as an early return.
TEST_F(MapScreenTest, TheWayHomeAsksWhileOtherNodesWaitAndYesWalksThereEarly) {
    QuilDirector* d = on_map("walk.ruk");
    MapScreen* s = screen(*d);
    MapNode* home = node(*d, "home");
    s->click_node(home);
    EXPECT_EQ(s->marker->destination, nullptr) << "not before the answer";
    Scene* prompt = engine.GetLiveScene("YesNoPrompt");
    ASSERT_NE(prompt, nullptr);
    auto* asking = static_cast<menus::YesNoPrompt*>(prompt->first_of_type(menus::YesNoPrompt::kTypeId));
    ASSERT_NE(asking, nullptr);
    // The box plays in frames: its opening before it takes the answer, its closing before the answer runs.
    auto frame = [this] {
        engine.update();
        engine.unlocked_update(1.0 / 60.0);
    };
    for (int i = 0; i < 120 && !asking->waiting(); ++i) frame();
    asking->panel->get_button("yes", false)->on_click();
    EXPECT_EQ(s->marker->destination, nullptr) << "the answer waits for the box to close";
    for (int i = 0; i < 120 && engine.GetLiveScene("YesNoPrompt") != nullptr; ++i) frame();
    EXPECT_EQ(s->marker->destination, home);
    EXPECT_TRUE(s->chapter->return_early);
}

// The art's "dots" holds one path dot where the rules laid each out, from the map's first
// frame, and again after a flag shows a hidden node.
TEST_F(MapScreenTest, ThePathDotsStandInTheArtWhereTheRulesLaidThemOut) {
    std::string veiled = kWalk;
    veiled.replace(veiled.find("stall { type shop }"), 19, "stall { type shop hidden true }");
    write("data/maps/veiled.ruk", veiled + "flags { unveil { stall { hidden false } } }\n");
    QuilDirector* d = on_map("veiled.ruk");
    MapScreen* s = screen(*d);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->refusal.empty()) << s->refusal;
    auto* dots = dynamic_cast<swf::DisplayObjectContainer*>(s->graphics->get_container()->findChild("dots"));
    ASSERT_NE(dots, nullptr);
    const auto dots_match = [&] {
        ASSERT_FALSE(s->chapter->path_dots.empty());
        std::vector<swf::DisplayObject*> drawn;
        dots->iterateChildren([&](swf::DisplayObject* dot) {
            drawn.push_back(dot);
            return swf::IterateChildrenNext::SkipChildren;
        }, false);
        ASSERT_EQ(drawn.size(), s->chapter->path_dots.size());
        for (size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_NEAR(drawn[i]->matrix.tx, s->chapter->path_dots[i].x, 0.05) << i;
            EXPECT_NEAR(drawn[i]->matrix.ty, s->chapter->path_dots[i].y, 0.05) << i;
        }
    };
    dots_match();
    const size_t hidden_stall = s->chapter->path_dots.size();
    view.commands.at("set_mapflag")({"unveil"});
    EXPECT_GT(s->chapter->path_dots.size(), hidden_stall) << "the shown stall's roads are dotted";
    dots_match();
}

// The way home asks while another node takes a click, whatever the pointer or the pad has made
// of that node's button; with nothing else to click it walks home at once.
TEST_F(MapScreenTest, TheWayHomeAsksWhileAnotherNodeCanBeClickedHoveredOrNot) {
    QuilDirector* d = on_map("walk.ruk");
    MapScreen* s = screen(*d);
    ASSERT_NE(s, nullptr);
    MapNode* home = node(*d, "home");
    Button* fight = s->node_button(node(*d, "first_fight"));
    ASSERT_EQ(fight->state, kButtonEnable);
    struct Case {
        int32_t state;
        bool asks;
    };
    for (const Case& c : {Case{kButtonEnable, true}, Case{kButtonOver, true}, Case{kButtonUp, true},
                          Case{kButtonSelected, true}, Case{kButtonDisabled, false}}) {
        SCOPED_TRACE(c.state);
        fight->state = c.state;
        s->marker->destination = nullptr;
        s->click_node(home);
        EXPECT_EQ(engine.GetLiveScene("YesNoPrompt") != nullptr, c.asks);
        EXPECT_EQ(s->marker->destination, c.asks ? nullptr : home);
        if (engine.GetLiveScene("YesNoPrompt") != nullptr) engine.DestroyScene("YesNoPrompt");
        step();
    }
}

// A node whose art the loaded files lack is drawn empty in its place, not in the art it had.
TEST_F(MapScreenTest, ANodeWhoseArtIsMissingIsDrawnEmptyInItsPlace) {
    std::string walk = kWalk;
    walk.replace(walk.find("stall { type shop }"), 19, "stall { type shop override_art MapNode_NoSuchArt }");
    write("data/maps/bare.ruk", walk);
    QuilDirector* d = on_map("bare.ruk");
    MapScreen* s = screen(*d);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->refusal.empty()) << s->refusal;
    MapNode* stall = node(*d, "stall");
    for (int refresh = 0; refresh < 2; ++refresh) {
        SCOPED_TRACE(refresh);
        auto* clip = dynamic_cast<swf::MovieClip*>(s->node_clip(stall));
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->frameCount(), 0) << "an empty clip";
        EXPECT_NEAR(clip->matrix.tx, stall->position.x, 0.05) << "where the node's art stood";
        EXPECT_NEAR(clip->matrix.ty, stall->position.y, 0.05);
        EXPECT_EQ(s->node_button(stall)->live_clip(), clip);
        s->refresh_node_art();
    }
}

// A developer with everything unlocked sees every map flag of an unlock set, unless the setting
// "debug_testmapunlocks" asks to try the real ones; a player needs the flag's save property.
TEST_F(MapScreenTest, EverythingUnlockedSetsTheMapsUnlockFlagsUnlessTheyAreTested) {
    SettingsFile settings;
    settings.save_enabled = false;
    engine.context.settings = &settings;
    std::string walk = kWalk;
    walk.replace(walk.find("stall { type shop }"), 19, "stall { type shop hidden true }");
    write("data/maps/unlocks.ruk", walk + "flags { SewersUnlocked { stall { hidden false } } }\n");
    QuilDirector* d = on_map("unlocks.ruk");
    MapScreen* s = screen(*d);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->refusal.empty()) << s->refusal;
    EXPECT_TRUE(node(*d, "stall")->hidden) << "a player's map";
    EXPECT_FALSE(s->chapter->HasMapFlag("SewersUnlocked"));
    EXPECT_FALSE(settings.values.count("debug_testmapunlocks")) << "a player's map never asks";
    d->save.unlock_everything = true;
    EXPECT_TRUE(s->chapter->HasMapFlag("SewersUnlocked"));
    EXPECT_EQ(settings.values["debug_testmapunlocks"], "false") << "stored when missing";
    EXPECT_FALSE(s->chapter->HasMapFlag("Sewers")) << "only an unlock's flag";
    view.commands.at("set_mapflag")({"nothing"});
    EXPECT_FALSE(node(*d, "stall")->hidden) << "the flag's block applies";
    settings.values["debug_testmapunlocks"] = "true";
    EXPECT_FALSE(s->chapter->HasMapFlag("SewersUnlocked"));
    d->save.database.BeginSave();
    d->save.CacheIntProperty("mapflag_SewersUnlocked", 1);
    d->save.Commit();
    EXPECT_TRUE(s->chapter->HasMapFlag("SewersUnlocked")) << "the save's property";
    engine.context.settings = nullptr;
}

// R, released, throws the map away for a new one of its name: a developer's key only.
TEST_F(MapScreenTest, ReleasingRMakesANewMapOnlyForADeveloper) {
    for (const bool dev : {false, true}) {
        SCOPED_TRACE(dev ? "developer mode" : "a player");
        SettingsFile settings;
        settings.save_enabled = false;
        settings.values["dev_mode"] = dev ? "true" : "false";
        engine.context.settings = &settings;
        QuilDirector* d = on_map("walk.ruk");
        MapScreen* before = screen(*d);
        auto* host = static_cast<MapTest*>(engine.GetScene("Map")->first_of_type(MapTest::kTypeId));
        ASSERT_NE(host, nullptr);
        Control& r = host->FindOrCreateSharedComponent<app::QuilControls>()->get_raw_control(21);
        let_go_on_this_frame(r);
        host->update();
        settle(r);
        engine.update();
        MapScreen* after = screen(*d);
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after != before, dev);
        EXPECT_EQ(after->map_name, "walk.ruk");
        EXPECT_TRUE(after->refusal.empty()) << after->refusal;
        EXPECT_EQ(after->chapter->nodes.size(), 6u);
        // The thrown-away map's art went with it: the art under and over the party, once.
        int art = 0;
        ComponentListRef<Renderer> renderers = after->GetSceneComponents<Renderer>();
        for (uint32_t i = 0; i < renderers.size(); ++i)
            if (Renderer* art_renderer = renderers[i]; art_renderer != nullptr && !art_renderer->destroyed &&
                                                       !art_renderer->entity->being_destroyed && art_renderer->clip_name == "MapArt_Tutorial")
                ++art;
        EXPECT_EQ(art, 2);
        d->destroy_entity();
        engine.DestroyScene("Map");
        engine.update();
        engine.context.settings = nullptr;
        view = MapView();
    }
}

// A food box pays at once, without a transition, an amount its node's stored generator fixes:
// the same again after a restart from the save before it.
TEST_F(MapScreenTest, AFoodBoxPaysAtOnceAnAmountFixedByItsNode) {
    QuilDirector* d = on_map("food.ruk");
    int32_t gained[2] = {0, 0};
    for (int32_t& g : gained) {
        MapScreen* s = screen(*d);
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(s->refusal.empty()) << s->refusal;
        const int32_t food = d->inventory->food;
        MapNode* box = node(*d, "first_fight");
        s->click_node(box);
        ASSERT_TRUE(step_until([&] { return box->cleared; }));
        g = d->inventory->food - food;
        EXPECT_TRUE(view.transitions.empty());
        EXPECT_FALSE(s->entering_node);
        d = reopen(d);
    }
    // Act 3: from 10 up to (not including) 30.
    EXPECT_GE(gained[0], 10);
    EXPECT_LT(gained[0], 30);
    EXPECT_EQ(gained[1], gained[0]);
}

// The gamepad moves to the node lying in the direction asked, from the party's node.
TEST_F(MapScreenTest, TheGamepadMovesToTheNodeInTheDirectionAsked) {
    QuilDirector* d = on_map("walk.ruk");
    MapScreen* s = screen(*d);
    Button* fight = s->node_button(node(*d, "first_fight"));
    struct Case {
        int32_t direction;
        Button* found;
    };
    for (const Case& c : {Case{0, fight}, Case{2, nullptr}, Case{1, nullptr}, Case{4, fight}}) {
        SCOPED_TRACE(c.direction);
        EXPECT_EQ(s->FindNavTarget(c.direction, nullptr), c.found);
    }
    EXPECT_EQ(s->FindNavTarget(0, fight), nullptr) << "from the only candidate there is nowhere to go";
}

// The pad finds no node behind a notice or a question over the map (a notice blocks the map's
// buttons without pausing the map), nor while another button holds the map's input; a node's own
// button holding it is still found.
TEST_F(MapScreenTest, TheGamepadFindsNoNodeBehindANoticeOrWhileAnotherButtonHoldsTheMapsInput) {
    QuilDirector* d = on_map("walk.ruk");
    MapScreen* s = screen(*d);
    ASSERT_NE(s, nullptr);
    Button* fight = s->node_button(node(*d, "first_fight"));
    ASSERT_NE(fight, nullptr);
    ButtonManager* manager = fight->live_manager();
    ASSERT_NE(manager, nullptr);
    Button* backpack = s->hud_panel->get_button("backpack", false);
    ASSERT_NE(backpack, nullptr);
    enum class Hold { Nothing, Notice, WayHomeQuestion, Backpack, TheNodesOwn };
    struct Case {
        const char* what;
        Hold hold;
        Button* found;
    };
    const Case cases[] = {
        {"nothing", Hold::Nothing, fight},
        {"a notice", Hold::Notice, nullptr},
        {"the way home's question", Hold::WayHomeQuestion, nullptr},
        {"the backpack held exclusive", Hold::Backpack, nullptr},
        {"the node's own button held exclusive", Hold::TheNodesOwn, fight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.hold == Hold::Notice) {
            menus::show_notice(engine, u"a notice", {});
            ASSERT_NE(engine.GetLiveScene("Notice"), nullptr);
            ASSERT_FALSE(engine.GetScene("Map")->paused) << "the map goes on under a notice";
        }
        if (c.hold == Hold::WayHomeQuestion) {
            s->click_node(node(*d, "home"));
            ASSERT_NE(engine.GetLiveScene("YesNoPrompt"), nullptr) << "the way home asks";
        }
        if (c.hold == Hold::Backpack) manager->set_exclusive(backpack);
        if (c.hold == Hold::TheNodesOwn) manager->set_exclusive(fight);
        EXPECT_EQ(s->FindNavTarget(0, nullptr), c.found);
        manager->set_exclusive(nullptr);
        for (const char* over : {"Notice", "YesNoPrompt"})
            if (engine.GetLiveScene(over) != nullptr) engine.DestroyScene(over);
        step();
        EXPECT_EQ(s->FindNavTarget(0, nullptr), fight) << "found again once the map has its input back";
    }
}

// Each kind of node starts its content through its own transition, with the director told the
// kind and the level, event or shop; a shop or treasure without a name of its own opens the
// default one, and the exit loads the map it names. Fights take their ambushes from the counters.
TEST_F(MapScreenTest, EveryKindOfNodeStartsItsContentThroughItsTransition) {
    struct Case {
        const char* kind;
        const char* level;
        const char* transition;
        Place place;
        const char* opened;
        int32_t node_kind;
        // The ambush counters after entering, from 2 (the party ambushed in basic fights) and 1
        // (the party ambushing in any fight).
        int32_t ambushed_left, ambushing_left;
    };
    const Case cases[] = {
        // A fight's node level is looked up in the chapter's folder; a boss's level is one of the
        // chapter's boss group (a name ending in "/" is that folder).
        {"battle", "alley", "BattleInTransition", Place::Battle, "levels/alley/alley", 5, 1, 0},
        {"hard", "alley", "EnterHardBattleTransition", Place::Battle, "levels/alley/alley", 6, 1, 0},
        {"miniboss", "alley", "MinibossIntro", Place::Battle, "levels/alley/miniboss/", 7, 2, 0},
        {"boss", "alley", "BossIntro", Place::Battle, "levels/alley/boss/", 8, 2, 0},
        {"event", "tutorial_events", "EventInTransition", Place::Event, "tutorial_events", 9, 2, 1},
        {"special_event", "odd_events", "EventInTransition", Place::Event, "odd_events", 11, 2, 1},
        {"shop", "", "ShopInTransition", Place::Shop, "ItemShopSmall", 12, 2, 1},
        {"shop", "BigShop", "ShopInTransition", Place::Shop, "BigShop", 12, 2, 1},
        {"treasure", "", "ItemInTransition", Place::Shop, "TreasureEasy", 13, 2, 1},
        {"exit", "walk.ruk", "FadeToBlack", Place::Map, "walk.ruk", 3, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.level);
        // A file of its own for each case: a description once read stays cached.
        const std::string file = "kind" + std::to_string(&c - cases) + ".ruk";
        // The boss groups' levels of this data root (the selection reads a group's folder only).
        write("levels/alley/miniboss/brute.lvl", "");
        write("levels/alley/boss/king.lvl", "");
        write("data/maps/" + file, std::string("graphics MapArt_Tutorial act 1 levels { folder alley miniboss [miniboss] boss [boss] } "
                                               "nodes { gate { type enter } first_fight { type ") +
                                       c.kind + (*c.level ? std::string(" level ") + c.level : std::string()) +
                                       " } meeting { type event } stall { type shop } boss { type boss } home { type home } }");
        QuilDirector* d = on_map(file);
        MapScreen* s = screen(*d);
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(s->refusal.empty()) << s->refusal;
        view.opened.clear();
        view.transitions.clear();
        d->enemy_ambush_fights = 2;
        d->party_ambush_fights = 1;
        s->click_node(node(*d, "first_fight"));
        const std::string wanted = c.opened;
        const auto opened = [&] {
            if (!wanted.empty() && wanted.back() == '/')
                return std::any_of(view.opened.begin(), view.opened.end(), [&](const auto& o) {
                    return o.first == c.place && o.second.rfind(wanted, 0) == 0;
                });
            return view.opened_place(c.place, wanted);
        };
        ASSERT_TRUE(step_until(opened)) << "nothing opened" << (view.opened.empty() ? std::string() : ", but " + view.opened.back().second);
        ASSERT_FALSE(view.transitions.empty());
        EXPECT_EQ(view.transitions.front(), c.transition);
        EXPECT_EQ(d->node_kind, c.node_kind);
        EXPECT_EQ(d->enemy_ambush_fights, c.ambushed_left);
        EXPECT_EQ(d->party_ambush_fights, c.ambushing_left);
        d->destroy_entity();
        for (const char* name : {"Map", "Battle", "Event", "Shop"})
            if (engine.GetScene(name) != nullptr) engine.DestroyScene(name);
        engine.update();
        view = MapView();
    }
}

// The way home: its transition, then the run's end at home, the slot no longer on an adventure.
TEST_F(MapScreenTest, TheHomeNodeEndsTheRunAtHome) {
    QuilDirector* d = on_map("walk.ruk");
    MapScreen* s = screen(*d);
    for (const char* done : {"first_fight", "meeting", "stall", "boss"}) node(*d, done)->mark_cleared();
    s->marker->place_on(node(*d, "boss"));
    s->refresh_node_art();
    ASSERT_EQ(s->node_button(node(*d, "home"))->state, kButtonEnable);
    s->click_node(node(*d, "home"));
    ASSERT_TRUE(step_until([&] { return view.opened_place(Place::House, ""); }));
    EXPECT_EQ(view.transitions.back(), "AdventureReturnCutscene");
    EXPECT_EQ(d->save.GetIntProperty("on_adventure", -1), 0);
    EXPECT_EQ(engine.GetLiveScene("Map"), nullptr) << "the map is gone with the run";
}

// Home from the chapter a side quest was sent to, after its boss node: the quest item a cat wears
// comes home complete and mended, ready for Beanies; one bound for another chapter does not.
TEST_F(MapScreenTest, TheHomeNodeCompletesTheSideQuestsOfTheChapterItLeaves) {
    write("data/items/errands.ruk", "Parcel { kind trinket quest_item true rarity sidequest degrade_after_adventure false }\n"
                                    "Basket { kind weapon quest_item true rarity sidequest degrade_after_adventure false }\n");
    std::string roof = kWalk;
    roof.replace(roof.find("chapter_id walk"), std::strlen("chapter_id walk"), "chapter_id rooftop");
    write("data/maps/roof.ruk", roof);
    reset_file_cache();
    resource_layers().set_folders({root_.string() + "/", std::string(QUILL_SOURCE_DIR) + "/demo/"});
    ContentErrors errors;
    engine.context.use_content(content::load_game_content(errors));
    QuilDirector* d = on_map("roof.ruk");
    MapScreen* s = screen(*d);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->refusal.empty()) << s->refusal;
    const content::SpawnContent& spawn = *engine.context.content->get<content::SpawnContent>();
    const int32_t here = spawn.chapter_index("rooftop");
    const int32_t elsewhere = spawn.chapter_index("meadow");
    ASSERT_NE(here, elsewhere);
    cats::CatData* cat = d->cat_database->GetCat(d->party.front());
    {
        auto work = engine.use_streams();
        for (const auto& [name, destination] : {std::pair{"Parcel", here}, std::pair{"Basket", elsewhere}}) {
            items::Equipment item(name);
            item.hint_destination = uint8_t(destination);
            item.storage_state = content::SpawnDatabase::kBrokenState;
            // Worn from the start, not just found: no icon flies in to hold the map.
            item.flags &= ~(items::Equipment::kDefaultBit1 | items::Equipment::kDefaultBit2);
            cat->EquipItem(item, true);
        }
        ASSERT_TRUE(cat->HasItemEquipped("Parcel"));
        ASSERT_TRUE(cat->HasItemEquipped("Basket"));
    }
    for (const char* done : {"first_fight", "meeting", "stall", "boss"}) node(*d, done)->mark_cleared();
    d->troll_engine->chapter_node_visits[size_t(MapNodeType::boss)] = 1;
    s->marker->place_on(node(*d, "boss"));
    s->refresh_node_art();
    ASSERT_EQ(s->node_button(node(*d, "home"))->state, kButtonEnable);
    s->click_node(node(*d, "home"));
    ASSERT_TRUE(step_until([&] { return view.opened_place(Place::House, ""); }));
    std::map<std::string, const items::Equipment*> home;
    for (const auto& [id, item] : d->inventory->items.storage) home[item.name] = &item;
    ASSERT_EQ(home.count("Parcel"), 1u) << "the parcel came home";
    ASSERT_EQ(home.count("Basket"), 1u) << "the basket came home";
    EXPECT_NE(home["Parcel"]->flags & content::SpawnDatabase::kQuestCompleteFlag, 0) << "its quest is done";
    EXPECT_EQ(home["Parcel"]->storage_state, content::SpawnDatabase::kWornState) << "and the journey's end mended it";
    EXPECT_EQ(home["Basket"]->flags & content::SpawnDatabase::kQuestCompleteFlag, 0) << "bound for another chapter";
    EXPECT_EQ(home["Basket"]->storage_state, content::SpawnDatabase::kBrokenState);
}

// The nemesis on the map: it comes out of its den after the first encounter, walks toward the
// party after the next one while the party waits, and its meeting starts its fight; the run's map
// record keeps it, so a slot continued in the middle of its walk walks on to the same fight.
TEST_F(MapScreenTest, TheNemesisComesWalksTowardThePartyAndItsMeetingStartsItsFight) {
    QuilDirector* d = on_map("hunt.ruk");
    MapScreen* s = screen(*d);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->refusal.empty()) << s->refusal;
    const auto fight_at = [&](const char* name) {
        s->click_node(node(*d, name));
        ASSERT_TRUE(step_until([&] { return s->entering_node && s->marker->node == node(*d, name); }));
        d->ReturnToMap(false, true);
    };
    fight_at("fight_a");
    ASSERT_NE(s->nemesis, nullptr) << "due after one encounter";
    EXPECT_EQ(s->nemesis->node, node(*d, "den"));
    EXPECT_EQ(s->nemesis->next_node, nullptr) << "it does not move in the tick it comes";
    EXPECT_EQ(s->nemesis->speed, 1.0);
    ASSERT_NE(s->nemesis->renderer, nullptr);
    EXPECT_NE(s->nemesis->renderer->get_movieclip(), nullptr) << "drawn with its own icon";
    EXPECT_EQ(s->chapter->marker, node(*d, "fight_a")) << "the nemesis's marker is not the party's";
    MapState saved = decoded(saved_map_record(*d));
    EXPECT_EQ(saved.nemesis_node, "den");
    EXPECT_EQ(saved.nemesis_count, 1);

    // The next encounter: it sets out on the road toward the party, who waits for it.
    fight_at("crossroads");
    EXPECT_EQ(s->nemesis->next_node, node(*d, "enter"));
    step(2);
    EXPECT_TRUE(s->marker->frozen);
    s->click_node(node(*d, "fight_b"));
    step(2);
    EXPECT_EQ(s->marker->next_node, nullptr) << "the party cannot set out while the nemesis walks";
    saved = decoded(saved_map_record(*d));
    EXPECT_EQ(saved.nemesis_node, "den");
    EXPECT_EQ(saved.nemesis_advance, 3);

    // The program ends here and the slot is continued: the walk goes on to the meeting.
    d = reopen(d);
    s = screen(*d);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->nemesis, nullptr);
    EXPECT_EQ(s->nemesis->node, node(*d, "den"));
    EXPECT_EQ(s->nemesis->next_node, node(*d, "enter"));
    EXPECT_EQ(s->marker->node, node(*d, "crossroads"));
    ASSERT_TRUE(step_until([&] {
        return std::any_of(view.opened.begin(), view.opened.end(), [](const auto& o) {
            return o.first == Place::Battle && o.second.rfind("levels/alley/hard/", 0) == 0;
        });
    }, 900)) << "its fight, on a level of the map's nemesis list";
    EXPECT_EQ(view.transitions.back(), "CircleTransition");
    EXPECT_EQ(s->nemesis->node, node(*d, "crossroads"));

    // Back from its fight: it has left the map, the node is not booked again, and with "never"
    // it does not come back.
    d->ReturnToMap(false, true);
    EXPECT_EQ(s->nemesis, nullptr);
    EXPECT_FALSE(s->marker->frozen);
    saved = decoded(saved_map_record(*d));
    EXPECT_EQ(saved.nemesis_node, "");
    EXPECT_EQ(saved.nemesis_count, 1);
    fight_at("fight_b");
    EXPECT_EQ(s->nemesis, nullptr);
}

// The party that walks onto the node where the nemesis waits fights it before the node's own
// content.
TEST_F(MapScreenTest, WalkingOntoTheNemesisStartsItsFightBeforeTheNode) {
    QuilDirector* d = nullptr;
    MapScreen* s = nullptr;
    ASSERT_NO_FATAL_FAILURE(nemesis_waits_at_fight_b(d, s));
    view.opened.clear();
    auto* music = d->FindOrCreateSharedComponent<music::QuilsicController>();
    ASSERT_NE(music, nullptr);
    view.hold_cues = true;
    s->click_node(node(*d, "fight_b"));
    ASSERT_TRUE(step_until([&] { return static_cast<bool>(view.held_cue); }));
    view.hold_cues = false;
    view.run_held_cue();
    ASSERT_FALSE(view.opened.empty());
    EXPECT_EQ(music->layer, 3) << "the nemesis is fought to the boss's layer, after the battle's own cue";
    EXPECT_EQ(view.transitions.back(), "CircleTransition");
    EXPECT_EQ(view.opened.back().second.rfind("levels/alley/hard/", 0), 0u) << view.opened.back().second;
    d->ReturnToMap(false, true);
    EXPECT_EQ(s->nemesis, nullptr);
    EXPECT_FALSE(node(*d, "fight_b")->cleared) << "its own fight is still ahead";
}

// A nemesis fight whose transition does not start leaves the map to the player, as a node's does.
TEST_F(MapScreenTest, ANemesisFightWhoseTransitionDoesNotStartLeavesTheMapToThePlayer) {
    QuilDirector* d = nullptr;
    MapScreen* s = nullptr;
    ASSERT_NO_FATAL_FAILURE(nemesis_waits_at_fight_b(d, s));
    view.opened.clear();
    view.refuse_transitions = true;
    s->click_node(node(*d, "fight_b"));
    ASSERT_TRUE(step_until([&] { return s->marker->node == node(*d, "fight_b"); }));
    step(2);
    EXPECT_TRUE(view.opened.empty()) << "no fight began";
    EXPECT_FALSE(s->entering_node);
    EXPECT_FALSE(s->IsInputBlocked(true)) << "the map was left waiting for a fight that never came";
}

// A quest item the party carries shows over the node of its destination, in the map art's hint
// for that place: one icon per item, the spare places hidden; a map without such an item hides
// the hint, and a hint appears once a node's return brings the item.
TEST_F(MapScreenTest, AQuestItemsHintShowsOverTheNodeItIsFor) {
    QuilDirector* d = on_map("hunt.ruk");
    MapScreen* s = screen(*d);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->refusal.empty()) << s->refusal;
    auto* hint = dynamic_cast<swf::DisplayObjectContainer*>(s->graphics->find_child("questdestination_ratking"));
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->display_flags & swf::kVisible) << "nothing carried for the Rat King";
    // The hint stands after the art's camera limits: the copy over the party is the one drawn,
    // and it is filled as well.
    ASSERT_NE(s->graphics_overlay, nullptr);
    auto* drawn = dynamic_cast<swf::DisplayObjectContainer*>(s->graphics_overlay->find_child("questdestination_ratking"));
    ASSERT_NE(drawn, nullptr);
    ASSERT_NE(drawn, hint);
    EXPECT_TRUE(drawn->display_flags & swf::kLive);
    EXPECT_FALSE(drawn->display_flags & swf::kVisible) << "the drawn hint is hidden too";

    // The letter comes with the first fight's return, in the backpack beside an item of no quest.
    s->click_node(node(*d, "fight_a"));
    ASSERT_TRUE(step_until([&] { return s->entering_node; }));
    {
        // As the director's step runs the return, with the run's content in place.
        auto work = engine.use_streams();
        d->inventory->add_item("SealedLetter", items::Inventory::kBackpack);
        d->inventory->add_item("LuckyPenny", items::Inventory::kBackpack);
        d->ReturnToMap(false, true);
    }
    EXPECT_TRUE(hint->display_flags & swf::kVisible);
    swf::DisplayObject* first = hint->findChild("i0");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->display_flags & swf::kVisible);
    auto* icon = dynamic_cast<swf::MovieClip*>(dynamic_cast<swf::DisplayObjectContainer*>(first)->findChild("item"));
    ASSERT_NE(icon, nullptr) << "the letter's icon took the place";
    EXPECT_GT(icon->frameCount(), 1) << "an item icon, not the empty place";
    for (const char* spare : {"i1", "i2"}) EXPECT_FALSE(hint->findChild(spare)->display_flags & swf::kVisible) << spare;
    EXPECT_TRUE(drawn->display_flags & swf::kVisible) << "the drawn hint shows the letter";
    EXPECT_TRUE(drawn->findChild("i0")->display_flags & swf::kVisible);
    EXPECT_FALSE(drawn->findChild("i1")->display_flags & swf::kVisible);
}

// The director settles the party after the map's return: a cat that fell in the fight leaves it
// with the letter it wore. The hint still shows the letter as the return runs, and the map's next
// update looks again and hides it; later updates leave the hints alone.
TEST_F(MapScreenTest, AfterAReturnTheNextUpdateFillsTheHintsOnceMore) {
    QuilDirector* d = on_map("hunt.ruk");
    MapScreen* s = screen(*d);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->refusal.empty()) << s->refusal;
    auto* drawn = s->graphics_overlay != nullptr ? s->graphics_overlay->find_child("questdestination_ratking") : nullptr;
    auto* under = s->graphics->find_child("questdestination_ratking");
    ASSERT_NE(drawn, nullptr);
    cats::CatData* bearer = d->cat_database->GetCat(d->party[0]);
    ASSERT_NE(bearer, nullptr);
    {
        auto work = engine.use_streams();
        bearer->EquipItem(items::Equipment("SealedLetter"), true);
        // Worn since before the map: nothing new to fly into the HUD.
        for (items::Equipment& worn : bearer->equipment.slots) worn.flags &= ~items::Equipment::kDefaultBit2;
    }
    step();
    EXPECT_FALSE(drawn->display_flags & swf::kVisible) << "no return, no second look";
    EXPECT_FALSE(s->refresh_art);

    s->click_node(node(*d, "fight_a"));
    ASSERT_TRUE(step_until([&] { return s->entering_node; }));
    {
        auto work = engine.use_streams();
        bearer->carried_state.dead = true;
        d->ReturnToMap(false, true);
    }
    ASSERT_EQ(d->party.size(), 1u) << "the fallen cat left the party";
    EXPECT_TRUE(drawn->display_flags & swf::kVisible) << "the return saw the letter still worn";
    EXPECT_TRUE(s->refresh_art);
    step();
    EXPECT_FALSE(s->refresh_art);
    EXPECT_FALSE(drawn->display_flags & swf::kVisible) << "the next update saw it gone";
    EXPECT_FALSE(under->display_flags & swf::kVisible) << "in both copies of the art";

    // Only that once: a letter that reaches the backpack now waits for the next return.
    {
        auto work = engine.use_streams();
        d->inventory->add_item("SealedLetter", items::Inventory::kBackpack);
    }
    step(3);
    EXPECT_FALSE(drawn->display_flags & swf::kVisible);
}

// A node clip's own scripts show its parts by the map's flags: the shop's lantern hangs there only
// while the alley's stall is open, and the console's flag commands, which make the node clips
// again, take it up and down.
TEST_F(MapScreenTest, ANodeClipShowsItsPartsByTheMapsFlags) {
    QuilDirector* d = on_map("hunt.ruk");
    MapScreen* s = screen(*d);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->refusal.empty()) << s->refusal;
    auto lantern_shown = [&] {
        auto* clip = dynamic_cast<swf::DisplayObjectContainer*>(s->node_clip(node(*d, "shop")));
        swf::DisplayObject* lantern = clip != nullptr ? clip->findChild("stall_lantern") : nullptr;
        EXPECT_NE(lantern, nullptr);
        return lantern != nullptr && (lantern->display_flags & swf::kVisible) != 0;
    };
    EXPECT_FALSE(lantern_shown()) << "the stall is shut";
    for (const bool on : {true, false, true}) {
        SCOPED_TRACE(on ? "set" : "cleared");
        view.commands.at(on ? "set_mapflag" : "clear_mapflag")({"AlleyStallOpen"});
        EXPECT_EQ(lantern_shown(), on);
        step();
        EXPECT_EQ(lantern_shown(), on) << "and stays so";
    }
}

// The map art is drawn twice, split at its child "camera_bounds": the renderer under the party's
// marker keeps the children up to the limits live (the ground, the roads, the dots, the node
// clips), the one over it the limits and what follows (the lamp post, the washing line, the quest
// hint). The limits are live in both, every other child in one only, and frames that pass keep it
// so. The node clips and their buttons are the lower renderer's.
TEST_F(MapScreenTest, TheArtIsDrawnUnderAndOverThePartySplitAtItsCameraLimits) {
    QuilDirector* d = on_map("hunt.ruk");
    MapScreen* s = screen(*d);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->refusal.empty()) << s->refusal;
    ASSERT_NE(s->graphics, nullptr);
    ASSERT_NE(s->graphics_overlay, nullptr);
    EXPECT_EQ(s->graphics->layer, 0);
    EXPECT_EQ(s->graphics_overlay->layer, 31);
    ASSERT_NE(s->marker->renderer, nullptr);
    EXPECT_GT(s->marker->renderer->layer, s->graphics->layer);
    EXPECT_LT(s->marker->renderer->layer, s->graphics_overlay->layer);
    EXPECT_EQ(s->graphics_overlay->clip_name, s->graphics->clip_name);
    swf::DisplayObjectContainer* under = s->graphics->get_container();
    swf::DisplayObjectContainer* over = s->graphics_overlay->get_container();
    ASSERT_NE(under, nullptr);
    ASSERT_NE(over, nullptr);
    ASSERT_NE(under, over);
    auto check = [&] {
        ASSERT_EQ(under->children.size(), over->children.size());
        const int split = under->slotOf(under->getChildByName("camera_bounds"));
        ASSERT_GT(split, 0);
        ASSERT_EQ(over->slotOf(over->getChildByName("camera_bounds")), split);
        ASSERT_LT(split + 1, int(under->children.size())) << "the art has something in front of the party";
        for (int i = 0; i < int(under->children.size()); ++i) {
            const swf::DisplayObject* below = under->children[uint32_t(i)];
            const swf::DisplayObject* above = over->children[uint32_t(i)];
            ASSERT_EQ(below == nullptr, above == nullptr);
            if (below == nullptr) continue;
            SCOPED_TRACE(std::to_string(i) + " " + below->name);
            EXPECT_EQ(bool(below->display_flags & swf::kLive), i <= split);
            EXPECT_EQ(bool(above->display_flags & swf::kLive), i >= split);
        }
    };
    check();
    for (MapNode* n : s->chapter->nodes) {
        SCOPED_TRACE(n->name);
        ASSERT_NE(s->node_clip(n), nullptr);
        EXPECT_EQ(s->node_clip(n)->parent, under);
        EXPECT_TRUE(s->node_clip(n)->display_flags & swf::kLive);
        EXPECT_EQ(s->node_button(n)->live_renderer(), s->graphics);
    }
    step(3);
    check();
}

// The guide on the tutorial's map: after ten seconds standing on the gate it shows how to pick a
// node, and the map takes no input while it speaks; with items in the backpack the boss is refused
// with two reminders, then only refused; without a guide no driver stays and nothing is refused.
TEST_F(MapScreenTest, TheTutorialMapsGuideSpeaksOnceHoldsTheMapAndKeepsThePartyFromTheBossWithItsItems) {
    QuilDirector* d = campaign();
    // The campaign's guide, as the game's view makes it for every campaign.
    Scene* lesson = engine.CreateScene("Tutorial");
    ASSERT_NE(lesson, nullptr);
    dialogue::Tutorial* guide = dialogue::create_guide(*lesson);
    ASSERT_NE(guide, nullptr);
    {
        auto work = engine.use_streams();
        for (int i = 0; i < 2; ++i) d->party.push_back(d->cat_database->CreateCat(3)->id);
        d->StartChapterMap("tutorial.ruk", true);
    }
    MapScreen* s = screen(*d);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->refusal.empty()) << s->refusal;
    auto* driver = static_cast<MapTutorialDriver*>(engine.GetScene("Map")->first_of_type(MapTutorialDriver::kTypeId));
    ASSERT_NE(driver, nullptr);
    ASSERT_EQ(driver->tutorial.get(), guide);
    EXPECT_EQ(engine.GetScene("Map")->first_of_type(MapTutorialDriverLingering::kTypeId), nullptr) << "act 0 has the lesson's";

    step(590);
    EXPECT_FALSE(guide->HasFlag("map_click_node")) << "not before ten seconds";
    EXPECT_FALSE(s->IsInputBlocked(true));
    step(20);
    EXPECT_TRUE(guide->HasFlag("map_click_node"));
    ASSERT_NE(guide->current_sequence, nullptr);
    EXPECT_TRUE(s->IsInputBlocked(true)) << "the guide speaks";
    s->click_node(node(*d, "first_fight"));
    step(5);
    EXPECT_EQ(s->marker->next_node, nullptr) << "the party waits for the guide";
    guide->EndSequence();

    // Before the boss with an item in the backpack.
    for (const char* done : {"first_fight", "meeting", "stall"}) node(*d, done)->mark_cleared();
    s->marker->place_on(node(*d, "stall"));
    s->marker->destination = nullptr;
    s->refresh_node_art();
    d->inventory->add_item("LuckyPenny", items::Inventory::kBackpack);
    const char* reminders[] = {"map_equip_items", "map_equip_items2", nullptr};
    for (const char* reminder : reminders) {
        SCOPED_TRACE(reminder ? reminder : "no more");
        s->click_node(node(*d, "boss"));
        step(3);
        EXPECT_EQ(s->marker->next_node, nullptr) << "refused";
        EXPECT_EQ(s->marker->destination, nullptr);
        if (reminder != nullptr) {
            EXPECT_TRUE(guide->HasFlag(reminder));
            EXPECT_NE(guide->current_sequence, nullptr);
        } else {
            EXPECT_EQ(guide->current_sequence, nullptr) << "the reminders are spent";
        }
        guide->EndSequence();
    }
    // With the backpack empty the way is open.
    d->inventory->items.backpack.clear();
    s->click_node(node(*d, "boss"));
    step(3);
    EXPECT_EQ(s->marker->next_node, node(*d, "boss"));
}

TEST_F(MapScreenTest, WithoutAGuideNoMapDriverStaysAndTheBossIsNotRefused) {
    QuilDirector* d = on_map("tutorial.ruk");
    MapScreen* s = screen(*d);
    ASSERT_NE(s, nullptr);
    step();
    auto* driver = static_cast<MapTutorialDriver*>(engine.GetScene("Map")->first_of_type(MapTutorialDriver::kTypeId));
    EXPECT_TRUE(driver == nullptr || driver->destroyed);
    for (const char* done : {"first_fight", "meeting", "stall"}) node(*d, done)->mark_cleared();
    s->marker->place_on(node(*d, "stall"));
    s->refresh_node_art();
    d->inventory->add_item("LuckyPenny", items::Inventory::kBackpack);
    s->click_node(node(*d, "boss"));
    step(3);
    EXPECT_EQ(s->marker->next_node, node(*d, "boss"));
}

// The map's console: the next event's name and result forced (the result decides the rewards of
// the events until one leaves for the map, and with everything unlocked the roll), a random event
// drawn from the chapter's own events, and the run ended won or lost behind the transition home.
TEST_F(MapScreenTest, TheConsoleForcesTheNextEventAndItsResultAndEndsTheRun) {
    write("data/maps/events.ruk", "graphics MapArt_Tutorial act 1 events { normal [alley_events.ruk] } nodes { gate { type enter } "
                                  "first_fight { type battle } meeting { type event } stall { type shop } boss { type boss } home { type home } }");
    QuilDirector* d = on_map("events.ruk");
    ASSERT_NE(screen(*d), nullptr);
    for (const char* command : {"force_next_event", "force_next_event_result", "debug_adventure_success", "debug_adventure_fail"})
        ASSERT_EQ(view.commands.count(command), 1u) << command;
    auto open_event = [&](const std::string& name) -> events::WorldEvent* {
        if (engine.GetScene("Event") != nullptr) engine.DestroyScene("Event");
        engine.update();
        Scene* scene = engine.CreateScene("Event");
        auto work = engine.use_streams();
        scene->AddComponent<events::EventScene>(scene->create_entity())->init(name, false);
        return static_cast<events::WorldEvent*>(scene->first_of_type(events::WorldEvent::kTypeId));
    };
    events::ForcedNextEvent& forced = events::forced_next_event(engine);

    view.commands["force_next_event"]({"AlleyGang"});
    view.commands["force_next_event_result"]({"goodrare"});
    events::WorldEvent* e = open_event("KindNeighbour");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->run.event_name, "AlleyGang");
    EXPECT_EQ(forced.event, "") << "the name is used once";
    EXPECT_EQ(e->run.context.forced_reward, "goodrare");
    EXPECT_EQ(e->run.forced_result, 0) << "the roll is forced only with everything unlocked";

    d->save.unlock_everything = true;
    e = open_event("KindNeighbour");
    EXPECT_EQ(e->run.event_name, "KindNeighbour");
    EXPECT_EQ(e->run.forced_result, events::kResultSuccess);
    e->run.leave();
    EXPECT_EQ(forced.result, "") << "leaving for the map ends it";
    d->save.unlock_everything = false;
    EXPECT_EQ(open_event("KindNeighbour")->run.context.forced_reward, "");

    const std::vector<std::string> alley{"AlleyGang", "FallenSparrow", "FishmongersBin", "Peddler", "RatsInTheDrain", "StrayCrate"};
    for (int i = 0; i < 4; ++i) {
        const std::string picked = open_event("random")->run.event_name;
        EXPECT_NE(std::find(alley.begin(), alley.end(), picked), alley.end()) << picked << " is not of the chapter";
    }
    engine.DestroyScene("Event");
    engine.update();

    view.transitions.clear();
    view.commands["debug_adventure_fail"]({});
    ASSERT_FALSE(view.transitions.empty());
    EXPECT_EQ(view.transitions.front(), "CircleTransition");
    EXPECT_EQ(d->save.GetIntProperty("on_adventure", -1), 0) << "the run is lost";
    EXPECT_EQ(d->inventory->food, 0);
    EXPECT_EQ(view.node_kind_at_home, int32_t(MapNodeType::home)) << "the run leaves as by its home node";

    d->destroy_entity();
    for (const char* name : {"Map", "House"})
        if (engine.GetScene(name) != nullptr) engine.DestroyScene(name);
    engine.update();
    view = MapView();
    d = on_map("walk.ruk");
    view.commands["debug_adventure_success"]({});
    ASSERT_TRUE(step_until([&] { return view.opened_place(Place::House, ""); }));
    EXPECT_EQ(view.transitions.front(), "CircleTransition");
    EXPECT_EQ(d->save.GetIntProperty("on_adventure", -1), 0) << "the run is over, at home";
    EXPECT_EQ(view.node_kind_at_home, int32_t(MapNodeType::home));
}

// An event whose art has no clip is warned of and leaves for the map; it is entered behind the
// map's way in, which still plays when the event finds it has nothing to show, so the way out
// waits for the screen to be free instead of being lost.
TEST_F(MapScreenTest, AnEventWithoutItsClipLeavesForTheMapOnceTheWayInHasPlayed) {
    write("data/maps/bare_event.ruk", "graphics MapArt_Tutorial act 1 nodes { gate { type enter } first_fight { type event level "
                                      "tutorial_events } meeting { type battle } stall { type shop } boss { type boss } home { type home } }");
    QuilDirector* d = on_map("bare_event.ruk");
    ASSERT_NE(screen(*d), nullptr);
    without_event_art = true;
    view.open_events = true;
    view.uncover_frames = 8;
    Logger::set_unattended(true);
    testing::internal::CaptureStderr();
    screen(*d)->click_node(node(*d, "first_fight"));
    const auto left = [&] { return std::count(view.transitions.begin(), view.transitions.end(), "EventOutTransition") > 0; };
    int frames_in_event = 0;
    for (int i = 0; i < 600 && !left(); ++i) {
        engine.update();
        view.frame_passed();
        if (engine.GetLiveScene("Event") != nullptr) ++frames_in_event;
    }
    const std::string said = testing::internal::GetCapturedStderr();
    Logger::set_unattended(false);
    ASSERT_TRUE(std::any_of(view.opened.begin(), view.opened.end(), [](const auto& o) { return o.first == Place::Event; }));
    EXPECT_NE(said.find("is no movie clip; the party returns to the map"), std::string::npos) << said;
    ASSERT_TRUE(left()) << "the event sat on an empty screen";
    EXPECT_GE(frames_in_event, view.uncover_frames - 1) << "the way out waited for the way in";
    ASSERT_TRUE(step_until([&] {
        view.frame_passed();
        Scene* map = engine.GetLiveScene("Map");
        return engine.GetLiveScene("Event") == nullptr && map != nullptr && !map->inactive;
    })) << "the party is back on the map";
    EXPECT_EQ(std::count(view.transitions.begin(), view.transitions.end(), "EventOutTransition"), 1) << "it left once";
}

// The frame the art's floating kaiju asks for: the kaiju the rift took, Pyrophina before Zaratana.
TEST_F(MapScreenTest, TheFloatingKaijuShowsTheOneTheSaveSaysTheRiftTook) {
    QuilDirector* d = campaign();
    struct Case {
        int pyrophina, zaratana;
        const char* frame;
    };
    for (const Case& c : {Case{0, 0, "none"}, Case{0, 1, "zaratana"}, Case{1, 0, "pyrophina"}, Case{2, 1, "pyrophina"}}) {
        d->save.CacheIntProperty("TheRift_UsedPyrophina", c.pyrophina);
        d->save.CacheIntProperty("TheRift_UsedZaratana", c.zaratana);
        EXPECT_EQ(floating_kaiju_frame(*d), c.frame) << c.pyrophina << " " << c.zaratana;
    }
}

// The chapter's sound comes with a map started for play: its music on the map layer, its
// ambience (none where the data lacks the file) and its tileset's reverb. A map made for the
// preparation screen leaves the music to that screen and plays no ambience.
TEST_F(MapScreenTest, AMapStartedForPlayPlaysItsChaptersMusicOnTheMapLayerWithItsAmbience) {
    struct Case {
        const char* ambience;
        bool active;
        const char* music;
        const char* loop;
    };
    const Case cases[] = {
        {"house_evening.ogg", true, "main_menu", "audio/ambience/house_evening.ogg"},
        {"house_evening.ogg", false, "", "none"},
        {"no_such_wind.ogg", true, "main_menu", "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ambience) + (c.active ? " for play" : " for preparing"));
        const std::string file = "sound" + std::to_string(&c - cases) + ".ruk";
        write("data/maps/" + file, std::string("graphics MapArt_Tutorial tileset alley music main_menu ambience ") + c.ambience +
                                       " nodes { gate { type enter } first_fight { type battle } meeting { type event } "
                                       "stall { type shop } boss { type boss } home { type home } }");
        QuilDirector* d = campaign();
        auto* music = d->FindOrCreateSharedComponent<music::QuilsicController>();
        ASSERT_NE(music, nullptr);
        music->SetMusicLayer(0, 4.0);
        {
            auto work = engine.use_streams();
            d->party.push_back(d->cat_database->CreateCat(3)->id);
            d->StartChapterMap(file, c.active);
        }
        ASSERT_NE(screen(*d), nullptr);
        EXPECT_EQ(music->current_music, c.music);
        EXPECT_EQ(music->layer, c.active ? 1 : 0);
        if (c.active) { EXPECT_DOUBLE_EQ(music->music_player->speed, 0.5); }
        EXPECT_EQ(music->ambience_player->slot_a.loop, c.loop);
        EXPECT_EQ(d->reverb_name, "map");
        music->destroy_entity();
        d->destroy_entity();
        if (engine.GetScene("Map") != nullptr) engine.DestroyScene("Map");
        engine.update();
        view = MapView();
    }
}

// The preparation's music comes in on the map layer at the rate of the way the run starts: the
// house's depart at 1 a second, the developer's start with new cats at 2, and a run continued on
// its preparation screen at the run's own 0.5.
TEST_F(MapScreenTest, ThePreparationMusicComesInAtTheRateOfTheWayTheRunStarts) {
    enum class Start { Depart, Developer, Continued };
    struct Case {
        const char* what;
        Start start;
        double speed;
    };
    const Case cases[] = {
        {"the house's depart", Start::Depart, 1.0},
        {"the developer's start", Start::Developer, 2.0},
        {"a continued run", Start::Continued, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QuilDirector* d = campaign();
        auto* music = d->FindOrCreateSharedComponent<music::QuilsicController>();
        ASSERT_NE(music, nullptr);
        ASSERT_NE(music->music_player, nullptr);
        music->SetMusicLayer(0, 4.0);
        engine.CreateScene("House");
        {
            auto work = engine.use_streams();
            if (c.start == Start::Depart) {
                std::vector<int64_t> ids;
                for (int i = 0; i < 2; ++i) ids.push_back(d->cat_database->CreateCat(3)->id);
                d->GoOnAnAdventure("alley.ruk", {"Fighter", "Mage"}, ids);
            } else if (c.start == Start::Developer) {
                d->GoOnAnAdventure("alley.ruk", 0, 2, false);
            } else {
                d->party.push_back(d->cat_database->CreateCat(3)->id);
                d->StartChapterMap("alley.ruk", false);
                d->SaveAdventure();
            }
        }
        if (c.start == Start::Continued) {
            d = reopen(d);
            const bool preparing = std::any_of(view.opened.begin(), view.opened.end(),
                                               [](const auto& opened) { return opened.first == Place::StorageItems; });
            ASSERT_TRUE(preparing) << "the run is not back on its preparation screen";
        }
        EXPECT_EQ(music->current_music, "adventure_prepare");
        EXPECT_EQ(music->layer, 1);
        EXPECT_DOUBLE_EQ(music->music_player->speed, c.speed);
        music->destroy_entity();
        d->destroy_entity();
        for (const char* name : {"Map", "House", "ClassChooser", "StorageItems"})
            if (engine.GetScene(name) != nullptr) engine.DestroyScene(name);
        engine.update();
        view = MapView();
    }
}

// The party that prepared over a silent map hears the chapter's sound as it sets out onto it: the
// map layer, the chapter's ambience and its tileset's reverb table; and the chapter is marked on
// the party then.
TEST_F(MapScreenTest, SettingOutOntoTheMapMadeWhileThePartyPreparedStartsTheChaptersSound) {
    write("data/maps/prepared.ruk", "graphics MapArt_Tutorial tileset alley chapter 2 ambience house_evening.ogg "
                                    "nodes { gate { type enter } first_fight { type battle } meeting { type event } "
                                    "stall { type shop } boss { type boss } home { type home } }");
    QuilDirector* d = campaign();
    auto* music = d->FindOrCreateSharedComponent<music::QuilsicController>();
    ASSERT_NE(music, nullptr);
    music->SetMusicLayer(0, 4.0);
    cats::CatData* cat = nullptr;
    {
        auto work = engine.use_streams();
        cat = d->cat_database->CreateCat(3);
        d->party.push_back(cat->id);
        d->StartChapterMap("prepared.ruk", false);
    }
    ASSERT_NE(screen(*d), nullptr);
    ASSERT_TRUE(engine.GetScene("Map")->inactive);
    EXPECT_EQ(music->ambience_player->slot_a.loop, "none");
    EXPECT_EQ(cat->best_chapter, 0);
    {
        auto work = engine.use_streams();
        d->StartAdventure("alley.ruk");
    }
    EXPECT_FALSE(engine.GetScene("Map")->inactive);
    EXPECT_EQ(music->layer, 1);
    EXPECT_EQ(music->ambience_player->slot_a.loop, "audio/ambience/house_evening.ogg");
    EXPECT_TRUE(d->reverb_presets.child("map").exists()) << "the alley's reverb table";
    EXPECT_EQ(cat->best_chapter, 2);
}

// A chapter map brings its own weathers into the run, and an act's first chapter the weather the
// house had that day; the ambience follows the last weather that has one.
TEST_F(MapScreenTest, AChapterMapBringsItsInnateWeatherAndTheFirstChapterTheHousesWeather) {
    write("data/maps/later.ruk", "graphics MapArt_Tutorial chapter 2 innate_weather Fog nodes { gate { type enter } "
                                 "first_fight { type battle } meeting { type event } stall { type shop } boss { type boss } "
                                 "home { type home } }");
    struct Case {
        const char* map;
        const char* house;
        std::vector<std::string> weathers;
    };
    const Case cases[] = {
        {"alley.ruk", "", {"Drizzle"}},
        {"alley.ruk", "Fog", {"Drizzle", "Fog"}},
        {"later.ruk", "Rain", {"Fog"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.map) + " under " + c.house);
        QuilDirector* d = campaign();
        auto* music = d->FindOrCreateSharedComponent<music::QuilsicController>();
        ASSERT_NE(music, nullptr);
        d->progression->current_house_weather = c.house;
        {
            auto work = engine.use_streams();
            d->party.push_back(d->cat_database->CreateCat(3)->id);
            d->StartChapterMap(c.map, true);
        }
        ASSERT_NE(screen(*d), nullptr);
        EXPECT_EQ(d->weathers, c.weathers);
        if (std::string(c.map) == "alley.ruk") {
            EXPECT_EQ(music->ambience_player->slot_a.loop, "audio/ambience/rain.ogg") << "the drizzle is heard";
        }
        music->destroy_entity();
        d->destroy_entity();
        if (engine.GetScene("Map") != nullptr) engine.DestroyScene("Map");
        engine.update();
        view = MapView();
    }
}

// The chapter set-up numbers the chapter by its place in the content's chapter list and records
// it, with the act and chapter reached, on the party as it sets out into it; a map made while the
// party still prepares records nothing yet, and the party's return from its first node does.
TEST_F(MapScreenTest, TheChapterSetUpNumbersTheChapterAndMarksItOnThePartyThatSetsOutIntoIt) {
    struct Case {
        const char* chapter_id;
        int act;
        int chapter;
        bool active;
        int32_t index;
    };
    // The demo's chapters, in order: alley, rooftop, meadow.
    const Case cases[] = {
        {"rooftop", 1, 2, true, 1},
        {"meadow", 2, 1, true, 2},
        {"alley", 1, 1, true, 0},
        {"nowhere", 1, 3, true, 0},
        {"meadow", 2, 3, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.chapter_id) + (c.active ? " for play" : " for preparing"));
        const std::string file = "numbered" + std::to_string(&c - cases) + ".ruk";
        write("data/maps/" + file, "graphics MapArt_Tutorial act " + std::to_string(c.act) + " chapter " +
                                       std::to_string(c.chapter) + " chapter_id " + c.chapter_id +
                                       " nodes { gate { type enter } first_fight { type battle } meeting { type event } "
                                       "stall { type shop } boss { type boss } home { type home } }");
        QuilDirector* d = campaign();
        cats::CatData* cat = nullptr;
        {
            auto work = engine.use_streams();
            cat = d->cat_database->CreateCat(3);
            d->party.push_back(cat->id);
            d->StartChapterMap(file, c.active);
        }
        ASSERT_NE(screen(*d), nullptr);
        EXPECT_EQ(d->chapter_id, c.chapter_id);
        EXPECT_EQ(d->chapter_index, c.index);
        const uint64_t bit = c.index != 0 ? uint64_t{1} << c.index : 0;
        EXPECT_EQ(cat->adventure_marks, c.active ? bit : 0u);
        EXPECT_EQ(cat->best_act, c.active ? c.act : 0);
        EXPECT_EQ(cat->best_chapter, c.active ? c.chapter : 0);
        {
            auto work = engine.use_streams();
            d->ReturnToMap(false, false);
        }
        EXPECT_EQ(cat->adventure_marks, bit) << "the return records the chapter";
        EXPECT_EQ(cat->best_act, c.act);
        EXPECT_EQ(cat->best_chapter, c.chapter);
        d->destroy_entity();
        if (engine.GetScene("Map") != nullptr) engine.DestroyScene("Map");
        engine.update();
        view = MapView();
    }
}

// A walk that sets out answers the guide's wait for a picked node on the tutorial's map, at once
// and only there; on the odd chapters the party stays until the guide has introduced them.
TEST_F(MapScreenTest, TheGuideHearsOfAPickedNodeOnTheTutorialsMapAndHoldsThePartyOnTheOddChapters) {
    struct Case {
        const char* chapter_id;
        int act;
        const char* intro;  // the flag the party waits for; empty: it walks at once
        bool hears_pick;
    };
    const Case cases[] = {
        {"lesson", 0, "", true},
        {"walk", 1, "", false},
        {"dimensionx", 1, "beanies_rift_intro", false},
        {"endoftime", 2, "beanies_infinite_intro", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chapter_id);
        std::string walk = kWalk;
        walk.replace(walk.find("act 1"), 5, "act " + std::to_string(c.act));
        walk.replace(walk.find("chapter_id walk"), 15, std::string("chapter_id ") + c.chapter_id);
        const std::string file = std::string(c.chapter_id) + ".ruk";
        write("data/maps/" + file, walk);
        QuilDirector* d = campaign();
        Scene* lesson = engine.CreateScene("Tutorial");
        ASSERT_NE(lesson, nullptr);
        dialogue::Tutorial* guide = dialogue::create_guide(*lesson);
        ASSERT_NE(guide, nullptr);
        // Every line already said: the drivers start none of their own.
        for (const char* said : {"map_click_node", "beanies_rift_intro", "beanies_infinite_intro", "introduce_hard_path"})
            if (std::string(said) != c.intro) guide->AddFlag(said);
        {
            auto work = engine.use_streams();
            d->party.push_back(d->cat_database->CreateCat(3)->id);
            d->StartChapterMap(file, true);
        }
        MapScreen* s = screen(*d);
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(s->refusal.empty()) << s->refusal;
        MapNode* fight = node(*d, "first_fight");
        guide->awaited_event = "mapnode_selected";
        if (*c.intro != '\0') {
            s->click_node(fight);
            step(30);
            EXPECT_EQ(s->marker->next_node, nullptr) << "held until the guide's introduction";
            EXPECT_EQ(s->marker->destination, nullptr);
            guide->AddFlag(c.intro);
        }
        s->click_node(fight);
        ASSERT_TRUE(step_until([&] { return s->marker->next_node == fight; }, 10)) << "walking";
        EXPECT_EQ(guide->awaited_event.empty(), c.hears_pick) << "as the walk sets out";
        ASSERT_TRUE(step_until([&] { return s->marker->node == fight; }));
        EXPECT_EQ(guide->awaited_event.empty(), c.hears_pick) << "the arrival tells the guide nothing";
        d->destroy_entity();
        for (const char* scene : {"Map", "Battle", "Tutorial"})
            if (engine.GetScene(scene) != nullptr) engine.DestroyScene(scene);
        engine.update();
        view = MapView();
    }
}

// A node entered while another transition still runs starts nothing, and the map stays the
// player's: the party walks on and the buttons answer, as for the ways on and home.
TEST_F(MapScreenTest, ANodeEnteredUnderAnotherTransitionLeavesTheMapToThePlayer) {
    QuilDirector* d = on_map("walk.ruk");
    MapScreen* s = screen(*d);
    ASSERT_NE(s, nullptr);
    step(5);
    for (const char* name : {"first_fight", "home"}) {
        SCOPED_TRACE(name);
        MapNode* at = node(*d, name);
        ASSERT_NE(at, nullptr);
        s->marker->place_on(at);
        view.busy_frames = 1000;
        const size_t begun = view.transitions.size();
        {
            auto work = engine.use_streams();
            s->EnterNode(at);
        }
        EXPECT_EQ(view.transitions.size(), begun) << "nothing began";
        EXPECT_FALSE(s->entering_node);
        view.busy_frames = 0;
        EXPECT_FALSE(s->IsInputBlocked(true)) << "the map was left waiting for a node that never came";
    }
}

// A party gone from the map is defeated two seconds later; a defeat refused because another
// transition runs is asked for again until it plays.
TEST_F(MapScreenTest, ADefeatRefusedUnderAnotherTransitionIsAskedForAgain) {
    QuilDirector* d = on_map("walk.ruk");
    ASSERT_NE(screen(*d), nullptr);
    step(5);
    d->party.clear();
    view.busy_frames = 1000;
    auto defeated = [&] {
        return std::find(view.transitions.begin(), view.transitions.end(), "CombatMessage_Defeat") != view.transitions.end();
    };
    step(200);
    ASSERT_FALSE(defeated()) << "refused while the other transition runs";
    view.busy_frames = 0;
    EXPECT_TRUE(step_until(defeated, 200));
}

// Each node's content is heard on its music layer, the director's own layer for its encounter
// set first and the node's after it; a node's own music plays until the party is back on the map,
// and the boss's node plays the chapter's music with its intro.
TEST_F(MapScreenTest, EnteringANodePlaysItsLayerAndItsOwnMusicAndTheReturnTheMapsAgain) {
    write("data/maps/tune.ruk", "graphics MapArt_Tutorial music main_menu act 1 levels { folder alley boss [boss] } "
                                "nodes { gate { type enter } first_fight { type battle level alley } "
                                "meeting { type event level tutorial_events override_music lab } "
                                "stall { type shop musiclayer map } boss { type boss level alley } home { type home } }");
    write("levels/alley/boss/king.lvl", "");
    QuilDirector* d = on_map("tune.ruk");
    MapScreen* s = screen(*d);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->refusal.empty()) << s->refusal;
    auto* music = d->FindSceneComponent<music::QuilsicController>();
    ASSERT_NE(music, nullptr) << "made by the map's set-up";
    ASSERT_EQ(music->current_music, "main_menu");
    struct Case {
        const char* node;
        int32_t layer;
        const char* playing;
        double speed;
    };
    const Case cases[] = {
        {"first_fight", 0, "main_menu", 0.5},
        {"meeting", 2, "lab", 0.5},
        {"stall", 1, "main_menu", 0.5},
        {"boss", 3, "main_menu|intro", 10.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        MapNode* at = node(*d, c.node);
        s->marker->place_on(at);
        {
            auto work = engine.use_streams();
            s->EnterNode(at);
        }
        ASSERT_TRUE(s->entering_node);
        EXPECT_EQ(music->layer, c.layer);
        EXPECT_EQ(music->current_music, c.playing);
        EXPECT_DOUBLE_EQ(music->music_player->speed, c.speed);
        if (std::string(c.node) == "boss") break;
        {
            auto work = engine.use_streams();
            d->ReturnToMap(false, false);
        }
        EXPECT_TRUE(at->cleared);
        EXPECT_EQ(music->layer, 1) << "back on the map";
        EXPECT_EQ(music->current_music, "main_menu") << "the map's music again";
    }
}

// The HUD's backpack: it grows by half under the pointer, shows no new-item mark until an item
// flies in, and the pad's inventory button opens it, even while gained items still fly in; the
// menu's clip runs on.
TEST_F(MapScreenTest, TheBackpackOpensOnThePadsInventoryButtonAndShowsNoNewItemMarkAtFirst) {
    QuilDirector* d = on_map("walk.ruk");
    MapScreen* s = screen(*d);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->hud_panel, nullptr);
    Button* backpack = s->hud_panel->get_button("backpack", false);
    ASSERT_NE(backpack, nullptr);
    EXPECT_DOUBLE_EQ(backpack->hover_scale, 1.5);
    EXPECT_EQ(backpack->style, "Map_Backpack");
    auto* clip = dynamic_cast<swf::DisplayObjectContainer*>(backpack->live_clip());
    ASSERT_NE(clip, nullptr);
    swf::DisplayObject* mark = clip->getChildByName("newitem");
    ASSERT_NE(mark, nullptr) << "the demo's backpack has its mark";
    EXPECT_EQ(mark->display_flags & swf::kVisible, 0);

    Button* menu = s->hud_panel->get_button("menu", false);
    ASSERT_NE(menu, nullptr);
    step(3);
    ASSERT_NE(menu->live_movieclip(), nullptr);
    EXPECT_TRUE(menu->live_movieclip()->playing()) << "the menu's clip runs on";

    // Coins fly in as the press comes: the backpack opens all the same.
    d->inventory->coins += 5;
    s->pending_new_items = true;
    s->update();
    ASSERT_TRUE(s->icons_flying());
    ASSERT_FALSE(s->IsInputBlocked(false));
    auto* controls = s->FindOrCreateSharedComponent<app::QuilControls>();
    Control& pad = controls->inventory;
    // The pad's button goes down, as the input core's pass over the game's controls leaves it.
    pad.owner = controls;
    for (int loop = 0; loop < kInputLoops; ++loop) {
        pad.previous[loop] = 0.0;
        pad.current[loop] = 1.0;
    }
    ASSERT_EQ(backpack->hotkey, &pad);
    ASSERT_TRUE(backpack->interactive());
    backpack->update();
    ASSERT_TRUE(backpack->hotkey_fired);
    backpack->late_update();
    for (int loop = 0; loop < kInputLoops; ++loop) pad.previous[loop] = pad.current[loop] = 0.0;
    EXPECT_NE(engine.GetScene("CatStatus"), nullptr) << "the backpack is open";
    EXPECT_TRUE(engine.GetScene("Map")->paused) << "over the map, which waits";
}

// The first furniture boxes of a run fly into the HUD one by one: the count shows with the first
// that lands, while the next is still on its way.
TEST_F(MapScreenTest, TheFirstFurnitureBoxesCountShowsWithTheFirstThatLands) {
    QuilDirector* d = on_map("walk.ruk");
    MapScreen* s = screen(*d);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->hud_panel, nullptr);
    step(5);
    auto shown = [&](const char* name) {
        Renderer* r = s->hud_panel->live_renderer();
        swf::DisplayObject* c = r != nullptr ? r->find_child(name) : nullptr;
        return c != nullptr && (c->display_flags & swf::kVisible) != 0;
    };
    ASSERT_NE(s->hud_panel->live_renderer(), nullptr);
    ASSERT_NE(s->hud_panel->live_renderer()->find_child("boxes"), nullptr) << "the demo's HUD counts its boxes";
    ASSERT_FALSE(shown("boxes"));
    d->inventory->furniture_boxes = 2;
    s->pending_new_items = true;
    s->update();
    ASSERT_TRUE(s->icons_flying());
    // Frames of the game: its update, then the clips' animation, which carries the icons.
    auto lands = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 600 && !done(); ++i) {
            engine.update();
            engine.unlocked_update(1.0 / 60.0);
        }
        return done();
    };
    ASSERT_TRUE(lands([&] { return shown("furniture"); }));
    ASSERT_TRUE(s->icons_flying()) << "the second box is still on its way";
    EXPECT_TRUE(shown("boxes"));
}

// The map's own music comes back once a cutscene after a fight, with its own music, has ended.
TEST_F(MapScreenTest, AfterAPostCombatCutsceneTheMapsMusicPlaysAgainOnTheMapLayer) {
    write("data/maps/tune.ruk", "graphics MapArt_Tutorial music main_menu act 1 "
                                "nodes { gate { type enter } first_fight { type battle level alley } "
                                "meeting { type event level tutorial_events } stall { type shop } "
                                "boss { type boss level alley } home { type home } }");
    QuilDirector* d = on_map("tune.ruk");
    ASSERT_NE(screen(*d), nullptr);
    auto* music = d->FindSceneComponent<music::QuilsicController>();
    ASSERT_NE(music, nullptr);
    music->PlayMusic("lab", 0.5, false);
    music->SetMusicLayer(2, 0.5);
    ASSERT_EQ(music->current_music, "lab");
    d->post_combat_cutscene = "crow_caught";
    view.cutscenes_end = true;
    d->CheckPostCombatCutscene();
    EXPECT_EQ(view.cutscenes, std::vector<std::string>{"crow_caught"});
    EXPECT_TRUE(d->post_combat_cutscene.empty());
    EXPECT_FALSE(engine.GetScene("Map")->paused);
    EXPECT_EQ(music->layer, 1);
    EXPECT_EQ(music->current_music, "main_menu");
}

// Whatever got the party past the boss node, the return books the chapter's boss as beaten, once;
// a node that names an unlock check runs it as it is booked, the nemesis's meeting included.
TEST_F(MapScreenTest, TheReturnCountsTheBossOfABossNodeOnceAndRunsTheNodesUnlockCheck) {
    write("data/maps/checks.ruk", "graphics MapArt_Tutorial act 1 chapter_id checks "
                                  "nodes { gate { type enter } first_fight { type battle level alley unlockcheck_on_complete frank_hint } "
                                  "meeting { type event level tutorial_events } stall { type shop } "
                                  "boss { type boss level alley } home { type home } }");
    QuilDirector* d = on_map("checks.ruk");
    MapScreen* s = screen(*d);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->refusal.empty()) << s->refusal;
    GlobalProgressionData& p = *d->progression;
    p.progression_unlocks = RukObject::load_from_text("frank_hint { unlock_npc frank }");
    ASSERT_FALSE(p.npcs[NPC::Frank].unlocked);
    s->marker->place_on(node(*d, "first_fight"));
    {
        auto work = engine.use_streams();
        d->ReturnToMap(false, false);
    }
    EXPECT_TRUE(p.npcs[NPC::Frank].unlocked) << "the node's unlock check ran";
    EXPECT_EQ(p.FindCompletionRecord("any", "checks"), nullptr) << "no boss yet";
    // Skipped past with no battle, as the developer's key does.
    s->marker->place_on(node(*d, "boss"));
    s->OnReturnToMap();
    const auto* any = p.FindCompletionRecord("any", "checks");
    ASSERT_NE(any, nullptr) << "the boss counts as beaten";
    EXPECT_EQ(any->count, 1);
    s->marker->place_on(node(*d, "stall"));
    {
        auto work = engine.use_streams();
        d->ReturnToMap(false, false);
    }
    EXPECT_EQ(p.FindCompletionRecord("any", "checks")->count, 1) << "counted once";
}

// A run that ends in defeat still books its chapter when the party had beaten the chapter's boss;
// a boss fight lost is no boss beaten, though the party entered the boss's node.
TEST_F(MapScreenTest, ARunLostAtItsBossBooksNoChapterButOneAbandonedAfterTheBossDoes) {
    write("data/maps/checks.ruk", "graphics MapArt_Tutorial act 1 chapter_id checks levels { folder alley boss [boss] } "
                                  "nodes { gate { type enter } first_fight { type battle level alley } "
                                  "boss { type boss level alley } home { type home } }");
    write("levels/alley/boss/king.lvl", "");
    for (const bool beaten : {false, true}) {
        SCOPED_TRACE(beaten ? "abandoned after the boss" : "lost at the boss");
        QuilDirector* d = on_map("checks.ruk");
        MapScreen* s = screen(*d);
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(s->refusal.empty()) << s->refusal;
        GlobalProgressionData& p = *d->progression;
        p.progression_unlocks = RukObject::load_from_text("checks_done { complete_chapter checks queue_cutscene_day done_scene }");
        p.queued_day_cutscenes.clear();
        MapNode* boss = node(*d, "boss");
        s->marker->place_on(boss);
        {
            auto work = engine.use_streams();
            s->EnterNode(boss);
        }
        ASSERT_TRUE(s->entering_node) << "its fight begins";
        ASSERT_EQ(d->troll_engine->chapter_node_visits[size_t(MapNodeType::boss)], 0) << "a node counts once it is done";
        if (beaten) {
            auto work = engine.use_streams();
            d->ReturnToMap(false, false);
        }
        ASSERT_EQ(boss->cleared, beaten);
        {
            auto work = engine.use_streams();
            d->FinishAdventure();
        }
        EXPECT_EQ(p.queued_day_cutscenes, beaten ? std::vector<std::string>{"done_scene"} : std::vector<std::string>{});
        d->destroy_entity();
        for (const char* name : {"Map", "Battle", "House"})
            if (engine.GetScene(name) != nullptr) engine.DestroyScene(name);
        engine.update();
        view = MapView();
    }
}

// After the chapter's boss, the way home books the chapter as completed; a run that only ends
// there, the tutorial given up or the developer's command of success, books nothing.
TEST_F(MapScreenTest, OnlyTheWayHomeBooksTheChapterARunEndedAfterItsBossDoesNot) {
    struct Case {
        const char* what;
        std::function<void(QuilDirector&)> go_home;
        bool booked;
    };
    const Case cases[] = {
        {"the home node", [this](QuilDirector& d) { screen(d)->click_node(node(d, "home")); }, true},
        {"the tutorial given up",
         [](QuilDirector& d) {
             d.act = 0;
             d.SkipTutorial();
         },
         false},
        {"the developer's success",
         [this](QuilDirector&) {
             ASSERT_EQ(view.commands.count("debug_adventure_success"), 1u);
             view.commands["debug_adventure_success"]({});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QuilDirector* d = on_map("walk.ruk");
        MapScreen* s = screen(*d);
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(s->refusal.empty()) << s->refusal;
        GlobalProgressionData& p = *d->progression;
        p.progression_unlocks = RukObject::load_from_text("walk_done { complete_chapter walk queue_cutscene_day done_scene }");
        p.queued_day_cutscenes.clear();
        for (const char* done : {"first_fight", "meeting", "stall", "boss"}) node(*d, done)->mark_cleared();
        d->troll_engine->chapter_node_visits[size_t(MapNodeType::boss)] = 1;
        s->marker->place_on(node(*d, "boss"));
        s->refresh_node_art();
        ASSERT_EQ(s->node_button(node(*d, "home"))->state, kButtonEnable);
        c.go_home(*d);
        ASSERT_TRUE(step_until([&] { return view.opened_place(Place::House, ""); })) << "the party never came home";
        EXPECT_EQ(p.queued_day_cutscenes, c.booked ? std::vector<std::string>{"done_scene"} : std::vector<std::string>{});
        d->destroy_entity();
        for (const char* name : {"Map", "Battle", "House"})
            if (engine.GetScene(name) != nullptr) engine.DestroyScene(name);
        engine.update();
        view = MapView();
    }
}

// The run counts a node as the party comes back from it: a node being played is not counted yet,
// one refused under another transition never is, one skipped with the developer's key is, and the
// way on to the next chapter, which never comes back, is not.
TEST_F(MapScreenTest, TheRunCountsANodeWhenThePartyComesBackFromIt) {
    enum class Way { Played, Refused, Skipped, AtOnce, LeftForTheNextMap };
    struct Case {
        const char* what;
        const char* kind;
        const char* level;
        Way way;
        int32_t counted;
    };
    const Case cases[] = {
        {"a fight", "battle", "alley", Way::Played, 1},
        {"an event", "event", "tutorial_events", Way::Played, 1},
        {"a fight under another transition", "battle", "alley", Way::Refused, 0},
        {"a fight skipped with left Shift", "battle", "alley", Way::Skipped, 1},
        {"a food box", "foodbox", "", Way::AtOnce, 1},
        {"the way to the next chapter", "exit", "walk.ruk", Way::LeftForTheNextMap, 0},
    };
    SettingsFile settings;
    settings.save_enabled = false;
    settings.values["dev_mode"] = "true";
    engine.context.settings = &settings;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = "counted" + std::to_string(&c - cases) + ".ruk";
        write("data/maps/" + file, std::string("graphics MapArt_Tutorial act 1 levels { folder alley } nodes { gate { type enter } "
                                               "first_fight { type ") +
                                       c.kind + (*c.level ? std::string(" level ") + c.level : std::string()) +
                                       " } meeting { type event } stall { type shop } boss { type boss } home { type home } }");
        QuilDirector* d = on_map(file);
        MapScreen* s = screen(*d);
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(s->refusal.empty()) << s->refusal;
        MapNode* at = node(*d, "first_fight");
        const auto kind = size_t(at->type);
        const TrollEngine& troll = *d->troll_engine;
        Control& shift = s->FindOrCreateSharedComponent<app::QuilControls>()->get_raw_control(kLeftShift);
        const double held = c.way == Way::Skipped ? 1.0 : 0.0;
        for (int loop = 0; loop < kInputLoops; ++loop) shift.previous[loop] = shift.current[loop] = held;
        if (c.way == Way::Refused) view.busy_frames = 1000;
        s->marker->place_on(at);
        {
            auto work = engine.use_streams();
            s->EnterNode(at);
        }
        for (int loop = 0; loop < kInputLoops; ++loop) shift.previous[loop] = shift.current[loop] = 0.0;
        view.busy_frames = 0;
        if (c.way == Way::Played) {
            ASSERT_TRUE(s->entering_node) << "its content begins";
            EXPECT_EQ(troll.chapter_node_visits[kind], 0) << "not counted while it is played";
            EXPECT_EQ(troll.adventure_nodes_entered, 0);
            auto work = engine.use_streams();
            d->ReturnToMap(false, false);
        }
        if (c.way == Way::LeftForTheNextMap) {
            ASSERT_TRUE(view.opened_place(Place::Map, "walk.ruk")) << "the next map is on";
        }
        EXPECT_EQ(troll.chapter_node_visits[kind], c.way == Way::LeftForTheNextMap ? 0 : c.counted);
        EXPECT_EQ(troll.adventure_node_visits[kind], c.counted);
        EXPECT_EQ(troll.adventure_nodes_entered, c.counted);
        d->destroy_entity();
        for (const char* name : {"Map", "Battle", "Event", "Shop"})
            if (engine.GetScene(name) != nullptr) engine.DestroyScene(name);
        engine.update();
        view = MapView();
    }
    engine.context.settings = nullptr;
}

// A developer's run back on the map at the act's final boss keeps its party as a winning team;
// the chapter's other nodes, a boss that does not end the act included, keep nothing.
TEST_F(MapScreenTest, ADeveloperRunBackAtTheFinalBossKeepsItsPartyAsAWinningTeam) {
    write("data/maps/finale.ruk", "graphics MapArt_Tutorial act 1 chapter_id finale "
                                  "nodes { gate { type enter } first_fight { type boss level alley } "
                                  "boss { type boss level alley is_final_boss true } home { type home } }");
    QuilDirector* d = on_map("finale.ruk");
    MapScreen* s = screen(*d);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->refusal.empty()) << s->refusal;
    d->dev_launcher_home = true;
    const std::pair<const char*, size_t> returns[] = {{"gate", 0}, {"first_fight", 0}, {"boss", 2}};
    for (const auto& [where, team] : returns) {
        s->marker->place_on(node(*d, where));
        {
            auto work = engine.use_streams();
            d->ReturnToMap(false, false);
        }
        EXPECT_EQ(d->save.LoadWinningTeams(*d->cat_database).size(), team) << "back at " << where;
    }
}

// The HUD's scenery pieces call back to show the place the party is in.
TEST_F(MapScreenTest, TheHudsRootClipAnswersSetTilesetFrame) {
    QuilDirector* d = on_map("walk.ruk");
    MapScreen* s = screen(*d);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->hud, nullptr);
    auto* root = dynamic_cast<swf::DisplayObjectContainer*>(s->hud->display);
    ASSERT_TRUE(root != nullptr && root->bindings != nullptr);
    auto* piece = dynamic_cast<swf::MovieClip*>(s->hud->find_child("world_name"));
    ASSERT_NE(piece, nullptr);
    std::vector<Param> args{Param::from_pointer(piece)};
    EXPECT_TRUE(root->bindings->call("SetTilesetFrame", args, nullptr));
}

// The HUD each frame: the backpack's new-item mark follows the run's items, and a cat's health
// bar reads a cat of one health point as full.
TEST_F(MapScreenTest, TheHudMarksNewItemsEachFrameAndReadsATinyCatsHealth) {
    QuilDirector* d = on_map("walk.ruk", 1);
    MapScreen* s = screen(*d);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->hud_panel, nullptr);
    step(3);
    ASSERT_FALSE(s->IsInputBlocked(true));
    Button* backpack = s->hud_panel->get_button("backpack", false);
    ASSERT_NE(backpack, nullptr);
    auto* clip = dynamic_cast<swf::DisplayObjectContainer*>(backpack->live_clip());
    ASSERT_NE(clip, nullptr);
    swf::DisplayObject* mark = clip->getChildByName("newitem");
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->display_flags & swf::kVisible, 0);
    items::Equipment& found = *d->inventory->add_item("Pebble", items::Inventory::kBackpack);
    found.flags |= items::Equipment::kDefaultBit1;
    EXPECT_TRUE(d->HasNewAdventureItem());
    step();
    EXPECT_NE(mark->display_flags & swf::kVisible, 0) << "a new item in the backpack";
    found.flags &= ~items::Equipment::kDefaultBit1;
    step();
    EXPECT_EQ(mark->display_flags & swf::kVisible, 0) << "seen";

    cats::CatData* cat = d->cat_database->GetCat(d->party[0]);
    cat->base_stats.con = 0;
    cat->carried_state.health = 1;
    ASSERT_LT(cat->GetMaxHealth({}), 2);
    step();
    swf::DisplayObject* bar = s->hud->find_child("catpages.cat0.hpbar");
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->scale_x, 1.0f);
}

// The run's weathers on the HUD: a place per weather, as many as the art has room for, each at its
// weather's frame; a clear sky while there is none; a weather the art has no frame for shows its
// question mark.
TEST_F(MapScreenTest, TheHudShowsTheRunsWeathersAsManyAsItsArtHasRoomFor) {
    QuilDirector* d = on_map("walk.ruk");
    MapScreen* s = screen(*d);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->hud, nullptr);
    struct Case {
        std::vector<std::string> weathers;
        int32_t container_frame;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {{}, 0, {"None"}},
        {{"Fog"}, 0, {"Fog"}},
        {{"Drizzle", "Snowfall"}, 1, {"Drizzle", "Snowfall"}},
        {{"Sandstorm", "Fog", "Drizzle", "Snowfall"}, 2, {"Sandstorm", "Fog", "Drizzle"}},
        {{"Hail", "Fog"}, 1, {"unknown", "Fog"}},
        {{}, 0, {"None"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.weathers));
        d->weathers = c.weathers;
        step();
        swf::MovieClip* container = clip_at(*s, "weather_container");
        ASSERT_NE(container, nullptr);
        EXPECT_EQ(container->current_frame, c.container_frame);
        EXPECT_FALSE(container->playing());
        for (size_t i = 0; i < c.labels.size(); ++i) {
            swf::MovieClip* place = clip_at(*s, "weather" + std::to_string(i));
            ASSERT_NE(place, nullptr) << i;
            EXPECT_EQ(place->currentLabel(), c.labels[i]) << i;
        }
        EXPECT_EQ(s->hud->find_child("weather" + std::to_string(c.labels.size())), nullptr) << "no place beyond those shown";
    }
}

// A weather under the mouse names and explains itself in the tooltip, under a key of its place
// and name; a clear sky explains that no weather follows the party.
TEST_F(MapScreenTest, AWeatherUnderTheMouseExplainsItselfInTheTooltip) {
    FakeInputDevices devices;
    drawn_art = true;
    {
        // The demo's weather texts, in English.
        std::ifstream in(std::string(QUILL_SOURCE_DIR) + "/demo/data/text/content.csv", std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        CsvTable table;
        parse_csv(table, text);
        strings_database().load_table(table, "content.csv");
        strings_database().set_language("en");
    }
    QuilDirector* d = on_map("walk.ruk");
    MapScreen* s = screen(*d);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->hud, nullptr);
    auto* tip = engine.shared_scene->AddComponent<battleui::ToolTip>(engine.shared_scene->create_entity());
    ASSERT_NE(tip, nullptr);
    ASSERT_EQ(battleui::ToolTip::of(engine), tip);
    Camera* ui = s->hud->find_camera();
    ASSERT_NE(ui, nullptr);
    const auto point_at = [&](Vec2D world) {
        const Vec2D at = ui->world_to_screen(world);
        devices.mouse_x = float(at.x);
        devices.mouse_y = float(at.y);
        const Vec2D seen = ui->mouse_position();
        ASSERT_NEAR(seen.x, world.x, 0.01);
        ASSERT_NEAR(seen.y, world.y, 0.01);
    };
    struct Case {
        std::vector<std::string> weathers;
        std::string place;
        std::string key;
        std::u16string name, desc;
    };
    const Case cases[] = {
        {{}, "weather0", "weather0None", u"Clear skies", u"No weather follows the party into its fights."},
        {{"Drizzle", "Fog"}, "weather1", "weather1Fog", u"Fog", u"Fog hangs over every fight and the light falls."},
        {{"Drizzle", "Fog"}, "weather0", "weather0Drizzle", u"Drizzle", u"Rain falls on every fight and leaves water on the ground."},
        // No definition: the box has no texts to give.
        {{"Hail"}, "weather0", "weather0Hail", u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        d->weathers = c.weathers;
        step();
        const AABB box = s->hud->get_world_bounds_of_child(c.place);
        point_at({(box.min_x + box.max_x) / 2, (box.min_y + box.max_y) / 2});
        tip->main_key.clear();
        s->update();
        EXPECT_EQ(tip->main_key, c.key);
        EXPECT_EQ(tip->main.request.clip, "ObjectTooltip");
        EXPECT_EQ(tip->main.request.texts["itemname"], c.name);
        EXPECT_EQ(tip->main.request.texts["desc"], c.desc);
        // Its edge still counts; just beyond it nothing is asked for.
        point_at({box.max_x, box.max_y});
        tip->main_key.clear();
        s->update();
        EXPECT_EQ(tip->main_key, c.key) << "on the edge";
        point_at({box.max_x + 2, (box.min_y + box.max_y) / 2});
        tip->main_key.clear();
        s->update();
        EXPECT_EQ(tip->main_key, "") << "beside it";
    }
}

// A party page shows its cat's class and draws its head with the material of the cat's head in
// the party chain, coloured by the class's palette: the cat's own for a class without one, every
// Jester palette in turn for a class with a list.
TEST_F(MapScreenTest, APartyPageShowsTheCatsClassAndItsHeadInTheColoursOfItsChainHead) {
    shell.materials = true;
    QuilDirector* d = on_map("walk.ruk", 4);
    MapScreen* s = screen(*d);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->hud, nullptr);
    struct Case {
        const char* class_name;
        int32_t own_palette;
        int32_t palette;  // what the material holds; -69 when it cycles
    };
    const Case cases[] = {{"Colorless", 9, 9}, {"Fighter", 9, 3}, {"Hunter", 9, -69}, {"Mage", 2, 4}};
    for (size_t i = 0; i < 4; ++i) {
        cats::CatData* cat = d->cat_database->GetCat(d->party[i]);
        cat->class_name = cases[i].class_name;
        cat->visuals.palette = cases[i].own_palette;
    }
    step(3);
    EXPECT_EQ(clip_at(*s, "catpages")->currentLabel(), "teamsize_4");
    auto* chain = s->marker->GetComponent<CatPartyChain>();
    ASSERT_NE(chain, nullptr);
    for (size_t i = 0; i < 4; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.class_name);
        const std::string page = "catpages.cat" + std::to_string(i);
        swf::MovieClip* icon = clip_at(*s, page + ".classicon");
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->currentLabel(), c.class_name);
        const CatPartyChain::Follower* head = nullptr;
        for (const CatPartyChain::Follower& f : chain->followers)
            if (f.cat_id == d->party[i]) head = &f;
        ASSERT_TRUE(head != nullptr && head->renderer != nullptr);
        auto* own = head->renderer->entity->GetComponent<cats::OwnedMaterial>();
        ASSERT_TRUE(own != nullptr && own->material != nullptr);
        auto* drawn = dynamic_cast<swf::DisplayObjectContainer*>(head->renderer->display);
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(drawn->material_override, own->material) << "the chain's head draws with it";
        auto* portrait = dynamic_cast<swf::DisplayObjectContainer*>(s->hud->find_child(page + ".head"));
        ASSERT_NE(portrait, nullptr);
        EXPECT_EQ(portrait->material_override, own->material);
        auto* cycler = head->renderer->entity->GetComponent<cats::JesterPaletteCycler>();
        ASSERT_NE(cycler, nullptr);
        EXPECT_EQ(cycler->enabled, c.palette == -69);
        if (c.palette != -69) { EXPECT_EQ(palette_of(*own->material), c.palette); }
    }
}

// The head's look and the health bar follow the cat's carried health: "superweak" below a tenth
// or at one point, "weak" below half or at five points or fewer, else "normal"; a cat whose record
// still holds full health shows a full bar.
TEST_F(MapScreenTest, APartyPagesHeadAndBarFollowTheCatsCarriedHealth) {
    QuilDirector* d = on_map("walk.ruk", 1);
    MapScreen* s = screen(*d);
    ASSERT_NE(s, nullptr);
    cats::CatData* cat = d->cat_database->GetCat(d->party[0]);
    struct Case {
        int32_t con, health;
        const char* head;
        float bar;
    };
    const Case cases[] = {
        {10, 1, "superweak", 1.0f / 40}, {10, 3, "superweak", 3.0f / 40}, {10, 4, "weak", 0.1f},
        {2, 5, "weak", 5.0f / 8},        {2, 6, "normal", 6.0f / 8},      {10, 19, "weak", 19.0f / 40},
        {10, 20, "normal", 0.5f},        {2, 12, "normal", 1.0f},         {2, cats::kFullHealth, "normal", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.health) + " of " + std::to_string(4 * c.con));
        cat->base_stats.con = c.con;
        cat->carried_state.health = c.health;
        ASSERT_EQ(cat->GetMaxHealth({}), 4 * c.con);
        step();
        EXPECT_EQ(clip_at(*s, "catpages.cat0.head")->currentLabel(), c.head);
        swf::DisplayObject* bar = s->hud->find_child("catpages.cat0.hpbar");
        ASSERT_NE(bar, nullptr);
        EXPECT_FLOAT_EQ(bar->scale_x, c.bar);
    }
}

// The party pages follow the party even while the map takes no input: a party that is gone (which
// holds the map's input) hides them, and one back shows its pages again.
TEST_F(MapScreenTest, ThePartyPagesFollowThePartyWhileTheMapTakesNoInput) {
    drawn_art = true;
    QuilDirector* d = on_map("walk.ruk", 2);
    MapScreen* s = screen(*d);
    ASSERT_NE(s, nullptr);
    step(2);
    swf::MovieClip* pages = clip_at(*s, "catpages");
    ASSERT_NE(pages, nullptr);
    EXPECT_NE(pages->display_flags & swf::kVisible, 0);
    EXPECT_EQ(pages->currentLabel(), "teamsize_2");
    const std::vector<int64_t> party = d->party;
    d->party.clear();
    step();
    ASSERT_TRUE(s->IsInputBlocked(true));
    EXPECT_EQ(pages->display_flags & swf::kVisible, 0) << "no party, no pages";
    d->party = {party[1]};
    step();
    EXPECT_NE(pages->display_flags & swf::kVisible, 0);
    EXPECT_EQ(pages->currentLabel(), "teamsize_1");
    auto* name = dynamic_cast<swf::DynamicTextBox*>(s->hud->find_child("catpages.cat0.name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text, d->cat_database->GetCat(party[1])->GetDisplayName()) << "the page is the remaining cat's";
}

// What waits for a cat's next fights shows in its page's four status places, as its status row
// will show it: equal icons as one with their counts summed, in display order, the number only
// where it shows ("%" for a share); entries with no fight left, no icon, or one rows hide are
// left out, and the places beyond the icons are hidden.
TEST_F(MapScreenTest, APartyPageShowsTheStatusesWaitingForTheCatsNextFights) {
    // Drawn art, whose icons have their count's text box.
    drawn_art = true;
    QuilDirector* d = on_map("walk.ruk", 1);
    MapScreen* s = screen(*d);
    ASSERT_NE(s, nullptr);
    cats::CatData* cat = d->cat_database->GetCat(d->party[0]);
    struct Shown {
        int32_t frame;  // of the status icon art, from 0
        std::u16string stacks;
    };
    struct Case {
        const char* what;
        std::vector<cats::LingeringEntry> waiting;
        std::vector<Shown> shown;
    };
    const Case cases[] = {
        {"nothing", {}, {}},
        {"merged, sorted, a share",
         {lingering("StrengthUp 2", 1), lingering("Burn 3", 1), lingering("Burn 2", 2), lingering("CritChanceUp 15", 1),
          lingering("Wet 1", 1), lingering("NoSuchStatus 1", 1), lingering("Poison 4", 0)},
         {{2, u"5"}, {60, u"15%"}, {34, u"2"}}},
        {"a fall in strength", {lingering("StrengthUp -3", 1)}, {{43, u"3"}}},
        {"a late picture", {lingering("Blur 20", 3)}, {{107, u"20%"}}},
        // Frame 128, past the end of the demo's 124 pictures.
        {"beyond the art", {lingering("Adrenaline 2", 3)}, {{123, u"2"}}},
        {"stacks in the data", {lingering("Burn { stacks 4 }", 1), lingering("Poison { }", 1)}, {{2, u"4"}, {7, u"1"}}},
        // The fourth place counts the two left out.
        {"more than four",
         {lingering("StrengthUp 1", 1), lingering("Bleed 1", 1), lingering("Burn 1", 1), lingering("CritChanceUp 1", 1),
          lingering("Poison 1", 1)},
         {{13, u"1"}, {2, u"1"}, {7, u"1"}, {66, u"2"}}},
        {"exactly four",
         {lingering("StrengthUp 1", 1), lingering("Bleed 1", 1), lingering("Burn 1", 1), lingering("CritChanceUp 1", 1)},
         {{13, u"1"}, {2, u"1"}, {60, u""}, {34, u""}}},
        {"gone again", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cat->carried_state.lingering_entries = c.waiting;
        step();
        for (size_t slot = 0; slot < 4; ++slot) {
            SCOPED_TRACE(slot);
            auto* place = dynamic_cast<swf::DisplayObjectContainer*>(s->hud->find_child("catpages.cat0.status" + std::to_string(slot)));
            ASSERT_NE(place, nullptr);
            EXPECT_EQ(place->getChildByName("icon"), nullptr) << "the art's placeholder gave way";
            auto* icon = dynamic_cast<swf::MovieClip*>(place->getChildByName("real_icon"));
            ASSERT_NE(icon, nullptr);
            if (slot >= c.shown.size()) {
                EXPECT_EQ(place->display_flags & swf::kVisible, 0) << "hidden";
                continue;
            }
            EXPECT_NE(place->display_flags & swf::kVisible, 0);
            EXPECT_EQ(icon->current_frame, c.shown[slot].frame);
            EXPECT_FALSE(icon->playing());
            auto* stacks = dynamic_cast<swf::DynamicTextBox*>(icon->findChild("stacks"));
            ASSERT_NE(stacks, nullptr);
            EXPECT_EQ(stacks->text, c.shown[slot].stacks);
        }
    }
}

}  // namespace
