// A house cat's three colliders and what asks them: the pointer picks the cat whose pick circle
// (radius 1, half a unit above its feet, whatever its size) it is nearest the middle of, and a
// cat meets the settled cats whose swat circles cover its cell or the cells beside it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Collision/CircleCollider.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/cats/CatGame.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/app/QuilControls.h"
#include "game/view/cats/CatParts.h"
#include "game/view/house/HouseCat.h"
#include "game/view/house/PlacementAreas.h"
#include "tests/engine/input/InputWorld.h"
#include "tests/game/house/CampaignHouse.h"
#include "util/ruk/RukObject.h"

namespace brennic {
namespace {

struct ColliderHome : house_test::CampaignHouse {
    ColliderHome() : CampaignHouse({"swfs/house.swf", "swfs/cats.swf", "swfs/ui.swf"}) {
        house->AddComponent<RenderCore>(house->create_entity(), 48);
        camera = house->AddComponent<Camera>(house->create_entity());
        if (camera != nullptr) camera->set_screen_space({1280.0, 720.0});
        // Looking a little below the lawn, so that the points under the cats' feet are on screen.
        if (Transform* t = camera != nullptr ? camera->GetOrAddComponent<Transform>() : nullptr) t->position = {0.0, -2.0, 0.0};
        hand = house->AddComponent<house::HouseCatClickManager>(house->create_entity());
    }
    // A cat of the database set up as the house sets its cats up, standing on the lawn.
    house::HouseCat* new_cat(double x, bool kitten, int32_t facing) {
        cats::CatData* data = campaign->cat_database->CreateCat(3);
        // Born today: a kitten (size 0.7); a grown cat was born long ago.
        const cats::CatGame* game = cats::current_cat_game();
        const int64_t today = game != nullptr ? game->current_day() : 0;
        data->birth_day = kitten ? today : today - 30;
        auto* c = house->AddComponent<house::HouseCat>(house->create_entity());
        c->init(data->id);
        c->set_position({x, 0.0});
        c->set_facing(facing);
        return c;
    }
    void point_at(Vec2D world) { warp_to(*camera, world); }

    Camera* camera = nullptr;
    house::HouseCatClickManager* hand = nullptr;
};

TEST(HouseCatColliders, ThePointerPicksACatWithinItsPickCircleWhateverItsSize) {
    struct Case {
        const char* what;
        bool kitten;
        int32_t facing;
        double dx, dy;  // from the pick circle's centre, 0.15 before and 0.5 above the feet
        bool picked;
    };
    const Case cases[] = {
        {"at the centre", false, 1, 0.0, 0.0, true},
        {"0.9 below", false, 1, 0.0, -0.9, true},
        {"0.9 below a kitten", true, 1, 0.0, -0.9, true},
        {"0.9 above a kitten", true, 1, 0.0, 0.9, true},
        {"1.1 above a kitten", true, 1, 0.0, 1.1, false},
        {"1.1 to the side", false, 1, 1.1, 0.0, false},
        {"0.9 behind a cat facing left", false, -1, 0.9, 0.0, true},
        {"1.1 before a cat facing left", false, -1, -1.1, 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ColliderHome home;
        ASSERT_NE(home.hand, nullptr);
        house::HouseCat* cat = home.new_cat(0.0, c.kitten, c.facing);
        ASSERT_TRUE(cat->present);
        ASSERT_EQ(cat->cat()->IsKitten(), c.kitten);
        ASSERT_NE(cat->circle_collider, nullptr);
        home.fixed(2);
        const Vec2D feet = cat->position();
        const Vec2D at = {feet.x + 0.15 * c.facing + c.dx, feet.y + 0.5 + c.dy};
        home.point_at(at);
        home.fixed(2);
        ASSERT_LT(std::hypot(home.camera->mouse_position().x - at.x, home.camera->mouse_position().y - at.y), 0.02);
        home.send(input_test::mouse_button(1, true));
        home.fixed();
        EXPECT_EQ(home.hand->held_cat == cat, c.picked);
        home.send(input_test::mouse_button(1, false));
        home.fixed();
    }
}

TEST(HouseCatColliders, OfTwoCatsUnderThePointerTheOneItIsMostOnIsPicked) {
    struct Case {
        double pointer_x;
        bool front_picked;
    };
    // The front cat, drawn over the back one, stands at 0.8; the back one at 0. Their pick
    // circles' centres lie 0.15 before their feet.
    const Case cases[] = {{0.3, false}, {0.9, true}, {0.5, false}, {0.6, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer_x);
        ColliderHome home;
        house::HouseCat* back = home.new_cat(0.0, false, 1);
        house::HouseCat* front = home.new_cat(0.8, false, 1);
        home.fixed(2);
        back->draw_order = 1;
        front->draw_order = 2;
        home.point_at({c.pointer_x, 0.5});
        home.fixed(2);
        home.send(input_test::mouse_button(1, true));
        home.fixed();
        EXPECT_EQ(home.hand->held_cat, c.front_picked ? front : back);
        home.send(input_test::mouse_button(1, false));
        home.fixed();
    }
}

TEST(HouseCatColliders, ACatMeetsTheSettledCatsOfItsAreaInItsCellAndTheCellsBesideIt) {
    struct Case {
        const char* what;
        double x;
        bool same_room, walking, met;
    };
    // The cat stands at 0 of its room, in cell 0, whose middle is at 0.5; an adult's swat circle
    // is 0.4 round a point 0.4 above its feet.
    const Case cases[] = {
        {"beside it", 0.6, true, false, true},
        {"a cell further on", 1.5, true, false, true},
        {"in the cell behind", -0.5, true, false, true},
        {"two cells behind", -1.2, true, false, false},
        {"two cells on", 2.3, true, false, false},
        {"beside it in another room", 0.6, false, false, false},
        {"beside it, walking", 0.6, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ColliderHome home;
        auto* room = home.house->AddComponent<house::FurnitureGrid>(home.house->create_entity());
        auto* other = home.house->AddComponent<house::FurnitureGrid>(home.house->create_entity());
        house::HouseCat* cat = home.new_cat(0.0, false, 1);
        house::HouseCat* near = home.new_cat(c.x, false, -1);
        cat->area = room;
        near->area = c.same_room ? room : other;
        for (house::HouseCat* h : {cat, near}) h->physics->on_ground = true;
        near->state = c.walking ? house::kCatWalk : house::kCatSit;
        cat->cat()->personality.lover_id = near->cat_id;
        EXPECT_EQ(cat->FindNeighbour() == near, c.met);
    }
}

// A cat's size modifiers (a passive here) scale its figure and its swat circle with the kitten's
// 0.7; its pick circle keeps a world radius of 1 whatever its size.
TEST(HouseCatColliders, SizeModifiersScaleTheCatAndItsSwatCircleButNotItsPickCircle) {
    struct Case {
        const char* what;
        bool kitten, big;
        double size;  // kitten 0.7, the passive 1.5
    };
    const Case cases[] = {
        {"a grown cat", false, false, 1.0},
        {"a big grown cat", false, true, 1.5},
        {"a big kitten", true, true, 1.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ColliderHome home;
        auto content = std::make_shared<cats::CatContent>(cats::cat_content());
        // The cat below has this passive alone.
        content->passive_definitions = RukObject::load_from_text("TestBig { passives { SizeScale 1.5 } }");
        cats::set_cat_content(content);
        struct Restore {
            ~Restore() { cats::set_cat_content(nullptr); }
        } restore;
        cats::CatData* data = home.campaign->cat_database->CreateCat(3);
        const cats::CatGame* game = cats::current_cat_game();
        const int64_t today = game != nullptr ? game->current_day() : 0;
        data->birth_day = c.kitten ? today : today - 30;
        for (cats::CatPassiveSlot& slot : data->abilities.passive_slots) slot = {};
        if (c.big) data->abilities.passive_slots[0] = {"TestBig", 1};
        auto* cat = home.house->AddComponent<house::HouseCat>(home.house->create_entity());
        cat->init(data->id);
        ASSERT_TRUE(cat->present);
        ASSERT_NEAR(cat->cat()->GetSizeScale(false), c.size, 1e-9);
        const double s = 0.25 * c.size;
        EXPECT_NEAR(cat->transform->scale.x, s, 1e-9);
        EXPECT_NEAR(cat->transform->scale.y, s, 1e-9);
        ASSERT_NE(cat->parts, nullptr);
        EXPECT_NEAR(cat->parts->size_scale, c.size, 1e-9);
        const AABB swat = cat->swat_circle->world_bounds();
        EXPECT_NEAR((swat.max_x - swat.min_x) / 2.0, 1.6 * s, 1e-6);
        const AABB pick = cat->circle_collider->world_bounds();
        EXPECT_NEAR((pick.max_x - pick.min_x) / 2.0, 1.0, 1e-6);
    }
}

}  // namespace
}  // namespace brennic
