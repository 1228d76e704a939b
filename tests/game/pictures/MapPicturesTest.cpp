// The alley's map and the Rat King's introduction drawn: after two fights the nemesis stands at
// its den, the sealed letter the party carries shows over the Rat King's node, and on the way
// into his fight the boss faces the party on the transition. The pictures are checked where the
// art puts what they show (and kept under QUILL_MAP_PICTURES when it names a folder).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/content/ContentSource.h"
#include "game/rules/content/GameContent.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/map/MapMarker.h"
#include "game/view/map/MapScreen.h"
#include "game/view/map/MapTest.h"
#include "game/view/menus/BossIntroCutscene.h"
#include "game/view/menus/Menus.h"
#include "rendering/RenderStateStack.h"
#include "rendering/support/GlTestContext.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "tests/game/rules/saves/SaveTestSupport.h"
#include "tests/game/support/AlleyOnTheView.h"
#include "tests/game/support/DemoArtShell.h"
#include "tests/game/support/DrawnDemoArt.h"
#include "util/text/Csv.h"
#include "util/text/StringsDatabase.h"

namespace brennic {
namespace {

namespace fs = std::filesystem;

// Tests each pixel of a square centred on (x, y) and stops at the first hit, so one matching pixel
// is enough. The side is twice the radius plus one: radius 6 covers 13 x 13, or 169 pixels. The
// square is not clipped to the picture here.
bool yellow_near(const test::Picture& p, int x, int y, int radius) {
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const test::Rgb c = p.at(x + dx, y + dy);
            // The blue limit is what tells yellow from pale colours: (230, 190, 60) passes, while
            // a near white (246, 241, 230) has enough red and green but fails on blue.
            if (c.r > 190 && c.g > 140 && c.b < 120) return true;
        }
    return false;
}

// With the variable unset nothing is written and the test's checks are the same. Set but empty, it
// still counts as a folder, and the file lands in the working directory.
void keep(const test::Picture& p, const char* name) {
    if (const char* folder = std::getenv("QUILL_MAP_PICTURES"))
        test::write_png((fs::path(folder) / name).string(), p.width, p.height, p.rgb);
}

// One campaign runs through the whole test and each stage builds on the one before: two fights
// bring the nemesis out, the map is drawn, then the party is moved up to the boss and the
// introduction is drawn.
TEST(MapPictures, TheNemesisTheLettersHintAndTheRatKingsIntroAreDrawn) {
    test::GlTestContext& gl = test::GlTestContext::get();
    ASSERT_TRUE(gl.ready()) << gl.error();
    // Resources and files cached by earlier tests in the same process are dropped before the
    // folder is set, so that what is loaded from here on comes from the demo.
    ResourceManager::clear();
    reset_file_cache();
    resource_layers().set_folders({(fs::path(QUILL_SOURCE_DIR) / "demo").string() + "/"});
    for (const char* file : {"cats.csv", "bossintro.csv", "map.csv"}) {
        std::ifstream in((fs::path(QUILL_SOURCE_DIR) / "demo/data/text" / file).string(), std::ios::binary);
        CsvTable table;
        parse_csv(table, std::string(std::istreambuf_iterator<char>(in), {}));
        strings_database().load_table(table, file);
    }
    strings_database().set_language("en");
    art_shell::DemoArtShell shell({"swfs/map.swf", "swfs/ui.swf", "swfs/menus.swf", "swfs/cats.swf", "swfs/combat.swf"}, true);
    test::TempUserFolder saves;
    test::AlleyOnTheView run(shell, saves.folder(), 5, [](director::QuilDirector& d) {
        d.inventory->add_item("SealedLetter", items::Inventory::kBackpack);
    });
    Director& engine = run.engine;
    director::QuilDirector* d = run.campaign;
    // This pointer is used until the boss node is clicked, so the same screen has to stay alive
    // through both battles.
    map::MapScreen* s = map::live_map_screen(*d);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->refusal.empty()) << s->refusal;
    FixedStepper stepper(engine);
    // Two fights, each won as a won battle ends: the nemesis comes out of its den.
    for (const char* fight : {"fight_a", "fight_b"}) {
        SCOPED_TRACE(fight);
        s->click_node(s->chapter->FindNode(fight, 0));
        // Stops at the first step with a live battle scene. The limit of 900 steps turns a walk
        // that never arrives into a failed assertion instead of a hang.
        for (int i = 0; i < 900 && engine.GetLiveScene("Battle") == nullptr; ++i) stepper.step();
        ASSERT_NE(engine.GetLiveScene("Battle"), nullptr);
        {
            // The battle is not played; the campaign is told directly that it is over. What
            // use_streams returns is held just for that call, and the braces release it before the
            // stepper runs the engine again.
            auto work = engine.use_streams();
            d->ReturnToMap(false, true);
        }
        stepper.step(120);
    }
    ASSERT_NE(s->nemesis, nullptr);
    EXPECT_EQ(s->nemesis->node, s->chapter->FindNode("den", 0));

    // Where the map's camera, at rest, shows a point of the map's art.
    ASSERT_NE(s->camera, nullptr);
    const Vec3D at = s->camera->transform->position;
    // The two conversions below only shift a point and never scale it, so they hold only at a
    // camera scale of 1.
    ASSERT_NEAR(s->camera->transform->scale.x, 1.0, 1e-6) << "the camera has not come to rest";
    // The camera's position falls on the picture's centre, (640, 360): a point 100 right of it and
    // 50 below lands at (740, 410).
    auto screen_x = [&](double x) { return int(x - at.x + 640.0); };
    auto screen_y = [&](double y) { return int(y - at.y + 360.0); };
    const test::Picture on_map = test::render_scene(1280, 720, [&] {
        render_state_stack().set_ortho(0, 1280, 720, 0);
        engine.render(1.0 / 60.0, 1.0);
    });
    keep(on_map, "alley_nemesis_and_hint.png");
    EXPECT_TRUE(yellow_near(on_map, screen_x(100 - 8), screen_y(260 - 3), 6)) << "the nemesis's burning eyes at its den";
    // The same offset from the other node, 140 pixels further down and far outside the radius of
    // 6, so the eyes at the den cannot satisfy both checks.
    EXPECT_FALSE(yellow_near(on_map, screen_x(100 - 8), screen_y(400 - 3), 6)) << "and not at the gate";
    // A single pixel is read here; a sum above 600 out of 765 means the channels average over 200.
    const test::Rgb bubble = on_map.at(screen_x(850 + 55), screen_y(300 + 5));
    EXPECT_GT(bubble.r + bubble.g + bubble.b, 600) << "the hint's pale bubble over the Rat King: " << bubble;

    // Straight to the boss: the road up to it counts as walked.
    for (const char* done : {"crossroads", "shop", "fight_c", "happening"}) s->chapter->FindNode(done, 0)->mark_cleared();
    // The nodes and the marker were changed directly, not by playing, so the node art is refreshed
    // before the click.
    s->marker->place_on(s->chapter->FindNode("fight_c", 0));
    s->refresh_node_art();
    s->click_node(s->chapter->FindNode("boss", 0));
    Transition* t = nullptr;
    // Other transitions may use the same scene, so the name must match too; a layer that holds no
    // transition yet gives null and the loop steps on.
    for (int i = 0; i < 600 && t == nullptr; ++i) {
        stepper.step();
        if (Scene* layer = engine.GetLiveScene("Transition"))
            if (auto* running = static_cast<Transition*>(layer->first_of_type(Transition::kTypeId)); running && running->name == "BossIntro")
                t = running;
    }
    ASSERT_NE(t, nullptr);
    // The loop ended on the step that first found the transition; these steps let it play in
    // before it is drawn.
    stepper.step(60);
    const test::Picture intro = test::render_scene(1280, 720, [&] {
        render_state_stack().set_ortho(0, 1280, 720, 0);
        engine.render(1.0 / 60.0, 1.0);
    });
    keep(intro, "rat_king_intro.png");
    // These are picture coordinates, not map points. The squares span rows 178 to 202 and 68 to
    // 92, so one patch of yellow cannot pass for both crown and name.
    EXPECT_TRUE(yellow_near(intro, 960, 190, 12)) << "the Rat King's crown";
    EXPECT_TRUE(yellow_near(intro, 960, 80, 12)) << "the Rat King's name";

    // The scenes go first, while the texts and resources they use are still loaded.
    engine.destroy_all();
    strings_database().clear();
    ResourceManager::clear();
    reset_file_cache();
}


// The map's titles are drawn in English: in any other language the title turns to its plain box,
// which shows the area's name in that language as the map is drawn.
TEST(MapPictures, InAnotherLanguageTheMapsTitleBoxShowsTheAreasName) {
    test::GlTestContext& gl = test::GlTestContext::get();
    ASSERT_TRUE(gl.ready()) << gl.error();
    ResourceManager::clear();
    reset_file_cache();
    resource_layers().set_folders({(fs::path(QUILL_SOURCE_DIR) / "demo").string() + "/"});
    std::ifstream in((fs::path(QUILL_SOURCE_DIR) / "demo/data/text/cutscenes.csv").string(), std::ios::binary);
    CsvTable table;
    parse_csv(table, std::string(std::istreambuf_iterator<char>(in), {}));
    strings_database().load_table(table, "cutscenes.csv");
    // Set before the map is built, so the screen starts out in German.
    strings_database().set_language("de");
    {
        art_shell::DemoArtShell shell({"swfs/map.swf", "swfs/ui.swf", "swfs/menus.swf", "swfs/cats.swf"}, true);
        test::TempUserFolder saves;
        test::AlleyOnTheView run(shell, saves.folder(), 5);
        map::MapScreen* s = map::live_map_screen(*run.campaign);
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(s->refusal.empty()) << s->refusal;
        FixedStepper stepper(run.engine);
        stepper.step(2);
        auto* title = dynamic_cast<swf::MovieClip*>(s->hud->find_child("world_name"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->currentLabel(), "fallback");
        const test::Picture on_map = test::render_scene(1280, 720, [&] {
            render_state_stack().set_ortho(0, 1280, 720, 0);
            run.engine.render(1.0 / 60.0, 1.0);
        });
        keep(on_map, "alley_title_de.png");
        // Read after the render, since the name is filled in as the map is drawn; the label above
        // is settled by the steps alone.
        auto* box = dynamic_cast<swf::DynamicTextBox*>(title->getChildByName("box"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text, u"Die Gasse");
        // The name's pale letters on the box's dark plate at the top of the screen.
        int letters = 0;
        // The area is 160 x 28, or 4480 pixels, so the letters need to cover little more than one
        // percent of it.
        for (int y = 32; y < 60; ++y)
            for (int x = 560; x < 720; ++x) {
                const test::Rgb c = on_map.at(x, y);
                if (c.r > 200 && c.g > 200 && c.b > 180) ++letters;
            }
        EXPECT_GT(letters, 60) << "the area's name is drawn in the title's box";
    }
    // The language is shared by the whole process, so English is put back for later tests. The
    // inner block has already destroyed the campaign and the shell by now.
    strings_database().set_language("en");
    strings_database().clear();
    ResourceManager::clear();
    reset_file_cache();
}
}  // namespace
}  // namespace brennic
