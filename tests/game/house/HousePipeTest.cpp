// The pipe and the house cats' presence on the demo's house art: a cat that comes into the pipe
// slides down it with the house's input locked, and only at the end of its slide is it handed to
// the NPC map and the input given back; the map shut, the pipe shoots the cat back up into the
// house. While the builder's drawer is open the cats are neither seen nor heard. A resting cat
// with company may get up before its time.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "brennicswf/renderer/DisplayObject.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/util/ScriptBindings.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/Audio/AudioSource.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/RendererIso.h"
#include "engine/CoreComponents/Transform.h"
#include "engine/UtilComponents/Collision/CatRagdoll.h"
#include "engine/UtilComponents/Collision/Ragdoll.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/dialogue/DialogueWorld.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/director/NPCFavor.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/saves/SaveTestSupport.h"
#include "game/view/app/QuilControls.h"
#include "game/view/dialogue/TutorialEvents.h"
#include "game/view/house/FurnitureBuildingUI.h"
#include "game/view/house/House.h"
#include "game/view/house/HouseCat.h"
#include "game/view/house/HouseDrawers.h"
#include "game/view/house/PlacementAreas.h"
#include "game/view/menus/Menus.h"
#include "tests/game/house/CampaignHouse.h"
#include "util/core/Random.h"
#include "util/text/StringsDatabase.h"

namespace brennic {
namespace {

struct PipeHome : house_test::CampaignHouse {
    PipeHome() : CampaignHouse({"swfs/house.swf", "swfs/cats.swf", "swfs/ui.swf", "swfs/prompts.swf"}) {}
    // A grown cat of the database, set up as the house sets its cats up.
    house::HouseCat* new_cat(double x) {
        cats::CatData* data = campaign->cat_database->CreateCat(3);
        Entity* e = house->create_entity();
        auto* c = house->AddComponent<house::HouseCat>(e);
        c->init(data->id);
        c->set_position({x, 0.0});
        // As a cat just let go of: it rests a moment before it does anything of its own.
        c->active = false;
        c->state = house::kCatIdle;
        c->settle_timer = 1.0;
        return c;
    }
};

TEST(HousePipe, ACatSlidesDownWithTheInputLockedAndIsHandedToTheMapAtTheEndOfItsSlide) {
    PipeHome home;
    auto* pipe = home.house->AddComponent<house::HousePipe>(home.house->create_entity());
    ASSERT_NE(pipe, nullptr);
    pipe->init(false);
    house::HouseDrawerUI* ui = house::find_or_create_drawer_ui(*pipe);
    ASSERT_NE(ui, nullptr);
    std::vector<house::HouseCat*> handed;
    bool locked_when_handed = true, map_shut = true;
    ui->on_pipe_cat = [&](house::HouseCat* c) {
        handed.push_back(c);
        locked_when_handed = home.controls->is_locked();
        map_shut = false;
        return true;
    };
    ui->pipe_map_shut = [&] { return map_shut; };
    house::HouseCat* cat = home.new_cat(-6.0);
    ASSERT_NE(cat, nullptr);
    ASSERT_TRUE(cat->present);
    ASSERT_NE(cat->animator, nullptr);
    home.fixed(2);
    ASSERT_TRUE(pipe->AddCat(cat));
    auto* figure = dynamic_cast<MaskedRenderer*>(cat->body);
    ASSERT_NE(figure, nullptr);
    ASSERT_NE(pipe->mask_renderer, nullptr);
    EXPECT_EQ(figure->mask.get(), pipe->mask_renderer) << "the pipe's front does not clip the cat in it";
    home.fixed();
    EXPECT_TRUE(home.controls->is_locked()) << "the house takes input while the cat goes down";
    EXPECT_EQ(cat->animator->running.animation, "pipe_down");
    EXPECT_TRUE(handed.empty()) << "the map opened before the slide ended";
    int frames = 1;
    while (handed.empty() && frames < 240) {
        home.fixed();
        ++frames;
        if (handed.empty()) { ASSERT_TRUE(home.controls->is_locked()) << "unlocked mid-slide at frame " << frames; }
    }
    ASSERT_EQ(handed.size(), 1u) << "the slide never ended";
    EXPECT_EQ(handed[0], cat);
    // The slide is the art's 36 frames.
    EXPECT_GE(frames, 30);
    EXPECT_LE(frames, 40);
    EXPECT_FALSE(locked_when_handed) << "the input was still locked when the map took the cat";
    EXPECT_FALSE(home.controls->is_locked());
    // While the map is open the cat waits in the pipe, in its pose there.
    home.fixed(60);
    EXPECT_EQ(pipe->places[0], cat);
    EXPECT_EQ(cat->animator->current.state, 3);
    EXPECT_EQ(handed.size(), 1u);
    // The map shut with the cat still there: it is shot up, within ten degrees of straight.
    map_shut = true;
    home.fixed();
    EXPECT_EQ(pipe->places[0], nullptr);
    EXPECT_EQ(cat->area, nullptr);
    EXPECT_TRUE(cat->launched);
    EXPECT_EQ(figure->mask.get(), nullptr) << "the cat out of the pipe is still clipped by it";
    EXPECT_GT(cat->physics->velocity.y, 0.0);
    EXPECT_GE(std::hypot(cat->physics->velocity.x, cat->physics->velocity.y), 10.0);
    EXPECT_LE(std::abs(cat->physics->velocity.x), cat->physics->velocity.y * std::tan(10.5 * 3.14159265358979 / 180.0));
}

TEST(HousePipe, ACatAlreadyInThePipeAtItsFirstUpdateDoesNotSlide) {
    PipeHome home;
    auto* pipe = home.house->AddComponent<house::HousePipe>(home.house->create_entity());
    pipe->init(false);
    house::HouseDrawerUI* ui = house::find_or_create_drawer_ui(*pipe);
    int handed = 0;
    ui->on_pipe_cat = [&](house::HouseCat*) { return ++handed > 0; };
    ui->pipe_map_shut = [] { return true; };
    house::HouseCat* cat = home.new_cat(-6.0);
    ASSERT_TRUE(pipe->AddCat(cat));
    home.fixed();
    EXPECT_FALSE(home.controls->is_locked());
    EXPECT_NE(cat->animator->current.animation, "pipe_down");
    home.fixed(60);
    EXPECT_EQ(handed, 0);
}

// A day the house cannot simply end shuts the pipe from its start, whatever the layout told it:
// the shut look, and a cat dropped in stays out. At night, or on a plain day, it stays open.
TEST(HousePipe, ADayThatCannotSimplyEndShutsThePipeFromItsStart) {
    struct Case {
        const char* what;
        bool mercy_strays, attack, night, shut;
    };
    const Case cases[] = {
        {"a plain day", false, false, false, false},
        {"a day of mercy strays", true, false, false, true},
        {"the attack day", false, true, false, true},
        {"a night after mercy strays", true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PipeHome home;
        home.campaign->save.CacheIntProperty("generated_mercy_strays_today", c.mercy_strays ? 1 : 0);
        home.campaign->progression->house_boss = c.attack ? "guillotina_2" : "";
        home.campaign->progression->house_boss_countdown = 0;
        auto* house = home.house->AddComponent<house::House>(home.house->create_entity());
        ASSERT_NE(house, nullptr);
        house->night = c.night;
        // The layout's word: only the attack day is known to it.
        auto* pipe = home.house->AddComponent<house::HousePipe>(home.house->create_entity());
        ASSERT_NE(pipe, nullptr);
        pipe->init(false);
        ASSERT_NE(pipe->renderer, nullptr);
        swf::MovieClip* root = pipe->renderer->get_movieclip();
        ASSERT_NE(root, nullptr);
        home.fixed();
        EXPECT_EQ(pipe->active, c.shut);
        EXPECT_EQ(root->current_frame, c.shut ? 1 : 0);
        house::HouseCat* cat = home.new_cat(-6.0);
        EXPECT_EQ(pipe->AddCat(cat), !c.shut);
    }
}

// The pipe's shot, its angle and then its tumble, is drawn from the game's stream, the one the
// save keeps: the same game state gives the same shot whatever the presentation's stream holds.
TEST(HousePipe, TheShotOutOfThePipeIsDrawnFromTheGamesStream) {
    for (const uint64_t seed : {3u, 4u, 5u}) {
        for (const uint64_t look : {7u, 8u}) {
            SCOPED_TRACE("game seed " + std::to_string(seed) + ", presentation seed " + std::to_string(look));
            PipeHome home;
            auto* pipe = home.house->AddComponent<house::HousePipe>(home.house->create_entity());
            pipe->init(false);
            house::HouseDrawerUI* ui = house::find_or_create_drawer_ui(*pipe);
            ui->on_pipe_cat = [](house::HouseCat*) { return true; };
            ui->pipe_map_shut = [] { return true; };
            house::HouseCat* cat = home.new_cat(-6.0);
            // In the pipe before its first update: no slide, and with the map shut it is shot out
            // at once.
            ASSERT_TRUE(pipe->AddCat(cat));
            random_seed(home.director->random, seed);
            random_seed(home.director->visual_random, look);
            Random game = home.director->random;
            home.fixed();
            ASSERT_TRUE(cat->launched) << "the cat was not shot out";
            const double a = (random_unit(game) * 20.0 - 10.0) * 3.14159265358979323846 / 180.0;
            EXPECT_NEAR(cat->physics->velocity.x, -15.0 * std::sin(a), 1e-9);
            EXPECT_NEAR(cat->physics->velocity.y, 15.0 * std::cos(a), 1e-9);
            ASSERT_NE(cat->ragdoll, nullptr);
            Ragdoll* body = cat->ragdoll->ragdoll.get();
            ASSERT_NE(body, nullptr);
            // It tumbles against the way it flies: the body's turn waits for its first step.
            const double spin = 100.0 + 100.0 * random_unit(game);
            EXPECT_NEAR(body->spin, cat->physics->velocity.x > 0.0 ? -spin : spin, 1e-9);
        }
    }
}

TEST(HousePipe, ThePipeTornDownMidSlideLetsGoOfTheInputAndOfItsCat) {
    PipeHome home;
    Entity* e = home.house->create_entity();
    auto* pipe = home.house->AddComponent<house::HousePipe>(e);
    pipe->init(false);
    house::HouseCat* cat = home.new_cat(-6.0);
    home.fixed();
    ASSERT_TRUE(pipe->AddCat(cat));
    home.fixed(4);
    ASSERT_TRUE(home.controls->is_locked());
    pipe->destroy_entity();
    home.fixed(2);
    EXPECT_FALSE(home.controls->is_locked());
    EXPECT_EQ(cat->area, nullptr) << "the cat still belongs to a pipe that is gone";
}

TEST(HouseCatPresence, WhileTheBuilderIsOpenTheCatsAreNeitherSeenNorHeard) {
    PipeHome home;
    house::HouseCat* cat = home.new_cat(0.0);
    ASSERT_NE(cat->body, nullptr);
    ASSERT_NE(dynamic_cast<MaskedRenderer*>(cat->body), nullptr) << "the box's front could not clip the figure";
    AudioSource* voice = cat->GetOrAddComponent<AudioSource>();
    ASSERT_NE(voice, nullptr);
    auto* builder = home.house->AddComponent<house::FurnitureBuildingUI>(home.house->create_entity());
    ASSERT_NE(builder, nullptr);
    // Hungry, it shows its bubble whenever it is seen.
    cat->cat()->flags |= cats::cat_flags::kStarving;
    for (const bool building : {true, false, true}) {
        SCOPED_TRACE(building ? "building" : "not building");
        builder->menu_open = building;
        cat->late_update();
        EXPECT_EQ(cat->body->visible, !building);
        EXPECT_EQ(voice->muted, building);
        EXPECT_EQ(cat->mood_bubble->visible, !building);
    }
}

TEST(HouseCatBehaviour, ARestingCatWithCompanyMayGetUpEarlyButAloneItRestsOut) {
    for (const bool company : {true, false}) {
        SCOPED_TRACE(company ? "a friend beside it" : "alone");
        PipeHome home;
        random_seed(thread_visual_random, 11);
        auto* room = home.house->AddComponent<house::FurnitureGrid>(home.house->create_entity());
        house::HouseCat* sleeper = home.new_cat(0.0);
        house::HouseCat* friend_cat = home.new_cat(company ? 0.6 : 6.0);
        for (house::HouseCat* c : {sleeper, friend_cat}) {
            c->area = room;
            c->physics->on_ground = true;
            c->active = true;
            c->state = house::kCatSleep;
            c->timer = 1e6;
        }
        sleeper->cat()->personality.lover_id = friend_cat->cat_id;
        // Twenty minutes of sleep, one fixed step at a time.
        int woke_at = -1;
        for (int i = 0; i < 72000 && woke_at < 0; ++i) {
            sleeper->update();
            if (sleeper->state != house::kCatSleep) woke_at = i;
        }
        if (company) {
            EXPECT_GE(woke_at, 0) << "never got up";
            EXPECT_EQ(sleeper->state, house::kCatDecide);
        } else {
            EXPECT_EQ(woke_at, -1) << "got up alone after " << woke_at << " steps";
        }
    }
}

}  // namespace
}  // namespace brennic

namespace brennic {
namespace {

// While the player holds a cat, the pipe shows a chip for each NPC that would take it (Steven
// never), in the NPC list's order; nothing while no cat is held, nobody wants the held one, or
// the pipe is shut for the day.
TEST(HousePipe, WhileACatIsHeldThePipeNamesTheNpcsThatWouldTakeIt) {
    PipeHome home;
    auto* pipe = home.house->AddComponent<house::HousePipe>(home.house->create_entity());
    ASSERT_NE(pipe, nullptr);
    pipe->init(false);
    auto* hand = home.house->AddComponent<house::HouseCatClickManager>(home.house->create_entity());
    ASSERT_NE(hand, nullptr);
    ASSERT_NE(pipe->renderer, nullptr);
    auto* npcs = dynamic_cast<swf::MovieClip*>(pipe->renderer->find_child("npcs"));
    ASSERT_NE(npcs, nullptr) << "the pipe's art has no npcs clip";
    director::GlobalProgressionData& progress = *home.campaign->progression;
    for (auto n : {director::NPC::Frank, director::NPC::Jack, director::NPC::Steven})
        progress.npcs[size_t(n)].unlocked = progress.npcs[size_t(n)].accepting_cats = true;
    house::HouseCat* cat = home.new_cat(-20.0);
    ASSERT_NE(cat, nullptr);
    cat->cat()->flags |= cats::cat_flags::kRetired;
    cat->cat()->injury_counts[1] = 1;
    house::HouseCat* plain = home.new_cat(-25.0);
    ASSERT_NE(plain, nullptr);
    auto shown = [&] { return (npcs->display_flags & swf::kVisible) != 0; };
    auto face = [&](int j) {
        auto* f = dynamic_cast<swf::MovieClip*>(npcs->getChildByName("npc" + std::to_string(j)));
        return f != nullptr ? f->currentLabel() : std::string();
    };

    pipe->update();
    EXPECT_FALSE(shown()) << "no cat held";
    hand->held_cat = cat;
    pipe->update();
    EXPECT_TRUE(shown());
    EXPECT_EQ(npcs->current_frame, 1);
    EXPECT_EQ(face(0), "frank");
    EXPECT_EQ(face(1), "jack");
    EXPECT_EQ(face(2), "") << "a chip too many";
    hand->held_cat = plain;
    pipe->update();
    EXPECT_FALSE(shown()) << "nobody but Steven wants a plain cat";
    hand->held_cat = cat;
    pipe->active = true;
    pipe->update();
    EXPECT_FALSE(shown()) << "the pipe is shut today";
    hand->held_cat = nullptr;
}

// The box refuses a cat it may not send away and tells the guide why: a retired cat on an
// ordinary day, a cat short of stars on the attack day, and any kitten besides (a retired kitten
// is told of twice, retired first). A cat the box may take is taken and nothing is told.
TEST(HouseBox, ARefusedCatIsExplainedToTheGuideAndATakenOneIsNot) {
    struct Case {
        const char* what;
        bool retired, kitten, attack;
        std::vector<uint8_t> stars;
        std::vector<std::string> told;
    };
    const Case cases[] = {
        {"a retired kitten on an ordinary day", true, true, false, {}, {"try_box_retired", "try_box_kitten"}},
        {"a kitten", false, true, false, {}, {"try_box_kitten"}},
        {"a cat short of a star on the attack day", false, false, true, {9, 8}, {"try_box_starred"}},
        {"a cat of whole stars on the attack day", false, false, true, {9, 12}, {}},
        {"a grown cat on an ordinary day", false, false, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PipeHome home;
        home.campaign->progression->house_boss = c.attack ? "guillotina_2" : "";
        home.campaign->progression->house_boss_countdown = 0;
        auto* box = home.house->AddComponent<house::ButchBox>(home.house->create_entity());
        ASSERT_NE(box, nullptr);
        box->init(true);
        house::HouseCat* cat = home.new_cat(-6.0);
        cats::CatData* data = cat->cat();
        data->birth_day = c.kitten ? home.campaign->current_day : home.campaign->current_day - 20;
        if (c.retired) data->flags |= cats::cat_flags::kRetired;
        data->stars = c.stars;
        std::vector<std::string> told;
        EventListener guide(dialogue::events::TutorialNotifyCat, box, [&](const char* reason, cats::CatData* about) {
            told.push_back(reason);
            EXPECT_EQ(about, data);
        });
        EXPECT_EQ(box->AddCat(cat), c.told.empty());
        EXPECT_EQ(told, c.told);
    }
}

// A cat dropped exactly between two free places of the box goes to one of them drawn from the
// game's stream, whatever the presentation's stream holds; over a few draws it goes to both.
TEST(HouseBox, BetweenTwoFreePlacesTheGamesStreamChoosesTheCatsPlace) {
    std::set<size_t> seen;
    for (const uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE("game seed " + std::to_string(seed));
        PipeHome home;
        auto* box = home.house->AddComponent<house::ButchBox>(home.house->create_entity());
        ASSERT_NE(box, nullptr);
        box->init(true);
        house::HouseCat* cat = home.new_cat(0.0);
        // Its reference point midway between the places at 1.5 and 2.5, well above the box.
        const Vec2D off = {cat->reference_point().x - cat->position().x, cat->reference_point().y - cat->position().y};
        cat->set_position({box->position().x + 2.0 - off.x, box->position().y + 6.0 - off.y});
        random_seed(thread_random, seed);
        random_seed(thread_visual_random, seed * 31 + 5);
        Random game = thread_random;
        ASSERT_TRUE(box->AddCat(cat));
        const size_t expected = 1 + size_t(random_index(2, game));
        EXPECT_EQ(box->places[expected], cat);
        seen.insert(expected);
    }
    EXPECT_EQ(seen.size(), 2u) << "the cat always went to the same place";
}

// A view that sets out at once and keeps the class lists the class chooser is opened with.
struct ChooserView final : director::DirectorView {
    bool transition_busy(director::QuilDirector&) override { return false; }
    bool begin_transition(director::QuilDirector&, director::TransitionRequest, std::function<void()> cue) override {
        if (cue) cue();
        return true;
    }
    Component* open_place(director::QuilDirector&, director::Place place, Scene&, director::PlaceArgs args) override {
        if (place == director::Place::ClassChooser) offered.push_back(args.classes);
        return nullptr;
    }
    void register_command(Component&, std::string, int, std::function<void(std::vector<std::string>)>,
                          std::vector<std::string>) override {}
    void print(std::string) override {}
    std::vector<std::vector<std::string>> offered;
};

// In demo mode the box sets out offering the six base classes, but only those the class data
// defines: no collar of a class without a definition; class data that defines none of them
// offers its first class instead.
TEST(HouseBox, DemoModeOffersOnlyTheBaseClassesTheClassDataDefines) {
    struct Case {
        const char* what;
        const char* classes;  // the class data
        std::vector<std::string> offered;
    };
    const Case cases[] = {
        {"the demo's classes", nullptr, {"Fighter", "Hunter", "Mage", "Thief"}},
        {"every base class", "Colorless { } Thief { } Medic { } Tank { } Mage { } Hunter { } Fighter { }",
         {"Fighter", "Hunter", "Mage", "Tank", "Medic", "Thief"}},
        {"two of them", "Colorless { } Medic { } Druid { } Hunter { }", {"Hunter", "Medic"}},
        {"none of them", "Colorless { } Druid { } Monk { }", {"Druid"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PipeHome home;
        std::shared_ptr<cats::CatContent> data;
        if (c.classes == nullptr) {
            content::ContentErrors errors;
            data = cats::CatContent::load(errors);
        } else {
            data = std::make_shared<cats::CatContent>();
            data->classes = RukObject::load_from_text(c.classes);
        }
        cats::set_cat_content(data);
        home.settings.set_bool("demomode", true);
        ChooserView view;
        director::set_director_view(home.director->context, &view);
        auto* box = home.house->AddComponent<house::ButchBox>(home.house->create_entity());
        ASSERT_NE(box, nullptr);
        box->init(true);
        house::HouseCat* cat = home.new_cat(-6.0);
        box->DepartNow({cat->cat()->id});
        ASSERT_EQ(view.offered.size(), 1u);
        EXPECT_EQ(view.offered[0], c.offered);
        director::set_director_view(home.director->context, &home.view);
        cats::set_cat_content(nullptr);
    }
}

// The box's lettering turns to its second frame in every language but English.
TEST(HouseBox, TheLetteringShowsItsSecondFrameInEveryLanguageButEnglish) {
    for (const char* language : {"en", "de"}) {
        SCOPED_TRACE(language);
        PipeHome home;
        strings_database().set_language(language);
        auto* box = home.house->AddComponent<house::ButchBox>(home.house->create_entity());
        ASSERT_NE(box, nullptr);
        box->init(true);
        ASSERT_NE(box->renderer, nullptr);
        // The box's own clip has two frames; its frame scripts would hand it a lettering clip.
        swf::MovieClip* root = box->renderer->get_movieclip();
        ASSERT_NE(root, nullptr);
        ASSERT_GE(root->frameCount(), 2);
        root->gotoAndStop(0);
        std::vector<Param> args{Param::from_pointer(root)};
        ASSERT_TRUE(root->ensureBindings().call("SetAltFrameIfNonEnglish", args, nullptr));
        EXPECT_EQ(root->current_frame, std::string(language) == "en" ? 0 : 1);
    }
}

// The day's blank collars hang on the box's front, as many as there are, each in its class's
// colour; with none the row is gone, and the row follows the list as it changes during the day.
TEST(HouseBox, TheDaysBlankCollarsHangOnTheBoxEachShowingItsClass) {
    PipeHome home;
    std::vector<std::string>& collars = home.campaign->progression->blank_collar_classes;
    collars = {"Mage", "Fighter"};
    auto* box = home.house->AddComponent<house::ButchBox>(home.house->create_entity());
    ASSERT_NE(box, nullptr);
    box->init(true);
    ASSERT_NE(box->renderer, nullptr);
    auto* row = dynamic_cast<swf::MovieClip*>(box->renderer->find_child("blankcollars"));
    ASSERT_NE(row, nullptr) << "the box's art has no blankcollars clip";
    auto shown = [&] { return (row->display_flags & swf::kVisible) != 0; };
    auto collar = [&](int j) {
        auto* c = dynamic_cast<swf::MovieClip*>(row->getChildByPath("bc" + std::to_string(j)));
        return c != nullptr ? c->currentLabel() : std::string();
    };
    EXPECT_TRUE(shown()) << "the box set up without its collars";
    EXPECT_EQ(row->current_frame, 1);
    EXPECT_EQ(collar(0), "Mage");
    EXPECT_EQ(collar(1), "Fighter");
    EXPECT_EQ(collar(2), "") << "a collar too many";

    struct Case {
        const char* what;
        std::vector<std::string> classes;
    };
    for (const Case& c : {Case{"none left", {}}, Case{"three, two alike", {"Hunter", "Jester", "Hunter"}},
                          Case{"one", {"Colorless"}}, Case{"a full row", {"Fighter", "Hunter", "Mage", "Jester", "Mage", "Fighter"}}}) {
        SCOPED_TRACE(c.what);
        collars = c.classes;
        box->update();
        EXPECT_EQ(shown(), !c.classes.empty());
        if (c.classes.empty()) continue;
        EXPECT_EQ(row->current_frame, int(c.classes.size()) - 1);
        for (size_t j = 0; j < c.classes.size(); ++j) EXPECT_EQ(collar(int(j)), c.classes[j]) << "collar " << j;
        EXPECT_EQ(collar(int(c.classes.size())), "") << "a collar too many";
    }
}

}  // namespace
}  // namespace brennic
