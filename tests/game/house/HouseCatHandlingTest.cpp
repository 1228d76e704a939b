// The player's hand on a house cat, with the demo's house art: the cat moves within its room
// (its walls, its slanted roof, the tops of furniture it comes down on), hangs from the pointer as
// a ragdoll while carried, and flies at half the speed it was carried at, at most 20 a second.
// A cat let go almost still lands on its feet; one thrown hard tumbles within its room and lands
// with a hard impact and the voice of the blow.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/DrawHooks.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Collision/CatRagdoll.h"
#include "engine/UtilComponents/Collision/Ragdoll.h"
#include "engine/UtilComponents/Widgets/Cursor.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/house/HouseLayout.h"
#include "game/view/app/VirtualMouse.h"
#include "game/view/cats/CatParts.h"
#include "game/view/house/House.h"
#include "game/view/house/HouseCat.h"
#include "game/view/house/PlacementAreas.h"
#include "tests/engine/input/InputWorld.h"
#include "rendering/RenderStateStack.h"
#include "tests/game/house/CampaignHouse.h"
#include "tests/rendering/support/GlTestContext.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {
namespace {

using house::BoundPlane;
using house::HouseCat;
using house::HouseCatPhysics;
using house::MoveResult;

constexpr double kStep = 1.0 / 60.0;

// A room of 10 by 6 cells whose inner cells cover x -5..5 and y 0..6 of the world: its floor is
// y 0. A shelf of three cells (world x 0..3, y 1..2) stands in it, and the roof slopes over its
// top right corner: a plane through (5, 4) facing down and left into the room.
std::vector<uint8_t> den_cells() {
    const int32_t w = 12, h = 8;
    std::vector<uint8_t> cells(size_t(w * h), 0);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1) cells[size_t(y * w + x)] = house::kCellSurface;
    for (int32_t x = 6; x <= 8; ++x) cells[size_t(2 * w + x)] = house::kCellSurface;
    return cells;
}

struct Hand : house_test::CampaignHouse {
    Hand() : CampaignHouse({"swfs/house.swf", "swfs/cats.swf", "swfs/ui.swf"}) {
        camera = view_the_house(home);
        hand = house->AddComponent<house::HouseCatClickManager>(house->create_entity());
        room = house->AddComponent<house::FurnitureGrid>(house->create_entity());
        room->init("Den", 10, 6, den_cells(), true);
        room->transform->position = {-6.0, -1.0, 0.0};
        const double r = std::sqrt(0.5);
        room->bound_planes = {BoundPlane{11.0, 5.0, -r, -r}};
    }

    // A grown cat set up as the house sets its cats up, standing in the room.
    HouseCat* new_cat(Vec2D at) {
        cats::CatData* data = campaign->cat_database->CreateCat(3);
        auto* c = house->AddComponent<HouseCat>(house->create_entity());
        c->init(data->id);
        c->set_position(at);
        room->AddCat(c);
        return c;
    }

    void point_at(Vec2D world) { CampaignHouse::point_at(*camera, world); }
    // The pointer onto a world point and the select button pressed there.
    void grab_at(Vec2D world) {
        point_at(world);
        fixed();
        send(input_test::mouse_button(1, true));
        fixed();
    }

    // Picks the cat up by its pick circle, carries it `steps` fixed steps by `per_step` a step
    // and lets go.
    void carry_and_release(HouseCat* cat, Vec2D per_step, int steps) {
        Vec2D at = cat->reference_point();
        point_at(at);
        fixed();
        send(input_test::mouse_button(1, true));
        fixed();
        ASSERT_EQ(hand->held_cat, cat) << "the press did not pick the cat up";
        for (int i = 0; i <= steps; ++i) {
            at = {at.x + per_step.x, at.y + per_step.y};
            point_at(at);
            // The button comes up as the pointer makes its last move.
            if (i == steps) send(input_test::mouse_button(1, false));
            fixed();
        }
        ASSERT_EQ(hand->held_cat, nullptr) << "the cat was not let go";
    }

    Camera* camera = nullptr;
    house::House* home = nullptr;
    house::HouseCatClickManager* hand = nullptr;
    house::FurnitureGrid* room = nullptr;
};

TEST(HouseCatMove, TheCatStopsAtTheRoomsWallsItsRoofAndFurnitureTopsItComesDownOn) {
    struct Case {
        const char* what;
        Vec2D from, by;
        bool drop_through;
        bool floor, ceiling, left, right;
        size_t contacts;
        Vec2D to;
    };
    // The walls stand half a cell inside the room's bounds, the ceiling 0.7 below its top; the
    // roof's plane is pushed half a cell into the room: x + y at most 9 - sqrt(0.5).
    const double roof = 9.0 - std::sqrt(0.5);
    const Case cases[] = {
        {"a fast fall from above the shelf lands on its top", {1.5, 4.5}, {0.0, -5.0}, false, true, false, false, false, 0, {1.5, 2.0}},
        {"one meaning to drop falls through it to the floor", {1.5, 4.5}, {0.0, -5.0}, true, true, false, false, false, 0, {1.5, 0.0}},
        {"rising through the shelf from below passes it", {1.5, 0.2}, {0.0, 2.5}, false, false, false, false, false, 0, {1.5, 2.7}},
        {"a cat just off the shelf's end falls past it", {-0.4, 4.5}, {0.0, -5.0}, false, true, false, false, false, 0, {-0.4, 0.0}},
        {"on the shelf's end it stands on it", {-0.2, 2.5}, {0.0, -0.6}, false, true, false, false, false, 0, {-0.2, 2.0}},
        {"the right wall", {3.0, 0.5}, {3.0, 0.0}, false, false, false, false, true, 0, {4.5, 0.5}},
        {"the left wall", {-3.0, 0.5}, {-3.0, 0.0}, false, false, false, true, false, 0, {-4.5, 0.5}},
        {"the ceiling", {-2.0, 4.0}, {0.0, 3.0}, false, false, true, false, false, 0, {-2.0, 5.3}},
        {"the roof's slope", {2.0, 2.5}, {2.0, 2.0}, false, false, false, false, false, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hand world;
        HouseCat* cat = world.new_cat(c.from);
        ASSERT_NE(cat->physics, nullptr);
        ASSERT_EQ(cat->area, world.room);
        cat->set_position(c.from);
        cat->physics->drop_through = c.drop_through;
        const MoveResult r = cat->physics->Move(c.by.x, c.by.y);
        EXPECT_EQ(r.hit_floor, c.floor);
        EXPECT_EQ(r.hit_ceiling, c.ceiling);
        EXPECT_EQ(r.hit_left, c.left);
        EXPECT_EQ(r.hit_right, c.right);
        EXPECT_EQ(r.contacts.size(), c.contacts);
        if (c.contacts > 0) {
            // Pushed back onto the slope, wherever along it.
            EXPECT_NEAR(cat->position().x + cat->position().y, roof, 1e-6);
            continue;
        }
        EXPECT_NEAR(cat->position().x, c.to.x, 1e-3);
        EXPECT_NEAR(cat->position().y, c.to.y, 1e-3);
    }
}

TEST(HouseCatMove, TheRoofThrowsAFlyingCatBackAndTheFloorSlowsAndStopsIt) {
    Hand world;
    HouseCat* cat = world.new_cat({2.0, 2.5});
    world.fixed(2);
    // Flying up and right into the roof: it comes off it moving away, not along it.
    cat->physics->on_ground = false;
    cat->set_position({3.4, 4.0});
    cat->physics->velocity = {30.0, 30.0};
    cat->physics->update();
    const double r = std::sqrt(0.5);
    EXPECT_GT(-r * cat->physics->velocity.x - r * cat->physics->velocity.y, 0.0) << "it slid on along the roof";
    // Sliding along the floor it loses a fifth of its speed every sixtieth of a second, and a
    // wall stops it.
    cat->set_position({-3.0, 0.0});
    cat->physics->velocity = {6.0, 0.0};
    cat->physics->update();
    EXPECT_TRUE(cat->physics->on_ground);
    EXPECT_NEAR(cat->physics->velocity.x, 6.0 * 0.8, 1e-9);
    cat->physics->velocity = {-120.0, 0.0};
    cat->physics->update();
    EXPECT_EQ(cat->physics->velocity.x, 0.0);
    EXPECT_NEAR(cat->position().x, -4.5, 1e-3);
}

TEST(HouseCatMove, TheRoomTakesInOnlyACatOnItsSideOfTheRoof) {
    Hand world;
    HouseCat* cat = world.new_cat({0.0, 0.0});
    world.room->RemoveCat(cat);
    struct Case {
        Vec2D at;
        bool taken;
    };
    // Measured half a cell below the cat's feet: x + y - 0.5 at most 9.
    for (const Case& c : {Case{{0.0, 0.0}, true}, Case{{4.8, 4.5}, true}, Case{{4.9, 5.0}, false}, Case{{4.0, 5.6}, false}}) {
        SCOPED_TRACE(testing::Message() << "at " << c.at.x << ", " << c.at.y);
        cat->set_position(c.at);
        EXPECT_EQ(world.room->AddCat(cat), c.taken);
        EXPECT_EQ(cat->area == world.room, c.taken);
        world.room->RemoveCat(cat);
    }
}

TEST(HouseCatCarry, TheCarriedCatHangsUnderThePointerAsARagdollFreeOfItsRoom) {
    Hand world;
    HouseCat* cat = world.new_cat({-2.0, 0.0});
    world.fixed(30);
    ASSERT_NE(cat->ragdoll, nullptr);
    Ragdoll* rag = cat->ragdoll->ragdoll.get();
    ASSERT_NE(rag, nullptr);
    EXPECT_FALSE(cat->ragdoll->active) << "a standing cat is a ragdoll";
    auto* cursor = world.director->shared_scene->AddComponent<Cursor>(world.director->shared_scene->create_entity());
    ASSERT_NE(cursor, nullptr);
    // The cursor asks the art's shell for the drawn cursor: it goes before the art does.
    struct CursorGone {
        Hand& world;
        Cursor* cursor;
        ~CursorGone() {
            cursor->destroy_entity();
            world.fixed();
        }
    } gone{world, cursor};
    Vec2D at = cat->reference_point();
    // Zoomed in twice over, the pad's cursor slows to an eighth over a cat.
    world.camera->transform->scale = {0.5, 0.5};
    ASSERT_NE(world.controls->virtual_mouse, nullptr);
    world.point_at({at.x - 3.0, at.y});
    world.fixed();
    EXPECT_EQ(cursor->published.name, "default");
    EXPECT_EQ(world.controls->virtual_mouse->speed_x, 1.0);
    world.point_at(at);
    world.fixed();
    EXPECT_EQ(cursor->published.name, "btn_over") << "the pointer over the cat";
    EXPECT_EQ(world.controls->virtual_mouse->speed_x, 0.5);
    EXPECT_EQ(world.controls->virtual_mouse->speed_y, 0.5);
    world.send(input_test::mouse_button(1, true));
    world.fixed();
    ASSERT_EQ(world.hand->held_cat, cat);
    EXPECT_EQ(cat->area, nullptr) << "a carried cat still belongs to its room";
    // Carried up and to the right past the room's wall, then held still a moment.
    for (int i = 0; i < 160; ++i) {
        if (i < 40) at = {at.x + 0.2, at.y + 0.05};
        world.point_at(at);
        world.fixed();
        const Vec2D grip = cat->grip_point();
        ASSERT_NEAR(grip.x, at.x, 1e-4) << "step " << i;
        ASSERT_NEAR(grip.y, at.y, 1e-4) << "step " << i;
    }
    EXPECT_EQ(cat->animator->current.state, 8) << "not in the ragdoll pose";
    // The paw closes on it, curled the way it faces.
    EXPECT_EQ(cursor->published.name, cat->transform->flip.x < 0.0 ? "grab" : "grabr");
    ASSERT_TRUE(cat->ragdoll->active) << "the art's ragdoll markers built no skeleton";
    ASSERT_EQ(rag->nodes.size(), uint32_t(kRagdollNodes));
    EXPECT_TRUE(cat->thrown);
    EXPECT_FALSE(cat->active);
    // Unbounded while carried: the hand may take it anywhere.
    EXPECT_EQ(rag->bounds.min_x, -std::numeric_limits<double>::infinity());
    EXPECT_EQ(rag->bounds.max_y, std::numeric_limits<double>::infinity());
    EXPECT_EQ(rag->planes.size(), 0u);
    // Held by the scruff, right at the pointer; at rest the body hangs straight down from it.
    const Vec2D origin = cat->position();
    EXPECT_NEAR(rag->anchor.x, origin.x, 1e-9);
    EXPECT_NEAR(rag->anchor.y, origin.y, 1e-9);
    const RagdollNode& scruff = rag->nodes[0];
    EXPECT_NEAR(scruff.position.x, at.x, 0.02);
    EXPECT_NEAR(scruff.position.y, at.y, 0.02);
    const RagdollNode& hips = rag->nodes[1];
    EXPECT_LT(hips.position.y, at.y - 0.6) << "the body does not hang down";
    EXPECT_NEAR(hips.position.x, at.x, 0.05) << "the body still swings after two seconds at rest";
}

// Where a picture has anything drawn over its clear colour: (top, bottom, left, right), or -1s.
std::array<int, 4> drawn_box(const test::Picture& p) {
    std::array<int, 4> box{-1, -1, -1, -1};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            if (test::near(p.at(x, y), test::kClearRgb, 6)) continue;
            if (box[0] < 0) box[0] = y;
            box[1] = y;
            box[2] = box[2] < 0 ? x : std::min(box[2], x);
            box[3] = std::max(box[3], x);
        }
    return box;
}

TEST(HouseCatCarry, TheCarriedCatIsDrawnHangingBelowTheHandAndSwingsAsItIsCarried) {
    swf::install_display_hooks();
    swf::install_draw_hooks();
    swf::install_drawing_display_hooks();
    test::GlTestContext& gl = test::GlTestContext::get();
    ASSERT_TRUE(gl.ready()) << gl.error();
    set_current_material(DefaultMaterial);
    Hand world;
    HouseCat* cat = world.new_cat({-2.0, 0.0});
    world.fixed(30);
    Renderer* body = cat->body;
    ASSERT_NE(body, nullptr);
    // The figure drawn alone, its pixels the picture's, its feet (or the hand) at (160, 60 + y).
    const auto picture = [&](const char* name, Vec2D grip_offset) {
        // The parts take the skeleton's pose where the cat is in the world, as before a frame
        // is drawn.
        cat->ragdoll->prerender();
        Transform* t = cat->transform;
        const Vec3D kept = t->position;
        const Vec2D kept_scale = {t->scale.x, t->scale.y};
        const double ppu = body->pixels_per_unit;
        const int32_t y_sign = body->y_sign;
        t->position = {160.0 - grip_offset.x, 60.0 + grip_offset.y, 0.0};
        t->scale = {0.5, 0.5};
        t->always_update();
        body->pixels_per_unit = 1;
        body->y_sign = 1;
        body->cull_self = false;
        body->cull_children = false;
        body->sync_display_object();
        if (cat->parts != nullptr) cat->parts->prerender();
        const test::Picture p = test::render_scene(320, 240, [&] {
            RenderStateStack& s = render_state_stack();
            s.push();
            body->draw_to_camera();
            s.pop();
        });
        if (cat->parts != nullptr) cat->parts->postrender();
        test::write_png(test::output_folder() + name, p.width, p.height, p.rgb);
        t->position = kept;
        t->scale = kept_scale;
        t->always_update();
        body->pixels_per_unit = ppu;
        body->y_sign = y_sign;
        body->sync_display_object();
        return p;
    };
    const std::array<int, 4> standing = drawn_box(picture("house_cat_standing.png", {0.0, 140.0}));
    ASSERT_GE(standing[0], 0) << "nothing of the standing cat drawn";
    // Standing, it rises from its feet.
    EXPECT_LE(standing[1], 200 + 8);
    EXPECT_LT(standing[0], 200 - 60);

    Vec2D at = cat->reference_point();
    world.grab_at(at);
    ASSERT_EQ(world.hand->held_cat, cat);
    for (int i = 0; i < 120; ++i) {
        world.point_at(at);
        world.fixed();
    }
    ASSERT_TRUE(cat->ragdoll->active);
    // The hand holds it at its pick point: 18 art pixels ahead and 60 above its origin, 9 and 30
    // in the picture.
    const std::array<int, 4> hanging = drawn_box(picture("house_cat_carried.png", {9.0, 30.0}));
    ASSERT_GE(hanging[0], 0) << "nothing of the carried cat drawn";
    EXPECT_GE(hanging[0], 60 - 50) << "the carried cat reaches far above the hand";
    EXPECT_GE(hanging[1], 60 + 60) << "the carried cat does not hang below the hand";
    // Swept sideways, its body trails behind the hand.
    for (int i = 0; i < 6; ++i) {
        at = {at.x + 0.4, at.y};
        world.point_at(at);
        world.fixed();
    }
    const std::array<int, 4> swung = drawn_box(picture("house_cat_swung.png", {9.0, 30.0}));
    ASSERT_GE(swung[0], 0);
    EXPECT_LT(swung[2], hanging[2] - 6) << "the body did not trail behind the hand";
}

TEST(HouseCatCarry, ACatThatDiedHangsLimpWhileCarriedAndThrownAndLiesStillWhereItFalls) {
    Hand world;
    HouseCat* cat = world.new_cat({-2.0, 0.0});
    world.fixed(30);
    cat->cat()->flags |= cats::cat_flags::kDied;
    world.fixed();
    EXPECT_EQ(cat->animator->current.state, 5) << "not lying dead";
    Vec2D at = cat->reference_point();
    world.grab_at(at);
    ASSERT_EQ(world.hand->held_cat, cat);
    for (int i = 0; i < 20; ++i) {
        at = {at.x + 0.05, at.y + 0.1};
        world.point_at(at);
        world.fixed();
    }
    EXPECT_EQ(cat->animator->current.state, 9) << "not hanging limp";
    EXPECT_TRUE(cat->thrown);
    Ragdoll* rag = cat->ragdoll->ragdoll.get();
    ASSERT_TRUE(cat->ragdoll->active) << "the limp pose built no skeleton";
    EXPECT_EQ(rag->bounds.min_y, -std::numeric_limits<double>::infinity());
    // Let go gently: a dead cat does not land on its feet, it falls limp within its room.
    world.send(input_test::mouse_button(1, false));
    world.fixed();
    ASSERT_EQ(world.hand->held_cat, nullptr);
    EXPECT_TRUE(cat->thrown) << "a dead cat let go is no longer limp";
    world.fixed();
    EXPECT_EQ(rag->bounds.min_y, world.room->GetConfinementBounds().min_y) << "its body is not kept in its room";
    for (int i = 0; i < 240 && !cat->physics->on_ground; ++i) world.fixed();
    world.fixed();
    EXPECT_NEAR(cat->position().y, 0.0, 1e-3);
    EXPECT_FALSE(cat->thrown);
    EXPECT_EQ(cat->animator->current.state, 5);
}

TEST(HouseCatThrow, ALetGoCatFliesAtHalfItsCarriedSpeedAtMostTwentyAndTumblesOnlyWhenSwungHard) {
    struct Case {
        const char* what;
        double per_step;
        double speed;
        bool tumbles;
        int steps;
    };
    // Held a second, a swinging body comes to rest.
    const Case cases[] = {
        {"put down still", 0.0, 0.0, false, 60},
        {"let go while moved slowly", 0.02, 0.6, false, 60},
        {"thrown", 0.4, 12.0, true, 8},
        {"thrown hard", 1.0, 20.0, true, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hand world;
        HouseCat* cat = world.new_cat({-4.0, 0.0});
        world.fixed(30);
        world.carry_and_release(cat, {c.per_step * 0.6, c.per_step * 0.8}, c.steps);
        if (::testing::Test::HasFatalFailure()) return;
        const Vec2D v = cat->physics->velocity;
        // The pointer is read in whole pixels of the window.
        EXPECT_NEAR(std::hypot(v.x, v.y), c.speed, 1e-3);
        if (c.speed > 0.0) { EXPECT_NEAR(std::atan2(v.y, v.x), std::atan2(0.8, 0.6), 1e-3) << "it flew off the way it was carried"; }
        EXPECT_EQ(cat->thrown, c.tumbles);
    }
}

TEST(HouseCatThrow, AThrownCatTumblesWithinItsRoomAndLandsHardWhileAGentleOneLandsOnItsFeet) {
    for (const bool hard : {true, false}) {
        SCOPED_TRACE(hard ? "thrown" : "let go");
        Hand world;
        HouseCat* cat = world.new_cat({hard ? 3.5 : -3.0, 0.0});
        world.fixed(30);
        // Thrown up and left into the room's left wall, or lifted slowly and let go.
        if (hard)
            world.carry_and_release(cat, {-0.5, 0.45}, 9);
        else
            world.carry_and_release(cat, {0.0, 0.05}, 60);
        if (::testing::Test::HasFatalFailure()) return;
        EXPECT_EQ(cat->area, world.room) << "let go over the room, it is not the room's";
        EXPECT_EQ(cat->thrown, hard);
        Ragdoll* rag = cat->ragdoll->ragdoll.get();
        world.home->played_sounds.clear();
        bool flew_bounded = false;
        int landed_at = -1;
        for (int i = 0; i < 240 && landed_at < 0; ++i) {
            world.fixed();
            if (!cat->physics->on_ground && cat->thrown) {
                EXPECT_EQ(cat->animator->current.state, 8);
                // Its body is kept within the room and under its roof.
                const AABB b = world.room->GetConfinementBounds();
                flew_bounded = rag->bounds.min_x == b.min_x && rag->bounds.max_x == b.max_x && rag->bounds.min_y == b.min_y &&
                               rag->bounds.max_y == b.max_y && rag->planes.size() == 1;
            }
            if (cat->physics->on_ground) landed_at = i;
        }
        ASSERT_GE(landed_at, 0) << "never came down";
        // The cat sees the ground under it in its next update.
        world.fixed();
        EXPECT_NEAR(cat->position().y, 0.0, 1e-3) << "not on the room's floor";
        EXPECT_EQ(flew_bounded, hard);
        const std::vector<std::string>& heard = world.home->played_sounds;
        const std::string impact = hard ? "Cat_Impact_Floor_Hard" : "Cat_Impact_Floor_Soft";
        EXPECT_EQ(std::count(heard.begin(), heard.end(), impact), 1) << "the landing was not heard once";
        EXPECT_FALSE(cat->thrown);
        EXPECT_TRUE(cat->landed);
        // It rests a second on the ground, then goes its way.
        world.fixed(50);
        EXPECT_FALSE(cat->active);
        world.fixed(20);
        EXPECT_TRUE(cat->active);
    }
}

// The key that puts a carried cat away: backspace's place on the keyboard.
constexpr int32_t kBackspaceScancode = 42;

int32_t cats_with_id(const Component& any, int64_t id) {
    int32_t n = 0;
    ComponentListRef<HouseCat> all = any.GetSceneComponents<HouseCat>();
    for (uint32_t i = 0; i < all.size(); ++i)
        if (all[i] != nullptr && all[i]->cat_id == id) ++n;
    return n;
}

TEST(HouseCatCarry, BackspaceOnACarriedCatPutsItOutOfTheHouseKeepingTheRecordOfACatThatLivesThere) {
    struct Case {
        const char* what;
        bool held, kept, dead;
        bool removed, record_stays, gone;
    };
    const Case cases[] = {
        {"a cat of the house", true, true, false, true, true, true},
        {"a cat of the house that died", true, true, true, true, true, false},
        {"a stray", true, false, false, true, false, false},
        {"a cat that is not carried", false, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Hand world;
        HouseCat* cat = world.new_cat({-2.0, 0.0});
        world.fixed(30);
        const int64_t id = cat->cat_id;
        cats::CatData* record = cat->cat();
        if (c.kept) record->flags |= cats::cat_flags::kKept;
        if (c.dead) record->flags |= cats::cat_flags::kDied;
        house::HouseDay::Cat day_record;
        day_record.cat_id = id;
        world.home->day.cats.push_back(day_record);
        const PooledHandle<HouseCat> handle(cat);
        world.point_at(cat->reference_point());
        world.fixed();
        if (c.held) {
            world.send(input_test::mouse_button(1, true));
            world.fixed(2);
            ASSERT_EQ(world.hand->held_cat, cat);
        }
        world.send(input_test::key(kBackspaceScancode, true));
        world.fixed();
        world.send(input_test::key(kBackspaceScancode, false));
        world.fixed();
        EXPECT_EQ(handle.get() == nullptr, c.removed);
        EXPECT_EQ(cats_with_id(*world.home, id), c.removed ? 0 : 1);
        EXPECT_EQ(world.hand->held_cat, c.held && !c.removed ? handle.get() : nullptr);
        EXPECT_EQ(world.room->cats.size(), c.removed || c.held ? 0u : 1u) << "its room still counts it";
        EXPECT_EQ(world.home->day.FindCat(id)->present, !c.removed) << "the day's record would bring it back";
        cats::CatData* after = world.campaign->cat_database->GetCat(id);
        ASSERT_EQ(after != nullptr, c.record_stays);
        if (after != nullptr) {
            EXPECT_EQ((after->flags & cats::cat_flags::kGone) != 0, c.gone);
        }
        if (c.held) world.send(input_test::mouse_button(1, false));
    }
}

// The cats are drawn by their layers first: a carried cat over all, one outdoors over the house's
// front, one in the air in a room over the ones on the ground. Within the air layer the draw
// order counts, and a cat off the ground climbs it.
TEST(HouseCatCarry, ACatOffTheGroundIsDrawnInFrontOfTheCatsOnIt) {
    Hand world;
    HouseCat* ground = world.new_cat({-3.0, 0.0});
    HouseCat* flier = world.new_cat({-1.0, 0.0});
    HouseCat* outside = world.new_cat({20.0, 0.0});
    world.room->RemoveCat(outside);
    world.fixed(30);
    ASSERT_NE(flier->body, nullptr);
    EXPECT_EQ(ground->body->layer, HouseCat::kGroundLayer);
    EXPECT_EQ(flier->body->layer, HouseCat::kGroundLayer);
    EXPECT_EQ(outside->body->layer, HouseCat::kOutdoorLayer);
    // The house keeps the orders 0, 1, 2 by the order they had.
    ground->draw_order = 7;
    flier->draw_order = 0;
    outside->draw_order = 3;
    world.fixed();
    EXPECT_EQ(ground->draw_order, 2);
    EXPECT_EQ(flier->draw_order, 0);
    // Knocked up into the air: from its next update it is drawn in front of the cat it was behind.
    flier->set_position({-1.0, 4.0});
    flier->physics->on_ground = false;
    world.fixed();
    EXPECT_EQ(flier->body->layer, HouseCat::kAirLayer);
    EXPECT_GT(flier->draw_order, ground->draw_order);
    bool kept_in_front = true;
    for (int i = 0; i < 120 && !flier->physics->on_ground; ++i) {
        world.fixed();
        kept_in_front = kept_in_front && flier->draw_order > ground->draw_order &&
                        flier->transform->depth == -double(flier->draw_order) &&
                        flier->transform->previous_depth == flier->transform->depth;
    }
    EXPECT_TRUE(kept_in_front) << "it fell back behind, or its depth is not its order";
    ASSERT_TRUE(flier->physics->on_ground) << "never came down";
    world.fixed();
    EXPECT_EQ(flier->body->layer, HouseCat::kGroundLayer);
    // Carried, it is over everything.
    world.point_at(ground->reference_point());
    world.fixed();
    world.send(input_test::mouse_button(1, true));
    world.fixed(2);
    ASSERT_EQ(world.hand->held_cat, ground);
    EXPECT_EQ(ground->body->layer, HouseCat::kHeldLayer);
    EXPECT_EQ(ground->draw_order, 2);
    world.send(input_test::mouse_button(1, false));
    world.fixed();
}

// A cat in a room that has standing room more than 3 from it walks there, not to its own feet.
TEST(HouseCatWalk, AWalkGoesToAPlaceMoreThanThreeAwayWhileTheRoomHasOne) {
    Hand world;
    // A nook of three cells, all within reach of a cat standing in it.
    std::vector<uint8_t> nook_cells(5 * 4, 0);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 5; ++x)
            if (x == 0 || y == 0 || x == 4 || y == 3) nook_cells[size_t(y * 5 + x)] = house::kCellSurface;
    auto* nook = world.house->AddComponent<house::FurnitureGrid>(world.house->create_entity());
    nook->init("Nook", 3, 2, nook_cells, true);
    nook->transform->position = {30.0, -1.0, 0.0};
    struct Case {
        const char* what;
        house::FurnitureGrid* room;
        Vec2D at;
        bool far;
    };
    const Case cases[] = {
        {"in the den's corner", world.room, {-4.5, 0.0}, true},
        {"in the nook", nook, {31.5, 0.0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HouseCat* cat = world.new_cat(c.at);
        c.room->AddCat(cat);
        ASSERT_EQ(cat->area, c.room);
        world.fixed(30);
        const std::vector<std::pair<int32_t, int32_t>> cells = c.room->standable_cells();
        ASSERT_FALSE(cells.empty());
        for (int trial = 0; trial < 50; ++trial) {
            cat->set_position(c.at);
            cat->physics->velocity = {};
            cat->active = true;
            cat->state = house::kCatStand;
            cat->fresh = false;
            cat->timer = -1.0;
            world.fixed();
            ASSERT_EQ(cat->state, house::kCatWalk) << "trial " << trial;
            const Vec2D t = cat->TargetPosition();
            const double d2 = (t.x - c.at.x) * (t.x - c.at.x) + (t.y - c.at.y) * (t.y - c.at.y);
            if (c.far) {
                ASSERT_GT(d2, 9.0) << "trial " << trial << ": a place within 3 was kept";
            }
            const std::pair<int32_t, int32_t> cell{cat->target.x, cat->target.y};
            ASSERT_NE(std::find(cells.begin(), cells.end(), cell), cells.end()) << "trial " << trial << ": not a place of the room";
        }
        cat->destroy_entity();
        world.fixed();
    }
}

// A cat walking to a shelf top crouches, leaps with the sound of its leap off the floor, clears
// the top by 0.7 and lands on it.
TEST(HouseCatWalk, ACatLeapsOntoAHigherTargetWithTheSoundOfTheGroundItLeapsFrom) {
    Hand world;
    HouseCat* cat = world.new_cat({0.5, 0.0});
    world.fixed(30);
    world.home->played_sounds.clear();
    cat->active = true;
    cat->state = house::kCatWalk;
    cat->target = {7, 3};
    double leap = 0.0, from = -1.0;
    for (int i = 0; i < 120 && leap == 0.0; ++i) {
        world.fixed();
        if (!cat->jumping && cat->physics->velocity.y > 1.0) {
            leap = cat->physics->velocity.y;
            from = cat->position().y;
        }
    }
    const std::vector<std::string>& heard = world.home->played_sounds;
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "Cat_Jump_From_Floor"), 1) << "the leap was not heard once";
    // Given at the crouch's end, after the physics of that step, from the floor (the physics
    // keeps a standing cat a hair above it): 0.7 over the top at 2, against a gravity of 40.
    EXPECT_NEAR(from, 0.0, 1e-4) << "it did not leap from the floor";
    EXPECT_NEAR(leap, std::sqrt((2.0 + 0.7 - from) * 80.0) + 1.0 / 3.0, 1e-9);
    for (int i = 0; i < 120; ++i) world.fixed();
    EXPECT_NEAR(cat->position().y, 2.0, 1e-3) << "not on the shelf";
}

// A cat comes into the house where the strays do; standing in a room there, it is that room's.
TEST(HouseCatSetUp, ANewCatStandsWhereStraysComeAndJoinsTheAreaThere) {
    struct Case {
        Vec2D spawn;
        bool in_room;
    };
    for (const Case& c : {Case{{1.0, 0.0}, true}, Case{{-14.0, 0.0}, false}}) {
        SCOPED_TRACE(c.spawn.x);
        Hand world;
        world.home->stray_spawn = c.spawn;
        cats::CatData* data = world.campaign->cat_database->CreateCat(3);
        auto* cat = world.house->AddComponent<HouseCat>(world.house->create_entity());
        cat->init(data->id);
        EXPECT_EQ(cat->transform->position.x, c.spawn.x);
        EXPECT_EQ(cat->transform->position.y, c.spawn.y);
        EXPECT_EQ(cat->transform->position.z, 0.0);
        EXPECT_EQ(cat->area, c.in_room ? world.room : nullptr);
        EXPECT_EQ(world.room->cats.size(), c.in_room ? 1u : 0u);
    }
}

}  // namespace
}  // namespace brennic
