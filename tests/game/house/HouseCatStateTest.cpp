// A house cat's state and looks with the demo's house art: a dead cat lies in its room and stays
// in the day's record, the pipe's flag leaves a cat that landed or was caught, the rooms, the box
// and the pipe find a cat by its unturned pick point while the hand holds it by the turned one,
// its tags and bubble sit on their own layers, a retired cat wears its hat, the bubble tells only
// of hunger, a walking cat draws its target for the debug view, and a swatting cat is not settled.
// The hand: a drawer that locks the cats drops the carried one and hides the house, the stats
// drawer's surface hides the cats under it, the select control cleans a dropping and the pointer
// shows it can, and the held cat is the stats drawer's.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/renderer/TextLayout.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Widgets/Cursor.h"
#include "game/view/app/QuilControls.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/house/FurniturePiece.h"
#include "game/rules/house/HouseInventory.h"
#include "game/rules/house/HouseLayout.h"
#include "game/view/cats/CatParts.h"
#include "game/view/house/CatStatsDrawer.h"
#include "game/view/house/FurnitureBuildingUI.h"
#include "game/view/house/FurniturePiece.h"
#include "game/view/house/House.h"
#include "game/view/house/HouseCat.h"
#include "game/view/house/HouseDrawers.h"
#include "game/view/house/PlacementAreas.h"
#include "rendering/ImmediateMode.h"
#include "tests/engine/input/InputWorld.h"
#include "tests/game/house/CampaignHouse.h"

namespace brennic {
namespace {

using house::HouseCat;

// A room of 10 by 6 cells whose inner cells cover x -5..5 and y 0..6 of the world: its floor is
// y 0.
std::vector<uint8_t> den_cells() {
    const int32_t w = 12, h = 8;
    std::vector<uint8_t> cells(size_t(w * h), 0);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1) cells[size_t(y * w + x)] = house::kCellSurface;
    return cells;
}

struct Den : house_test::CampaignHouse {
    Den() : CampaignHouse({"swfs/house.swf", "swfs/cats.swf", "swfs/ui.swf", "swfs/furniture.swf"}) {
        camera = view_the_house(home);
        hand = house->AddComponent<house::HouseCatClickManager>(house->create_entity());
        room = house->AddComponent<house::FurnitureGrid>(house->create_entity());
        room->init("Den", 10, 6, den_cells(), true);
        room->transform->position = {-6.0, -1.0, 0.0};
    }

    cats::CatData* new_record() { return campaign->cat_database->CreateCat(3); }
    // A cat set up as the house sets its cats up, standing in the room.
    HouseCat* new_cat(cats::CatData* data, Vec2D at) {
        auto* c = house->AddComponent<HouseCat>(house->create_entity());
        c->init(data->id);
        c->set_position(at);
        if (c->area != room) room->AddCat(c);
        return c;
    }
    HouseCat* new_cat(Vec2D at) { return new_cat(new_record(), at); }

    void point_at(Vec2D world) { CampaignHouse::point_at(*camera, world); }
    // The pointer onto the cat and the select button down: the cat is in the hand.
    void pick_up(HouseCat* cat) {
        point_at(cat->grip_point());
        fixed();
        send(input_test::mouse_button(1, true));
        fixed();
    }
    // A drawer of the build menu's art, open: it locks the cats unless told otherwise.
    house::HouseDrawerPanel* open_drawer(bool cats_locked) {
        auto* d = house->AddComponent<house::HouseDrawerPanel>(house->create_entity());
        d->init("BuildMenu", "build", nullptr);
        d->cats_locked = cats_locked;
        house::find_or_create_drawer_ui(*d)->Open(d);
        return d;
    }

    Camera* camera = nullptr;
    house::House* home = nullptr;
    house::HouseCatClickManager* hand = nullptr;
    house::FurnitureGrid* room = nullptr;
};

TEST(HouseCatDeath, ADeadCatIsSetUpLyingInItsRoomAndStaysInTheDaysRecordForTheNight) {
    Den den;
    cats::CatData* body = den.new_record();
    body->flags |= cats::cat_flags::kDied | cats::cat_flags::kKept;
    auto* dead = den.house->AddComponent<HouseCat>(den.house->create_entity());
    dead->init(body->id);
    EXPECT_TRUE(dead->present) << "the body is left out of the house";
    EXPECT_EQ(dead->area, den.room) << "the body is not in the room it lay in";
    ASSERT_NE(dead->animator, nullptr);
    den.fixed(3);
    EXPECT_EQ(dead->animator->current.state, 5) << "not lying dead";
    // A cat the database does not know still stands for nothing.
    auto* unknown = den.house->AddComponent<HouseCat>(den.house->create_entity());
    unknown->init(body->id + 1000);
    EXPECT_FALSE(unknown->present);
    den.home->SyncDay();
    const house::HouseDay::Cat* record = den.home->day.FindCat(body->id);
    ASSERT_NE(record, nullptr) << "the body is not in the day's record";
    EXPECT_TRUE(record->present) << "the night would not find the body";
    EXPECT_EQ(den.home->day.FindCat(body->id + 1000), nullptr);
}

TEST(HouseCatLaunch, TheLaunchedFlagLeavesACatAsItLandsDeadOrAlive) {
    for (const bool dead : {false, true}) {
        SCOPED_TRACE(dead ? "dead" : "alive");
        Den den;
        HouseCat* cat = den.new_cat({-2.0, 0.0});
        den.fixed(5);
        if (dead) cat->cat()->flags |= cats::cat_flags::kDied;
        // As the pipe shoots it: up into the room, flagged.
        cat->set_position({-2.0, 2.0});
        cat->physics->velocity = {0.0, 3.0};
        cat->physics->on_ground = false;
        cat->launched = true;
        den.fixed();
        EXPECT_TRUE(cat->launched) << "cleared in the air";
        int frames = 0;
        while (!cat->physics->on_ground && frames < 240) {
            den.fixed();
            ++frames;
        }
        ASSERT_TRUE(cat->physics->on_ground) << "never came down";
        den.fixed();
        EXPECT_FALSE(cat->launched) << "still flagged on the ground";
    }
}

TEST(HouseCatCarry, AHeldCatLetsTheNextAnimationCutInDeadOrAlive) {
    for (const bool dead : {false, true}) {
        SCOPED_TRACE(dead ? "dead" : "alive");
        Den den;
        HouseCat* cat = den.new_cat({-2.0, 0.0});
        den.fixed(5);
        if (dead) cat->cat()->flags |= cats::cat_flags::kDied;
        den.hand->Grab(cat);
        cat->animator->force_update = false;
        cat->update();
        EXPECT_TRUE(cat->animator->force_update);
        EXPECT_TRUE(cat->thrown);
    }
}

TEST(HouseCatPlace, AreasFindTheCatByItsUnturnedPickPointAndTheHandHoldsItByTheTurnedOne) {
    Den den;
    HouseCat* cat = den.new_cat({-2.0, 0.0});
    den.fixed(2);
    cat->set_facing(-1);
    const Vec2D p = cat->position();
    EXPECT_NEAR(cat->reference_point().x, p.x + 0.15, 1e-9);
    EXPECT_NEAR(cat->reference_point().y, p.y + 0.5, 1e-9);
    EXPECT_NEAR(cat->grip_point().x, p.x - 0.15, 1e-9);
    EXPECT_NEAR(cat->grip_point().y, p.y + 0.5, 1e-9);
    // Let go facing left just outside the room's left edge, its pick point unturned is inside.
    const AABB bounds = den.room->GetBounds();
    den.hand->Grab(cat);
    cat->set_position({bounds.min_x - 0.1, 2.0});
    den.hand->Drop();
    EXPECT_EQ(cat->area, den.room) << "the room does not take the cat let go over it";
    // Carried facing left, the turned pick point is under the pointer.
    Den other;
    HouseCat* turned = other.new_cat({-2.0, 0.0});
    other.fixed(2);
    turned->set_facing(-1);
    other.pick_up(turned);
    ASSERT_EQ(other.hand->held_cat, turned);
    const Vec2D at{-1.0, 3.0};
    for (int i = 0; i < 3; ++i) {
        other.point_at(at);
        other.fixed();
    }
    const Vec2D mouse = other.camera->mouse_position();
    EXPECT_NEAR(turned->grip_point().x, mouse.x, 1e-6);
    EXPECT_NEAR(turned->grip_point().y, mouse.y, 1e-6);
}

TEST(HouseCatLooks, TheTagsAndTheBubbleDrawOnTheirLayersAboveTheRoomsIcons) {
    Den den;
    HouseCat* cat = den.new_cat({-2.0, 0.0});
    ASSERT_NE(cat->mood_bubble, nullptr);
    ASSERT_NE(cat->name_tag, nullptr);
    ASSERT_NE(cat->name_icon_tag, nullptr);
    EXPECT_EQ(cat->mood_bubble->layer, 30);
    EXPECT_EQ(cat->name_tag->layer, 30);
    EXPECT_EQ(cat->name_icon_tag->layer, 29);
}

TEST(HouseCatLooks, ARetiredCatWearsTheHatOfItsBestRunAndWhiteTags) {
    struct Case {
        int8_t chapter, stage;
        std::vector<uint8_t> stars;
        int32_t hat;
    };
    const Case cases[] = {
        {2, 0, {9, 12}, 4 * 2 + 1 + 1},
        {1, 3, {9}, 4 * 1 + 1 + 3},
        {0, 2, {9, 4}, 4 * 0 + 1 + 2 + 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hat);
        Den den;
        cats::CatData* data = den.new_record();
        data->flags |= cats::cat_flags::kRetired;
        data->best_act = c.chapter;
        data->best_chapter = c.stage;
        data->stars.clear();
        for (uint8_t s : c.stars) data->stars.push_back(s);
        HouseCat* cat = den.new_cat(data, {-2.0, 0.0});
        ASSERT_NE(cat->parts, nullptr);
        EXPECT_EQ(cat->parts->retired_hat, c.hat);
        // Pushed to the figure at once: the hat's frame is the head item's.
        EXPECT_EQ(cat->parts->visuals.entry(cats::kPartHeadItem).auxframe, c.hat - 1);
        den.fixed();
        for (Renderer* tag : {cat->name_tag, cat->name_icon_tag}) {
            auto* box = tag != nullptr ? dynamic_cast<swf::TextBoxLayout*>(tag->find_child("catname")) : nullptr;
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->color, 0xFFFFFFFFu) << "a tag of a retired cat is not white";
        }
    }
}

TEST(HouseCatLooks, TheBubbleShowsOnlyAHungryCatsHungerWhileItIsSeen) {
    struct Case {
        const char* what;
        bool hungry, held, building;
        bool shown;
    };
    const Case cases[] = {
        {"content", false, false, false, false},
        {"hungry", true, false, false, true},
        {"carried, not hungry", false, true, false, false},
        {"hungry, the builder open", true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Den den;
        HouseCat* cat = den.new_cat({-2.0, 0.0});
        ASSERT_NE(cat->mood_bubble, nullptr);
        auto* mood = dynamic_cast<swf::MovieClip*>(cat->mood_bubble->find_child("mood"));
        ASSERT_NE(mood, nullptr) << "the bubble's art has no mood clip";
        EXPECT_EQ(mood->currentLabel(), "starving");
        EXPECT_FALSE(cat->mood_bubble->visible) << "shown before the cat was seen";
        if (c.hungry) cat->cat()->flags |= cats::cat_flags::kStarving;
        if (c.building)
            if (auto* builder = den.house->AddComponent<house::FurnitureBuildingUI>(den.house->create_entity())) builder->menu_open = true;
        den.fixed(3);
        if (c.held) {
            den.pick_up(cat);
            ASSERT_EQ(den.hand->held_cat, cat);
            den.fixed(3);
        }
        EXPECT_EQ(cat->mood_bubble->visible, c.shown);
        EXPECT_EQ(mood->currentLabel(), "starving");
    }
}

// What the debug view was asked to draw: each primitive and its points.
std::vector<std::pair<int32_t, std::vector<std::pair<float, float>>>> drawn;

TEST(HouseCatDebug, AWalkingCatMarksItsTargetAndTheWayThere) {
    Den den;
    HouseCat* cat = den.new_cat({-2.0, 0.0});
    den.fixed(2);
    ImmediateSink sink;
    sink.begin = [](int32_t primitive, const float*, float) { drawn.push_back({primitive, {}}); };
    sink.vertex = [](float x, float y) { drawn.back().second.emplace_back(x, y); };
    sink.end = [] {};
    const ImmediateSink before = set_immediate_sink(sink);
    drawn.clear();
    cat->state = house::kCatStand;
    cat->debug_draw();
    EXPECT_TRUE(drawn.empty()) << "a cat that does not walk draws";
    cat->state = house::kCatWalk;
    cat->target = {8, 1};
    cat->debug_draw();
    set_immediate_sink(before);
    const Vec2D t = cat->TargetPosition(), p = cat->position();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].first, kImmediateTriangleFan);
    ASSERT_EQ(drawn[0].second.size(), 10u) << "a disc of 8 segments";
    EXPECT_NEAR(drawn[0].second[0].first, t.x, 1e-5);
    EXPECT_NEAR(drawn[0].second[0].second, t.y, 1e-5);
    for (size_t i = 1; i < drawn[0].second.size(); ++i)
        EXPECT_NEAR(std::hypot(drawn[0].second[i].first - t.x, drawn[0].second[i].second - t.y), 0.15, 1e-5);
    EXPECT_EQ(drawn[1].first, kImmediateLineStrip);
    ASSERT_EQ(drawn[1].second.size(), 2u);
    EXPECT_NEAR(drawn[1].second[0].first, p.x, 1e-5);
    EXPECT_NEAR(drawn[1].second[0].second, p.y + 0.5, 1e-5);
    EXPECT_NEAR(drawn[1].second[1].first, t.x, 1e-5);
    EXPECT_NEAR(drawn[1].second[1].second, t.y, 1e-5);
}

TEST(HouseCatBehaviour, ASwattingCatIsNotSettled) {
    Den den;
    HouseCat* cat = den.new_cat({-2.0, 0.0});
    den.fixed(2);
    cat->state = house::kCatStand;
    ASSERT_TRUE(cat->physics->on_ground);
    EXPECT_TRUE(cat->IsSettled());
    cat->swatting = true;
    EXPECT_FALSE(cat->IsSettled());
}

TEST(HouseCatBehaviour, AWalkingCatFacesTheWayItMovesHoweverSlowlyAndKeepsItsFacingWhenStill) {
    struct Case {
        const char* what;
        double offset;  // of the cat from its target
        int32_t facing_before, facing_after;
    };
    const Case cases[] = {
        {"creeping left", 0.001, 1, -1},
        {"creeping right", -0.001, -1, 1},
        {"on the spot, facing left", 0.0, -1, -1},
        {"on the spot, facing right", 0.0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Den den;
        HouseCat* cat = den.new_cat({-2.0, 0.0});
        den.fixed(2);
        ASSERT_TRUE(den.room->IsStandableCell(4, 1));
        cat->active = true;
        cat->state = house::kCatWalk;
        cat->target = {4, 1};
        const Vec2D t = cat->TargetPosition();
        cat->set_position({t.x + c.offset, t.y});
        cat->set_facing(c.facing_before);
        ASSERT_FALSE(cat->animator_busy());
        cat->update();
        EXPECT_EQ(cat->facing, c.facing_after);
    }
}

TEST(HouseCatHand, ADrawerThatLocksTheCatsDropsTheCarriedCatAndHidesTheHouse) {
    Den den;
    HouseCat* cat = den.new_cat({-2.0, 0.0});
    den.fixed(2);
    den.pick_up(cat);
    ASSERT_EQ(den.hand->held_cat, cat);
    den.open_drawer(true);
    den.fixed();
    EXPECT_EQ(den.hand->held_cat, nullptr) << "the cat is still carried under the build drawer";
    // Under it, the cat is not hovered and the select control does not pick it up.
    for (int i = 0; i < 120 && !cat->physics->on_ground; ++i) den.fixed();
    den.send(input_test::mouse_button(1, false));
    den.point_at(cat->grip_point());
    den.fixed(2);
    EXPECT_FALSE(cat->hovered);
    den.send(input_test::mouse_button(1, true));
    den.fixed();
    EXPECT_EQ(den.hand->held_cat, nullptr);
    EXPECT_FALSE(cat->name_tag != nullptr && cat->name_tag->visible);
}

TEST(HouseCatHand, ADrawerThatLeavesTheCatsFreeLetsTheHandCarryOn) {
    Den den;
    HouseCat* cat = den.new_cat({-2.0, 0.0});
    den.fixed(2);
    den.pick_up(cat);
    ASSERT_EQ(den.hand->held_cat, cat);
    den.open_drawer(false);
    den.fixed(3);
    EXPECT_EQ(den.hand->held_cat, cat);
}

// The cursor the house asked for, read from the art's cursor; it goes before the art does.
struct CursorWatch {
    explicit CursorWatch(Den& d) : den(d) {
        cursor = den.director->shared_scene->AddComponent<Cursor>(den.director->shared_scene->create_entity());
    }
    ~CursorWatch() {
        if (cursor != nullptr) cursor->destroy_entity();
        den.fixed();
    }
    Den& den;
    Cursor* cursor = nullptr;
};

TEST(HouseCatHand, TheSelectControlCleansUpADroppingUnderThePointerAndThePointerShowsItCan) {
    Den den;
    auto* handler = den.house->AddComponent<house::FurnitureClickHandler>(den.house->create_entity());
    ASSERT_NE(handler, nullptr);
    ASSERT_NE(den.campaign->house_inventory, nullptr);
    const int64_t id = den.campaign->house_inventory->AddFurniturePiece(house::kPoopKind, false);
    auto* poop = den.house->AddComponent<house::FurniturePiece>(den.house->create_entity(), id);
    ASSERT_NE(poop, nullptr);
    ASSERT_TRUE(poop->IsPoop());
    // On the floor of the room, in its cell.
    const Vec2D r = den.room->position();
    poop->transform->position = {r.x + 3.0, r.y + 1.0, 0.0};
    poop->PlaceInRoom(*den.room);
    den.fixed();
    ASSERT_EQ(poop->room, den.room);
    // A point on the dropping's own cells.
    bool found = false;
    Vec2D on{};
    for (double dy = -2.0; dy <= 2.0 && !found; dy += 0.1)
        for (double dx = -2.0; dx <= 2.0 && !found; dx += 0.1) {
            on = {poop->position().x + dx, poop->position().y + dy};
            found = handler->piece_under_point(on, true) == poop;
        }
    ASSERT_TRUE(found) << "no point of the dropping is under the pointer's reach";
    CursorWatch watch(den);
    ASSERT_NE(watch.cursor, nullptr);
    den.point_at({on.x, on.y + 4.0});
    den.fixed(2);
    EXPECT_EQ(watch.cursor->published.name, "default");
    den.point_at(on);
    den.fixed(2);
    EXPECT_EQ(watch.cursor->published.name, "btn_over") << "the pointer does not show that the dropping can be cleaned";
    den.send(input_test::mouse_button(1, true));
    den.fixed();
    EXPECT_EQ(den.campaign->house_inventory->FindPiece(id), nullptr) << "the dropping was not cleaned up";
    EXPECT_EQ(den.hand->held_cat, nullptr);
}

// A loose piece swings, and its tiles swing with it: the point over a tile of the turned piece
// finds the piece, the point where that tile would lie unturned does not, facing either way.
TEST(FurniturePick, TheTilesOfASwingingLoosePieceAreFoundWhereTheSwingHasTurnedThem) {
    // One solid tile, four cells out from the footprint's centre, where a turn moves it most.
    static house::FootprintTiles one_tile{};
    one_tile[size_t(house::kFootprintCentre * house::kFootprintSide + house::kFootprintCentre + 4)] = house::kCellSolid;
    const Vec2D tile_centre = {4.5, 0.5};
    struct Case {
        int facing;
        int steps;  // of the swing: about +10 degrees, then about -10
    };
    for (const Case& c : {Case{1, 24}, Case{1, 71}, Case{-1, 24}, Case{-1, 71}}) {
        SCOPED_TRACE("facing " + std::to_string(c.facing) + ", " + std::to_string(c.steps) + " steps");
        Den den;
        auto* handler = den.house->AddComponent<house::FurnitureClickHandler>(den.house->create_entity());
        ASSERT_NE(handler, nullptr);
        const int64_t id = den.campaign->house_inventory->AddFurniturePiece("Basket", false);
        auto* piece = den.house->AddComponent<house::FurniturePiece>(den.house->create_entity(), id);
        ASSERT_NE(piece, nullptr);
        piece->footprint = &one_tile;
        // Dropped on the lawn beside the room: it lies loose and swings.
        piece->transform->position = {10.0, 3.0, 0.0};
        piece->transform->scale.x = c.facing;
        den.fixed(c.steps);
        ASSERT_EQ(piece->room, nullptr);
        const Transform& t = *piece->transform;
        ASSERT_GT(std::abs(t.rotation), 9.0) << "the piece is not swinging";
        const double a = t.rotation * 3.14159265358979323846 / 180.0;
        const double lx = tile_centre.x * c.facing, ly = tile_centre.y;
        const Vec2D turned = {t.position.x + std::cos(a) * lx - std::sin(a) * ly, t.position.y + std::sin(a) * lx + std::cos(a) * ly};
        const Vec2D unturned = {t.position.x + lx, t.position.y + ly};
        EXPECT_EQ(handler->piece_under_point(turned, true), piece) << "the turned tile is not found";
        EXPECT_EQ(handler->piece_under_point(unturned, true), nullptr) << "the tile is found where it would lie unturned";
    }
}

TEST(HouseCatHand, TheCatUnderTheStatsDrawersSurfaceIsNeitherHoveredNorPicked) {
    Den den;
    // The drawers are seen by a camera of their own, in the screen's pixels.
    den.camera->hide_layers(32, 47);
    auto* screen = den.house->AddComponent<Camera>(den.house->create_entity());
    ASSERT_NE(screen, nullptr);
    screen->set_screen_space({1280.0, 720.0});
    screen->show_only_layers(32, 47);
    auto* stats = den.house->AddComponent<house::CatStatsDrawer>(den.house->create_entity());
    ASSERT_NE(stats, nullptr);
    stats->init();
    ASSERT_NE(stats->panel, nullptr);
    ASSERT_NE(stats->panel->renderer, nullptr);
    ASSERT_NE(stats->panel->renderer->find_child("clickblock"), nullptr);
    // Open, slid in.
    house::find_or_create_drawer_ui(*stats)->Open(stats->panel);
    den.fixed(60);
    HouseCat* cat = den.new_cat({-2.0, 0.0});
    den.fixed(5);
    // The pointer onto the middle of the drawer's surface, and the house's camera moved so that
    // the cat stands under it.
    const AABB block = stats->panel->renderer->get_world_bounds_of_child("clickblock");
    const Vec2D middle = screen->world_to_screen({(block.min_x + block.max_x) * 0.5, (block.min_y + block.max_y) * 0.5});
    den.devices.mouse_x = float(middle.x);
    den.devices.mouse_y = float(middle.y);
    den.fixed();
    const Vec2D seen = den.camera->mouse_position(), grip = cat->grip_point();
    den.camera->transform->position.x += grip.x - seen.x;
    den.camera->transform->position.y += grip.y - seen.y;
    den.fixed(2);
    ASSERT_EQ(den.hand->CatAt(den.camera->mouse_position()), cat) << "the cat is not under the pointer";
    EXPECT_FALSE(cat->hovered) << "a cat under the drawer is hovered";
    den.send(input_test::mouse_button(1, true));
    den.fixed();
    EXPECT_EQ(den.hand->held_cat, nullptr) << "a cat under the drawer was picked up";
    den.send(input_test::mouse_button(1, false));
    den.fixed();
    // The drawer's surface away from the pointer, the same cat under it is hovered.
    screen->transform->position.x += 4000.0;
    den.fixed(2);
    ASSERT_EQ(den.hand->CatAt(den.camera->mouse_position()), cat);
    EXPECT_TRUE(cat->hovered);
}

TEST(HouseCatHand, TheCarriedCatIsTheStatsDrawersInEveryFrame) {
    Den den;
    auto* stats = den.house->AddComponent<house::CatStatsDrawer>(den.house->create_entity());
    ASSERT_NE(stats, nullptr);
    stats->init();
    HouseCat* carried = den.new_cat({-2.0, 0.0});
    HouseCat* other = den.new_cat({3.0, 0.0});
    den.fixed(2);
    den.pick_up(carried);
    ASSERT_EQ(den.hand->held_cat, carried);
    EXPECT_EQ(stats->shown(), carried);
    stats->ShowCat(other);
    ASSERT_EQ(stats->shown(), other);
    den.fixed();
    EXPECT_EQ(stats->shown(), carried) << "the drawer shows another cat while one is carried";
}

TEST(HouseCatHand, ThePressThatSendsTheShownCatAwayDoesNotChooseTheCatUnderThePointer) {
    struct Case {
        const char* what;
        bool box_on_examine;  // the examine press also presses "box", as a pad's button does
        bool drawer_open;
        bool chosen;
    };
    const Case cases[] = {
        {"examine alone, the drawer open", false, true, true},
        {"examine and box, the drawer open", true, true, false},
        {"examine and box, the drawer shut", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Den den;
        auto* stats = den.house->AddComponent<house::CatStatsDrawer>(den.house->create_entity());
        ASSERT_NE(stats, nullptr);
        stats->init();
        if (c.box_on_examine) den.controls->box_group.add_mouse_button(3);
        HouseCat* shown = den.new_cat({-3.0, 0.0});
        HouseCat* pointed = den.new_cat({2.0, 0.0});
        den.fixed(2);
        if (c.drawer_open)
            stats->SelectCat(shown);
        else
            stats->ShowCat(shown);
        house::HouseDrawerUI* ui = house::find_or_create_drawer_ui(*stats);
        ASSERT_EQ(ui->open() == stats->panel, c.drawer_open);
        den.point_at(pointed->grip_point());
        den.fixed(2);
        ASSERT_TRUE(pointed->hovered);
        den.send(input_test::mouse_button(3, true));
        den.fixed();
        EXPECT_EQ(stats->shown(), c.chosen ? pointed : shown);
    }
}

}  // namespace
}  // namespace brennic
