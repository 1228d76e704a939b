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
#include "tests/game/support/FixedLookCat.h"

using namespace brennic::cats;

namespace brennic {
namespace {

// The fur colours of the first two palettes, as the shader's table gives them (0-255).
struct FurPalette {
    int32_t number;
    test::Rgb base;
};
constexpr int kCatPictureWidth = 320, kCatPictureHeight = 300;
// Where the cat's feet (its origin) stand in the picture.
constexpr int kCatOriginX = 140, kCatOriginY = 280;

TEST(CatPictures, SeededCatsMatchTheirReferencesAndThePlacementData) {
    test::GlTestContext& gl = test::GlTestContext::get();
    ASSERT_TRUE(gl.ready()) << gl.error();
    // The shader's base coat of palettes 1 (ginger) and 2 (grey).
    const FurPalette palettes[] = {{1, {224, 138, 58}}, {2, {138, 143, 153}}};
    for (const FurPalette& fur : palettes) {
        SCOPED_TRACE(fur.number);
        test::FixedLookCat cat("FlatCat", fur.number);
        const test::Picture p = cat.draw(kCatPictureWidth, kCatPictureHeight, kCatOriginX, kCatOriginY);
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
