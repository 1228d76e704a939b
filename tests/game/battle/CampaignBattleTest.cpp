// A run's battle opened by the campaign director through the game's view: the party of the cat
// database fights as itself, and the battle's end goes back to the director: a win pays its
// rewards and returns to the map, a loss ends the run, the last boss's fall leads into the
// ending; a level no battle can be fought on is refused with a notice that leads back to the map.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/battlefield/Level.h"
#include "game/rules/battlefield/TacticsGrid.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/DamageInstance.h"
#include "game/rules/characters/Lobbing.h"
#include "game/rules/passives/items/Pickups.h"
#include "game/rules/content/ContentSource.h"
#include "game/rules/content/GameContent.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/events/EventOutcomes.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/passives/field/BattleModifiers.h"
#include "game/view/battlescene/AutoPlay.h"
#include "game/view/battlescene/CampaignBattle.h"
#include "game/view/battlescene/TacticsTest.h"
#include "game/view/menus/Menus.h"
#include "tests/common/FakeInputDevices.h"
#include "engine/CoreComponents/InputCore.h"
#include "util/text/StringsDatabase.h"
#include "engine/input/InputWorld.h"
#include "engine/ComponentSystem/Events.h"
#include "game/view/app/QuilControls.h"
#include "game/view/menus/SwfCutscene.h"
#include "game/view/menus/EndingSequence.h"
#include "game/view/dialogue/NPCDialogController.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceTypes.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "tests/game/rules/saves/SaveTestSupport.h"
#include "tests/game/support/DemoArtShell.h"
#include "tests/game/support/DrawnDemoArt.h"

using namespace brennic::battlefield;
using namespace brennic::battlescene;
using namespace brennic::director;

namespace brennic {
namespace {

constexpr int64_t kStepLimit = 3000;

// The game's view of the battle; the places around it (the map, the level-up screen, the house)
// are only recorded.
struct ViewOfTheBattle : menus::GameDirectorView {
    Component* open_place(QuilDirector& d, Place place, Scene& scene, PlaceArgs args) override {
        if (place == Place::Battle) return GameDirectorView::open_place(d, place, scene, std::move(args));
        places.push_back(place);
        if (place == Place::EndingSequence && open_ending) return GameDirectorView::open_place(d, place, scene, std::move(args));
        if (place == Place::LevelUp) level_ups.push_back(args.name);
        return nullptr;
    }
    void play_cutscene(QuilDirector& d, const std::string& name, CutscenePlay how, std::function<void()> on_started,
                       std::function<void()> on_end) override {
        cutscenes.push_back(name);
        // What the map looks like as the cutscene starts.
        Scene* map = engine->GetScene("Map");
        map_put_away_for_cutscene = map != nullptr && map->inactive;
        GameDirectorView::play_cutscene(d, name, std::move(how), std::move(on_started), std::move(on_end));
    }
    std::vector<Place> places;
    std::vector<std::string> level_ups;
    std::vector<std::string> cutscenes;
    bool map_put_away_for_cutscene = false;
    // The ending sequence is opened as the game opens it, not only recorded.
    bool open_ending = false;
};

// A begun campaign on a slot of its own with two cats on a run in the alley's chapter, its map
// scene standing by, and the game's view of the director.
struct CampaignRun {
    // `notice_art`: the notices are drawn with the demo's art (a battle nobody sees has none);
    // `board_art`: so are the board and its fighters.
    // `ending_art`: the ending's dialogue and its popup are drawn too.
    explicit CampaignRun(bool notice_art = false, bool board_art = false, bool ending_art = false)
        : board_art_(board_art), ending_art_(ending_art) {
        ResourceManager::clear();
        reset_file_cache();
        resource_layers().set_folders({std::string(QUILL_SOURCE_DIR) + "/demo/"});
        content::ContentErrors errors;
        engine.context.use_content(content::load_game_content(errors));
        install_auto_play_rules();
        engine.context.headless = true;
        if (notice_art) {
            engine.context.shell = &shell;
            install_widget_services();
        }
        // The screen's transitions play their clips.
        if (board_art) widget_hooks().instantiate_symbol = [this](const std::string& name) { return shell.instantiate(name); };
        set_saves_user_folder(engine.context, saves.folder());
        view.engine = &engine;
        set_director_view(engine.context, &view);
        {
            auto work = engine.use_streams();
            campaign = engine.shared_scene->AddComponent<QuilDirector>(engine.shared_scene->create_entity(),
                                                                       std::string("steamcampaign01.sav"));
            // A new save draws its generator afresh; the run is seeded after it, so that every run
            // of a test fights the same battle (the same cats, the same pickups, a bird or none).
            random_seed(thread_random, 11);
            campaign->save.database.BeginSave();
            campaign->save.CacheIntProperty("game_began", 1);
            campaign->save.CacheIntProperty("on_adventure", 1);
            campaign->save.CacheIntProperty("adventure_started", 1);
            campaign->save.Commit();
            for (int i = 0; i < 2; ++i) campaign->party.push_back(campaign->cat_database->CreateCat(i)->id);
        }
        campaign->chapter_id = "alley";
        campaign->node_kind = kNodeBattle;
        engine.CreateScene("Map");
        engine.update();
    }
    ~CampaignRun() {
        engine.destroy_all();
        if (board_art_) widget_hooks().instantiate_symbol = nullptr;
        set_director_view(engine.context, nullptr);
        ResourceManager::clear();
        reset_file_cache();
    }
    Level* level() {
        Scene* battle = engine.GetLiveScene("Battle");
        return battle ? static_cast<Level*>(battle->first_of_type(Level::kTypeId)) : nullptr;
    }
    // Steps until the battle scene is gone.
    bool run_until_left() {
        FixedStepper stepper(engine);
        for (int64_t i = 0; i < kStepLimit; ++i) {
            stepper.step(1);
            if (engine.GetLiveScene("Battle") == nullptr) return true;
        }
        return false;
    }

    test::TempUserFolder saves;
    Director engine;
    ViewOfTheBattle view;
    bool board_art_ = false;
    bool ending_art_ = false;
    // The notices' art, and the board's when asked.
    art_shell::SymbolShell shell{[this] {
        std::vector<swf::SWF*> files{&art_shell::drawn_demo_swf("swfs/ui.swf"), &art_shell::drawn_demo_swf("swfs/menus.swf")};
        if (board_art_)
            for (const char* f : {"swfs/combat.swf", "swfs/creatures.swf", "swfs/cats.swf", "swfs/battleui.swf"})
                files.push_back(&art_shell::drawn_demo_swf(f));
        if (ending_art_)
            for (const char* f : {"swfs/dialogue.swf", "swfs/progression.swf", "swfs/prompts.swf"})
                files.push_back(&art_shell::drawn_demo_swf(f));
        return files;
    }};
    QuilDirector* campaign = nullptr;
};

TEST(CampaignBattle, ThePartyOfTheCatDatabaseFightsAsItself) {
    CampaignRun run;
    Component* opened = run.campaign->EnterBattle("alley", false, false);
    ASSERT_NE(opened, nullptr);
    ASSERT_TRUE(opened->has_type(TacticsTest::kTypeId));
    EXPECT_TRUE(run.engine.GetScene("Map")->inactive);
    run.engine.update();
    ASSERT_NE(run.level(), nullptr);
    std::set<int64_t> fighting;
    for (Character* c : scene_characters(*run.level()))
        if (c->IsPlayerCatWithData()) {
            fighting.insert(c->cat_id);
            EXPECT_EQ(c->cat, run.campaign->cat_database->GetCat(c->cat_id)) << "cat " << c->cat_id << " fights as a copy";
        }
    EXPECT_EQ(fighting, std::set<int64_t>(run.campaign->party.begin(), run.campaign->party.end()));
    EXPECT_EQ(battle_services(run.engine).adventure.node_type, kNodeBattle);
    EXPECT_EQ(battle_services(run.engine).adventure.chapter_name, "alley");
}

TEST(CampaignBattle, AWonBattlePaysItsRewardsAndReturnsToTheMap) {
    CampaignRun run;
    const int32_t coins = run.campaign->inventory->coins, food = run.campaign->inventory->food;
    ASSERT_NE(run.campaign->EnterBattle("alley", false, false), nullptr);
    run.engine.update();
    ASSERT_NE(run.level(), nullptr);
    run.level()->forced_win = true;
    ASSERT_TRUE(run.run_until_left()) << "the won battle never went back to the map";
    EXPECT_FALSE(run.engine.GetScene("Map")->inactive) << "the map is not shown again";
    EXPECT_GT(run.campaign->inventory->coins + run.campaign->inventory->food, coins + food) << "no reward came along";
    EXPECT_EQ(run.campaign->party.size(), 2u);
    EXPECT_TRUE(run.campaign->IsOnAdventure(true));
    EXPECT_EQ(run.view.level_ups.size(), 1u) << "no cat of the won battle was offered its level-up";
}

// Food pushed onto a cat of the party that is at full health cannot heal it: the run keeps the
// food's stored value (the demo's big meal stores 2). A hurt cat eats it instead and the run's
// food stays as it was.
TEST(CampaignBattle, FoodACatAtFullHealthCannotEatIsKeptInTheRunsFood) {
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "at full health" : "hurt");
        CampaignRun run;
        ASSERT_NE(run.campaign->EnterBattle("alley", false, false), nullptr);
        run.engine.update();
        ASSERT_NE(run.level(), nullptr);
        ASSERT_NE(run.level()->grid, nullptr);
        Character* cat = nullptr;
        for (Character* c : scene_characters(*run.level()))
            if (cat == nullptr && c->IsPlayerCatWithData() && !c->dead) cat = c;
        ASSERT_NE(cat, nullptr);
        ASSERT_TRUE(cat->access_to_player_inventory) << "the demo's cats draw on the party's inventory";
        cat->health = full ? cat->max_health : cat->max_health - 6;
        const int32_t food = run.campaign->inventory->food;
        // Made and moved as the game's own work is, with its content and generators.
        Character* meal = nullptr;
        {
            auto work = run.engine.use_streams();
            meal = characters::SpawnCharacter("BigFood", run.engine.GetLiveScene("Battle"));
            ASSERT_NE(meal, nullptr);
            meal->grid_object->Move(
                run.level()->grid->closest_open_tile_for_object(cat->position() + iVec2D{1, 0}, meal->grid_object), true, true);
        }
        run.engine.update();
        ASSERT_NE(passives::pickup_of(meal), nullptr);
        ASSERT_NE(meal->position(), cat->position());
        {
            auto work = run.engine.use_streams();
            meal->grid_object->Move(cat->position(), false, true);
        }
        EXPECT_TRUE(meal->grid_object->removed) << "the cat did not collect the food";
        EXPECT_EQ(cat->health, full ? cat->max_health : cat->max_health - 1);
        EXPECT_EQ(run.campaign->inventory->food, food + (full ? 2 : 0));
    }
}

// The run's first cat that is alive on the board of the battle the run has entered.
Character* first_living_cat(CampaignRun& run) {
    for (Character* c : scene_characters(*run.level()))
        if (c->IsPlayerCatWithData() && !c->dead) return c;
    return nullptr;
}

// A cat of the party that ends its walk on a pile of coins picks them up into the run's purse, not
// into its own pockets, which the battle's end would lose.
TEST(CampaignBattle, CoinsACatWalksOntoGoIntoTheRunsPurse) {
    CampaignRun run;
    ASSERT_NE(run.campaign->EnterBattle("alley", false, false), nullptr);
    run.engine.update();
    ASSERT_NE(run.level(), nullptr);
    ASSERT_NE(run.level()->grid, nullptr);
    Character* cat = first_living_cat(run);
    ASSERT_NE(cat, nullptr);
    ASSERT_TRUE(cat->access_to_player_inventory) << "the demo's cats draw on the party's inventory";
    const int32_t purse = run.campaign->inventory->coins;
    const int32_t pockets = cat->held_coins;
    Character* pile = nullptr;
    iVec2D cell;
    {
        auto work = run.engine.use_streams();
        cell = run.level()->grid->closest_open_tile_for_object(cat->position() + iVec2D{1, 0}, cat->grid_object);
        pile = characters::SpawnCharacter("Coin", run.engine.GetLiveScene("Battle"));
        ASSERT_NE(pile, nullptr);
        pile->grid_object->Move(cell, true, true);
    }
    run.engine.update();
    ASSERT_NE(dynamic_cast<passives::CoinPickup*>(passives::pickup_of(pile)), nullptr);
    passives::pickup_of(pile)->stacks = 3;
    const PooledHandle<Character> held(pile);
    {
        auto work = run.engine.use_streams();
        cat->move_points = std::max(cat->move_points, 8);
        ASSERT_NE(cat->basic_move, nullptr);
        cat->DoAction(TurnAction::use_ability(cat->basic_move, cell, cat->GetFacingTowards(cell), cat));
    }
    FixedStepper stepper(run.engine);
    for (int i = 0; i < 300 && (cat->position() != cell || cat->casting); ++i) stepper.step(1);
    ASSERT_EQ(cat->position(), cell) << "the walk reaches the coins";
    EXPECT_TRUE(held.get() == nullptr || held.get()->grid_object->removed) << "the cat did not pick the coins up";
    EXPECT_EQ(run.campaign->inventory->coins, purse + 3);
    EXPECT_EQ(cat->held_coins, pockets);
}

// A hit that knocks a cat's coins loose takes them from the run's purse, as many as it holds at
// most, and lays them on the board as one pile.
TEST(CampaignBattle, AHitThatScattersACatsCoinsTakesThemFromTheRunsPurse) {
    struct Case {
        int32_t purse, scattered, left, pile;
    };
    const Case cases[] = {{10, 4, 6, 4}, {2, 5, 0, 2}, {0, 3, 0, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.purse) + " in the purse, " + std::to_string(k.scattered) + " scattered");
        CampaignRun run;
        ASSERT_NE(run.campaign->EnterBattle("alley", false, false), nullptr);
        run.engine.update();
        ASSERT_NE(run.level(), nullptr);
        Character* cat = first_living_cat(run);
        ASSERT_NE(cat, nullptr);
        Character* foe = nullptr;
        for (Character* c : scene_characters(*run.level()))
            if (foe == nullptr && !c->dead && c->IsEnemy(cat, false)) foe = c;
        ASSERT_NE(foe, nullptr);
        ASSERT_TRUE(cat->access_to_player_inventory) << "the demo's cats draw on the party's inventory";
        run.campaign->inventory->coins = k.purse;
        cat->held_coins = 0;
        std::set<Character*> before;
        for (Character* c : scene_characters(*run.level())) before.insert(c);
        {
            auto work = run.engine.use_streams();
            characters::DamageInstance d;
            d.source = foe->grid_object;
            d.type = characters::damage_type::physical;
            d.amount = 1;
            d.cant_miss = true;
            d.target_cell = cat->position();
            d.direction = {1, 0};
            d.id = characters::DamageInstance::NextID();
            d.AddEffect("ScatterHeldCoin", k.scattered, 1.0, false);
            cat->ReceiveDamage(d);
        }
        run.engine.update();
        EXPECT_EQ(run.campaign->inventory->coins, k.left);
        int32_t lying = 0;
        for (Character* c : scene_characters(*run.level()))
            if (!before.contains(c))
                if (auto* coins = dynamic_cast<passives::CoinPickup*>(passives::pickup_of(c))) lying += coins->stacks;
        EXPECT_EQ(lying, k.pile);
    }
}

TEST(CampaignBattle, ALostBattleEndsTheRunWithItsFallenCats) {
    CampaignRun run;
    const std::vector<int64_t> fought = run.campaign->party;
    ASSERT_NE(run.campaign->EnterBattle("alley", false, false), nullptr);
    run.engine.update();
    ASSERT_NE(run.level(), nullptr);
    for (Character* c : scene_characters(*run.level()))
        if (c->IsPlayerCatWithData()) c->Die(true, nullptr, false);
    ASSERT_TRUE(run.run_until_left()) << "the lost battle never ended";
    EXPECT_FALSE(run.campaign->IsOnAdventure(false)) << "the run goes on after its defeat";
    EXPECT_EQ(run.view.places, std::vector<Place>{Place::House}) << "the party is not sent home";
    for (int64_t id : fought) {
        const cats::CatData* cat = run.campaign->cat_database->GetCat(id);
        ASSERT_NE(cat, nullptr);
        EXPECT_TRUE(cat->carried_state.dead) << "cat " << id << " fell but its record lives on";
    }
}

// The rooftops' queen is the adventure's last boss: her fall fades the fight out, finishes the
// battle back to the map with no level-up, books her chapter as completed, puts the map away,
// plays the ending with the party and hands over to the ending sequence.
TEST(CampaignBattle, TheLastBossFallingFinishesTheBattleAndLeadsIntoTheEnding) {
    // The ending's cutscene is drawn over the board.
    CampaignRun run(true, true);
    ASSERT_NE(TransitionScene::create_layer(run.engine), nullptr);
    run.campaign->chapter_id = "rooftop";
    run.campaign->node_kind = kNodeBoss;
    GlobalProgressionData& progress = *run.campaign->progression;
    progress.progression_unlocks =
        RukObject::load_from_text("rooftop_done { complete_chapter rooftop queue_cutscene_day rooftop_scene }");
    progress.queued_day_cutscenes.clear();
    run.campaign->troll_engine->chapter_node_visits[size_t(kNodeBoss)] = 1;
    ASSERT_NE(run.campaign->EnterBattle("levels/alley/boss/CrowQueen/crowqueen.lvl", false, false), nullptr);
    run.engine.update();
    ASSERT_NE(run.level(), nullptr);
    auto find_queen = [&]() -> Character* {
        for (Character* c : scene_characters(*run.level()))
            if (c->name == "CrowQueen" && !c->dead) return c;
        return nullptr;
    };
    EXPECT_EQ(find_queen(), nullptr) << "the queen waits for her guards to fall";
    FixedStepper stepper(run.engine);
    for (int64_t i = 0; i < kStepLimit && run.view.transition_busy(*run.campaign); ++i) stepper.step(1);
    ASSERT_FALSE(run.view.transition_busy(*run.campaign));
    // Her two guards, and the pigeon this run's battle has on the roof, fall once the fight is
    // under way, the way in over; she drops in with her court.
    for (Character* c : scene_characters(*run.level()))
        if ((c->name == "Crow" || c->name == "Bird") && !c->dead) c->Die(true, nullptr, false);
    Character* queen = nullptr;
    for (int64_t i = 0; i < kStepLimit && !(queen = find_queen()); ++i) stepper.step(1);
    ASSERT_NE(queen, nullptr) << "the queen never came down";
    EXPECT_NE(run.engine.GetLiveScene("Battle"), nullptr) << "the guards' fall ended the fight";
    queen->Die(true, nullptr, false);

    for (int64_t i = 0; i < kStepLimit && run.view.places.empty(); ++i) stepper.step(1);
    EXPECT_EQ(run.view.places, std::vector<Place>{Place::EndingSequence}) << "the ending sequence never came";
    EXPECT_EQ(run.view.cutscenes, std::vector<std::string>{"game_ending_1"});
    EXPECT_TRUE(run.view.map_put_away_for_cutscene) << "the map is not put away for the ending";
    EXPECT_EQ(run.engine.GetLiveScene("Battle"), nullptr) << "the fight is not finished";
    EXPECT_TRUE(run.view.level_ups.empty()) << "the ending offers a level-up";
    EXPECT_EQ(run.campaign->party.size(), 2u);
    EXPECT_TRUE(run.campaign->IsOnAdventure(true)) << "the run ends before its ending has played";
    EXPECT_EQ(progress.queued_day_cutscenes, std::vector<std::string>{"rooftop_scene"})
        << "the queen's chapter is not booked as completed";
}

// A run played to its ending: the last boss falls, the first ending plays with the party, the
// keeper's farewell is clicked through, the second ending, the credits (their popup closed) and
// the last ending follow, and the run ends in success with the party taken home.
TEST(CampaignBattle, TheLastBossFallingPlaysTheWholeEndingAndTakesThePartyHome) {
    InputCore::reset_program_state();
    FakeInputDevices devices;
    CampaignRun run(true, true, true);
    run.view.open_ending = true;
    strings_database().clear();
    for (const auto& table : ResourceManager::load_all_csv("data/text", ".csv", false))
        if (table) strings_database().load_table(table->rows, "data/text");
    strings_database().set_language("en");
    run.engine.shared_scene->AddComponent<app::QuilControls>(run.engine.shared_scene->create_entity());
    ASSERT_NE(TransitionScene::create_layer(run.engine), nullptr);
    run.campaign->chapter_id = "rooftop";
    run.campaign->node_kind = kNodeBoss;
    const std::vector<int64_t> party = run.campaign->party;
    ASSERT_FALSE(party.empty());
    const int32_t completed_before = run.campaign->progression->adventures_completed;
    ASSERT_NE(run.campaign->EnterBattle("levels/alley/boss/CrowQueen/crowqueen.lvl", false, false), nullptr);
    run.engine.update();
    ASSERT_NE(run.level(), nullptr);
    FixedStepper stepper(run.engine);
    // A step of the game's loop: the fixed step, then the frame that plays the clips.
    auto step = [&] {
        stepper.step(1);
        run.engine.unlocked_update(1.0 / 60.0);
    };
    auto click = [&] {
        PlatformEvent down = input_test::mouse_button(1, true), up = input_test::mouse_button(1, false);
        run.engine.DispatchEvent(events::OnSystemEvent, down);
        step();
        run.engine.DispatchEvent(events::OnSystemEvent, up);
    };
    auto find = [&](const char* name) -> Character* {
        for (Character* c : scene_characters(*run.level()))
            if (c->name == name && !c->dead) return c;
        return nullptr;
    };
    for (int64_t i = 0; i < kStepLimit && run.view.transition_busy(*run.campaign); ++i) step();
    for (Character* c : scene_characters(*run.level()))
        if ((c->name == "Crow" || c->name == "Bird") && !c->dead) c->Die(true, nullptr, false);
    Character* queen = nullptr;
    for (int64_t i = 0; i < kStepLimit && !(queen = find("CrowQueen")); ++i) step();
    ASSERT_NE(queen, nullptr) << "the queen never came down";
    queen->Die(true, nullptr, false);

    // From her fall to the house, clicking whenever the keeper talks or a popup waits.
    std::vector<std::string> played;
    // The cats each cutscene shows.
    std::vector<size_t> cats_shown;
    bool farewell = false;
    for (int64_t i = 0; i < 20000 && std::count(run.view.places.begin(), run.view.places.end(), Place::House) == 0; ++i) {
        for (Scene* sc : run.engine.scenes) {
            if (sc->destroy_requested) continue;
            if (auto* cut = static_cast<menus::SwfCutscene*>(sc->first_of_type(menus::SwfCutscene::kTypeId));
                cut != nullptr && (played.empty() || played.back() != cut->name)) {
                played.push_back(cut->name);
                const auto* art = cut->entity != nullptr ? cut->entity->GetComponent<menus::CutsceneCatArt>() : nullptr;
                cats_shown.push_back(art != nullptr ? art->cat_parts.size() : 0);
            }
            if (sc->first_of_type(menus::BeaniesEndingSequence::kTypeId) != nullptr) farewell = true;
        }
        if (i % 20 == 19) click(); else step();
    }
    EXPECT_TRUE(farewell) << "the keeper's farewell was not played";
    EXPECT_EQ(played, (std::vector<std::string>{"game_ending_1", "game_ending_2", "credits_2", "game_ending_3"}));
    EXPECT_EQ(cats_shown, (std::vector<size_t>{party.size(), party.size(), 0, party.size()}))
        << "the endings show the party, the credits not";
    EXPECT_EQ(run.view.places, (std::vector<Place>{Place::EndingSequence, Place::House})) << "the party never came home";
    // The run is over and counted a success; the party came home from it.
    EXPECT_FALSE(run.campaign->IsOnAdventure(true));
    EXPECT_EQ(run.campaign->progression->adventures_completed, completed_before + 1);
    for (int64_t id : party) {
        const cats::CatData* cat = run.campaign->cat_database->GetCat(id);
        ASSERT_NE(cat, nullptr);
        EXPECT_NE(cat->flags & cats::cat_flags::kKept, 0u) << "a cat of the party did not come home from the run";
    }
    strings_database().clear();
}

// A run's seed decides its battle: two runs of the same seed, one after the other in the same
// program, lay out the queen's roof alike (the cats, their cells, the pickups and the pigeon) and
// roll the same ambush.
TEST(CampaignBattle, TheSameSeedFightsTheSameBattle) {
    auto lay_out = [] {
        CampaignRun run;
        run.campaign->chapter_id = "rooftop";
        run.campaign->node_kind = kNodeBoss;
        EXPECT_NE(run.campaign->EnterBattle("levels/alley/boss/CrowQueen/crowqueen.lvl", false, false), nullptr);
        run.engine.update();
        std::vector<std::string> board;
        if (run.level() == nullptr) return board;
        for (Character* c : scene_characters(*run.level())) {
            std::string line = c->name + " hp " + std::to_string(c->health);
            if (c->grid_object) line += " at " + std::to_string(c->grid_object->cell.x) + "," + std::to_string(c->grid_object->cell.y);
            board.push_back(line);
        }
        auto* control = run.level()->FindSceneComponent<TurnControl>();
        board.push_back(std::string("ambush ") + (control && control->ambush ? "yes" : "no"));
        return board;
    };
    const std::vector<std::string> first = lay_out();
    ASSERT_FALSE(first.empty()) << "the battle never opened";
    EXPECT_NE(std::count_if(first.begin(), first.end(), [](const std::string& l) { return l.rfind("PlayerCat", 0) == 0; }), 0);
    EXPECT_EQ(lay_out(), first);
}

// The pigeon belongs to no side the cats are allied with: while it stands, the queen's roof is
// not cleared and she stays away, though her guards are down; once the cats bring it down too,
// she drops in.
TEST(CampaignBattle, AStrayPigeonHoldsTheQueenBackUntilItFalls) {
    CampaignRun run;
    run.campaign->chapter_id = "rooftop";
    run.campaign->node_kind = kNodeBoss;
    ASSERT_NE(run.campaign->EnterBattle("levels/alley/boss/CrowQueen/crowqueen.lvl", false, false), nullptr);
    run.engine.update();
    ASSERT_NE(run.level(), nullptr);
    auto find = [&](const char* name) -> Character* {
        for (Character* c : scene_characters(*run.level()))
            if (c->name == name && !c->dead) return c;
        return nullptr;
    };
    Character* bird = find("Bird");
    ASSERT_NE(bird, nullptr) << "this run's battle has no pigeon on the roof";
    FixedStepper stepper(run.engine);
    for (int64_t i = 0; i < kStepLimit && run.view.transition_busy(*run.campaign); ++i) stepper.step(1);
    for (Character* c : scene_characters(*run.level()))
        if (c->name == "Crow" && !c->dead) c->Die(true, nullptr, false);
    for (int64_t i = 0; i < 600 && find("CrowQueen") == nullptr; ++i) stepper.step(1);
    EXPECT_EQ(find("CrowQueen"), nullptr) << "the queen came down with the pigeon still standing";
    EXPECT_FALSE(run.level()->NoEnemiesLeft());
    ASSERT_EQ(find("Bird"), bird);
    bird->Die(true, nullptr, false);
    Character* queen = nullptr;
    for (int64_t i = 0; i < kStepLimit && !(queen = find("CrowQueen")); ++i) stepper.step(1);
    EXPECT_NE(queen, nullptr) << "the queen never came down after the pigeon fell";
    EXPECT_NE(run.engine.GetLiveScene("Battle"), nullptr) << "the pigeon's fall ended the fight";
}

TEST(CampaignBattle, ALevelNoBattleCanBeFoughtOnIsNamedAndLeadsBackToTheMap) {
    for (const char* level : {"no_such_level", ""}) {
        SCOPED_TRACE(level);
        CampaignRun run(true);
        EXPECT_EQ(run.campaign->EnterBattle(level, false, false), nullptr);
        Scene* notice = run.engine.GetLiveScene("Notice");
        ASSERT_NE(notice, nullptr) << "the player is not told";
        run.engine.update();
        EXPECT_EQ(run.engine.GetLiveScene("Battle"), nullptr);
        // The notice's button leads back to the map.
        auto* panel = static_cast<MenuPanel*>(notice->first_of_type(MenuPanel::kTypeId));
        ASSERT_NE(panel, nullptr);
        Button* ok = panel->get_button("ok", false);
        ASSERT_NE(ok, nullptr);
        ok->since_click = ok->cooldown + 1.0;
        ok->click(true);
        run.engine.update();
        EXPECT_FALSE(run.engine.GetScene("Map")->inactive);
    }
}

// A familiar an event gives the run fights beside the party in its next battle, and keeps the
// health that battle left it for the one after.
TEST(CampaignBattle, AFamiliarAnEventGaveTheRunFightsBesideThePartyAndKeepsItsHealth) {
    CampaignRun run;
    events::OutcomeContext context;
    context.director = run.campaign;
    events::run_outcome(context, RukObject::load_from_text("o { gain_familiar { object Sparrow initial_health 4 } }").child("o"));
    ASSERT_EQ(run.campaign->companions.size(), 1u);
    ASSERT_NE(run.campaign->EnterBattle("alley", false, false), nullptr);
    run.engine.update();
    ASSERT_NE(run.level(), nullptr);
    Character* familiar = nullptr;
    Character* party_cat = nullptr;
    for (Character* c : scene_characters(*run.level())) {
        if (c->familiar_index == 0) familiar = c;
        if (c->IsPlayerCatWithData()) party_cat = c;
    }
    ASSERT_NE(familiar, nullptr) << "the event's sparrow is not on the board";
    ASSERT_NE(party_cat, nullptr);
    EXPECT_EQ(familiar->name, "Sparrow");
    EXPECT_TRUE(familiar->IsAlly(party_cat));
    EXPECT_EQ(familiar->health, 4) << "it comes in with the health the event gave it";
    familiar->health = 3;
    run.level()->forced_win = true;
    ASSERT_TRUE(run.run_until_left());
    ASSERT_EQ(run.campaign->companions.size(), 1u);
    EXPECT_EQ(run.campaign->companions[0].name, "Sparrow");
    EXPECT_EQ(run.campaign->companions[0].health, 3) << "the fight's wound is forgotten";
}

// An event's battle-wide effect for the next fight is on that fight's board, and the run counts
// the fight as used: the fight after it has none.
TEST(CampaignBattle, AnEventsEffectForTheNextFightIsOnItsBoardAndUsedUpThere) {
    CampaignRun run;
    events::OutcomeContext context;
    context.director = run.campaign;
    events::run_outcome(context, RukObject::load_from_text("o { global_effect_next_fight { Fights 1 NoCorpses { } } }").child("o"));
    ASSERT_EQ(run.campaign->next_fight_effects.size(), 1u);
    for (int fight = 0; fight < 2; ++fight) {
        SCOPED_TRACE(fight);
        ASSERT_NE(run.campaign->EnterBattle("alley", false, false), nullptr);
        run.engine.update();
        ASSERT_NE(run.level(), nullptr);
        Scene* battle = run.engine.GetLiveScene("Battle");
        EXPECT_EQ(battle->first_of_type(passives::NoCorpses::kTypeId) != nullptr, fight == 0);
        run.level()->forced_win = true;
        ASSERT_TRUE(run.run_until_left());
        ASSERT_EQ(run.campaign->next_fight_effects.size(), 1u);
        EXPECT_EQ(run.campaign->next_fight_effects[0].fights, 0);
    }
}

// A cat an event told to sit out the next fight stays off that fight's board, and is back on
// the one after.
TEST(CampaignBattle, ACatToldToSitOutTheNextFightMissesOnlyThatOne) {
    CampaignRun run;
    cats::CatData* resting = run.campaign->cat_database->GetCat(run.campaign->party[0]);
    ASSERT_NE(resting, nullptr);
    events::OutcomeContext context;
    context.director = run.campaign;
    context.subject = resting;
    events::run_outcome(context, RukObject::load_from_text("o { skip_next_fight 1 }").child("o"));
    ASSERT_EQ(resting->carried_state.fights_to_skip, 1);
    for (int fight = 0; fight < 2; ++fight) {
        SCOPED_TRACE(fight);
        ASSERT_NE(run.campaign->EnterBattle("alley", false, false), nullptr);
        run.engine.update();
        ASSERT_NE(run.level(), nullptr);
        bool on_board = false;
        for (Character* c : scene_characters(*run.level()))
            if (c->IsPlayerCatWithData() && c->cat_id == resting->id) on_board = true;
        EXPECT_EQ(on_board, fight == 1);
        run.level()->forced_win = true;
        ASSERT_TRUE(run.run_until_left());
        EXPECT_EQ(resting->carried_state.fights_to_skip, 0);
    }
}

// One the shop sold "at full health" comes in at its own full health, not at the record's.
TEST(CampaignBattle, AFamiliarKeptAtFullHealthComesInAtItsOwn) {
    CampaignRun run;
    run.campaign->companions.push_back(Companion{.name = "Sparrow", .health = INT32_MAX, .created = 1});
    ASSERT_NE(run.campaign->EnterBattle("alley", false, false), nullptr);
    run.engine.update();
    ASSERT_NE(run.level(), nullptr);
    for (Character* c : scene_characters(*run.level()))
        if (c->familiar_index == 0) {
            EXPECT_EQ(c->health, 6) << "the sparrow's definition gives it 6";
            return;
        }
    ADD_FAILURE() << "the sparrow is not on the board";
}

}  // namespace
}  // namespace brennic
