// Cats drawn from the demo's body-part art through the fur shader: two cats of fixed looks match
// their reference pictures, and a few pixels are checked against values worked out from the art
// data alone (where the body's placeholder puts the trunk, the palette's coat colour, the
// head's place above it), not from the drawing code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/DrawHooks.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/swf.h"
#include "brennicswf/tags/DoABC.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "game/view/cats/CatParts.h"
#include "rendering/Material.h"
#include "rendering/support/GlTestContext.h"
#include "tests/game/support/DrawnDemoArt.h"
#include "resource_manager/ResourceFileCache.h"
#include "tests/brennicswf/renderer/DisplaySupport.h"
#include "tests/game/support/DemoArtShell.h"

using namespace brennic::cats;

namespace brennic {
namespace {

namespace fs = std::filesystem;
const fs::path kCatArtDemo = fs::path(QUILL_SOURCE_DIR) / "demo";

// What the cat's art asks of the application: the symbols of the cat art and the fur material.
struct CatArtShell : art_shell::DemoArtShell {
    CatArtShell() : DemoArtShell({"swfs/cats.swf"}, true) {}
};

// The fur colours of the first two palettes, as the shader's table gives them (0-255).
struct FurPalette {
    int32_t number;
    test::Rgb base;
};
constexpr int kCatPictureWidth = 320, kCatPictureHeight = 300;
// Where the cat's feet (its origin) stand in the picture.
constexpr int kCatOriginX = 140, kCatOriginY = 280;

struct CatPicture {
    CatArtShell shell;
    Director director;
    Scene* scene = nullptr;
    Renderer* renderer = nullptr;
    CatParts* parts = nullptr;

    explicit CatPicture(int32_t palette) {
        // The fur shader comes from the demo's data, whatever folders earlier tests left set.
        resource_layers().set_folders({kCatArtDemo.string() + "/"});
        art_shell::drawn_demo_swf("swfs/cats.swf");
        director.context.shell = &shell;
        // The face's places come from the art's "CatHeadPlacements", as in the game.
        install_cat_head_placements(&shell);
        scene = director.CreateScene("Cats");
        scene->AddComponent<RenderCore>(scene->create_entity(), 48);
        Entity* e = scene->create_entity();
        renderer = scene->AddComponent<Renderer>(e, std::string("none"));
        renderer->set_display_object(shell.instantiate("FlatCat"));
        renderer->get_movieclip()->gotoAndStop(0);
        parts = scene->AddComponent<CatParts>(e, nullptr, std::string(), false);
        // Fixed looks: the first variant of every body part, no markings, no scars, eyes open,
        // wearing the first hat, glasses and collar and holding nothing.
        CatVisuals& v = parts->visuals;
        for (size_t i = 0; i < v.parts.size(); ++i) {
            CatPartEntry& p = v.parts[i];
            p.frame = 1;
            p.texture = 1;
            p.scars = 0;
            p.auxframe = 1;
        }
        v.entry(kPartWeapon).frame = -1;
        v.entry(kPartTrinket).frame = -1;
        v.palette = palette;
        v.grey_hair = 0;
        v.wrinkles = 0;
        load_cat_head_placements(v);
        parts->blink_timer = 100;
        parts->refresh();
    }
    ~CatPicture() {
        director.destroy_all();
        set_cat_head_placement_source({});
    }

    test::Picture draw() {
        parts->prerender();
        renderer->pixels_per_unit = 1;
        renderer->y_sign = 1;
        renderer->sync_display_object();
        set_current_material(DefaultMaterial);
        test::Picture p = test::render_scene(kCatPictureWidth, kCatPictureHeight, [&] {
            RenderStateStack& s = render_state_stack();
            s.push();
            Matrix4 at;
            at[12] = kCatOriginX;
            at[13] = kCatOriginY;
            s.multiply_transform(at);
            renderer->draw_to_camera();
            s.pop();
        });
        parts->postrender();
        return p;
    }
};

TEST(CatPictures, SeededCatsMatchTheirReferencesAndThePlacementData) {
    test::GlTestContext& gl = test::GlTestContext::get();
    ASSERT_TRUE(gl.ready()) << gl.error();
    // The shader's base coat of palettes 1 (ginger) and 2 (grey).
    const FurPalette palettes[] = {{1, {224, 138, 58}}, {2, {138, 143, 153}}};
    for (const FurPalette& fur : palettes) {
        SCOPED_TRACE(fur.number);
        CatPicture cat(fur.number);
        const test::Picture p = cat.draw();
        // FlatCat's "body" placeholder is at (0, -64); the first body is a blob of radii 56 x 62
        // drawn in the base key colour, its light belly an ellipse of half-width 28 at the middle
        // and its shading on the left. 40 px right of the trunk's middle is plain coat.
        EXPECT_TRUE(test::near(p.at(kCatOriginX + 40, kCatOriginY - 64), fur.base, 3)) << p.at(kCatOriginX + 40, kCatOriginY - 64);
        // The "head" placeholder is at (0, -150), the first head 60 x 50: 45 px left of its
        // anchor is coat, clear of the eyes, the whiskers and the muzzle.
        EXPECT_TRUE(test::near(p.at(kCatOriginX - 45, kCatOriginY - 150), fur.base, 3)) << p.at(kCatOriginX - 45, kCatOriginY - 150);
        // Between the head's top (-200) and the ears' tips nothing but the ears; left of the
        // whole cat the clear colour.
        EXPECT_TRUE(test::near(p.at(5, kCatOriginY - 64), test::kClearRgb, 2)) << p.at(5, kCatOriginY - 64);
        test::expect_matches_reference(p, "cat_palette_" + std::to_string(fur.number));
    }
}

}  // namespace
}  // namespace brennic
