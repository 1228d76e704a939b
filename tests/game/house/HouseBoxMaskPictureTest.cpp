// A cat in the adventure box drawn with the demo's house art: its figure is clipped by the box's
// mask, so that what lies below the box's rim (its shadow at its feet) is not drawn, while a cat
// that stands higher than the rim, or has no mask, shows whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/DrawHooks.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "rendering/RenderStateStack.h"
#include "tests/game/support/DemoArtShell.h"
#include "tests/game/support/DrawnDemoArt.h"
#include "tests/rendering/support/GlTestContext.h"

namespace brennic {
namespace {

struct BoxPicture : ::testing::Test {
    void SetUp() override {
        swf::install_display_hooks();
        swf::install_draw_hooks();
        swf::install_drawing_display_hooks();
        test::GlTestContext::get();
        director.context.shell = &shell;
        scene = director.CreateScene("House");
        scene->AddComponent<RenderCore>(scene->create_entity(), 48);
    }
    void TearDown() override { director.destroy_all(); }

    // Art pixels are the picture's pixels, y down.
    template <class T> T* clip_at(const char* clip, Vec2D at, double scale) {
        T* r = scene->AddComponent<T>(scene->create_entity(), std::string(clip));
        if (r == nullptr) return nullptr;
        r->transform->position = {at.x, at.y, 0.0};
        r->transform->scale = {scale, scale};
        r->transform->always_update();
        r->cull_self = false;
        r->cull_children = false;
        r->start();
        r->pixels_per_unit = 1;
        r->y_sign = 1;
        r->sync_display_object();
        return r;
    }

    art_shell::SymbolShell shell{[] { return std::vector<swf::SWF*>{&art_shell::drawn_demo_swf("swfs/house.swf")}; }};
    Director director;
    Scene* scene = nullptr;
};

// The darkest of the pixels in a band: the shadow is a dark ellipse on the clear picture.
int darkest(const test::Picture& p, int x0, int x1, int y0, int y1) {
    int least = 3 * 255;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const test::Rgb c = p.at(x, y);
            least = std::min(least, int(c.r) + int(c.g) + int(c.b));
        }
    return least;
}

TEST_F(BoxPicture, ACatInTheBoxIsDrawnOnlyAboveTheBoxsRim) {
    test::GlTestContext& gl = test::GlTestContext::get();
    ASSERT_TRUE(gl.ready()) << gl.error();
    set_current_material(DefaultMaterial);
    // The box stands at (100, 150); its rim is 72 pixels above that. A cat sits 57 pixels above
    // the box's foot, as its places put it, or 100 above, clear of the rim.
    Renderer* mask = clip_at<Renderer>("ButchBox_Mask", {100, 150}, 1.0);
    ASSERT_NE(mask, nullptr);
    struct Case {
        const char* what;
        double feet_y;
        bool masked;
        bool shadow_shown;
    };
    const Case cases[] = {
        {"sitting in the box", 150 - 57, true, false},
        {"the same cat without the mask", 150 - 57, false, true},
        {"held above the rim", 150 - 100, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MaskedRenderer* cat = clip_at<MaskedRenderer>("FlatCat", {160, c.feet_y}, 0.5);
        ASSERT_NE(cat, nullptr);
        cat->set_mask(c.masked ? mask : nullptr);
        const test::Picture p = test::render_scene(320, 200, [&] {
            RenderStateStack& s = render_state_stack();
            s.push();
            cat->draw_to_camera();
            s.pop();
        });
        test::write_png(test::output_folder() + "house_box_mask_" + std::to_string(&c - cases) + ".png", p.width, p.height, p.rgb);
        // The shadow: an ellipse 70 by 14 art pixels at the feet (35 by 7 here).
        const int feet = int(c.feet_y) + 2;
        const int shade = darkest(p, 150, 170, feet - 2, feet + 2);
        const int clear = int(test::kClearRgb.r) + int(test::kClearRgb.g) + int(test::kClearRgb.b);
        if (c.shadow_shown)
            EXPECT_LT(shade, clear - 15) << "no shadow at the feet";
        else
            EXPECT_EQ(shade, clear) << "the box's front did not hide the feet";
        cat->destroy_entity();
    }
}

}  // namespace
}  // namespace brennic
