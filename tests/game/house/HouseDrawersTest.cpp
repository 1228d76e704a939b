// The house's drawers on the demo's art: one drawer open at a time, a tab press in a frame, a child
// drawer that follows its parent, the slide and its layers, a disabled drawer, and the things that
// ride along.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/view/app/VirtualMouse.h"
#include "game/view/house/HouseDrawers.h"
#include "game/view/pause/PauseHost.h"
#include "tests/game/house/FurnitureArtScene.h"

namespace brennic::house_drawers_test {
namespace {

using namespace brennic::house;

class HouseDrawers : public house_test::FurnitureArtScene {
protected:
    HouseDrawers() {
        build = drawer("BuildMenu", "build", nullptr);
        cats = drawer("CatMenu", "cats", nullptr);
        pause::cancel_consumed = false;
    }

    HouseDrawerPanel* drawer(const char* clip, const char* icon, HouseDrawerPanel* parent) {
        auto* d = scene->AddComponent<HouseDrawerPanel>(scene->create_entity());
        d->init(clip, icon, parent);
        d->on_open = [this, d] { opened.push_back(d); };
        d->on_close = [this, d] { closed.push_back(d); };
        return d;
    }
    // A press of a drawer's tab in a frame of its own.
    void press_tab(HouseDrawerPanel* d) {
        pause::cancel_consumed = false;
        ASSERT_NE(d->tab(), nullptr);
        d->tab()->on_click();
    }
    // A quarter of a second and more of fixed steps.
    void slide() {
        for (int i = 0; i < 20; ++i)
            for (HouseDrawerPanel* d : {build, cats}) d->late_update();
    }
    HouseDrawerUI* ui() { return build->coordinator(); }

    HouseDrawerPanel* build = nullptr;
    HouseDrawerPanel* cats = nullptr;
    std::vector<HouseDrawerPanel*> opened, closed;
};

TEST_F(HouseDrawers, OneDrawerOpensAtATimeAndAnotherWaitsUntilItIsClosed) {
    ASSERT_NE(ui(), nullptr);
    EXPECT_EQ(ui()->drawers.size(), 2u) << "each drawer registered itself with the scene's one coordinator";
    press_tab(build);
    EXPECT_TRUE(build->IsOpen());
    EXPECT_EQ(opened, std::vector<HouseDrawerPanel*>{build});
    // The cats' tab while the build drawer is open does nothing.
    press_tab(cats);
    EXPECT_FALSE(cats->IsOpen());
    EXPECT_EQ(opened.size(), 1u);
    // The build tab again closes it; then the cats' tab opens the cats' drawer.
    press_tab(build);
    EXPECT_FALSE(build->IsOpen());
    EXPECT_EQ(closed, std::vector<HouseDrawerPanel*>{build});
    press_tab(cats);
    EXPECT_TRUE(cats->IsOpen());
    ui()->CloseOpenDrawer();
    EXPECT_EQ(ui()->open(), nullptr);
    EXPECT_EQ(closed.back(), cats);
}

TEST_F(HouseDrawers, OnlyTheFirstTabPressedInAFrameReacts) {
    // Two presses of one tab in a frame: it opens, and the second press does not close it again.
    pause::cancel_consumed = false;
    build->tab()->on_click();
    build->tab()->on_click();
    EXPECT_TRUE(build->IsOpen());
    EXPECT_EQ(opened.size(), 1u);
    press_tab(build);
    // Two tabs in a frame: the first opens its drawer, the second finds the frame's press taken.
    pause::cancel_consumed = false;
    cats->tab()->on_click();
    build->tab()->on_click();
    EXPECT_TRUE(cats->IsOpen());
    EXPECT_FALSE(build->IsOpen());
    EXPECT_EQ(closed.size(), 1u);
}

TEST_F(HouseDrawers, APressedTabBecomesThePadsPointerSpotUnlessTheBackControlClosedItsDrawer) {
    ASSERT_NE(controls->virtual_mouse, nullptr);
    press_tab(build);
    ASSERT_TRUE(build->IsOpen());
    EXPECT_EQ(controls->virtual_mouse->selected_button.get(), build->tab()) << "the pointer does not keep to the tab";
    controls->virtual_mouse->selected_button = {};
    // The back control, bound to the open drawer's tab, closes it.
    build->late_update();
    app.send(input_test::key(41, true));
    app.fixed();
    ASSERT_TRUE(controls->cancel.just_pressed());
    press_tab(build);
    EXPECT_FALSE(build->IsOpen());
    EXPECT_EQ(controls->virtual_mouse->selected_button.get(), nullptr) << "a back press moved the pointer to the tab";
}

TEST_F(HouseDrawers, AChildDrawerIsOpenWithItsParentAndNeverOpenItself) {
    HouseDrawerPanel* child = drawer("CatMenu", "null", cats);
    EXPECT_EQ(child->tab(), nullptr) << "a drawer without an icon has no tab";
    EXPECT_FALSE(child->IsOpen());
    press_tab(cats);
    EXPECT_TRUE(child->IsOpen());
    EXPECT_EQ(ui()->open(), cats);
    child->CloseIfOpen();
    EXPECT_TRUE(cats->IsOpen()) << "the child is not the open drawer: closing it changes nothing";
    cats->CloseIfOpen();
    EXPECT_FALSE(child->IsOpen());
}

TEST_F(HouseDrawers, AnOpenOrMovingDrawerIsDrawnAboveTheClosedOnesUntilItRestsAgain) {
    slide();
    EXPECT_TRUE(build->IsClosedAtRest());
    EXPECT_EQ(build->renderer->layer, HouseDrawerPanel::kRestLayer);
    press_tab(build);
    slide();
    EXPECT_NEAR(build->transform->position.x, build->open_position, 1e-9);
    EXPECT_EQ(build->renderer->layer, HouseDrawerPanel::kMovingLayer);
    press_tab(build);
    build->late_update();
    build->late_update();
    EXPECT_FALSE(build->IsClosedAtRest()) << "still sliding back";
    EXPECT_EQ(build->renderer->layer, HouseDrawerPanel::kMovingLayer);
    slide();
    EXPECT_NEAR(build->transform->position.x, 0.0, 1e-9);
    EXPECT_EQ(build->renderer->layer, HouseDrawerPanel::kRestLayer);
}

TEST_F(HouseDrawers, ADisabledDrawerIsInvisibleAndItsTabDoesNothing) {
    build->disabled = true;
    build->late_update();
    EXPECT_FALSE(build->renderer->visible);
    press_tab(build);
    EXPECT_FALSE(build->IsOpen());
    EXPECT_TRUE(opened.empty());
    build->disabled = false;
    build->late_update();
    EXPECT_TRUE(build->renderer->visible);
    press_tab(build);
    EXPECT_TRUE(build->IsOpen());
}

TEST_F(HouseDrawers, AttachedThingsRideAlongAndAGoneOneIsDropped) {
    Transform* pinned = scene->AddComponent<Transform>(scene->create_entity());
    Transform* loose = scene->AddComponent<Transform>(scene->create_entity());
    pinned->position = {-100, 50, 0};
    loose->position = {-50, 80, 0};
    build->AttachObject(pinned, true);
    build->AttachObject(loose, false);
    press_tab(build);
    slide();
    EXPECT_NEAR(pinned->position.x, build->open_position - 100, 1e-9);
    EXPECT_NEAR(loose->position.x, build->open_position - 50, 1e-9);
    // The loose one moves by itself and keeps that; then it goes, and the pinned one rides on.
    loose->position.y += 20;
    build->late_update();
    EXPECT_NEAR(loose->position.y, 100, 1e-9);
    loose->destroy_entity();
    app.director.update();
    press_tab(build);
    slide();
    EXPECT_EQ(build->attached.size(), 1u);
    EXPECT_NEAR(pinned->position.x, -100, 1e-9);
}

}  // namespace
}  // namespace brennic::house_drawers_test
