// A house cat's swat lands on the cats before it: the paw reaches a box in front of its feet, and
// every living cat of its own area whose reach that box touches stops what it does and stands,
// its time run out and no longer fresh, so that it decides anew and walks off. A cat behind the
// swatter, or in another room, goes on resting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/dialogue/DialogueWorld.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/saves/SaveTestSupport.h"
#include "game/view/house/HouseCat.h"
#include "game/view/house/PlacementAreas.h"
#include "game/view/menus/Menus.h"
#include "tests/game/house/CampaignHouse.h"

namespace brennic {
namespace {

struct Home : house_test::CampaignHouse {
    // A resting cat of an area at a spot, facing one way; not set up by the house, so that only
    // what the test gives it counts.
    house::HouseCat* cat_at(house::CatPlacementArea* area, double x, int32_t facing) {
        Entity* e = house->create_entity();
        auto* c = house->AddComponent<house::HouseCat>(e);
        c->cat_id = campaign->cat_database->CreateCat(3)->id;
        c->transform = c->GetOrAddComponent<Transform>();
        c->transform->position = {x, 0.0, 0.0};
        c->size = 0.25;
        c->transform->scale = {c->size, c->size};
        c->set_facing(facing);
        c->area = area;
        // Its reach and its paw's box are the cat's colliders, as the house sets them up.
        c->add_colliders();
        c->state = house::kCatSleep;
        c->timer = 50.0;
        c->fresh = true;
        c->active = true;
        return c;
    }
};

TEST(HouseCatSwat, ThePawWakesTheCatsBeforeTheSwatterInItsOwnAreaOnly) {
    struct Case {
        const char* what;
        double x;
        int32_t facing;
        bool same_area;
        bool woken;
    };
    // The swatter stands at 0; its reach is 0.4 round a point 0.4 above its feet, and the paw's
    // box runs from 0.1 behind it to 0.9 ahead, 0.15 to 0.65 up.
    const Case cases[] = {
        {"right before it", 0.6, 1, true, true},
        {"at the far end of its paw", 1.25, 1, true, true},
        {"out of its reach ahead", 1.4, 1, true, false},
        {"behind it", -0.8, 1, true, false},
        {"before it as it faces the other way", -0.6, -1, true, true},
        {"before it in the other room", 0.6, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Home home;
        Entity* rooms = home.house->create_entity();
        auto* room = home.house->AddComponent<house::FurnitureGrid>(rooms);
        auto* other = home.house->AddComponent<house::FurnitureGrid>(home.house->create_entity());
        house::HouseCat* swatter = home.cat_at(room, 0.0, c.facing);
        house::HouseCat* near = home.cat_at(c.same_area ? room : other, c.x, 1);
        ASSERT_NE(swatter, nullptr);
        ASSERT_NE(near, nullptr);
        swatter->SwatHit(true);
        if (c.woken) {
            EXPECT_EQ(near->state, house::kCatStand);
            EXPECT_EQ(near->timer, 0.0);
            EXPECT_FALSE(near->fresh);
        } else {
            EXPECT_EQ(near->state, house::kCatSleep);
            EXPECT_EQ(near->timer, 50.0);
            EXPECT_TRUE(near->fresh);
        }
        // The swatter does not hit itself.
        EXPECT_EQ(swatter->state, house::kCatSleep);
    }
}

}  // namespace
}  // namespace brennic

namespace brennic {
namespace {

// Two standing cats whose swat circles overlap, each the other's rival: only one of them acts,
// the one with more time left to stand (the larger cat id when the times are equal), and being
// rivals it swats; cats out of each other's reach leave each other alone.
TEST(HouseCatSwat, OfTwoRivalsFaceToFaceOnlyTheOneWithMoreTimeLeftSwats) {
    struct RivalsHome : house_test::CampaignHouse {
        RivalsHome() : CampaignHouse({"swfs/house.swf", "swfs/cats.swf", "swfs/ui.swf"}) {}
        house::HouseCat* standing_cat(double x, double timer) {
            cats::CatData* data = campaign->cat_database->CreateCat(3);
            auto* c = house->AddComponent<house::HouseCat>(house->create_entity());
            c->init(data->id);
            c->set_position({x, 0.0});
            c->physics->on_ground = true;
            c->state = house::kCatStand;
            c->timer = timer;
            c->standing_now = true;
            return c;
        }
    };
    struct Case {
        const char* what;
        double gap, first_timer, second_timer;
        bool first_swats, second_swats;
    };
    // An adult's swat circle is 0.4 round a point 0.4 above its feet: two touch within 0.8.
    const Case cases[] = {
        {"the first has more time", 0.6, 3.0, 1.0, true, false},
        {"the second has more time", 0.6, 1.0, 3.0, false, true},
        {"out of reach", 0.9, 3.0, 1.0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RivalsHome home;
        house::HouseCat* first = home.standing_cat(0.0, c.first_timer);
        house::HouseCat* second = home.standing_cat(c.gap, c.second_timer);
        first->cat()->personality.hater_id = second->cat_id;
        second->cat()->personality.hater_id = first->cat_id;
        first->late_update();
        second->late_update();
        EXPECT_EQ(first->swatting, c.first_swats);
        EXPECT_EQ(second->swatting, c.second_swats);
    }
    // Equal times: the larger cat id acts.
    RivalsHome home;
    house::HouseCat* first = home.standing_cat(0.0, 2.0);
    house::HouseCat* second = home.standing_cat(0.6, 2.0);
    ASSERT_LT(first->cat_id, second->cat_id);
    first->cat()->personality.hater_id = second->cat_id;
    second->cat()->personality.hater_id = first->cat_id;
    first->late_update();
    second->late_update();
    EXPECT_FALSE(first->swatting);
    EXPECT_TRUE(second->swatting);
}

}  // namespace
}  // namespace brennic
