// The house's own component on the demo's house, set up as the game sets up a house scene: the
// sign clicked with the mouse asks the house tutorial first, which may hold the press back before
// the box is asked to send its cats away; an open drawer of furniture frames the rooms alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/house/HouseInventory.h"
#include "game/view/dialogue/Tutorial.h"
#include "game/view/dialogue/TutorialDrivers.h"
#include "game/view/house/House.h"
#include "game/view/house/FurnitureBuildingUI.h"
#include "game/view/house/HouseCat.h"
#include "game/view/house/HouseDrawers.h"
#include "game/view/house/HouseScene.h"
#include "game/view/house/PlacementAreas.h"
#include "game/view/pause/PauseHost.h"
#include "tests/game/house/CampaignHouse.h"

namespace brennic {
namespace {

struct SignHome : house_test::CampaignHouse {
    SignHome()
        : CampaignHouse({"swfs/house.swf", "swfs/furniture.swf", "swfs/housedrawers.swf", "swfs/storage_drawers.swf", "swfs/statusmenu.swf",
                         "swfs/menus.swf", "swfs/prompts.swf", "swfs/ui.swf", "swfs/cats.swf", "swfs/npcs.swf"}) {
        // The build menu's buttons are made by symbol, as the game's art service makes them.
        widget_hooks().instantiate_symbol = [this](const std::string& name) { return house_art.instantiate(name); };
    }
    ~SignHome() { widget_hooks() = saved_hooks; }

    // The campaign's first house by day, its box open, set up as the game sets up a house scene
    // (the campaign's guide with it).
    house::House* open_house(int64_t day) {
        if (campaign->house_inventory == nullptr) return nullptr;
        campaign->current_day = day;
        campaign->save.CacheIntProperty("butch_box_unlocked", 1);
        if (campaign->progression != nullptr) campaign->progression->furniture_unlocked = true;
        campaign->house_inventory->UnlockUpgrade("Default");
        auto* host = house->AddComponent<house::HouseTest>(house->create_entity(), false, true);
        return host != nullptr ? host->house : nullptr;
    }
    // A grown cat standing in the area.
    house::HouseCat* cat_in(house::CatPlacementArea& area, bool retired) {
        cats::CatData* data = campaign->cat_database->CreateCat(3);
        data->birth_day = campaign->current_day - 20;
        if (retired) data->flags |= cats::cat_flags::kRetired;
        auto* c = house->AddComponent<house::HouseCat>(house->create_entity());
        c->init(data->id);
        area.AddCat(c);
        return c;
    }
    // The mouse onto a button where its camera shows it, and the left button pressed and let go.
    void click_on(Button* button) {
        ASSERT_NE(button, nullptr);
        Vec2D at = button->center_position();
        if (Component* camera = button->live_camera()) at = camera_world_to_screen(camera, at);
        devices.mouse_x = float(at.x);
        devices.mouse_y = float(at.y);
        fixed(2);
        // The pause scene, which this world lacks, lets the back control go each frame.
        pause::cancel_consumed = false;
        click();
        fixed(2);
    }
    bool asked_to_set_out() const { return director->GetLiveScene("YesNoPrompt") != nullptr; }

    WidgetHooks saved_hooks = widget_hooks();
};

// With a cat in the box, the sign sends the party only when the tutorial lets the press through:
// on the first day it holds it until the guide has said how the day passes, and on the house
// boss's day a retired cat left out of the box holds it once with the guide's hint.
TEST(HouseSign, TheTutorialIsAskedBeforeTheBoxSendsItsCatsAway) {
    struct Case {
        const char* what;
        int64_t day;
        bool boss_today;
        const char* hint;  // what the guide says at the press; "" for nothing
        bool sets_out;
    };
    for (const Case& c : {Case{"the first day, the passing of the day not yet told", 0, false, "", false},
                          Case{"the house boss's day, a retired cat out of the box", 5, true, "first_house_hint_retired", false},
                          Case{"a later day", 5, false, "", true}}) {
        SCOPED_TRACE(c.what);
        SignHome home;
        ASSERT_NE(home.campaign->progression, nullptr);
        if (c.boss_today) {
            home.campaign->progression->house_boss = "RatKing";
            home.campaign->progression->house_boss_countdown = 0;
        }
        house::House* h = home.open_house(c.day);
        ASSERT_NE(h, nullptr) << home.campaign->open_error;
        ASSERT_NE(h->box(), nullptr);
        dialogue::Tutorial* guide = dialogue::campaign_guide(*home.director);
        ASSERT_NE(guide, nullptr);
        ASSERT_NE(home.house->first_of_type(dialogue::HouseTutorialDriver::kTypeId), nullptr);
        guide->AddFlag("new_adventure");
        house::HouseCat* runner = home.cat_in(*h->box(), false);
        ASSERT_EQ(runner->area, h->box()) << "the box refused a grown cat";
        if (c.boss_today) {
            house::FurnitureGrid* room = h->FindRoom("Floor1_Large");
            ASSERT_NE(room, nullptr);
            house::HouseCat* old = home.cat_in(*room, true);
            ASSERT_EQ(old->area, room);
        }
        // The day's greetings are over before the sign is tried.
        for (int i = 0; i < 5; ++i) {
            home.fixed();
            if (guide->current_sequence != nullptr) guide->EndSequence();
        }
        ASSERT_FALSE(home.asked_to_set_out());

        home.click_on(h->end_day_button);
        EXPECT_EQ(guide->current_sequence != nullptr ? guide->current_sequence->name : std::string(), c.hint);
        EXPECT_EQ(home.asked_to_set_out(), c.sets_out) << "the box asks whether to set out with fewer than four";
        EXPECT_FALSE(h->passing_day) << "a cat in the box never ends the day";
    }
}

// With the build drawer open the camera frames the rooms alone, leaving out the box (which takes
// no furniture), and the sign stays home though cats wait in the box; closed, the box is framed
// again.
TEST(HouseFraming, AnOpenDrawerOfFurnitureLeavesTheBoxOutOfTheFrame) {
    SignHome home;
    house::House* h = home.open_house(5);
    ASSERT_NE(h, nullptr) << home.campaign->open_error;
    ASSERT_NE(h->box(), nullptr);
    // The box stands beyond the house's own bounds, which would otherwise frame it anyway.
    ASSERT_NE(h->box()->transform, nullptr);
    h->box()->transform->position.x += 30.0;
    h->box()->transform->previous_position = h->box()->transform->position;
    home.cat_in(*h->box(), false);
    home.fixed(30);
    auto* builder = h->FindSceneComponent<house::FurnitureBuildingUI>();
    ASSERT_TRUE(builder != nullptr && builder->build_panel != nullptr && builder->build_panel->tab() != nullptr);
    ASSERT_TRUE(builder->build_panel->furniture_only);
    const AABB box = h->box()->GetCameraBounds();
    const auto frames_box = [&] {
        return h->focus_bounds[0] <= box.min_x && h->focus_bounds[1] >= box.max_x && h->focus_bounds[2] <= box.min_y &&
               h->focus_bounds[3] >= box.max_y;
    };
    ASSERT_TRUE(frames_box()) << "the whole house leaves out the box";
    ASSERT_TRUE(h->box_in_view);
    ASSERT_GT(h->depart_slide, 0.0) << "the sign does not go over to the box's cats";

    home.click_on(builder->build_panel->tab());
    home.fixed(60);
    auto* drawers = h->FindSceneComponent<house::HouseDrawerUI>();
    ASSERT_TRUE(drawers != nullptr && drawers->open() == builder->build_panel) << "the build drawer did not open";
    EXPECT_FALSE(frames_box()) << "the build drawer frames the box";
    EXPECT_FALSE(h->box_in_view);
    EXPECT_EQ(h->depart_slide, 0.0) << "the sign went over to a box out of the frame";
    ComponentListRef<house::FurnitureGrid> rooms = h->GetSceneComponents<house::FurnitureGrid>();
    ASSERT_GT(rooms.size(), 0u);
    for (uint32_t i = 0; i < rooms.size(); ++i) {
        if (rooms[i] == nullptr || !rooms[i]->camera_area) continue;
        const AABB r = rooms[i]->GetCameraBounds();
        EXPECT_TRUE(h->focus_bounds[0] <= r.min_x && h->focus_bounds[1] >= r.max_x && h->focus_bounds[2] <= r.min_y &&
                    h->focus_bounds[3] >= r.max_y)
            << "the build drawer leaves out the room " << rooms[i]->area_name;
    }

    home.click_on(builder->build_panel->tab());
    home.fixed(60);
    EXPECT_EQ(drawers->open(), nullptr);
    EXPECT_TRUE(frames_box()) << "closed, the drawer leaves the box out";
    EXPECT_TRUE(h->box_in_view);
}

}  // namespace
}  // namespace brennic
