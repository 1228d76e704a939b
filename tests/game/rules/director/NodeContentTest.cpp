// What a node starts, as the director answers the map's selection: the node's own generator
// fixes the choice, the ambush counters and scheduled contents are spent, a boss list's mistake
// is named and the node passed over, and shops are sized by the act.
#include "game/rules/director/NodeContent.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "tests/game/rules/map/MapTestSupport.h"
#include "tests/game/rules/saves/SaveTestSupport.h"

namespace brennic::director {
namespace {

using map::MapNodeType;
using T = MapNodeType;

// Sets up one chapter map with a node of each tested kind, and a live director on a temporary save
// folder. Tests pick a node by its letter, seed its generator and ask choose_node_content what it
// starts.
class NodeContentTest : public map_test::MapFolder {
protected:
    void SetUp() override {
        MapFolder::SetUp();
        // The level files are empty because the tests compare paths alone. Three easy levels give
        // the battle node a real choice, while the hard, boss and miniboss groups hold one each
        // and so have a fixed answer.
        for (const char* f : {"levels/ch/easy/a.lvl", "levels/ch/easy/b.lvl", "levels/ch/easy/c.lvl",
                              "levels/ch/hard/h.lvl", "levels/ch/boss/King/k.lvl", "levels/ch/miniboss/m.lvl"})
            write(f, "");
        // The boss list entry Broken has a deliberately malformed value for the test of
        // passed-over nodes. There is no events block, so the event node finds nothing here, and
        // tests that need events build a chapter of their own.
        map = make("nodes { a { type enter next [b h m k e s] } b { type battle } h { type hard } m { type miniboss }\n"
                   "        k { type boss level King } e { type event } s { type shop } f { type foodbox } }\n"
                   "chapter_id ch levels { folder ch easy easy hard hard boss boss miniboss miniboss }\n"
                   "bosses { King auto Broken [1 2] }\n",
                   "clips [ {name a x 0 y 0} {name b x 150 y 0} {name h x 300 y 0} {name m x 450 y 0}\n"
                   "        {name k x 600 y 0} {name e x 0 y 150} {name s x 150 y 150} {name f x 300 y 150} ]\n"
                   "camera_bounds [0 700 0 300]");
        ASSERT_TRUE(map) << refusal;
        // The folder is set before the director is added, because the director is given its save
        // name on creation.
        set_saves_user_folder(engine.context, saves.folder());
        auto streams = engine.use_streams();
        d = engine.shared_scene->AddComponent<QuilDirector>(engine.shared_scene->create_entity(), "test00.sav");
        ASSERT_NE(d, nullptr);
        ASSERT_NE(d->troll_engine, nullptr);
    }
    // The director goes first, while the folders it was opened on still exist.
    void TearDown() override {
        engine.destroy_all();
        MapFolder::TearDown();
    }
    // The result of FindNode is dereferenced unchecked, so the name must be one of the nodes
    // written in SetUp.
    map::MapNode& node(const char* name) { return *map->FindNode(name, 0); }

    // Declared before the engine and therefore destroyed after it, so the save folder outlasts
    // whatever the engine still holds.
    test::TempUserFolder saves;
    Director engine;
    // Not owned here: the component belongs to the shared scene, and the pointer is dead after
    // destroy_all.
    QuilDirector* d = nullptr;
    std::unique_ptr<map::ChapterMap> map;
};

// Twelve seeds are tried so that each of the three easy levels turns up at least once; the set at
// the end checks that the seed really matters.
TEST_F(NodeContentTest, TheNodesOwnGeneratorFixesWhatItFights) {
    std::set<std::string> seen;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        map::MapNode& b = node("b");
        random_seed(b.rng, seed);
        const NodeContent first = choose_node_content(*d, *map, b, errors);
        // A run continued before the node was cleared has used nothing yet, and the node's saved
        // generator chooses the same again, whatever the thread's stream was doing meanwhile.
        d->troll_engine->ResetRun();
        // The thread's stream is moved to another seed between the two calls, so a choice that
        // drew from it would show up as a different level.
        random_seed(thread_random, seed + 99);
        // The node is not seeded again, so the equal result also shows that the first call left
        // b.rng fit to repeat its choice.
        const NodeContent again = choose_node_content(*d, *map, b, errors);
        EXPECT_EQ(first.level, again.level);
        EXPECT_EQ(first.type, T::battle);
        EXPECT_EQ(d->node_kind, 5);
        seen.insert(first.level);
        // Forgets the used level, so the next seed again chooses among three and not among those
        // left over.
        d->troll_engine->ResetRun();
    }
    EXPECT_EQ(seen, (std::set<std::string>{"levels/ch/easy/a.lvl", "levels/ch/easy/b.lvl", "levels/ch/easy/c.lvl"}));
    EXPECT_TRUE(errors.empty()) << map_test::map_messages(errors);
}

// Without a ResetRun between the calls the used levels add up, so three draws must empty the group
// of three whatever the seeds say.
TEST_F(NodeContentTest, AnAdventureMeetsEachLevelOnceWhileTheGroupLasts) {
    std::set<std::string> levels;
    for (uint64_t seed = 1; seed <= 3; ++seed) {
        random_seed(node("b").rng, seed);
        levels.insert(choose_node_content(*d, *map, node("b"), errors).level);
    }
    EXPECT_EQ(levels.size(), 3u);
    EXPECT_EQ(d->troll_engine->used_levels.size(), 3u);
}

// A battle draws on both counters, 2 and 1 becoming 1 and 0. The miniboss takes the party's and
// leaves the enemy's at 2, and an event leaves both at 2.
TEST_F(NodeContentTest, FightsSpendTheAmbushCountersTheirKindTakes) {
    struct Case {
        const char* node;
        int32_t enemy_before, party_before;
        bool enemy, party;
        int32_t enemy_after, party_after;
    };
    const Case cases[] = {
        {"b", 2, 1, true, true, 1, 0},  {"h", 1, 0, true, false, 0, 0}, {"m", 2, 1, false, true, 2, 0},
        {"k", 0, 3, false, true, 0, 2}, {"e", 2, 2, false, false, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        // Both counters are set anew for each case, so no case depends on what the one before it
        // spent.
        d->enemy_ambush_fights = c.enemy_before;
        d->party_ambush_fights = c.party_before;
        const NodeContent content = choose_node_content(*d, *map, node(c.node), errors);
        EXPECT_EQ(content.enemy_ambush, c.enemy);
        EXPECT_EQ(content.party_ambush, c.party);
        EXPECT_EQ(d->enemy_ambush_fights, c.enemy_after);
        EXPECT_EQ(d->party_ambush_fights, c.party_after);
    }
}

TEST_F(NodeContentTest, BossesScheduledFightsAndShops) {
    const NodeContent king = choose_node_content(*d, *map, node("k"), errors);
    // King is listed as auto, which finds the level in the boss folder of that name; the name also
    // serves as the cutscene.
    EXPECT_EQ(king.level, "levels/ch/boss/King/k.lvl");
    EXPECT_EQ(king.boss_cutscene, "King");
    EXPECT_EQ(king.cutscene_fallback, "error");
    EXPECT_EQ(d->node_kind, 8);
    const NodeContent mini = choose_node_content(*d, *map, node("m"), errors);
    EXPECT_EQ(mini.level, "levels/ch/miniboss/m.lvl");
    EXPECT_EQ(mini.cutscene_fallback, "error_miniboss");

    // A world event's scheduled fight serves the hard node and goes.
    d->queued_node_sets = {{{T::battle, T::hard}, "ch/easy/c.lvl", 1, -1}};
    // The hard group holds just h.lvl, so an easy level here can only be the scheduled one. It is
    // queued without the levels/ prefix and comes back with it.
    EXPECT_EQ(choose_node_content(*d, *map, node("h"), errors).level, "levels/ch/easy/c.lvl");
    EXPECT_TRUE(d->queued_node_sets.empty());
    // A scheduled level is recorded as used like a drawn one.
    EXPECT_EQ(d->troll_engine->used_levels.back(), "levels/ch/easy/c.lvl");

    // Act 0 is sized like act 1. Neither items nor a chosen difficulty are set in this test, so
    // the act alone decides.
    const std::pair<int32_t, const char*> shops[] = {{0, "ItemShopSmall"}, {1, "ItemShopSmall"}, {2, "ItemShopMedium"},
                                                     {3, "ItemShopLarge"}};
    for (const auto& [act, shop] : shops) {
        d->act = act;
        EXPECT_EQ(choose_node_content(*d, *map, node("s"), errors).shop, shop) << act;
    }
    EXPECT_TRUE(errors.empty()) << map_test::map_messages(errors);
}

TEST_F(NodeContentTest, AShopGrowsWithTheRunsDifficultyAndItsItemsTags) {
    test::InstalledContent content{std::make_shared<cats::CatContent>()};
    // A repeated tag counts each time: Dread adds 2, Spur adds 1, and Bell, whose tag is a
    // different one, adds nothing.
    content->items = test::ruk("Dread { kind trinket global_tags [increase_difficulty increase_difficulty] }\n"
                               "Spur { kind trinket global_tags increase_difficulty }\n"
                               "Bell { kind trinket global_tags [trigger_extra_event] }\n");
    ASSERT_NE(d->inventory, nullptr);
    ASSERT_NE(d->progression, nullptr);
    struct Case {
        int32_t act, chosen;
        std::vector<const char*> items;
        const char* shop;
    };
    // The size follows the act plus the bonus. Act 1 with Spur is 1 + 1 = 2, a medium shop; act 1
    // with Dread is 1 + 2 = 3, a large one.
    const Case cases[] = {
        {2, 0, {}, "ItemShopMedium"},
        {1, 1, {}, "ItemShopMedium"},
        {1, 0, {"Bell"}, "ItemShopSmall"},
        {1, 0, {"Spur"}, "ItemShopMedium"},
        {1, 0, {"Dread"}, "ItemShopLarge"},
        {1, 0, {"Spur", "Bell"}, "ItemShopMedium"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "act " << c.act << ", chosen " << c.chosen << ", items " << c.items.size());
        // A fresh inventory keeps the items of earlier cases from adding their tags.
        d->inventory->items = items::Inventory{};
        for (const char* item : c.items) d->inventory->add_item(item, items::Inventory::kBackpack);
        d->act = c.act;
        d->progression->act_difficulty = {c.chosen, c.chosen, c.chosen};
        EXPECT_EQ(choose_node_content(*d, *map, node("s"), errors).shop, c.shop);
    }
    // What a cat's best run records leaves the items' tags out.
    EXPECT_EQ(d->GetDifficultyBonus(false), 0);
    // The state is that of the last case: a chosen difficulty of 0 and one tag from Spur.
    EXPECT_EQ(d->GetDifficultyBonus(true), 1);

    // A due house boss's difficulty stands for the act's; a negative one adds nothing, and the
    // items' tags still count.
    d->inventory->items = items::Inventory{};
    d->inventory->add_item("Dread", items::Inventory::kBackpack);
    d->inventory->add_item("Bell", items::Inventory::kStorage);
    d->act = 2;
    // Act 2 reads the second entry, so the choice is 3 and Dread's two tags make it 5.
    d->progression->act_difficulty = {0, 3, 0};
    EXPECT_EQ(d->GetDifficultyBonus(true), 5);
    EXPECT_EQ(d->GetDifficultyBonus(false), 3);
    d->progression->house_boss = "HouseBossRats";
    // A countdown of 0 makes the boss due, so its difficulty replaces the act's 3: -1 counts as 0
    // and gives 0 + 2 = 2, and 4 gives 4 + 2 = 6.
    d->progression->house_boss_countdown = 0;
    d->progression->house_boss_difficulty = -1;
    EXPECT_EQ(d->GetDifficultyBonus(true), 2);
    d->progression->house_boss_difficulty = 4;
    EXPECT_EQ(d->GetDifficultyBonus(true), 6);
    d->progression->house_boss_countdown = 2;
    EXPECT_EQ(d->GetDifficultyBonus(true), 5) << "a boss still days away leaves the act's choice";
    d->progression->house_boss.clear();
}

TEST_F(NodeContentTest, AFoodBoxGivesWhatItsNodeAndTheActFix) {
    ASSERT_NE(d->inventory, nullptr);
    d->inventory->food = 10;
    struct Case {
        int32_t act;
        int32_t low, high;
    };
    // The upper bounds are exclusive: act 1 gives 15 to 24 and act 3 gives 20 to 39.
    for (const Case& c : {Case{1, 15, 25}, Case{3, 20, 40}}) {
        d->act = c.act;
        std::set<int32_t> amounts;
        for (uint64_t seed = 1; seed <= 60; ++seed) {
            random_seed(node("f").rng, seed);
            const int32_t food = choose_node_content(*d, *map, node("f"), errors).food;
            EXPECT_GE(food, c.low);
            EXPECT_LT(food, c.high);
            EXPECT_EQ(choose_node_content(*d, *map, node("f"), errors).food, food) << "fixed by the node";
            amounts.insert(food);
        }
        // Act 1 has ten possible amounts, so more than five different ones over 60 seeds shows a
        // real spread and not a constant.
        EXPECT_GT(amounts.size(), 5u) << c.act;
    }
}

TEST_F(NodeContentTest, ANodeThatFindsNothingIsNamedAndPassedOver) {
    // Points the boss node at the malformed list. The node's own trouble comes back in problem,
    // while the mistake in the list goes to errors under its bosses key.
    node("k").level = "Broken";
    const NodeContent broken = choose_node_content(*d, *map, node("k"), errors);
    EXPECT_EQ(broken.level, "");
    EXPECT_EQ(broken.problem,
              R"(data/maps/test.ruk: key "nodes.k": the boss node finds no level to fight on; it is passed over (no mod folder))");
    EXPECT_TRUE(map_test::map_has_message(errors, R"(key "bosses.Broken": is neither "auto")")) << map_test::map_messages(errors);
    // An event node of a chapter without events.
    const NodeContent event = choose_node_content(*d, *map, node("e"), errors);
    EXPECT_EQ(event.event, "");
    EXPECT_NE(event.problem.find(R"(key "nodes.e": the event node finds no event)"), std::string::npos) << event.problem;
}

// An event node opens only events whose requirements hold for the run as it stands: a token the
// run lacks, or a party too small, keeps an event off the map until the run has them.
TEST_F(NodeContentTest, AnEventNodeOpensOnlyEventsWhoseRequirementsHold) {
    // Open has no requirements, Locked needs a token and Crowded a party of two, so each step
    // below lets in one event more.
    const std::string gated = "Open { intro { title T } }\n"
                              "Locked { requirements { has_token mapflag_Key } intro { title T } }\n"
                              "Crowded { requirements { minimum_party_size 2 } intro { title T } }\n";
    write("data/events/gated.ruk", gated);
    auto spawn = std::make_shared<content::SpawnContent>();
    spawn->events = RukObject::load_from_text(gated);
    content::set_spawn_content(spawn);
    // The installed content is global, and a destructor removes it even when a failed ASSERT
    // leaves the test early.
    struct Reset {
        ~Reset() { content::set_spawn_content(nullptr); }
    } reset;
    // Collects what the node meets over 40 seeds. The run is reset each time, or an event already
    // met could be missing from later draws.
    auto events_met = [&](std::unique_ptr<map::ChapterMap>& chapter) {
        std::set<std::string> met;
        for (uint64_t seed = 1; seed <= 40; ++seed) {
            map::MapNode& e = *chapter->FindNode("e", 0);
            random_seed(e.rng, seed);
            d->troll_engine->ResetRun();
            met.insert(choose_node_content(*d, *chapter, e, errors).event);
        }
        return met;
    };
    std::unique_ptr<map::ChapterMap> chapter =
        make("nodes { a { type enter next [e] } e { type event } }\nchapter_id ch levels { folder ch }\n"
             "events { normal gated.ruk }\n",
             "clips [ {name a x 0 y 0} {name e x 150 y 0} ]\ncamera_bounds [0 300 0 100]", 1, "gated.ruk");
    ASSERT_TRUE(chapter) << refusal;
    ASSERT_NE(d->cat_database, nullptr);
    // One cat is below the minimum of 2, so Crowded stays shut until the second is added. Party
    // and tokens are kept between the steps, so their order matters.
    d->party.push_back(d->cat_database->CreateCat(0)->id);
    EXPECT_EQ(events_met(chapter), (std::set<std::string>{"Open"})) << "no token and a party of one";

    d->adventure_tokens.push_back("mapflag_Key");
    EXPECT_EQ(events_met(chapter), (std::set<std::string>{"Open", "Locked"}));

    d->party.push_back(d->cat_database->CreateCat(0)->id);
    EXPECT_EQ(events_met(chapter), (std::set<std::string>{"Open", "Locked", "Crowded"}));
    EXPECT_TRUE(errors.empty()) << map_test::map_messages(errors);
}

// A special event of the content may come to an event node before the chapter's own.
TEST_F(NodeContentTest, AnEventNodeMayMeetTheRunsHappeningWhenTheContentHasOne) {
    write("data/events/plain.ruk", "Open { intro { title T } }\n");
    auto spawn = std::make_shared<content::SpawnContent>();
    // Happening is in the installed content but not in the chapter's plain.ruk, so meeting it
    // shows that it came by the special way.
    spawn->events = RukObject::load_from_text("Open { intro { title T } } Happening { intro { title H } }");
    content::set_spawn_content(spawn);
    struct Reset {
        ~Reset() { content::set_spawn_content(nullptr); }
    } reset;
    std::unique_ptr<map::ChapterMap> chapter =
        make("nodes { a { type enter next [e] } e { type event } }\nchapter_id ch levels { folder ch }\n"
             "events { normal plain.ruk }\n",
             "clips [ {name a x 0 y 0} {name e x 150 y 0} ]\ncamera_bounds [0 300 0 100]", 1, "plain.ruk");
    ASSERT_TRUE(chapter) << refusal;
    std::map<std::string, int> met;
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        map::MapNode& e = *chapter->FindNode("e", 0);
        random_seed(e.rng, seed);
        d->troll_engine->ResetRun();
        met[choose_node_content(*d, *chapter, e, errors).event] += 1;
    }
    // Checked before the lookups below, since operator[] would add a missing name. Exactly two
    // names also rules out an empty event.
    EXPECT_EQ(met.size(), 2u);
    EXPECT_GT(met["Happening"], 0);
    EXPECT_GT(met["Open"], met["Happening"]);
    // The reset before each draw leaves just the last one to look at: the list is empty if that
    // was Happening and holds Open otherwise.
    EXPECT_TRUE(d->troll_engine->used_events.empty() || d->troll_engine->used_events == std::vector<std::string>{"Open"})
        << "a special event is not recorded";
}

}  // namespace
}  // namespace brennic::director
