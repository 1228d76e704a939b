// A room of the house with its furniture, with the demo's house and furniture art: the live cells
// heal when a stamp is lifted from under another piece, the builder's view follows the carried
// piece, the room's clip shows its blueprint while the build menu is open, the room's effects
// are those of the pieces standing in it, a kind the catalogue has removed leaves the house, the
// piece handled last is drawn in front, and the stick's cursor slows over a room.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/house/FurnitureGrid.h"
#include "game/rules/house/HouseInventory.h"
#include "game/view/app/QuilControls.h"
#include "game/view/app/VirtualMouse.h"
#include "game/view/house/FurnitureBuildingUI.h"
#include "game/view/house/FurnitureGridIcons.h"
#include "game/view/house/FurniturePiece.h"
#include "game/view/house/House.h"
#include "game/view/house/HouseCat.h"
#include "game/view/house/PlacementAreas.h"
#include "tests/engine/input/InputWorld.h"
#include "tests/game/house/CampaignHouse.h"
#include "util/ruk/RukObject.h"

namespace brennic {
namespace {

using house::FurniturePiece;

// A room of 10 by 6 inner cells standing on the lawn: its grid covers world x -6..6, y -1..7,
// its inner cells x -5..5, y 0..6.
struct Room : house_test::CampaignHouse {
    Room() : CampaignHouse({"swfs/house.swf", "swfs/cats.swf", "swfs/ui.swf", "swfs/furniture.swf"}) {
        camera = view_the_house(home);
        room = house->AddComponent<house::FurnitureGrid>(house->create_entity());
        room->init("Den", 10, 6, {}, true);
        room->transform->position = {-6.0, -1.0, 0.0};
    }

    FurniturePiece* piece(const char* kind) {
        const int64_t id = campaign->house_inventory->AddFurniturePiece(kind, false);
        return house->AddComponent<FurniturePiece>(house->create_entity(), id);
    }
    // A piece standing with its anchor on the room's cell.
    FurniturePiece* placed(const char* kind, iVec2D cell, const house::FootprintTiles* tiles = nullptr) {
        FurniturePiece* p = piece(kind);
        if (p == nullptr) return nullptr;
        if (tiles != nullptr) p->footprint = tiles;
        p->transform->position = {room->position().x + cell.x, room->position().y + cell.y, 0.0};
        p->PlaceInRoom(*room);
        return p;
    }
    // The select button down and a loose piece taken by its anchor at the pointer.
    FurniturePiece* carried(Vec2D at) {
        FurniturePiece* p = piece("Basket");
        if (p == nullptr) return nullptr;
        p->transform->position = {at.x, at.y, 0.0};
        point_at(at);
        send(input_test::mouse_button(1, true));
        fixed();
        p->PickUp(at);
        fixed(2);
        return p;
    }
    void point_at(Vec2D world) { CampaignHouse::point_at(*camera, world); }

    Camera* camera = nullptr;
    house::House* home = nullptr;
    house::FurnitureGrid* room = nullptr;
};

// One tile of a kind at the footprint's anchor tile, (12, 12): it covers the piece's own cell.
house::FootprintTiles one_tile(uint8_t kind) {
    house::FootprintTiles t{};
    t[size_t(house::kFootprintCentre * house::kFootprintSide + house::kFootprintCentre)] = kind;
    return t;
}

// The spawn content with some of the catalogue's kinds replaced, for as long as it lives.
struct CatalogueOverride {
    explicit CatalogueOverride(const char* kinds) {
        auto spawn = std::make_shared<content::SpawnContent>(content::spawn_content());
        spawn->furniture_effects.shallow_merge(RukObject::load_from_text(kinds), nullptr);
        content::set_spawn_content(spawn);
    }
    ~CatalogueOverride() { content::set_spawn_content(nullptr); }
};

TEST(FurnitureRoom, ADroppingCleanedFromAPiecesCellLeavesThePieceInTheLiveCells) {
    Room world;
    static const house::FootprintTiles solid = one_tile(house::kCellSolid), dropping = one_tile(house::kCellPoop);
    const iVec2D cell{4, 1};
    FurniturePiece* box = world.placed("object_box", cell, &solid);
    ASSERT_NE(box, nullptr);
    world.fixed();
    ASSERT_EQ(world.room->cells.cell(cell), house::kCellSolid);
    // A dropping may lie on a solid cell; cleaning it lifts its stamp.
    FurniturePiece* poop = world.placed(house::kPoopKind, cell, &dropping);
    ASSERT_NE(poop, nullptr);
    ASSERT_TRUE(poop->IsPoop());
    world.fixed();
    ASSERT_EQ(world.room->cells.cell(cell), house::kCellPoop);
    poop->CleanUpPoop();
    world.fixed(2);
    EXPECT_EQ(world.room->cells.cell(cell), house::kCellSolid) << "the piece's cell was emptied with the dropping";
}

TEST(FurnitureRoom, TheBuilderViewShowsOnlyWhileAPieceIsCarriedOverTheRoomAndThenTheTooltipGivesWay) {
    struct Case {
        const char* what;
        bool carrying;
        Vec2D pointer;
        bool shown;
    };
    const Case cases[] = {
        {"the build menu open, nothing carried", false, {0.0, 2.0}, false},
        {"a piece carried over the inner cells", true, {0.0, 2.0}, true},
        {"a piece carried over the border", true, {-5.5, 2.0}, true},
        {"a piece carried over the lawn", true, {10.0, 2.0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Room world;
        auto* builder = world.house->AddComponent<house::FurnitureBuildingUI>(world.house->create_entity());
        ASSERT_NE(builder, nullptr);
        builder->menu_open = true;
        ASSERT_NE(world.room->icons, nullptr);
        if (c.carrying) {
            FurniturePiece* p = world.carried(c.pointer);
            ASSERT_NE(p, nullptr);
            ASSERT_TRUE(p->held);
        } else {
            world.point_at(c.pointer);
            world.fixed(2);
        }
        EXPECT_EQ(world.room->icons->visible, c.shown);
        EXPECT_EQ(world.room->show_room_status, !c.shown);
    }
}

TEST(FurnitureRoom, TheRoomsClipShowsItsBlueprintWhileTheBuildMenuIsOpen) {
    Room world;
    Entity* e = world.room->entity;
    world.room->renderer = world.house->AddComponent<Renderer>(e, std::string("Room_Floor1_Large"));
    ASSERT_NE(world.room->renderer, nullptr);
    swf::MovieClip* clip = world.room->renderer->get_movieclip();
    ASSERT_NE(clip, nullptr);
    ASSERT_GE(clip->frameCount(), 2) << "the room's art has no blueprint frame";
    auto* builder = world.house->AddComponent<house::FurnitureBuildingUI>(world.house->create_entity());
    ASSERT_NE(builder, nullptr);
    for (const bool open : {true, false, true}) {
        SCOPED_TRACE(open ? "open" : "closed");
        builder->menu_open = open;
        world.fixed(3);
        EXPECT_EQ(clip->current_frame, open ? 1 : 0);
        EXPECT_FALSE(clip->playing());
    }
}

TEST(FurnitureRoom, TheRoomsEffectsAreThoseOfThePiecesStandingInItNow) {
    Room world;
    // The day's record knows the room, as the house's layout gives it.
    house::HouseDay::Area den;
    den.name = "Den";
    den.kind = house::HouseDay::AreaKind::Room;
    world.home->day.areas.push_back(den);
    world.campaign->current_day = 3;
    CatalogueOverride catalogue("object_box { Stimulation 1 } poop { special true Comfort -1 Health -2 }");
    FurniturePiece* box = world.placed("object_box", {4, 1});
    ASSERT_NE(box, nullptr);
    world.room->SpawnPoop();
    world.fixed();
    FurniturePiece* poop = nullptr;
    ComponentListRef<FurniturePiece> all = world.home->GetSceneComponents<FurniturePiece>();
    for (uint32_t i = 0; i < all.size(); ++i)
        if (all[i] != nullptr && all[i]->IsPoop()) poop = all[i];
    ASSERT_NE(poop, nullptr) << "no dropping fell";
    EXPECT_DOUBLE_EQ(world.home->RoomEffects(*world.room).Get("Stimulation"), 1.0);
    EXPECT_DOUBLE_EQ(world.home->RoomEffects(*world.room).Get("Health"), -2.0);
    poop->CleanUpPoop();
    world.fixed();
    EXPECT_DOUBLE_EQ(world.home->RoomEffects(*world.room).Get("Health"), 0.0) << "the cleaned dropping still counts";
    world.send(input_test::mouse_button(1, true));
    world.fixed();
    box->PickUp(box->position());
    world.fixed();
    ASSERT_TRUE(box->held);
    EXPECT_DOUBLE_EQ(world.home->RoomEffects(*world.room).Get("Stimulation"), 0.0) << "the carried box still counts";
}

TEST(FurnitureRoom, AKindTheCatalogueRemovedLeavesTheRoomAndTheInventory) {
    Room world;
    CatalogueOverride removed("Basket { name FURNITURE_BASKET_NAME removed true Comfort 2 }");
    // The piece as the inventory keeps it: standing in the room at a cell.
    const int64_t id = world.campaign->house_inventory->AddFurniturePiece("Basket", false);
    house::FurniturePieceEntry* entry = world.campaign->house_inventory->FindPiece(id);
    ASSERT_NE(entry, nullptr);
    house::place_entry(*entry, "Den", {{4, 1}, {1, 1}});
    world.house->AddComponent<FurniturePiece>(world.house->create_entity(), id);
    world.fixed(2);
    EXPECT_EQ(world.campaign->house_inventory->FindPiece(id), nullptr) << "the removed kind stays in the inventory";
    ComponentListRef<FurniturePiece> all = world.home->GetSceneComponents<FurniturePiece>();
    EXPECT_EQ(all.size(), 0u) << "the removed kind's piece is still in the house";
    EXPECT_DOUBLE_EQ(world.home->RoomEffects(*world.room).Get("Comfort"), 0.0);
}

// However often pieces are picked up and put back with the mouse, the one handled last is drawn in
// front of the others, also beside a piece whose saved drawing depth had climbed near the end of
// its range over many handlings; the depths stay dense, in the pieces and in what is saved.
TEST(FurnitureRoom, ThePieceHandledLastIsDrawnInFrontAndTheDepthsStayDense) {
    Room world;
    // A piece saved by a house whose furniture was handled some twenty thousand times.
    const int64_t saved_id = world.campaign->house_inventory->AddFurniturePiece("object_box", false);
    house::FurniturePieceEntry* saved_entry = world.campaign->house_inventory->FindPiece(saved_id);
    ASSERT_NE(saved_entry, nullptr);
    // Its anchor on the room's cell (1, 1): the entry keeps the cell under the footprint's first tile.
    house::place_entry(*saved_entry, "Den", {{1 - house::kFootprintCentre, 1 - house::kFootprintCentre}, {1, 1}});
    saved_entry->depth = 2147400000;
    FurniturePiece* saved = world.house->AddComponent<FurniturePiece>(world.house->create_entity(), saved_id);
    ASSERT_TRUE(saved != nullptr && saved->room == world.room);
    FurniturePiece* a = world.placed("object_box", {4, 1});
    FurniturePiece* b = world.placed("object_box", {7, 1});
    ASSERT_TRUE(a != nullptr && b != nullptr);
    // The build menu's buttons are made by symbol, as the game's art service makes them; the hooks
    // go back as they were when the test ends.
    struct HooksBack {
        WidgetHooks saved = widget_hooks();
        ~HooksBack() { widget_hooks() = saved; }
    } hooks_back;
    widget_hooks().instantiate_symbol = [&world](const std::string& name) { return world.house_art.instantiate(name); };
    auto* builder = world.house->AddComponent<house::FurnitureBuildingUI>(world.house->create_entity());
    ASSERT_NE(builder, nullptr);
    builder->menu_open = true;
    world.fixed(2);
    FurniturePiece* const pieces[] = {saved, a, b};
    // Picked up by the middle of its drawing and let go where it stood.
    auto handle = [&](FurniturePiece* p) {
        const Vec2D at = p->position();
        world.point_at({at.x + (p->bounds.min_x + p->bounds.max_x) / 2.0, at.y + (p->bounds.min_y + p->bounds.max_y) / 2.0});
        world.fixed();
        world.send(input_test::mouse_button(1, true));
        world.fixed(2);
        ASSERT_TRUE(p->held) << "the piece was not picked up";
        world.send(input_test::mouse_button(1, false));
        world.fixed(2);
        ASSERT_EQ(p->room, world.room) << "the piece was not put back";
    };
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE("handling " + std::to_string(i + 1));
        FurniturePiece* p = pieces[size_t(1 + i % 2)];
        handle(p);
        if (HasFatalFailure()) return;
        for (FurniturePiece* other : pieces) {
            if (other != p) {
                EXPECT_LT(p->transform->depth, other->transform->depth) << "the piece handled last is behind another";
            }
        }
    }
    handle(saved);
    std::vector<int32_t> depths, kept;
    for (FurniturePiece* p : pieces) {
        EXPECT_LT(saved->transform->depth, p == saved ? 1.0 : p->transform->depth);
        depths.push_back(p->depth);
        kept.push_back(p->entry != nullptr ? p->entry->depth : -1);
    }
    // Handled last the saved piece, before it b, and a the longest ago.
    EXPECT_EQ(depths, (std::vector<int32_t>{2, 0, 1})) << "the depths are not those of the order handled";
    EXPECT_EQ(kept, depths) << "the saved depths are not the pieces'";
}

TEST(FurnitureRoom, TheSticksCursorSlowsWhileACarriedPieceIsOverARoom) {
    for (const bool over_room : {true, false}) {
        SCOPED_TRACE(over_room ? "over the room" : "over the lawn");
        Room world;
        ASSERT_NE(world.controls->virtual_mouse, nullptr);
        FurniturePiece* p = world.carried(over_room ? Vec2D{0.0, 2.0} : Vec2D{10.0, 2.0});
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(p->held);
        EXPECT_DOUBLE_EQ(world.controls->virtual_mouse->speed_x, over_room ? 0.5 : 1.0);
        EXPECT_DOUBLE_EQ(world.controls->virtual_mouse->speed_y, over_room ? 0.5 : 1.0);
    }
}

}  // namespace
}  // namespace brennic
