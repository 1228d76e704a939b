// The family tree screen without a window: the camera framing the tree, the connectors drawn on
// the canvas, and hover, zoom, drag and pan from injected input.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Widgets/Canvas.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/view/cats/CatTestScenes.h"
#include "game/view/cats/CatParts.h"
#include "game/view/cats/ClassShaders.h"
#include "game/view/cats/JesterPaletteCycler.h"
#include "game/view/cats/FamilyTree.h"
#include "rendering/Material.h"
#include "rendering/support/GlTestContext.h"
#include "brennicswf/renderer/BitmapFillAtlas.h"
#include "brennicswf/renderer/DisplayDraw.h"
#include "tests/game/support/DemoArtShell.h"

using namespace brennic::cats;

namespace brennic {
namespace {

// The member order matters: the scenes come from director and the database lives in home, so each
// member relies on those above it. The exit callback captures this, so a Screen must stay where it
// was built and not be copied or moved. The database sits in a scene other than the one the tree's
// exit ends.
struct Screen {
    Director director;
    Scene* home = director.CreateScene("Home");
    CatDatabase* database = home->AddComponent<CatDatabase>(home->create_entity());
    Scene* scene = director.CreateScene("FamilyTree");
    int exits = 0;
    FamilyTree* tree = nullptr;

    // With family true the tree shows a cat of the bred demo family; with false it shows one newly
    // created cat without a pedigree, for tests that need the canvas but no connectors.
    explicit Screen(bool family = true) {
        const int64_t shown = family ? breed_demo_family(*database) : database->CreateCat(0)->id;
        tree = scene->AddComponent<FamilyTree>(scene->create_entity(), shown, [this] { ++exits; }, database);
    }
    Transform& cam() { return *tree->camera->transform; }
    // The canvas's stroked shapes with points, in drawing order.
    std::vector<const CanvasShape*> strokes() const {
        // The pointers lead into the canvas's own shape list, so they go stale once a step or a
        // Clear redraws it; fetch them again after that. Shapes whose first contour has no points
        // are left out, since nothing of them is stroked.
        std::vector<const CanvasShape*> out;
        for (const CanvasShape& s : tree->canvas->shapes)
            if (!s.contours.empty() && !s.contours[0].empty()) out.push_back(&s);
        return out;
    }
    // The world point under a point of the 1280 x 720 screen (the camera is never turned).
    Vec2D world(Vec2D screen) {
        // Takes the offset from the screen centre, turns pixels into units and scales by the zoom
        // held in the camera's scale. With 100 pixels per unit and a scale of 0.5, screen x 740
        // lies 0.5 units right of the camera. The result depends on where the camera is now, so
        // the same screen point must be converted again after each move.
        const double ppu = tree->camera->pixels_per_unit, sign = tree->camera->y_sign;
        return {cam().position.x + cam().scale.x * (screen.x - 640) / ppu, cam().position.y + cam().scale.y * (screen.y - 360) / (ppu * sign)};
    }
};

// The mouse position is in world units, not pixels, so a test can pass a node's own coordinates or
// the result of Screen::world. Buttons, axes and the lock keep their defaults, which makes this an
// idle frame with the cursor at that point.
FamilyTreeInput at(Vec2D mouse) {
    FamilyTreeInput in;
    in.mouse = mouse;
    return in;
}

TEST(FamilyTreeScreen, FramesTheWholeTreeAndCannotMoveAtFirst) {
    Screen s;
    ASSERT_GT(s.tree->tree.nodes().size(), 8u);
    const AABB& r = s.tree->view_rect;
    // A node's x and y are its centre, so the rectangle must leave at least one unit beyond the
    // outermost nodes on each side.
    for (const FamilyTreeNode& n : s.tree->tree.nodes()) {
        EXPECT_GE(n.x, r.min_x + 1 - 1e-6);
        EXPECT_LE(n.x, r.max_x - 1 + 1e-6);
        EXPECT_GE(n.y, r.min_y + 1 - 1e-6);
        EXPECT_LE(n.y, r.max_y - 1 + 1e-6);
    }
    const Vec3D before = s.cam().position;
    FamilyTreeInput in = at({0, 0});
    // A full push to the right for one frame. At the opening zoom there is nowhere to pan to, so
    // the camera must be held in place.
    in.pan_axis = {1, 0};
    s.tree->step(in, 1.0 / 60);
    EXPECT_NEAR(s.cam().position.x, before.x, 1e-5) << "the visible rectangle is the view rectangle";
    EXPECT_NEAR(s.cam().position.y, before.y, 1e-5);
}

TEST(FamilyTreeScreen, HoverHighlightsACatItsParentsAndItsConnectors) {
    Screen s;
    const FamilyTreeNode* shown = &s.tree->tree.nodes().front();
    ASSERT_NE(shown->parent1, -1);
    // Puts the cursor far from every node to get the unlit drawing, whose stroke count is the
    // baseline for the checks below.
    s.tree->step(at({1e6, 1e6}), 1.0 / 60);
    EXPECT_EQ(s.tree->hovered_cat, -1);
    for (const CanvasShape* c : s.strokes()) EXPECT_EQ(c->line_style.color.r, 0.0f) << "all black without hover";
    const size_t black = s.strokes().size();
    // An offset of 0.3 on both axes is about 0.424 from the centre, inside the hover radius of
    // 0.5. The later offset of 0.36 is about 0.509 and falls just outside it.
    s.tree->step(at({shown->x + 0.3, shown->y + 0.3}), 1.0 / 60);
    EXPECT_EQ(s.tree->hovered_cat, shown->cat_id);
    // The hovered cat's two connectors again, white and wider, over the black ones.
    const std::vector<const CanvasShape*> lit = s.strokes();
    // Both lit connectors share one extra shape, which is why the count grows by one and not two.
    // It comes last in the list so that it covers the black strokes beneath it.
    ASSERT_EQ(lit.size(), black + 1);
    EXPECT_EQ(lit.back()->line_style.color.r, 1.0f);
    EXPECT_DOUBLE_EQ(lit.back()->line_style.width, 0.075);
    size_t paths = 0;
    // Only contours with points count as a path, one for the link to each parent.
    for (const auto& c : lit.back()->contours) paths += c.empty() ? 0 : 1;
    EXPECT_EQ(paths, 2u);
    // Just outside the 0.5 radius: nothing, and every connector black again.
    s.tree->step(at({shown->x + 0.36, shown->y + 0.36}), 1.0 / 60);
    EXPECT_EQ(s.tree->hovered_cat, -1);
    EXPECT_EQ(s.strokes().size(), black);
    for (const CanvasShape* c : s.strokes()) EXPECT_EQ(c->line_style.color.r, 0.0f);
}

TEST(FamilyTreeScreen, ZoomStaysBetweenHalfAndTheWholeTreeAndEasesAboutTheCursor) {
    Screen s;
    // The screen opens at the zoom that shows the whole tree, which is also the upper limit. It
    // has to exceed 0.5, or there would be no range in which to see the wheel work.
    const double whole = s.tree->zoom;
    ASSERT_GT(whole, 0.5);
    FamilyTreeInput in = at({0.5, 0.2});
    in.zoom_axis = {0, 1};  // the wheel towards the player zooms in: e = -1
    s.tree->step(in, 1.0 / 60);
    // One frame of wheel input divides the target by 1.3 and stops at 0.5: from 3 it goes to about
    // 2.31, from 0.6 straight to 0.5. Only target_zoom jumps; zoom itself follows over later
    // frames.
    EXPECT_NEAR(s.tree->target_zoom, std::max(0.5, whole / 1.3), 1e-9);
    for (int i = 0; i < 40; ++i) s.tree->step(in, 1.0 / 60);
    EXPECT_NEAR(s.tree->target_zoom, 0.5, 1e-9);
    // Ten seconds of frames without wheel input, so that the eased zoom catches up with its target
    // before it is compared. The camera's scale must end at the same value.
    for (int i = 0; i < 600; ++i) s.tree->step(at({0.5, 0.2}), 1.0 / 60);
    EXPECT_NEAR(s.tree->zoom, 0.5, 1e-6);
    EXPECT_NEAR(s.cam().scale.x, 0.5, 1e-6);
    in.zoom_axis = {0, -1};
    for (int i = 0; i < 40; ++i) s.tree->step(in, 1.0 / 60);
    EXPECT_NEAR(s.tree->target_zoom, whole, 1e-6);
    // A locked scene ignores the zoom input.
    FamilyTreeInput locked = in;
    locked.input_locked = true;
    // The target stands at the upper limit, and this direction would lower it if it were heeded,
    // so an unchanged target shows that the lock works.
    locked.zoom_axis = {0, 1};
    s.tree->step(locked, 1.0 / 60);
    EXPECT_NEAR(s.tree->target_zoom, whole, 1e-6);
}

TEST(FamilyTreeScreen, ADragMovesTheViewAndAFlingDriftsAndSlows) {
    Screen s;
    // Five seconds of zooming in, long enough for the eased zoom to settle. The scale must no
    // longer change afterwards, because unit is read from it once and used for the rest of the
    // test.
    for (int i = 0; i < 300; ++i) {
        FamilyTreeInput in = at({0, 0});
        in.zoom_axis = {0, 1};
        s.tree->step(in, 1.0 / 60);
    }
    // Zoomed in on the middle, so the camera has room to move.
    s.cam().position = {0, 0, 0};
    const double unit = s.cam().scale.x / s.tree->camera->pixels_per_unit;  // world units per screen pixel
    const Vec2D grabbed = s.world({700, 360});
    FamilyTreeInput press = at(grabbed);
    // Down and held without select_was_down marks the first frame of a press, the one that starts
    // a drag.
    press.select_down = press.select_held = true;
    s.tree->step(press, 1.0 / 60);
    EXPECT_TRUE(s.tree->dragging);
    // The cursor moves 50 pixels left while the button is held: the grabbed point follows it.
    for (int i = 0; i < 2; ++i) {
        // The mouse is converted anew on each pass because the camera has moved. First pass: the
        // camera is at 0, the cursor at 10 units of pixel size and the grabbed point at 60, so the
        // camera moves by 50. Second pass: the cursor is already over the grabbed point, so the
        // camera stays at 50.
        FamilyTreeInput hold = at(s.world({650, 360}));
        hold.select_down = hold.select_was_down = hold.select_held = true;
        s.tree->step(hold, 1.0 / 60);
        EXPECT_NEAR(s.cam().position.x, 50 * unit, 1e-6) << i;
    }
    EXPECT_NEAR(s.world({650, 360}).x, grabbed.x, 1e-6);
    // Released 20 pixels further: that last movement flings the view on.
    FamilyTreeInput release = at(s.world({630, 360}));
    // Was down but no longer down or held: the frame of release. The cursor is 20 pixels from the
    // grabbed point, which over a frame of 1/60 second gives a speed of 20 * unit * 60, and the
    // same step already applies the first slowing by 0.85.
    release.select_was_down = true;
    s.tree->step(release, 1.0 / 60);
    EXPECT_FALSE(s.tree->dragging);
    const double v0 = s.tree->pan_velocity.x;
    EXPECT_NEAR(v0, 20 * unit * 60 * 0.85, 1e-6) << "flung, then one frame of drift";
    s.tree->step(at(s.world({630, 360})), 1.0 / 60);
    EXPECT_NEAR(s.tree->pan_velocity.x, v0 * 0.85, 1e-9);
    // Released without moving: no fling.
    FamilyTreeInput still = at(s.world({600, 300}));
    // One world point serves for press, hold and release, so there is no last movement to fling.
    // The earlier fling was still drifting, and three frames of slowing would leave about 0.61 of
    // its speed, so a speed of zero also shows that the new press ended it.
    still.select_down = still.select_held = true;
    s.tree->step(still, 1.0 / 60);
    still.select_was_down = true;
    s.tree->step(still, 1.0 / 60);
    still.select_down = still.select_held = false;
    s.tree->step(still, 1.0 / 60);
    EXPECT_NEAR(s.tree->pan_velocity.x, 0.0, 1e-6);
}

TEST(FamilyTreeScreen, AnEmptyTreeFramesTheUnitBoxAndDrawsNothing) {
    Director director;
    Scene* scene = director.CreateScene("FamilyTree");
    CatDatabase* database = scene->AddComponent<CatDatabase>(scene->create_entity());
    // No cat with this id was created, so the tree finds no node to show.
    FamilyTree* tree = scene->AddComponent<FamilyTree>(scene->create_entity(), int64_t{12345}, [] {}, database);
    EXPECT_TRUE(tree->tree.nodes().empty());
    const double z = tree->camera->pixels_per_unit;
    // With no nodes the frame is the margin of one unit on each side of the origin, a box of 2 by
    // 2. The larger of the two ratios is needed to fit both directions; here the height decides,
    // as 720 is less than 1280.
    EXPECT_NEAR(tree->zoom, std::max(2 * z / 720, 2 * z / 1280), 1e-9);
    // The order of these tests matters: back() and the first contour may be read only once the
    // lists are known not to be empty.
    EXPECT_TRUE(tree->canvas->shapes.empty() || tree->canvas->shapes.back().contours.empty() ||
                tree->canvas->shapes.back().contours[0].empty());
}

// Portraits whose frame art ("bg" behind the cat, "fg" over it) is made of clips, and a fur
// material for every cat.
class FramedPortraitShell : public art_shell::EmptyClipShell {
public:
    swf::DisplayObject* instantiate(const std::string& name) override {
        swf::DisplayObject* made = EmptyClipShell::instantiate(name);
        // The cast gives null both for a failed instantiation and for art that is no movie clip;
        // either is handed back unchanged.
        auto* clip = dynamic_cast<swf::MovieClip*>(made);
        if (clip != nullptr && name == "FamilyTreePortrait")
            for (const char* part : {"bg", "fg"}) {
                auto* frame_part = new swf::MovieClip(clip->timeline);
                // The tests look the frame parts up by this name with findChild, so it must match
                // the names they use.
                frame_part->name = part;
                clip->addChild(frame_part, true);
            }
        return made;
    }
    // Every name and shader gets the same material, which lives inside the shell. The shell must
    // therefore outlive the scenes that use it, which is why the tests declare it before the
    // director.
    Material* material(const std::string&, const std::string&) override { return &fur; }
    Material fur;
};

TEST(FamilyTreeScreen, APortraitsFrameIsDrawnInItsCatsFurColours) {
    FramedPortraitShell shell;
    Director director;
    director.context.shell = &shell;
    Scene* home = director.CreateScene("Home");
    CatDatabase* database = home->AddComponent<CatDatabase>(home->create_entity());
    const int64_t father = database->CreateCat(0)->id;
    const int64_t mother = database->CreateCat(1)->id;
    const int64_t kitten = database->BreedCats(father, mother, nullptr)->id;
    Scene* scene = director.CreateScene("FamilyTree");
    FamilyTree* tree = scene->AddComponent<FamilyTree>(scene->create_entity(), kitten, [] {}, database);
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->tree.nodes().size(), 3u);
    // A fatal assertion in here leaves only this lambda and the test carries on, so the message
    // says at which moment the check failed.
    auto expect_frames_in_fur = [&](const char* when) {
        for (const FamilyTreeNode& n : tree->tree.nodes()) {
            ASSERT_NE(n.portrait, nullptr) << when;
            auto* parts = n.portrait->GetComponent<CatParts>();
            ASSERT_NE(parts, nullptr) << when;
            ASSERT_NE(parts->palette_material, nullptr) << when;
            auto* root = dynamic_cast<swf::DisplayObjectContainer*>(n.portrait->display);
            ASSERT_NE(root, nullptr) << when;
            for (const char* part : {"bg", "fg"}) {
                auto* frame_part = dynamic_cast<swf::DisplayObjectContainer*>(root->findChild(part));
                ASSERT_NE(frame_part, nullptr) << part;
                EXPECT_EQ(frame_part->material_override, parts->palette_material) << part << " " << when;
            }
        }
    };
    expect_frames_in_fur("when the screen opens");
    // Hovering a cat changes every portrait's frame; the frame art keeps the cat's colours.
    const FamilyTreeNode& shown = *tree->tree.find(kitten);
    tree->step(at({shown.x, shown.y}), 1.0 / 60);
    ASSERT_EQ(tree->hovered_cat, kitten);
    expect_frames_in_fur("after a hover");
    director.destroy_all();
}

// A cat with a palette per body part has no one fur colour: its frame takes the Jester's
// interface material, which stays put, where the cats' palette cycler would recolour it every
// quarter second. The other cats keep their fur.
TEST(FamilyTreeScreen, APerPartPaletteCatsFrameTakesTheJestersMaterialAndDoesNotCycle) {
    ASSERT_TRUE(test::GlTestContext::get().ready()) << test::GlTestContext::get().error();
    // Asking for the Jester's material also makes it the current one, so the old one is kept here
    // and put back once the scenes are gone.
    Material* previous = current_material;
    FramedPortraitShell shell;
    Director director;
    director.context.shell = &shell;
    Scene* home = director.CreateScene("Home");
    CatDatabase* database = home->AddComponent<CatDatabase>(home->create_entity());
    CatData* father = database->CreateCat(0);
    // Set before the screen is built, this makes the father the one cat expected to use part
    // materials. The kitten bred from him is still expected to have a single fur material.
    father->visuals.palette_override = -69;
    const int64_t mother = database->CreateCat(1)->id;
    const int64_t kitten = database->BreedCats(father->id, mother, nullptr)->id;
    Scene* scene = director.CreateScene("FamilyTree");
    FamilyTree* tree = scene->AddComponent<FamilyTree>(scene->create_entity(), kitten, [] {}, database);
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->tree.nodes().size(), 3u);
    // There is one such material per class and director, so this call returns the very object the
    // frames were given and the pointers can be compared.
    Material* jester = GetClassShader(director, "Jester");
    ASSERT_NE(jester, nullptr);
    auto expect_frames = [&](const char* when) {
        for (const FamilyTreeNode& n : tree->tree.nodes()) {
            ASSERT_NE(n.portrait, nullptr) << when;
            auto* parts = n.portrait->GetComponent<CatParts>();
            ASSERT_NE(parts, nullptr) << when;
            const bool per_part = n.cat_id == father->id;
            EXPECT_EQ(parts->use_part_materials, per_part) << when;
            EXPECT_EQ(n.portrait->GetComponent<JesterPaletteCycler>(), nullptr) << "no cycling palette " << when;
            auto* root = dynamic_cast<swf::DisplayObjectContainer*>(n.portrait->display);
            ASSERT_NE(root, nullptr) << when;
            for (const char* part : {"bg", "fg"}) {
                auto* frame_part = dynamic_cast<swf::DisplayObjectContainer*>(root->findChild(part));
                ASSERT_NE(frame_part, nullptr) << part;
                EXPECT_EQ(frame_part->material_override, per_part ? jester : parts->palette_material) << part << " " << when;
            }
        }
    };
    expect_frames("when the screen opens");
    // The scene runs on: hovering the father changes every frame, a second passes.
    const FamilyTreeNode& lit = *tree->tree.find(father->id);
    tree->step(at({lit.x, lit.y}), 1.0 / 60);
    ASSERT_EQ(tree->hovered_cat, father->id);
    // Long enough for several of the cycler's quarter-second changes to show, had one been
    // attached to a portrait.
    for (int i = 0; i < 60; ++i) director.update();
    expect_frames("after a hover and a second");
    director.destroy_all();
    set_current_material(previous);
    swf::bitmap_fill_atlas().release_textures();
    swf::release_gradient_texture();
}

TEST(FamilyTreeScreen, ExitSwipesOnceAndAtItsEndHandsBackAndEndsTheScreen) {
    Screen s;
    TransitionScene* layer = TransitionScene::create_layer(s.director);
    ASSERT_NE(layer, nullptr);
    auto transitions = [&] {
        size_t n = 0;
        // The list is null while the scene has had no transition, which counts as zero. Components
        // that are no longer live can still be listed, so they are skipped.
        if (ComponentTypeList* list = layer->entity->scene->type_list(Transition::kTypeId))
            for (Component* c : *list) n += c->is_live() ? 1 : 0;
        return n;
    };
    s.tree->Exit();
    EXPECT_EQ(transitions(), 1u);
    s.tree->Exit();  // while the swipe runs: no second one
    EXPECT_EQ(transitions(), 1u);
    EXPECT_EQ(s.exits, 0) << "the opener gets control back only at the swipe's end";
    EXPECT_FALSE(s.scene->destroy_requested);
    // Ends the swipe at once without running frames. The exit callback must then have run once
    // although Exit was called twice, and the scene is only marked for destruction, so it can
    // still be read here.
    layer->finish_transition();
    EXPECT_EQ(s.exits, 1);
    EXPECT_TRUE(s.scene->destroy_requested);
}

TEST(FamilyTreeScreen, ElbowConnectorsTurnWithRoundedCorners) {
    Screen s(false);
    Canvas& canvas = *s.tree->canvas;
    // Child straight below: one straight line from 0.2 off the parent to 0.2 off the child.
    canvas.Clear();
    // All four points share one x, so neither bend is a corner. The second stored point is already
    // the far end, which shows that the two middle points were dropped.
    s.tree->DrawElbowConnector({1, 3}, {1, 1.5}, {1, 1.5}, {1, 0.2});
    const auto& line = canvas.shapes.back().contours.front();
    ASSERT_GE(line.size(), 2u);
    EXPECT_EQ(line[0], (Vec2D{1, 3}));
    EXPECT_EQ(line[1], (Vec2D{1, 0.2}));
    // A run of 0.2 to the right: corners of radius 0.1 that meet in its middle.
    canvas.Clear();
    s.tree->DrawElbowConnector({0, 3}, {0, 1.5}, {0.2, 1.5}, {0.2, 0.2});
    const auto& bent = canvas.shapes.back().contours.front();
    EXPECT_EQ(bent.front(), (Vec2D{0, 3}));
    EXPECT_NEAR(bent.back().x, 0.2, 1e-9);
    EXPECT_NEAR(bent.back().y, 0.2, 1e-9);
    bool through_middle = false;
    // The first corner runs from (0, 1.6) to (0.1, 1.5) and the second from there to (0.2, 1.4). A
    // larger radius would make them overlap, so no point may leave the range 0 to 0.2 and one must
    // lie at (0.1, 1.5).
    for (const Vec2D& p : bent) {
        EXPECT_GE(p.x, -1e-6);
        EXPECT_LE(p.x, 0.2 + 1e-6);
        through_middle = through_middle || (std::fabs(p.x - 0.1) < 1e-6 && std::fabs(p.y - 1.5) < 1e-6);
    }
    EXPECT_TRUE(through_middle);
}

}  // namespace
}  // namespace brennic
