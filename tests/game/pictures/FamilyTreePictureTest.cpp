// The family tree screen drawn: a kitten and its two parents on the demo's wallpaper, in their
// portraits, joined by the elbow connectors. The picture matches its reference, and a few pixels
// are checked against what the layout rules and the art data give without the drawing code: where
// a parent's connector runs, the colour of a parent's portrait frame, and the white highlight
// laid over the black connectors when the cursor is on the kitten.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/DrawHooks.h"
#include "brennicswf/swf.h"
#include "brennicswf/tags/DoABC.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/view/cats/CatParts.h"
#include "game/view/cats/FamilyTree.h"
#include "rendering/Material.h"
#include "rendering/support/GlTestContext.h"
#include "resource_manager/ResourceFileCache.h"
#include "tests/brennicswf/renderer/DisplaySupport.h"
#include "tests/game/support/DemoArtShell.h"
#include "tests/game/support/DrawnDemoArt.h"
#include "util/core/Random.h"
#include "util/text/Csv.h"
#include "util/text/StringsDatabase.h"

using namespace brennic::cats;

namespace brennic {
namespace {

namespace fs = std::filesystem;

struct FamilyTreeArtShell : art_shell::DemoArtShell {
    FamilyTreeArtShell() : DemoArtShell({"swfs/cats.swf"}, true) {}
};

// The picture is half the 1280 x 720 screen.
constexpr int kTreePictureWidth = 640, kTreePictureHeight = 360;

TEST(FamilyTreePicture, AKittenAndItsParentsMatchTheReferenceAndTheLayoutRules) {
    test::GlTestContext& gl = test::GlTestContext::get();
    ASSERT_TRUE(gl.ready()) << gl.error();
    resource_layers().set_folders({(fs::path(QUILL_SOURCE_DIR) / "demo").string() + "/"});
    art_shell::drawn_demo_swf("swfs/cats.swf");
    // The exit button's label in the game's own words, whatever texts earlier tests left loaded.
    CsvTable text;
    {
        std::ifstream in((fs::path(QUILL_SOURCE_DIR) / "demo/data/text/main_menu.csv").string(), std::ios::binary);
        parse_csv(text, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    strings_database().clear();
    strings_database().load_table(text, "main_menu.csv");
    strings_database().set_language("en");
    // The screen's exit button finds its camera through the widget services, as in the game.
    install_widget_services();
    FamilyTreeArtShell shell;
    Director director;
    director.context.shell = &shell;
    install_cat_head_placements(&shell);
    // The cats' sexes and looks from the rules' stream, blinks from the visual one: both fixed.
    random_seed(thread_random, 11);
    random_seed(thread_visual_random, 11);
    Scene* home = director.CreateScene("Home");
    auto* database = home->AddComponent<CatDatabase>(home->create_entity());
    const int64_t father = database->CreateCat(0)->id;
    const int64_t mother = database->CreateCat(1)->id;
    const int64_t kitten = database->BreedCats(father, mother, nullptr)->id;
    Scene* scene = director.CreateScene("FamilyTree");
    auto* tree = scene->AddComponent<FamilyTree>(scene->create_entity(), kitten, std::function<void()>([] {}), database);
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->tree.nodes().size(), 3u);

    // The rules for this pedigree: the kitten alone in row 0 with its parents a row of 1.5
    // above, the parents 1.0 apart, everything centred on the origin; the kitten's lane half a
    // row above it. So the parents stand at x = -0.5 and 0.5, y = 0.75, and the lane runs at
    // y = 0; each parent's connector leaves it straight down its own x.
    const FamilyTreeNode* left = nullptr;
    for (const FamilyTreeNode& n : tree->tree.nodes())
        if (n.cat_id != kitten && (left == nullptr || n.x < left->x)) left = &n;
    ASSERT_NE(left, nullptr);
    EXPECT_NEAR(left->x, -0.5, 1e-9);
    EXPECT_NEAR(left->y, 0.75, 1e-9);
    // The nodes fill the view less one unit all round: 3.5 units high, so the camera shows
    // 720 / 3.5 pixels a unit, centred on the origin.
    const Camera& camera = *tree->camera;
    const double screen_per_unit = 720.0 / 3.5;
    const double sign = camera.y_sign;
    // The picture's pixel that holds a world point.
    auto pixel_of = [&](double wx, double wy) {
        return std::pair<int, int>{static_cast<int>(std::floor((640 + wx * screen_per_unit) / 2)),
                                   static_cast<int>(std::floor((360 + wy * screen_per_unit * sign) / 2))};
    };

    test::Picture p = test::render_scene(kTreePictureWidth, kTreePictureHeight, [&] {
        render_state_stack().set_ortho(0, 1280, 720, 0);
        director.render(1.0 / 60.0, 1.0);
    });

    // On the left parent's connector below its portrait (the portrait's disc is 108 / 250 units
    // round): black at 0.6 over the wallpaper's paper (e8dcc0), so 0.4 of it.
    const test::Rgb connector{93, 88, 77};
    const auto [cx, cy] = pixel_of(-0.5, 0.22);
    EXPECT_TRUE(test::near(p.at(cx, cy), connector, 4)) << p.at(cx, cy);
    // 0.1 units to either side (the line is 0.05 wide) is paper or one of its dots.
    for (int side : {-1, 1}) {
        const auto [ox, oy] = pixel_of(-0.5 + side * 0.1, 0.22);
        EXPECT_GT(p.at(ox, oy).g, 190) << p.at(ox, oy);
    }
    // The left parent's portrait frame, a line 6 wide round its disc of radius 108 (the
    // portrait's art at 250 a unit), left of its centre: the frame colour of its gender (male
    // 22304a, female 4a2034).
    const CatData* left_cat = database->GetCat(left->cat_id);
    ASSERT_NE(left_cat, nullptr);
    const test::Rgb frame = left_cat->gender == 0 ? test::Rgb{34, 48, 74} : test::Rgb{74, 32, 52};
    const auto [fx, fy] = pixel_of(-0.5 - 108.0 / 250.0, 0.75);
    EXPECT_TRUE(test::near(p.at(fx, fy), frame, 6)) << p.at(fx, fy);
    test::expect_matches_reference(p, "family_tree");

    // The cursor on the kitten draws its two connectors again in white over the black ones. The
    // canvas is drawn in one pass, so a pixel that both cover takes the white alone at 0.6 over
    // the paper; the black under it does not show through.
    const FamilyTreeNode& shown = *tree->tree.find(kitten);
    FamilyTreeInput hover;
    hover.mouse = {shown.x, shown.y};
    tree->step(hover, 1.0 / 60);
    ASSERT_EQ(tree->hovered_cat, kitten);
    test::Picture lit = test::render_scene(kTreePictureWidth, kTreePictureHeight, [&] {
        render_state_stack().set_ortho(0, 1280, 720, 0);
        director.render(1.0 / 60.0, 1.0);
    });
    const test::Rgb highlight{246, 241, 230};
    EXPECT_TRUE(test::near(lit.at(cx, cy), highlight, 4)) << lit.at(cx, cy);
    director.destroy_all();
    set_cat_head_placement_source({});
    strings_database().clear();
}

}  // namespace
}  // namespace brennic
