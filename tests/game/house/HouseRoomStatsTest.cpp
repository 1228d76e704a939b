// A room of the house as its cats make it, with the demo's house art: what a cat's passives bring
// ("FurnitureStats") counts in the room's tooltip beside the furniture while the cat stands in the
// room; the cats' sounds ring with the room's environment while they are in it; and outdoors the
// cats stand on the lawn at height 0, wherever the strays come in. Beside it the status panel's
// count of cats, the developer's keys and the house's blueprint while the build menu is open.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <tuple>

#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/renderer/TextLayout.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Audio/AudioCore.h"
#include "engine/CoreComponents/Audio/AudioSource.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/house/FurniturePieceEntry.h"
#include "game/rules/house/HouseState.h"
#include "game/rules/house/HouseInventory.h"
#include "game/view/house/FurnitureBuildingUI.h"
#include "game/view/house/FurniturePiece.h"
#include "game/view/house/House.h"
#include "game/view/music/QuilsicController.h"
#include "game/view/house/HouseCat.h"
#include "game/view/house/PlacementAreas.h"
#include "game/view/particles/GameParticleScripts.h"
#include "tests/game/house/CampaignHouse.h"
#include "tests/common/HeldSettings.h"
#include "tests/engine/input/InputWorld.h"
#include "util/ruk/RukObject.h"
#include "util/text/StringsDatabase.h"

namespace brennic {
namespace {

using house::FurniturePieceEntry;
using house::HouseCat;

// A room of 10 by 5 inner cells standing on the lawn: world x -5..5, floor y 0.
struct StatsHome : house_test::CampaignHouse {
    StatsHome() : CampaignHouse({"swfs/house.swf", "swfs/cats.swf", "swfs/ui.swf"}) {
        // The passive a cozy cat carries, beside the content the campaign plays.
        auto content = std::make_shared<cats::CatContent>(cats::cat_content());
        content->passive_definitions.shallow_merge(
            RukObject::load_from_text("Cozy { passives { FurnitureStats { Stimulation 3 Comfort 2 Health 1 } } }"), nullptr);
        cats::set_cat_content(content);
        camera = view_the_house(home);
        hand = house->AddComponent<house::HouseCatClickManager>(house->create_entity());
        room = house->AddComponent<house::FurnitureGrid>(house->create_entity());
        room->init("Den", 10, 5, {}, true);
        room->transform->position = {-6.0, -1.0, 0.0};
        // The day's record of the room, and one piece of furniture standing in it giving one
        // "Stimulation".
        house::HouseDay::Area den;
        den.name = "Den";
        home->day.areas.push_back(den);
        auto spawn = std::make_shared<content::SpawnContent>(content::spawn_content());
        spawn->furniture_effects.shallow_merge(RukObject::load_from_text("object_box { Stimulation 1 }"), nullptr);
        content::set_spawn_content(spawn);
        const int64_t box = campaign->house_inventory->AddFurniturePiece("object_box", false);
        if (auto* piece = house->AddComponent<house::FurniturePiece>(house->create_entity(), box)) {
            piece->transform->position = {room->position().x + 4.0, room->position().y + 1.0, 0.0};
            piece->PlaceInRoom(*room);
        }
    }
    ~StatsHome() {
        cats::set_cat_content(nullptr);
        content::set_spawn_content(nullptr);
    }

    HouseCat* new_cat(Vec2D at, bool cozy) {
        cats::CatData* data = campaign->cat_database->CreateCat(3);
        data->abilities.passive_slots[0] = {cozy ? "Cozy" : "None", 1};
        auto* c = house->AddComponent<HouseCat>(house->create_entity());
        c->init(data->id);
        c->set_position(at);
        if (at.x > -5.0 && at.x < 5.0) room->AddCat(c);
        return c;
    }
    // The room's tooltip and the status panel, made from the house's art as the house makes them.
    void show_panels() {
        for (auto [clip, ui, panel] : {std::tuple{"HouseStatusUI", &home->status_ui, &home->status_panel},
                                       std::tuple{"RoomStatsUI", &home->room_stats_ui, &home->room_stats_panel}}) {
            Entity* e = house->create_entity();
            *ui = house->AddComponent<Renderer>(e, std::string(clip));
            *panel = house->AddComponent<MenuPanel>(e);
        }
        home->camera = camera;
        home->ui_camera = camera;
        // A step: the room tells whether its tooltip may show.
        fixed();
    }
    std::u16string tip(const char* line) const {
        auto* box = dynamic_cast<swf::TextBoxLayout*>(home->room_stats_ui->find_child(line));
        return box != nullptr ? box->text : u"(no text box \"" + utf8_to_wide(line) + u"\")";
    }

    Camera* camera = nullptr;
    house::House* home = nullptr;
    house::HouseCatClickManager* hand = nullptr;
    house::FurnitureGrid* room = nullptr;
};

TEST(HouseRoomStats, TheTooltipCountsWhatTheCatsStandingInTheRoomBringBesideItsFurniture) {
    StatsHome world;
    world.show_panels();
    ASSERT_NE(world.home->room_stats_panel, nullptr) << "the house's art has no room tooltip";
    HouseCat* cozy = world.new_cat({-2.0, 0.0}, true);
    HouseCat* plain = world.new_cat({2.0, 0.0}, false);
    ASSERT_EQ(cozy->area, world.room);
    ASSERT_EQ(plain->area, world.room);
    EXPECT_DOUBLE_EQ(cozy->furniture_effects.Get("Stimulation"), 3.0);
    EXPECT_DOUBLE_EQ(cozy->furniture_effects.Get("Comfort"), 2.0);
    EXPECT_TRUE(plain->furniture_effects.entries.empty());

    struct Case {
        const char* what;
        bool cozy_inside;
        const char16_t *stimulation, *comfort, *health, *evolution;
    };
    // Comfort 1 + 0.1 per "Comfort" shows as 10 x comfort - 10.
    for (const Case& c : {Case{"the cozy cat in the room", true, u"[img:stimulation]: 4", u"[img:comfort]: 2", u"[img:health]: 1",
                               u"[img:evolution]: 0"},
                          Case{"the cozy cat gone outdoors", false, u"[img:stimulation]: 1", u"[img:comfort]: 0", u"[img:health]: 0",
                               u"[img:evolution]: 0"}}) {
        SCOPED_TRACE(c.what);
        if (!c.cozy_inside) {
            world.room->RemoveCat(cozy);
            cozy->set_position({-14.0, 0.0});
        }
        const cats::FurnitureEffects effects = world.home->RoomEffects(*world.room);
        EXPECT_DOUBLE_EQ(effects.Get("Stimulation"), c.cozy_inside ? 4.0 : 1.0);
        world.home->UpdateStatusPanel(world.room);
        EXPECT_TRUE(world.home->room_stats_ui->visible);
        EXPECT_EQ(world.tip("stimulation"), c.stimulation);
        EXPECT_EQ(world.tip("comfort"), c.comfort);
        EXPECT_EQ(world.tip("health"), c.health);
        EXPECT_EQ(world.tip("evolution"), c.evolution);
        EXPECT_NEAR(world.home->day.areas[0].comfort, c.cozy_inside ? 1.2 : 1.0, 1e-9) << "the room's comfort was not refreshed";
    }
}

// The status panel's food is capped at the capacity, 100 and what the furniture stores, and
// "foodmax" shows the capacity itself; the appeal is its icon and the whole part of the
// furniture's "Appeal".
TEST(HouseStatusPanel, TheFoodStopsAtTheCapacityAndTheAppealShowsItsIconAndWholePart) {
    StatsHome world;
    world.show_panels();
    ASSERT_NE(world.home->status_panel, nullptr) << "the house's art has no status panel";
    world.home->loaded = true;
    auto spawn = std::make_shared<content::SpawnContent>(content::spawn_content());
    spawn->furniture_effects.shallow_merge(RukObject::load_from_text("Larder { FoodStorage 20.7 Appeal -1.5 }"), nullptr);
    content::set_spawn_content(spawn);
    const auto shown = [&](const char* child) {
        auto* box = dynamic_cast<swf::TextBoxLayout*>(world.home->status_ui->find_child(child));
        return box != nullptr ? box->text : u"(no text box \"" + utf8_to_wide(child) + u"\")";
    };
    struct Case {
        const char* what;
        bool larder;
        int32_t food;
        const char16_t *food_shown, *foodmax, *appeal;
    };
    for (const Case& c : {Case{"no larder, food to spare", false, 40, u"40", u"100", u"[img:appeal]: 0"},
                          Case{"no larder, more food than room", false, 150, u"100", u"100", u"[img:appeal]: 0"},
                          Case{"a larder", true, 150, u"120", u"120", u"[img:appeal]: -1"}}) {
        SCOPED_TRACE(c.what);
        if (c.larder) {
            const int64_t id = world.campaign->house_inventory->AddFurniturePiece("Larder", false);
            auto* larder = world.house->AddComponent<house::FurniturePiece>(world.house->create_entity(), id);
            ASSERT_NE(larder, nullptr);
            larder->transform->position = {world.room->position().x + 7.0, world.room->position().y + 1.0, 0.0};
            larder->PlaceInRoom(*world.room);
            // As a piece let go in a room tells the house.
            world.home->FurnitureMoved();
        }
        world.campaign->house_inventory->house_food = c.food;
        world.fixed();
        EXPECT_EQ(world.home->GetFoodCapacity(), c.larder ? 120 : 100);
        EXPECT_EQ(shown("food"), c.food_shown);
        EXPECT_EQ(shown("foodmax"), c.foodmax);
        EXPECT_EQ(shown("appeal"), c.appeal);
    }
}

// While the build menu is open the status panel's date, stats and sign make way for it, and come
// back when it closes.
TEST(HouseStatusPanel, TheDateStatsAndSignGiveWayToTheOpenBuildMenu) {
    StatsHome world;
    world.show_panels();
    ASSERT_NE(world.home->status_ui, nullptr);
    auto* builder = world.house->AddComponent<house::FurnitureBuildingUI>(world.house->create_entity());
    ASSERT_NE(builder, nullptr);
    const char* const parts[] = {"datebox", "statsbox", "depart", "ropes"};
    for (const bool open : {true, false, true}) {
        SCOPED_TRACE(open ? "the menu open" : "the menu closed");
        builder->menu_open = open;
        world.home->UpdateStatusPanel(nullptr);
        EXPECT_TRUE(world.home->status_ui->visible);
        for (const char* name : parts) {
            swf::DisplayObject* part = world.home->status_ui->find_child(name);
            ASSERT_NE(part, nullptr) << "the house's art has no " << name;
            EXPECT_EQ((part->display_flags & swf::kVisible) != 0, !open) << name;
        }
    }
}

// A cat's sources take the environment of the area it is in, and lose it outdoors or when the
// area's is taken away; a carried cat keeps what it had.
TEST(HouseCatEnvironment, TheCatsSoundsTakeTheEnvironmentOfTheRoomItIsIn) {
    StatsHome world;
    HouseCat* cat = world.new_cat({0.0, 0.0}, false);
    ASSERT_EQ(cat->area, world.room);
    AudioSource* own = cat->GetOrAddComponent<AudioSource>();
    ASSERT_NE(own, nullptr);
    auto* core = world.campaign->FindOrCreateSharedComponent<AudioCore>();
    ASSERT_NE(core, nullptr);
    auto environment_of_all = [&](const Component* want) {
        int sources = 0;
        for (AudioSource* s : cat->entity->GetComponents<AudioSource>()) {
            ++sources;
            EXPECT_EQ(s->audio_environment.get(), want);
        }
        EXPECT_GT(sources, 0);
    };
    world.fixed();
    environment_of_all(nullptr);
    world.room->audio_environment = PooledHandle<AudioCore>(core);
    world.fixed();
    environment_of_all(core);

    // Carried, it keeps the room's sound though the room loses it meanwhile.
    world.point_at(*world.camera, cat->reference_point());
    world.fixed();
    world.send(input_test::mouse_button(1, true));
    world.fixed();
    ASSERT_EQ(world.hand->held_cat, cat);
    world.room->audio_environment = {};
    world.fixed();
    environment_of_all(core);
    world.send(input_test::mouse_button(1, false));
    world.fixed(2);
    ASSERT_EQ(world.hand->held_cat, nullptr);
    environment_of_all(nullptr);

    // Outdoors the sounds are dry, whatever the room has.
    world.room->audio_environment = PooledHandle<AudioCore>(core);
    world.room->RemoveCat(cat);
    cat->set_position({-14.0, 0.0});
    world.fixed();
    ASSERT_EQ(cat->area, nullptr);
    environment_of_all(nullptr);
}

// The lawn is at height 0: a cat that comes in where the strays do, above it or below it, stands
// on it.
TEST(HouseCatSetUp, OutdoorsACatStandsOnTheLawnAtHeightZeroWhereverStraysComeIn) {
    for (const double spawn_y : {3.0, -4.0}) {
        SCOPED_TRACE(spawn_y);
        StatsHome world;
        world.home->stray_spawn = {-14.0, spawn_y};
        cats::CatData* data = world.campaign->cat_database->CreateCat(3);
        auto* cat = world.house->AddComponent<HouseCat>(world.house->create_entity());
        cat->init(data->id);
        ASSERT_EQ(cat->area, nullptr);
        EXPECT_EQ(cat->position().y, spawn_y);
        world.fixed(120);
        EXPECT_NEAR(cat->position().y, 0.0, 1e-9);
        EXPECT_TRUE(cat->physics != nullptr && cat->physics->on_ground);
    }
}

// The house a campaign starts with, set up on the house scene with a camera by day or at night;
// null when it could not be set up.
house::House* first_house(house_test::CampaignHouse& home, bool night) {
    if (home.campaign->house_inventory == nullptr) return nullptr;
    home.campaign->house_inventory->UnlockUpgrade("Default");
    home.house->AddComponent<RenderCore>(home.house->create_entity(), 48);
    home.house->AddComponent<Camera>(home.house->create_entity())->set_main();
    auto* house = home.house->AddComponent<house::House>(home.house->create_entity());
    return house != nullptr && house->init(night, true) ? house : nullptr;
}

// While the build menu is open the layout's house and its front show their blueprint, and the
// house comes back when it closes: by day with its walls of the day, at night with those of the
// night.
TEST(HouseBlueprint, TheOpenBuildMenuShowsTheHousesBlueprintAndItsWallsComeBackWhenItCloses) {
    for (const bool night : {false, true}) {
        SCOPED_TRACE(night ? "at night" : "by day");
        // The house's own art: the build menu's buttons are not what is looked at here.
        house_test::CampaignHouse home({"swfs/house.swf", "swfs/housedrawers.swf", "swfs/storage_drawers.swf", "swfs/statusmenu.swf",
                                        "swfs/menus.swf", "swfs/prompts.swf", "swfs/ui.swf", "swfs/cats.swf"});
        house::House* house = first_house(home, night);
        ASSERT_NE(house, nullptr) << home.campaign->open_error;
        ASSERT_NE(house->background, nullptr);
        ASSERT_NE(house->foreground, nullptr);
        swf::MovieClip* back = house->background->get_movieclip();
        swf::MovieClip* front = house->foreground->get_movieclip();
        ASSERT_TRUE(back != nullptr && front != nullptr);
        ASSERT_TRUE(back->hasLabel("blueprint") && front->hasLabel("blueprint")) << "the layout's art has no blueprint";
        auto* builder = home.house->AddComponent<house::FurnitureBuildingUI>(home.house->create_entity());
        ASSERT_NE(builder, nullptr);
        for (const bool open : {false, true, false}) {
            SCOPED_TRACE(open ? "the menu open" : "the menu closed");
            builder->menu_open = open;
            house->update();
            EXPECT_EQ(back->currentLabel(), open ? "blueprint" : "day");
            EXPECT_EQ(front->currentLabel(), open ? "blueprint" : "day");
            auto* walls = dynamic_cast<swf::MovieClip*>(house->background->find_child("walls"));
            ASSERT_NE(walls, nullptr) << "the house's walls are gone";
            EXPECT_EQ(walls->currentLabel(), night ? "night" : "day");
        }
    }
}

// A save at home, the one the pause menu's quit runs, keeps where the house's cats walked since
// the house last saved itself: the slot reopens with them there.
TEST(HouseSave, ASaveAtHomeKeepsWhereTheCatsStandNow) {
    house_test::CampaignHouse home({"swfs/house.swf", "swfs/cats.swf", "swfs/ui.swf"});
    house::House* house = first_house(home, false);
    ASSERT_NE(house, nullptr) << home.campaign->open_error;
    cats::CatData* data = home.campaign->cat_database->CreateCat(3);
    HouseCat* cat = house->AddCat(data->id);
    ASSERT_NE(cat, nullptr);
    cat->set_position({house->stray_spawn.x + 3.0, house->stray_spawn.y});
    house->Save();
    cat->set_position({house->stray_spawn.x + 7.0, house->stray_spawn.y});
    home.campaign->SaveAtHouse();
    house::HouseState saved;
    ASSERT_EQ(house::load_house_state(home.campaign->save, saved, nullptr), house::HouseStateLoad::Read);
    const auto at = std::find_if(saved.cats.begin(), saved.cats.end(), [&](const house::HouseCatPlacement& p) {
        return p.cat_id == data->id;
    });
    ASSERT_NE(at, saved.cats.end());
    EXPECT_DOUBLE_EQ(at->x, house->stray_spawn.x + 7.0);
}

// The house's layout draws the roof line from its left edge over its top to its right edge, and
// the scene's particles are turned aside there (the demo's roof: (-9, 13), (1, 18), (11, 13)).
TEST(HouseRoof, TheLayoutsRoofLineTurnsTheWeathersParticlesAside) {
    house_test::CampaignHouse home({"swfs/house.swf", "swfs/furniture.swf", "swfs/housedrawers.swf", "swfs/storage_drawers.swf",
                                    "swfs/statusmenu.swf", "swfs/menus.swf", "swfs/prompts.swf", "swfs/ui.swf", "swfs/cats.swf"});
    house::House* house = first_house(home, false);
    ASSERT_NE(house, nullptr) << home.campaign->open_error;
    const auto* roof = house->FindSceneComponent<particles::ParticleLineColliders>();
    ASSERT_NE(roof, nullptr) << "the house has no roof line";
    ASSERT_EQ(roof->lines.size(), 2u);
    const particles::ParticleLine& rise = roof->lines[0];
    const particles::ParticleLine& fall = roof->lines[1];
    EXPECT_EQ((std::array<double, 4>{rise.x0, rise.y0, rise.x1, rise.y1}), (std::array<double, 4>{-9.0, 13.0, 1.0, 18.0}));
    EXPECT_EQ((std::array<double, 4>{fall.x0, fall.y0, fall.x1, fall.y1}), (std::array<double, 4>{1.0, 18.0, 11.0, 13.0}));
    // Both sides face up and out, away from the rooms under them.
    EXPECT_GT(rise.normal_y, 0.0);
    EXPECT_LT(rise.normal_x, 0.0);
    EXPECT_GT(fall.normal_y, 0.0);
    EXPECT_GT(fall.normal_x, 0.0);
}

// The status panel counts the cats in the house: those in a room, the box or the pipe, alive.
// Cats home from a run stand outdoors beside the box, as strays do, until they are carried in,
// so they are not counted yet.
TEST(HouseRoomStats, TheStatusPanelCountsTheLivingCatsInTheHouseButNotThoseWaitingOutdoors) {
    StatsHome world;
    world.show_panels();
    ASSERT_NE(world.home->status_panel, nullptr) << "the house's art has no status panel";
    world.home->loaded = true;
    world.home->stray_spawn = {-20.0, 0.0};
    world.home->next_return_position = {8.0, 0.0};
    auto shown = [&] {
        auto* box = dynamic_cast<swf::TextBoxLayout*>(world.home->status_ui->find_child("cats"));
        return box != nullptr ? box->text : u"(no text box \"cats\")";
    };
    HouseCat* inside = world.new_cat({-2.0, 0.0}, false);
    ASSERT_EQ(inside->area, world.room);
    HouseCat* back[2] = {};
    for (HouseCat*& c : back) {
        c = world.home->AddReturningCat(world.campaign->cat_database->CreateCat(3)->id);
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(c->area, nullptr) << "a cat home from its run came in without being carried";
    }
    world.fixed();
    EXPECT_EQ(shown(), u"1") << "the cats waiting outdoors were counted";
    world.room->AddCat(back[0]);
    world.fixed();
    EXPECT_EQ(shown(), u"2") << "a cat carried into a room was not counted";
    inside->cat()->flags |= cats::cat_flags::kDied;
    world.fixed();
    EXPECT_EQ(shown(), u"1") << "a dead cat was counted";
}

// The room tooltip stands in the world at the anchor the room's art marks for its side, and takes
// the other side when the pointer comes onto the anchor it stands at; a room drawn without anchors
// has it outside its top left corner. Left alone, it hides and goes back to the left.
TEST(HouseRoomStats, TheTooltipStandsAtTheRoomsAnchorAndTakesTheOtherSideWhenThePointerComesOntoIt) {
    StatsHome world;
    world.show_panels();
    ASSERT_NE(world.home->room_stats_ui, nullptr);
    world.home->loaded = true;
    const AABB b = world.room->GetBounds();
    const auto tooltip_at = [&] {
        const Vec3D p = world.home->room_stats_ui->transform->position;
        return Vec2D{p.x, p.y};
    };
    world.point_at(*world.camera, {b.max_x - 0.5, b.min_y + 0.5});
    world.home->UpdateStatusPanel(world.room);
    ASSERT_TRUE(world.home->room_stats_ui->visible);
    EXPECT_LT(tooltip_at().x, b.min_x) << "a room without anchors has the tooltip outside its left side";
    EXPECT_NEAR(tooltip_at().y, b.max_y, 1e-9);

    Renderer* art = world.house->AddComponent<Renderer>(world.room->entity, std::string("Room_Floor1_Large"));
    ASSERT_NE(art, nullptr);
    world.fixed();
    ASSERT_NE(art->find_child("tooltip_left"), nullptr) << "the demo's room marks no anchors";
    const Vec2D left = art->local_to_world({0.0, 0.0}, art->find_child("tooltip_left"));
    const Vec2D right = art->local_to_world({0.0, 0.0}, art->find_child("tooltip_right"));
    ASSERT_LT(left.x, right.x);
    world.home->tooltip_on_right = false;
    struct Step {
        const char* what;
        Vec2D pointer;
        bool on_right;
    };
    const Step steps[] = {
        {"pointing low in the room", {b.min_x + 0.5, b.min_y + 0.1}, false},
        {"pointing at the left anchor", {left.x + 0.5, left.y - 0.5}, true},
        {"pointing low in the room again", {b.min_x + 0.5, b.min_y + 0.1}, true},
        {"pointing at the right anchor", {right.x + 6.0, right.y - 0.5}, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        world.point_at(*world.camera, step.pointer);
        world.home->UpdateStatusPanel(world.room);
        EXPECT_EQ(world.home->tooltip_on_right, step.on_right);
        const Vec2D want = step.on_right ? right : left;
        EXPECT_NEAR(tooltip_at().x, want.x, 1e-6);
        EXPECT_NEAR(tooltip_at().y, want.y, 1e-6);
    }
    world.home->tooltip_on_right = true;
    world.home->UpdateStatusPanel(nullptr);
    EXPECT_FALSE(world.home->room_stats_ui->visible);
    EXPECT_FALSE(world.home->tooltip_on_right);
}

// The status panel's boss badge is the due boss's own where the art has one, else the unknown
// boss's; with no boss named it shows none.
TEST(HouseRoomStats, TheBossBadgeIsTheDueBosssOwnWhereTheArtHasOne) {
    StatsHome world;
    world.show_panels();
    ASSERT_NE(world.home->status_panel, nullptr);
    world.home->loaded = true;
    auto* badge = dynamic_cast<swf::MovieClip*>(world.home->status_ui->find_child("bossicon"));
    ASSERT_NE(badge, nullptr);
    struct Case {
        const char* boss;
        const char* shown;
    };
    for (const Case& c : {Case{"", "none"}, Case{"RatKing", "RatKing"}, Case{"Mole", "unknown"}}) {
        SCOPED_TRACE(c.boss);
        world.campaign->progression->house_boss = c.boss;
        world.campaign->progression->house_boss_countdown = 2;
        world.fixed();
        EXPECT_EQ(badge->currentLabel(), c.shown);
    }
}

// The house radio plays on the music's radio layer, whatever layer the run or the title left.
TEST(HouseMusic, TheHouseRadioPlaysOnTheRadioLayerWhateverTheRunLeft) {
    house_test::CampaignHouse home({"swfs/house.swf", "swfs/housedrawers.swf", "swfs/storage_drawers.swf", "swfs/statusmenu.swf",
                                    "swfs/menus.swf", "swfs/prompts.swf", "swfs/ui.swf", "swfs/cats.swf"});
    auto* music = home.director->shared_scene->AddComponent<music::QuilsicController>(home.director->shared_scene->create_entity());
    ASSERT_NE(music, nullptr);
    music->SetMusicLayer(1, -1.0);
    house::House* house = first_house(home, false);
    ASSERT_NE(house, nullptr) << home.campaign->open_error;
    EXPECT_EQ(music->layer, 3) << "the radio's songs play on a layer that is not heard";
    EXPECT_TRUE(music->radio_on);
    EXPECT_EQ(music->radio_station, "tutorial_radio") << "before the first real adventure";
}

// The zoom-in control frames the room under the pointer, and that room's sound becomes the
// house's; the zoom-out control frames the whole house again and the room falls silent.
TEST(HouseFocus, TheZoomControlsFrameTheRoomUnderThePointerAndTheWholeHouseAgain) {
    StatsHome world;
    world.home->loaded = true;
    world.home->camera = world.camera;
    world.fixed(2);
    ASSERT_EQ(world.home->focused_area, nullptr);
    world.point_at(*world.camera, {0.0, 1.0});
    world.fixed();
    world.send(input_test::wheel(0.0f, 1.0f));
    world.fixed();
    EXPECT_EQ(world.home->focused_area, world.room);
    EXPECT_TRUE(world.room->audio_environment.valid()) << "the framed room is not heard";
    world.fixed(5);
    world.send(input_test::wheel(0.0f, -1.0f));
    world.fixed();
    EXPECT_EQ(world.home->focused_area, nullptr);
    EXPECT_FALSE(world.room->audio_environment.valid());
}

// The developer's key F gives a fish at the press and one a frame once it has been held half a
// second; let go, it gives no more. Outside developer mode it gives nothing.
TEST(HouseFocus, TheFoodKeyGivesAFishAtThePressAndOneAFrameWhileHeld) {
    test::HeldSettings settings;
    StatsHome world;
    world.director->context.settings = &settings;
    world.home->loaded = true;
    world.home->camera = world.camera;
    world.fixed(2);
    house::HouseInventory* inventory = world.campaign->house_inventory;
    ASSERT_NE(inventory, nullptr);
    const int32_t before = inventory->house_food;
    constexpr int32_t kScancodeF = 9;
    // A player's press, held: nothing.
    world.send(input_test::key(kScancodeF, true));
    world.fixed(45);
    world.send(input_test::key(kScancodeF, false));
    world.fixed(2);
    EXPECT_EQ(inventory->house_food, before) << "the key feeds a player's house";
    settings.values["dev_mode"] = "true";
    world.send(input_test::key(kScancodeF, true));
    world.fixed();
    EXPECT_EQ(inventory->house_food, before + 1);
    world.fixed(20);
    EXPECT_EQ(inventory->house_food, before + 1) << "a short hold gives nothing more";
    world.fixed(20);
    const int32_t held = inventory->house_food;
    EXPECT_GT(held, before + 1);
    world.send(input_test::key(kScancodeF, false));
    world.fixed(5);
    EXPECT_LE(inventory->house_food, held + 1);
    const int32_t after = inventory->house_food;
    world.fixed(5);
    EXPECT_EQ(inventory->house_food, after);
}

// The developer's key P drops a dropping in the room under the pointer, one a press: a piece of
// the house's own on a free cell right above a surface, never on another dropping, and the day's
// record has it for the night; a room with no free spot left, the lawn and a player's press get
// none.
TEST(HouseFocus, TheDroppingKeyDropsOneOnAFreeFloorOfTheRoomUnderThePointer) {
    test::HeldSettings settings;
    settings.values["dev_mode"] = "true";
    StatsHome world;
    world.director->context.settings = &settings;
    // A nook of two floor cells beside the den.
    auto* nook = world.house->AddComponent<house::FurnitureGrid>(world.house->create_entity());
    nook->init("Nook", 2, 1, {}, true);
    nook->transform->position = {8.0, -1.0, 0.0};
    house::HouseDay::Area record;
    record.name = "Nook";
    world.home->day.areas.push_back(record);
    world.home->loaded = true;
    world.home->camera = world.camera;
    world.fixed(40);
    house::HouseInventory* inventory = world.campaign->house_inventory;
    ASSERT_NE(inventory, nullptr);
    constexpr int32_t kScancodeP = 19;
    auto droppings_in = [&](const house::FurnitureGrid* room) {
        std::vector<house::FurniturePiece*> found;
        ComponentListRef<house::FurniturePiece> all = world.home->GetSceneComponents<house::FurniturePiece>();
        for (uint32_t i = 0; i < all.size(); ++i)
            if (all[i] != nullptr && all[i]->IsPoop() && all[i]->room == room) found.push_back(all[i]);
        return found;
    };
    auto press_at = [&](Vec2D where) {
        world.point_at(*world.camera, where);
        world.fixed();
        world.send(input_test::key(kScancodeP, true));
        world.fixed(3);
        world.send(input_test::key(kScancodeP, false));
        world.fixed();
    };

    struct Case {
        const char* what;
        Vec2D at;
        size_t in_nook, in_den;
        bool developer = true;
    };
    for (const Case& c : {Case{"a player's press in the nook", {10.0, 0.5}, 0, 0, false}, Case{"a press in the nook", {10.0, 0.5}, 1, 0}, Case{"a second press there", {10.0, 0.5}, 2, 0},
                          Case{"a third with both spots fouled", {10.0, 0.5}, 2, 0},
                          Case{"a press on the lawn", {30.0, 0.5}, 2, 0}, Case{"a press in the den", {0.0, 2.0}, 2, 1}}) {
        SCOPED_TRACE(c.what);
        settings.values["dev_mode"] = c.developer ? "true" : "false";
        press_at(c.at);
        EXPECT_EQ(droppings_in(nook).size(), c.in_nook);
        EXPECT_EQ(droppings_in(world.room).size(), c.in_den);
    }
    const std::vector<house::FurniturePiece*> nook_droppings = droppings_in(nook);
    ASSERT_EQ(nook_droppings.size(), 2u);
    std::vector<iVec2D> cells;
    for (house::FurniturePiece* d : nook_droppings) {
        const iVec2D cell = d->CellOf(house::kFootprintCentre, house::kFootprintCentre, *nook);
        cells.push_back(cell);
        EXPECT_EQ(nook->cells.cell(cell), house::kCellPoop) << "the dropping is not in the room's cells";
        EXPECT_EQ(nook->cells.cell({cell.x, cell.y - 1}), house::kCellSurface) << "a dropping off the floor";
        ASSERT_NE(d->entry, nullptr);
        EXPECT_EQ(d->entry->room, "Nook");
        EXPECT_EQ(inventory->FindPiece(d->furniture_id), d->entry);
    }
    EXPECT_FALSE(cells[0] == cells[1]) << "two droppings on one cell";
    size_t recorded = 0;
    for (const FurniturePieceEntry& d : world.home->day.droppings)
        if (d.room == "Nook") ++recorded;
    EXPECT_EQ(recorded, 2u) << "the day's record misses the nook's droppings";
}

}  // namespace
}  // namespace brennic
