// The house's zoomers on the demo's art: the wait before a zoomer begins, its flight of half a
// second once its clip says so, and the arrival that runs once; and the curve it flies.
#include <gtest/gtest.h>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "game/view/house/HouseZoomer.h"
#include "tests/game/house/FurnitureArtScene.h"

namespace brennic::house_zoomer_test {
namespace {

using house::HouseZoomer;

TEST(HouseZoomerPath, RunsFromStartToEndAndBendsOnTheBisector) {
    const std::array<double, 2> s = {100, 200}, e = {500, 200};
    const auto c = house::zoomer_control(s, e, 0.25);
    // A quarter of the path's length off its middle, square to it.
    EXPECT_DOUBLE_EQ(c[0], 300.0);
    EXPECT_DOUBLE_EQ(c[1], 300.0);
    EXPECT_EQ(house::zoomer_curve(s, c, e, 0.0), s);
    EXPECT_EQ(house::zoomer_curve(s, c, e, 1.0), e);
    EXPECT_DOUBLE_EQ(house::zoomer_curve(s, c, e, 0.5)[1], 250.0);
    // Start and end in one place: no path to bend.
    EXPECT_EQ(house::zoomer_control(s, s, 0.9), s);
    struct Case {
        const char* clip;
        int32_t kind;
        const char* target;
    };
    for (const Case& k : {Case{"CoinZoomer", 0, "hotspot_coins"}, Case{"FoodZoomer", 1, "hotspots_food"},
                          Case{"FurnitureZoomer", 3, "hotspots_furniture"}}) {
        HouseZoomer z;
        z.init(k.clip, 0.0);
        EXPECT_EQ(z.kind, k.kind) << k.clip;
        EXPECT_STREQ(house::zoomer_kind(z.kind).house_target, k.target);
    }
}

class HouseZoomers : public house_test::FurnitureArtScene {
protected:
    HouseZoomers() {
        shell_files = {&art_shell::undrawn_demo_swf("swfs/storage_drawers.swf")};
        app.director.context.shell = &zoomer_shell;
    }
    std::vector<swf::SWF*> shell_files;
    art_shell::SymbolShell zoomer_shell{[this] { return shell_files; }};
};

TEST_F(HouseZoomers, WaitsItsDelayFliesHalfASecondOnceItsClipSaysAndArrivesOnce) {
    Entity* e = scene->create_entity();
    auto* z = scene->AddComponent<HouseZoomer>(e, std::string("FastItemZoomer"), 0.11);
    ASSERT_NE(z, nullptr);
    int arrivals = 0;
    z->on_arrival = [&arrivals] { ++arrivals; };
    const PooledHandle<HouseZoomer> held(z);
    int begun_at = -1, started_at = -1, gone_at = -1;
    // A frame of the loop: the fixed step, then the clips advance by the frame's time.
    for (int step = 1; step <= 120 && gone_at < 0; ++step) {
        app.director.update();
        app.director.unlocked_update(1.0 / 60.0);
        HouseZoomer* live = held.get();
        if (live == nullptr) {
            gone_at = step;
            break;
        }
        if (begun_at < 0 && live->renderer != nullptr) begun_at = step;
        if (started_at < 0 && live->started) started_at = step;
    }
    EXPECT_EQ(begun_at, 7) << "0.11 s at 60 steps a second";
    ASSERT_GT(started_at, begun_at) << "the clip's own frame starts the flight";
    EXPECT_NEAR(gone_at - started_at, 30, 2) << "half a second of flight";
    EXPECT_EQ(arrivals, 1);
}

}  // namespace
}  // namespace brennic::house_zoomer_test
