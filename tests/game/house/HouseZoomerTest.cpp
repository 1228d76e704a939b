// The house's zoomers on the demo's art: the wait before a zoomer begins, its flight of half a
// second once its clip says so, and the arrival that runs once; the curve it flies; and where it
// starts, at a cat just come home or, with none, where the next would have stood.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/view/house/House.h"
#include "game/view/house/HouseCat.h"
#include "game/view/house/HouseZoomer.h"
#include "tests/game/house/CampaignHouse.h"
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

// A house seen as the game sees it: the world through a main camera of 30 pixels a unit, the
// status panel's layer through a camera in the screen's pixels.
struct ZoomerHome : house_test::CampaignHouse {
    ZoomerHome() : CampaignHouse({"swfs/house.swf", "swfs/cats.swf", "swfs/ui.swf"}) {
        if (auto* core = house->AddComponent<RenderCore>(house->create_entity(), 48)) {
            core->pixels_per_unit = 30.0;
            core->y_sign = -1;
        }
        world = house->AddComponent<Camera>(house->create_entity());
        world->pixels_per_unit = 30.0;
        world->hide_layers(32, 47);
        world->transform->position = {3.0, 2.0, 0.0};
        auto* screen = house->AddComponent<Camera>(house->create_entity());
        screen->set_screen_space({1280.0, 720.0});
        screen->show_only_layers(32, 47);
        world->set_main();
        home = house->AddComponent<house::House>(house->create_entity());
    }
    house::HouseCat* stay_at_home(Vec2D at) {
        house::HouseCat* c = home->AddCat(campaign->cat_database->CreateCat(3)->id);
        c->set_position(at);
        return c;
    }
    // Zoomers that begin on their first step; where each set out, on the screen.
    std::vector<Vec2D> starts(int count) {
        std::vector<HouseZoomer*> zoomers;
        for (int i = 0; i < count; ++i)
            zoomers.push_back(house->AddComponent<HouseZoomer>(house->create_entity(), std::string("CoinZoomer"), 0.0));
        fixed();
        std::vector<Vec2D> out;
        for (HouseZoomer* z : zoomers) {
            EXPECT_NE(z->renderer, nullptr) << "the zoomer did not begin";
            out.push_back({z->start_x, z->start_y});
        }
        return out;
    }
    // Within a pixel of where the world camera shows the point.
    bool starts_at(Vec2D start, Vec2D world_point) const {
        const Vec2D seen = world->world_to_screen(world_point);
        return std::hypot(start.x - seen.x, start.y - seen.y) < 1.0;
    }

    Camera* world = nullptr;
    house::House* home = nullptr;
};

TEST(HouseZoomerStart, EachZoomerStartsAtOneOfTheCatsJustComeHomeAndNeverAtACatThatStayed) {
    ZoomerHome h;
    h.home->next_return_position = {-4.0, 1.0};
    std::vector<house::HouseCat*> back;
    for (int i = 0; i < 3; ++i) back.push_back(h.home->AddReturningCat(h.campaign->cat_database->CreateCat(3)->id));
    for (house::HouseCat* c : back) ASSERT_NE(c, nullptr);
    h.stay_at_home({8.0, 1.0});
    h.stay_at_home({12.0, 1.0});
    std::set<size_t> used;
    for (const Vec2D start : h.starts(16)) {
        size_t found = back.size();
        for (size_t i = 0; i < back.size(); ++i)
            if (h.starts_at(start, back[i]->reference_point())) found = i;
        EXPECT_LT(found, back.size()) << "a zoomer set out at (" << start.x << ", " << start.y << "), at no cat come home";
        used.insert(found);
    }
    EXPECT_GE(used.size(), 2u) << "every zoomer set out at the same cat";
}

TEST(HouseZoomerStart, WithNoCatComeHomeOrTheChosenOneGoneTheZoomerStartsWhereTheNextWouldHaveStood) {
    for (const bool gone : {false, true}) {
        SCOPED_TRACE(gone ? "the cat come home is gone" : "no cat came home");
        ZoomerHome h;
        h.home->next_return_position = {-4.0, 1.0};
        if (gone) {
            house::HouseCat* c = h.home->AddReturningCat(h.campaign->cat_database->CreateCat(3)->id);
            ASSERT_NE(c, nullptr);
            c->destroy_entity();
            h.fixed();
        }
        h.stay_at_home({8.0, 1.0});
        for (const Vec2D start : h.starts(4))
            EXPECT_TRUE(h.starts_at(start, h.home->next_return_position)) << "set out at (" << start.x << ", " << start.y << ")";
    }
}

}  // namespace
}  // namespace brennic::house_zoomer_test
