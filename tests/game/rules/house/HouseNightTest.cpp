// The night of the house, headless: a hundred nights of seeded houses, the same seed giving the
// same nights, and the food, pairing, ageing, season and stray rules case by case.
#include <gtest/gtest.h>

#include <functional>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/cats/CatGame.h"
#include "game/rules/director/Calendar.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/house/HouseLayout.h"
#include "game/rules/house/HouseNight.h"
#include "game/rules/house/HouseSimulation.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "tests/game/rules/house/HouseTestSupport.h"
#include "util/ruk/RukObject.h"
#include "util/text/Csv.h"
#include "util/text/StringsDatabase.h"

using namespace brennic::cats;
using namespace brennic::house;

using namespace brennic;

namespace {

// Parses the shared house text and reads the layout "House1" from it. A helper that returns a
// value cannot use ASSERT, so a refused layout marks the test as failed, prints the reason and
// still returns what was read.
HouseLayout test_layout() {
    const RukObject data = RukObject::load_from_text(test::kTestHouseRuk);
    HouseLayout layout;
    LayoutProblems problems;
    std::string refusal;
    EXPECT_TRUE(read_house_layout(data, "data/house.ruk", "House1", nullptr, layout, problems, refusal)) << refusal;
    return layout;
}

// Adds the pairs in list order through Add, so a name given twice sums: Comfort 1 and Comfort 1
// read back as 2 in the sums test below.
FurnitureEffects effects(std::initializer_list<std::pair<const char*, double>> list) {
    FurnitureEffects e;
    for (auto [name, value] : list) e.Add(name, value);
    return e;
}

// One house and its cats, a game around them and a seeded rules stream, for single nights.
struct OneNight {
    // Members are built in this order and destroyed in reverse, and the order matters: the scene
    // comes from the director, the cat database sits on the scene, and the scope and the stream
    // guard need the game and the director already standing. Moving one of them up would use an
    // object that does not exist yet.
    Director director;
    Scene* scene = director.CreateScene("House");
    CatDatabase* cats = scene->AddComponent<CatDatabase>(scene->create_entity());
    SimpleCatGame game;
    ScopedCatGame scope{&game};
    DirectorWorkScope work = director.use_streams();
    HouseDay day;
    NightContext night;
    int64_t current_day = 5;
    int32_t food = 50;

    // The rules stream is seeded with the same number for each house, so a test's draws repeat
    // from run to run. Tests that depend on the calendar pass their own day, such as 0 for the
    // first night.
    explicit OneNight(int64_t today = 5) {
        director.seed_random(3);
        current_day = today;
        game.day = today;
        game.database = cats;
        day.SetLayout(test_layout(), false);
        night.cats = cats;
        // The night holds pointers to this object's own day and food, so what it eats shows up in
        // `food` directly. For the same reason a OneNight must stay where it was built: a copy
        // would still point at the old one.
        night.current_day = &current_day;
        night.house_food = &food;
    }
    // The result is used as an index into day.areas, so the name has to be one of the areas in the
    // test layout.
    int32_t room(const char* name) const { return day.FindArea(name); }
    // The large room, where nobody pairs: only the food matters there.
    int32_t room_without_pairing() {
        // A suppression of 1 is the full stop. The day zero test shows the edge: 0.99 still lets a
        // pair have its kitten, 1.0 does not.
        const int32_t r = room("Floor1_Large");
        day.areas[size_t(r)].furniture.Add("BreedSuppression", 1);
        return r;
    }
    // A grown cat (age in days `age`) in an area (-1 outdoors).
    CatData* add(int32_t area, int32_t age = 12, int32_t gender = 3) {
        // The age is set through the birth day: age 12 on day 5 means born on day -7, so negative
        // birth days are normal here. The default of 12 lies below the old-age threshold of 18,
        // which keeps ageing out of the tests that do not ask for it.
        CatData* cat = cats->CreateCat(gender);
        cat->birth_day = current_day - age;
        HouseDay::Cat c;
        c.cat_id = cat->id;
        c.area = area;
        // The house entry holds just the id and the area, while the cat itself lives in the
        // database. Tests keep the returned pointer across later calls, so the database must not
        // move its cats when it makes another.
        day.cats.push_back(c);
        return cat;
    }
    std::vector<NightEvent> pass() {
        // The night moves current_day on through its pointer, so the game's own day has to be
        // brought level before the next one. Two passes from day 5 are the nights of day 5 and day
        // 6.
        game.day = current_day;
        return run_night(day, night);
    }
    // Keeps the order of the cards, so a test can compare the whole evening with a list, or count
    // one kind when the order depends on the draws.
    static std::vector<std::string> kinds(const std::vector<NightEvent>& events) {
        std::vector<std::string> k;
        for (const NightEvent& e : events) k.push_back(e.kind);
        return k;
    }
};

// Both ends are included. Written as {1} it means at least one, since the high end stays at 1 <<
// 30; {0, 0} means exactly none, and {0} accepts any count.
struct Range {
    int32_t low = 0;
    int32_t high = 1 << 30;
    bool holds(int32_t v) const { return v >= low && v <= high; }
};

}  // namespace

TEST(HouseNights, AHundredNightsOfSeededHouses) {
    struct Case {
        const char* what;
        SimulationSetup setup;
        Range births, starved, fights, strays, food_left;
    };
    // Fills in what differs between the cases and gives them all the same seed, so two rows differ
    // by their food, furniture or adventures and not by the seed.
    auto setup = [](int32_t cats, int32_t food, int32_t per_day, FurnitureEffects furniture, bool adventures) {
        SimulationSetup s;
        s.cats = cats;
        s.food = food;
        s.food_per_day = per_day;
        s.furniture = std::move(furniture);
        s.adventures_begun = adventures;
        s.seed = 77;
        return s;
    };
    // The bounds are loose where the draws decide and exact where a rule does: suppressed breeding
    // means no births, and no adventure yet means no fights. With no food at least the 8 starting
    // cats starve, while a room feeder of 40 keeps all of them alive on an empty store. The 100
    // strays stand for at least one a night on average.
    const Case cases[] = {
        {"well fed, plain rooms", setup(8, 100, 60, {}, true), {1}, {0, 0}, {1}, {100}, {1}},
        {"no food ever", setup(8, 0, 0, {}, true), {0}, {8}, {0}, {100}, {0, 0}},
        {"rooms that feed every cat", setup(8, 0, 0, effects({{"AutoFeedCat", 40}}), true), {1}, {0, 0}, {0}, {100}, {0, 0}},
        {"breeding suppressed", setup(8, 100, 60, effects({{"BreedSuppression", 1.0}}), true), {0, 0}, {0, 0}, {0}, {100}, {1}},
        {"before the first adventure", setup(8, 100, 60, {}, false), {1}, {0, 0}, {0, 0}, {100}, {1}},
        {"risky, rewarding rooms", setup(8, 100, 60, effects({{"FightRisk", 8}, {"FightBonusRewards", 2}}), true),
         {0}, {0, 0}, {1}, {100}, {1}},
    };
    for (const Case& c : cases) {
        HouseSimulation sim(test_layout(), c.setup);
        const DaysTally t = sim.Run(100);
        EXPECT_TRUE(c.births.holds(t.births)) << c.what << ": births " << t.births;
        EXPECT_TRUE(c.starved.holds(t.starved)) << c.what << ": starved " << t.starved;
        EXPECT_TRUE(c.fights.holds(t.fights)) << c.what << ": fights " << t.fights;
        EXPECT_TRUE(c.strays.holds(t.strays)) << c.what << ": strays " << t.strays;
        EXPECT_TRUE(c.food_left.holds(t.food_left)) << c.what << ": food left " << t.food_left;
        // A hundred nights move the day by exactly a hundred, whatever happened to the cats in
        // them.
        EXPECT_EQ(sim.current_day, c.setup.first_day + 100) << c.what;
    }
}

// Runs the same house twice with seed 5, once with risky rooms and once with plain ones, and
// compares the deaths. The risky run must have at least one death for this to hold, so the setup's
// default has to let fights happen.
TEST(HouseNights, RiskyRoomsKillMoreCatsInFights) {
    auto fight_deaths = [](FurnitureEffects furniture) {
        SimulationSetup s;
        s.cats = 10;
        s.food = 100;
        s.food_per_day = 80;
        s.furniture = std::move(furniture);
        s.seed = 5;
        HouseSimulation sim(test_layout(), s);
        int32_t dead = 0;
        // Deaths are read from the cats stored on the fight cards as they were afterwards, not
        // from the house. That leaves out cats lost to hunger or age.
        for (int d = 0; d < 100; ++d)
            for (const NightEvent& e : sim.PassDay())
                if (e.kind == "fight")
                    for (const CatData& after : e.cats_after) dead += after.carried_state.dead ? 1 : 0;
        return dead;
    };
    EXPECT_GT(fight_deaths(effects({{"FightRisk", 10}})), fight_deaths({}));
}

// Runs one seed twice and compares both the cards of all the nights and the state the cats end in.
// The second comparison catches a difference that no card mentions, such as a cat's position or
// seed.
TEST(HouseNights, TheSameSeedGivesTheSameNights) {
    auto run = [](uint64_t seed) {
        SimulationSetup s;
        s.cats = 12;
        s.food = 60;
        s.food_per_day = 25;
        s.seed = seed;
        HouseSimulation sim(test_layout(), s);
        // Cat ids come from a counter of the whole program: compared from the first one on.
        const int64_t base = sim.day.cats.front().cat_id;
        std::vector<std::string> trace;
        for (int d = 0; d < 100; ++d)
            for (const NightEvent& e : sim.PassDay()) {
                // One line for each card, such as kind:result:background followed by its cats' ids
                // counted from the base. Comparing text makes a mismatch readable in the test's
                // output.
                std::string line = e.kind + ":" + e.result_kind + ":" + e.bg_frame;
                for (int64_t id : e.cat_ids) line += " " + std::to_string(id - base);
                trace.push_back(line);
            }
        // The remaining cats in house order, so a changed order fails too. Positions are compared
        // to the six decimals that std::to_string prints.
        std::vector<std::string> cats;
        for (const HouseDay::Cat& c : sim.day.cats) {
            const CatData& d = *sim.cats->GetCat(c.cat_id);
            cats.push_back(std::to_string(c.cat_id - base) + " " + std::to_string(d.flags) + " " +
                           std::to_string(d.old_age_stage) + " " + std::to_string(d.permanent_stats.sum()) + " " +
                           std::to_string(d.GetTotalInjuryCount()) + " " + std::to_string(d.seed) + " " +
                           std::to_string(c.x) + "," + std::to_string(c.y));
        }
        return std::pair{trace, cats};
    };
    const auto first = run(21);
    const auto second = run(21);
    // A quiet night gives one card, so more than 100 cards in 100 nights proves that some nights
    // held more than one. Two equal but empty traces would prove nothing.
    ASSERT_GT(first.first.size(), 100u);
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);
    // Another seed has to give other nights; otherwise the equalities above would also hold for a
    // house that ignores its seed.
    EXPECT_NE(run(22).first, first.first);
}

// Hunger takes two nights: the first unfed one sets kStarving and shows the hungry card, and the
// next one kills a cat that already carries the flag.
TEST(HouseNight, ACatOutdoorsGoesHungryThenStarves) {
    OneNight n;
    CatData* cat = n.add(-1);
    cat->flags |= cat_flags::kKept;
    EXPECT_EQ(OneNight::kinds(n.pass()), (std::vector<std::string>{"hungry"}));
    EXPECT_TRUE(cat->flags & cat_flags::kStarving);
    // The house had 50 food and kept it, so a cat outdoors does not eat from the store even when
    // there is plenty.
    EXPECT_EQ(n.food, 50);
    const std::vector<NightEvent> second = n.pass();
    // Stops here on an empty list, since the next line reads the first card.
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(second[0].kind, "starve");
    EXPECT_TRUE(cat->flags & cat_flags::kDied);
    // It died in the night of day 6, and stays the night it died.
    EXPECT_EQ(cat->departure_day, 6);
    // The dead cat is still listed and present after the night, so code that walks day.cats must
    // expect dead cats among the living.
    ASSERT_TRUE(n.day.cats[0].present);
    EXPECT_EQ(n.day.cats[0].cat_id, cat->id);
}

// Every food card names its cats, the hungry one too.
TEST(HouseNight, TheHungryCardNamesItsCat) {
    // The strings database is shared by the whole program, so this table replaces texts for as
    // long as it is loaded. A single key is enough, as one hungry card is all this night gives.
    strings_database().load_table(CsvTable{{"key", "en"}, {"HOUSE_INTERSTITIAL_STARVING", "{catname} went to bed hungry."}},
                                  "house.csv");
    strings_database().set_language("en");
    OneNight n;
    CatData* cat = n.add(-1);
    cat->flags |= cat_flags::kKept;
    cat->name = u"Moss";
    const std::vector<NightEvent> events = n.pass();
    // Cleared before the checks, because a failing ASSERT leaves the test at once and would hand
    // this table on to the tests that follow.
    strings_database().clear();
    strings_database().clear_static_replacements();
    ASSERT_EQ(OneNight::kinds(events), (std::vector<std::string>{"hungry"}));
    EXPECT_EQ(wide_to_utf8(events[0].text), "Moss went to bed hungry.");
}

// Both cats start with kStarving, so this is already their second hungry night. The one handled
// first dies, and its body is there for the other because they are in the same place, outdoors.
TEST(HouseNight, AHungryCatEatsTheBodyOfOneThatStarvedBeforeIt) {
    OneNight n;
    n.food = 0;
    CatData* a = n.add(-1);
    CatData* b = n.add(-1);
    a->flags |= cat_flags::kKept | cat_flags::kStarving;
    b->flags |= cat_flags::kKept | cat_flags::kStarving;
    const std::vector<std::string> k = OneNight::kinds(n.pass());
    // Whichever came first starved; the other ate it and lives, hungry.
    EXPECT_EQ(std::count(k.begin(), k.end(), "starve"), 1);
    EXPECT_EQ(std::count(k.begin(), k.end(), "eatCat"), 1);
    // The two answers must differ, which means exactly one cat is alive without saying which.
    EXPECT_NE(cat_alive(a), cat_alive(b));
}

TEST(HouseNight, TwoStarvedCatsAreTwoCardsAndNoHungerCard) {
    OneNight n;
    n.food = 0;
    // Apart, so that neither finds the other's body.
    n.add(-1)->flags |= cat_flags::kKept | cat_flags::kStarving;
    // One cat is outdoors and one in a room. Put together, the second would eat the first and
    // there would be a single starve card, as in the test above.
    n.add(n.room("Floor1_Small"))->flags |= cat_flags::kStarving;
    const std::vector<std::string> k = OneNight::kinds(n.pass());
    EXPECT_EQ(std::count(k.begin(), k.end(), "starve"), 2);
    // A cat that starves gets the starve card in place of the hungry one, not both.
    EXPECT_EQ(std::count(k.begin(), k.end(), "hungry"), 0);
}

// The steps run in order: cut the store to the capacity, let the room feed its cats, then take one
// meal from the store for each cat left.
TEST(HouseNight, AutoFeedingComesFirstAndFoodIsCutToTheCapacity) {
    struct Case {
        const char* what;
        double autofeed, storage;
        int32_t food, cats, food_after;
    };
    // The capacity without storage is 100: 150 is cut to 100, and one meal leaves 99. Storage of
    // 30.5 makes it 130.5, which holds 130 whole meals, so 129 remain. With a feeder of 2 and
    // three cats, the third takes the last meal from the store.
    const Case cases[] = {
        {"two fed by the room, one by the house", 2, 0, 1, 3, 0},
        {"the room feeds all", 5, 0, 7, 3, 7},
        {"food above the capacity is cut first", 0, 0, 150, 1, 99},
        {"storage raises the capacity", 0, 30.5, 150, 1, 129},
        // A mod's furniture past the int's range: as much as the int holds, not a wrapped number.
        {"feeders past the int's range feed all", 1e12, 0, 7, 3, 7},
        {"storage past the int's range holds all", 0, 1e12, 2000000000, 1, 1999999999},
    };
    for (const Case& c : cases) {
        OneNight n;
        const int32_t room = n.room("Floor1_Large");
        // This replaces the room's whole list of effects, so the suppression has to be added after
        // it and not before.
        n.day.areas[size_t(room)].furniture = effects({{"AutoFeedCat", c.autofeed}, {"FoodStorage", c.storage}});
        n.food = c.food;
        std::vector<CatData*> cats;
        for (int i = 0; i < c.cats; ++i) cats.push_back(n.add(room, 12, i % 2));
        // Only the food matters here: nobody pairs on a room that suppresses breeding.
        n.day.areas[size_t(room)].furniture.Add("BreedSuppression", 1);
        n.pass();
        EXPECT_EQ(n.food, c.food_after) << c.what;
        for (CatData* cat : cats) EXPECT_FALSE(cat->flags & cat_flags::kStarving) << c.what;
    }
}

// A cat's meals are the product of its food-requirement multipliers, rounded: more of them or
// none at all; a cat that needs more than the house holds goes hungry and eats nothing.
TEST(HouseNight, ACatsFoodRequirementMultipliersDecideItsMeals) {
    auto content = std::make_shared<CatContent>();
    // The order inside Void matters: 1e300 times 1e300 overflows a double to infinity, and
    // infinity times 0 is not a number. With the 0 first the product would be plain 0, which is a
    // different case. It also shows that a repeated key counts each time.
    content->passive_definitions = test::ruk(R"(
        Glutton { passives { HouseFoodRequirementMultiplier 3 } }
        Ascetic { passives { HouseFoodRequirementMultiplier 0.4 } }
        Worded { passives { HouseFoodRequirementMultiplier lots } }
        Ravenous { passives { HouseFoodRequirementMultiplier 1e300 } }
        Void { passives { HouseFoodRequirementMultiplier 1e300 HouseFoodRequirementMultiplier 1e300
                          HouseFoodRequirementMultiplier 0 } }
    )");
    // The definitions are in force while this object lives, so it must be made before the nights
    // and outlast the loop.
    test::InstalledContent installed(content);
    struct Case {
        const char* what;
        const char* slot0;
        const char* slot1;
        int32_t food_after;
        bool hungry;
    };
    // Starting from 5 food: one meal leaves 4, a glutton's three leave 2, and 0.4 rounds to no
    // meal and leaves 5. Two gluttons multiply to 3 x 3 = 9, more than 5, so nothing is taken and
    // the cat goes hungry.
    const Case cases[] = {
        {"one meal without a multiplier", "None", "None", 4, false},
        {"three for a glutton", "Glutton", "None", 2, false},
        {"nine for two: more than the house holds", "Glutton", "Glutton", 5, true},
        {"a product rounded to none eats nothing and is fed", "Ascetic", "None", 5, false},
        {"a value that is no number counts as one", "Worded", "None", 4, false},
        // A mod's multipliers past any count, or to no number (infinity times nothing).
        {"more meals than any count: more than the house holds", "Ravenous", "Ravenous", 5, true},
        {"infinity times nothing counts as one", "Void", "None", 4, false},
    };
    for (const Case& c : cases) {
        OneNight n;
        n.food = 5;
        const int32_t room = n.room_without_pairing();
        CatData* cat = n.add(room);
        cat->abilities.passive_slots[0] = {c.slot0, 1};
        cat->abilities.passive_slots[1] = {c.slot1, 1};
        const std::vector<std::string> kinds = OneNight::kinds(n.pass());
        EXPECT_EQ(n.food, c.food_after) << c.what;
        EXPECT_EQ(bool(cat->flags & cat_flags::kStarving), c.hungry) << c.what;
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "hungry"), c.hungry ? 1 : 0) << c.what;
    }
}

// What a cat's FurnitureStats carry counts for the room it sleeps in, as furniture would: its
// feeder feeds the room's cats though the house has no food left.
TEST(HouseNight, ACatsFurnitureStatsCountForItsRoom) {
    auto content = std::make_shared<CatContent>();
    content->passive_definitions = test::ruk(R"(
        Feeder { passives { FurnitureStats { AutoFeedCat 2 } } }
        Wordy { passives { FurnitureStats plenty } }
    )");
    test::InstalledContent installed(content);
    struct Case {
        const char* what;
        const char* passive;
        int hungry;
    };
    const Case cases[] = {
        {"no stats: both go hungry", "None", 2},
        {"the feeder feeds itself and its roommate", "Feeder", 0},
        {"an entry without numbers gives nothing", "Wordy", 2},
    };
    for (const Case& c : cases) {
        OneNight n;
        n.food = 0;
        const int32_t room = n.room_without_pairing();
        CatData* carrier = n.add(room);
        carrier->abilities.passive_slots[0] = {c.passive, 1};
        CatData* roommate = n.add(room);
        n.pass();
        // Counts the hungry cats, 0 to 2. The flag test gives the flag's bit value, so it goes
        // through bool to count as 1.
        EXPECT_EQ(int(bool(carrier->flags & cat_flags::kStarving)) + int(bool(roommate->flags & cat_flags::kStarving)),
                  c.hungry)
            << c.what;
        EXPECT_EQ(n.food, 0) << c.what;
    }
    // Outdoors it feeds nobody.
    OneNight n;
    // The same passive on a cat with no room: it does not feed even the cat that carries it.
    n.food = 0;
    CatData* outside = n.add(-1);
    outside->flags |= cat_flags::kKept;
    outside->abilities.passive_slots[0] = {"Feeder", 1};
    EXPECT_EQ(OneNight::kinds(n.pass()), (std::vector<std::string>{"hungry"}));
}

TEST(HouseNight, AQuietNightIsOneCalmCard) {
    OneNight empty;
    const std::vector<NightEvent> none = empty.pass();
    ASSERT_EQ(none.size(), 1u);
    // The digit at the end is the number of cats on the card: nothing0 for an empty house,
    // nothing1 for the single cat further down.
    EXPECT_EQ(none[0].kind, "nothing0");
    // A room of the house drawn on the rules stream: the test's layout holds all three rooms.
    EXPECT_TRUE(none[0].bg_frame == "livingroom" || none[0].bg_frame == "kitchen" || none[0].bg_frame == "attic")
        << none[0].bg_frame;

    // This house is made while the first one is still in scope, so its game scope nests inside the
    // first and is undone before it.
    OneNight one;
    const int32_t room = one.room("Floor1_Small");
    CatData* cat = one.add(room);
    const std::vector<NightEvent> calm = one.pass();
    ASSERT_EQ(calm.size(), 1u);
    EXPECT_EQ(calm[0].kind, "nothing1");
    // With a cat to show, the background is not drawn by chance but is that of the cat's own room:
    // Floor1_Small shows as the kitchen.
    EXPECT_EQ(calm[0].bg_frame, "kitchen");
    EXPECT_EQ(calm[0].cat_ids, (std::vector<int64_t>{cat->id}));
}

// Day zero takes the chance out of breeding, so the kittens can be counted exactly. The row with
// 0.99 shows that a nearly full suppression still changes nothing on that day.
TEST(HouseNight, OnDayZeroEveryPairHasOneKittenUnlessTheRoomSuppressesBreeding) {
    struct Case {
        double suppression;
        size_t kittens;
    };
    for (const Case c : {Case{0, 1}, Case{0.99, 1}, Case{1.0, 0}}) {
        OneNight n(0);
        const int32_t room = n.room("Floor1_Large");
        n.day.areas[size_t(room)].furniture = effects({{"BreedSuppression", c.suppression}});
        // Gender 1 is the queen and 0 the tom. The queen is added first on purpose of the check
        // below, where the card names the tom first whatever the order in the house.
        CatData* mum = n.add(room, 12, 1);
        CatData* dad = n.add(room, 12, 0);
        const std::vector<NightEvent> events = n.pass();
        // The night itself adds kittens and no strays, so any growth of the list beyond the
        // parents is the litter.
        EXPECT_EQ(n.day.cats.size(), 2 + c.kittens) << c.suppression;
        if (c.kittens == 0) continue;
        // Looks for "breed1" inside the kind and not for an equal one, so a kind with more text
        // around it is found too. The digit is the number of kittens; a pair that mates without
        // any gives breed0.
        const auto breed = std::find_if(events.begin(), events.end(),
                                        [](const NightEvent& e) { return e.kind.find("breed1") != std::string::npos; });
        ASSERT_NE(breed, events.end()) << c.suppression;
        // The tom first, then the queen, then the kitten, who stays in the parents' room.
        ASSERT_EQ(breed->cat_ids.size(), 3u);
        EXPECT_EQ(breed->cat_ids[0], dad->id);
        EXPECT_EQ(breed->cat_ids[1], mum->id);
        EXPECT_EQ(n.day.cats.back().cat_id, breed->cat_ids[2]);
        EXPECT_EQ(n.day.cats.back().area, room);
        // The kitten is counted among the cats before the event as well, so the lists of cats on
        // the card keep the same three.
        EXPECT_EQ(breed->cats_before.size(), 3u);
    }
}

// Outdoors the threshold itself counts as old: age 18 moves to stage 1, and 17 does not. In the
// room 18 falls just short of 18.0118, so the first whole day past it is 19.
TEST(HouseNight, CatsGrowOldPastTheirRoomsThreshold) {
    struct Case {
        bool in_room;
        int32_t age;
        int32_t stage_after;
    };
    // In a room without ageing effects the threshold is 18.0118; outdoors it is 18.
    for (const Case c : {Case{true, 19, 1}, Case{true, 18, 0}, Case{false, 18, 1}, Case{false, 17, 0}}) {
        OneNight n;
        CatData* cat = n.add(c.in_room ? n.room("Floor1_Small") : -1, c.age);
        cat->flags |= cat_flags::kKept;
        n.food = 10;
        n.pass();
        EXPECT_EQ(cat->old_age_stage, c.stage_after) << c.in_room << " " << c.age;
    }
}

TEST(HouseNight, TheSeasonChangesQueueTheirEvents) {
    // The last day of a month in a year, found through the calendar.
    auto last_day_of = [](int32_t month, int32_t year) {
        // Compares each day with the one after it and stops where the month changes within the
        // wanted year.
        for (int64_t d = 0; d < 2000; ++d) {
            const director::CalendarDate a = director::calendar_date(d, 0), b = director::calendar_date(d, 1);
            if (a.month == month && a.year == year && b.month != month) return d;
        }
        // The cast is needed: a lambda's return type is deduced from all its returns, and a plain
        // -1 would be an int beside the int64_t day above.
        return int64_t(-1);
    };
    struct Case {
        int32_t month, year;
        const char* queued;
    };
    // The number at the end counts that season's arrivals and not the year: month 7 of year 1
    // brings the second fall, while month 1 of the same year brings the first spring.
    const Case cases[] = {{7, 0, "season_fall_1"}, {7, 1, "season_fall_2"}, {1, 1, "season_spring_1"},
                          {10, 0, "season_winter_1"}, {4, 1, "season_summer_1"}, {1, 2, "season_spring_2"}};
    for (const Case& c : cases) {
        OneNight n(last_day_of(c.month, c.year));
        n.pass();
        // The whole list is compared, so the change must queue its event once and nothing besides.
        EXPECT_EQ(n.night.season_events, (std::vector<std::string>{c.queued})) << c.month << "/" << c.year;
    }
    OneNight mid(10);
    mid.pass();
    EXPECT_TRUE(mid.night.season_events.empty());
}

TEST(HouseStrays, MercyFillsAHouseWithTooFewCats) {
    struct Case {
        const char* what;
        int32_t cats;
        int32_t food;
        int64_t min_strays;
        int32_t strays;
        bool mercy;
    };
    // Mercy fills the house up to four cats: two cats with 5 food get 2, and none get 4. Three
    // cats without food get the one stray they were due anyway, which already makes four, so it
    // does not count as mercy. An event's request for three is met in full.
    const Case cases[] = {
        {"two cats and enough food", 2, 20, 1, 1, false},
        {"two cats and little food", 2, 5, 1, 2, true},
        {"no cats, no food", 0, 0, 1, 4, true},
        {"three cats and no food", 3, 0, 1, 1, false},
        {"an event asked for three", 5, 50, 3, 3, false},
    };
    for (const Case& c : cases) {
        OneNight n;
        for (int i = 0; i < c.cats; ++i) n.add(n.room("Floor1_Large"));
        n.food = c.food;
        n.night.properties["min_strays_tomorrow"] = c.min_strays;
        const size_t before = n.day.cats.size();
        generate_strays(n.day, n.night);
        EXPECT_EQ(int32_t(n.day.cats.size() - before), c.strays) << c.what;
        // The fallback of -1 tells a property that was not written from one written as 0.
        EXPECT_EQ(night_property(n.night, "generated_mercy_strays_today", -1), c.mercy ? 1 : 0) << c.what;
        // The request is spent by one generation and goes back to 1, so three strays today do not
        // mean three tomorrow.
        EXPECT_EQ(night_property(n.night, "min_strays_tomorrow", -1), 1) << c.what;
        EXPECT_EQ(is_end_day_blocked(n.day, nullptr, nullptr), false) << "no save: " << c.what;
        // The strays wait in a row at the door.
        for (size_t k = before; k < n.day.cats.size(); ++k) {
            EXPECT_EQ(n.day.cats[k].area, -1);
            // The first stray stands on the spawn point and the next ones follow one unit apart
            // along x.
            EXPECT_EQ(n.day.cats[k].x, n.day.layout.stray_spawn.x + double(k - before));
        }
        // Counts the strays just arrived: two cats and one stray make 3 and leave it locked, three
        // and one make 4 and unlock it.
        EXPECT_EQ(night_property(n.night, "butch_box_unlocked", 0), c.cats + c.strays >= 4 ? 1 : 0) << c.what;
    }
}

// Beating a house boss makes the next strays likelier to be special ones: a bonus of b gives a
// chance of (b + 1) / 100, spent on the first stray generation after the fight.
TEST(HouseStrays, ABeatenHouseBossBringsASpecialStrayOnce) {
    auto content = std::make_shared<CatContent>();
    // The one special stray carries no_breed, so the kNoBreeding flag is how the test tells it
    // from an ordinary stray.
    content->special_strays = test::ruk("old_tom { catdata old_tom gender male no_breed true }");
    test::InstalledContent installed(content);
    struct Case {
        const char* what;
        int32_t bonus;
        std::vector<bool> special;
    };
    // A bonus of -1 gives (-1 + 1) / 100 = 0, no chance at all, and 99 gives 100 / 100 = 1. Both
    // ends are certain, so the result does not hang on the draws.
    const Case cases[] = {
        {"no boss beaten", -1, {false, false}},
        {"a bonus of 99 is a sure special stray, once", 99, {true, false}},
    };
    for (const Case& c : cases) {
        OneNight n;
        auto* progression = n.scene->AddComponent<director::GlobalProgressionData>(n.scene->create_entity());
        n.night.progression = progression;
        progression->last_house_boss_difficulty = c.bonus;
        for (size_t day = 0; day < c.special.size(); ++day) {
            const size_t before = n.day.cats.size();
            generate_strays(n.day, n.night);
            ASSERT_EQ(n.day.cats.size(), before + 1) << c.what;
            const CatData* stray = n.cats->GetCat(n.day.cats.back().cat_id);
            ASSERT_NE(stray, nullptr);
            EXPECT_EQ(bool(stray->flags & cat_flags::kNoBreeding), c.special[day]) << c.what << ", generation " << day;
            // Back to -1 after the first generation, which is why the second one in the row
            // expects an ordinary stray.
            EXPECT_EQ(progression->last_house_boss_difficulty, -1) << c.what;
        }
    }
}

// The simulated house pairs its strays as the campaign does: after two toms mate, the morning's
// strays that are not neutral are toms drawn to toms, and the couple is spent on them.
TEST(HouseStrays, ASimulatedHousesStraysPairWithTheNightsSameSexCouple) {
    SimulationSetup setup;
    setup.cats = 2;
    setup.adventures_begun = false;
    // A sure partner chance, so that every stray that can pair does.
    setup.furniture = effects({{"GayStrayChance", 1e6}});
    HouseSimulation sim(test_layout(), setup);
    const int32_t room = sim.day.FindArea("Floor1_Small");
    std::vector<int64_t> couple;
    for (HouseDay::Cat& c : sim.day.cats) {
        CatData* cat = sim.cats->GetCat(c.cat_id);
        // Both fields are set, since a cat holds its sex and its gender separately and the
        // constructor's draw may have filled them with anything.
        cat->sex = cat->gender = 0;
        // Drawn only to its own gender and charming enough that the two mate whatever the draws.
        cat->personality.sexuality = 1;
        cat->personality.libido = 1;
        cat->base_stats.cha = 10;
        // Cats pair within a room, so the two must share one.
        c.area = room;
        couple.push_back(c.cat_id);
    }
    // Six strays give the draw several tries, so that some of them are not neutral.
    sim.night.properties["min_strays_tomorrow"] = 6;
    const std::vector<NightEvent> events = sim.PassDay();
    ASSERT_TRUE(std::any_of(events.begin(), events.end(), [](const NightEvent& e) { return e.kind == "breed0"; }));
    int32_t strays = 0, toms = 0;
    for (const HouseDay::Cat& c : sim.day.cats) {
        if (std::find(couple.begin(), couple.end(), c.cat_id) != couple.end()) continue;
        ++strays;
        const CatData* stray = sim.cats->GetCat(c.cat_id);
        // Gender 2 is the neutral one and may pair with either, so it is left out of the gender
        // check but not of the sexuality check below.
        if (stray->gender != 2) {
            EXPECT_EQ(stray->gender, 0) << stray->id;
            ++toms;
        }
        EXPECT_GE(stray->personality.sexuality, 0.5) << stray->id;
    }
    EXPECT_EQ(strays, 6);
    // Without at least one tom the gender check above would have passed without checking a cat.
    EXPECT_GT(toms, 0);
    EXPECT_TRUE(night_couples(sim.night).empty());
}

// Five cats share three cells, so cats may stand on the same one. They were added without a
// position, and it is the stray generation that places them.
TEST(HouseStrays, RoomCatsAreRePlacedOnStandableCells) {
    OneNight n;
    const int32_t room = n.room("Floor1_Small");
    for (int i = 0; i < 5; ++i) n.add(room);
    generate_strays(n.day, n.night);
    const HouseDay::Area& a = n.day.areas[size_t(room)];
    const auto cells = n.day.StandableCells(room);
    ASSERT_EQ(cells.size(), 3u);
    for (const HouseDay::Cat& c : n.day.cats) {
        if (c.area != room) continue;
        const bool on_a_cell = std::any_of(cells.begin(), cells.end(), [&](auto cell) {
            // A cell is counted from the room's corner: the cat stands in the middle of its
            // column, hence the 0.5, and on the cell's own height.
            return c.x == cell.first + a.x + 0.5 && c.y == cell.second + a.y;
        });
        EXPECT_TRUE(on_a_cell) << c.x << ", " << c.y;
    }
}

// Health -30 gives 30 / 100 = 0.3 for kind 31, half of that for kind 33, and -30 / 2 = -15 for
// kind 32. Kind 29 answers to good health alone: 20 gives 0.2, and -30 gives 0.
TEST(FurnitureEffectSums, TheNightsKinds) {
    const FurnitureEffects sick = effects({{"Health", -30}});
    EXPECT_NEAR(sick.Sum(31), 0.3, 1e-12);
    EXPECT_EQ(sick.Sum(29), 0);
    EXPECT_EQ(sick.Sum(30), 0);
    EXPECT_NEAR(sick.Sum(32), -15, 1e-12);
    EXPECT_NEAR(sick.Sum(33), 0.15, 1e-12);
    const FurnitureEffects healthy = effects({{"Health", 20}, {"Evolution", 5}, {"Comfort", 1}, {"Comfort", 1}});
    EXPECT_NEAR(healthy.Sum(29), 0.2, 1e-12);
    // Healthy rooms add exactly 0 to kind 31, so good health in one list does not lower what bad
    // health in another gives.
    EXPECT_EQ(sick.Sum(31) + healthy.Sum(31), 0.3);
    EXPECT_NEAR(healthy.Sum(34), 0.05, 1e-12);
    EXPECT_EQ(healthy.Get("Comfort"), 2);
    EXPECT_NEAR(healthy.Sum(27), 0.2, 1e-12);
    EXPECT_EQ(FurnitureEffects{}.Sum(16), 0);
}

TEST(FurnitureEffectSums, AddFromDataTakesEveryNumberButTheTextsAndFlags) {
    struct Case {
        const char* data;
        bool added;
        std::vector<std::pair<std::string, double>> entries;
    };
    // The result tells whether an effect was found, so a piece with nothing but texts and flags
    // gives false. Comfort 2 and Comfort 1 join into one entry of 3, which keeps the place of the
    // first, ahead of Appeal.
    const Case cases[] = {
        {"{ name F_A desc F_A_DESC }", false, {}},
        {"{ name F_A Comfort 2 Appeal -1 Comfort 1 }", true, {{"Comfort", 3}, {"Appeal", -1}}},
        // Flags and texts, and the art's name, are no effects even when they are numbers.
        {"{ set 4 special 1 removed 0 can_be_rare 1 art furniture_chair Health 5 }", true, {{"Health", 5}}},
        {"{ art furniture_box special true }", false, {}},
    };
    for (const Case& c : cases) {
        const RukObject root = RukObject::load_from_text(std::string("Kind ") + c.data);
        FurnitureEffects fx;
        EXPECT_EQ(fx.AddFromData(&root.child("Kind")), c.added) << c.data;
        ASSERT_EQ(fx.entries.size(), c.entries.size()) << c.data;
        for (size_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_EQ(fx.entries[i].name, c.entries[i].first) << c.data;
            EXPECT_EQ(fx.entries[i].value, c.entries[i].second) << c.data;
        }
    }
    FurnitureEffects fx;
    // A missing piece may come as a null pointer or as the shared null object, and both count as
    // no effects.
    EXPECT_FALSE(fx.AddFromData(nullptr));
    EXPECT_FALSE(fx.AddFromData(&RukObject::shared_null));
}

// One GayStrayChance of 2 gives 0.3, 0.15 and 2 for kinds 22, 23 and 25, but nothing for 21 and
// 24. Applying a kind that sums to nothing leaves the starting value as it was.
TEST(FurnitureEffectSums, TheSameGenderStrayKindsThatCountNothing) {
    const FurnitureEffects fx = effects({{"GayStrayChance", 2}});
    EXPECT_EQ(fx.Sum(21), 0);
    EXPECT_EQ(fx.Sum(24), 0);
    EXPECT_NEAR(fx.Sum(22), 0.3, 1e-12);
    EXPECT_NEAR(fx.Sum(23), 0.15, 1e-12);
    EXPECT_EQ(fx.Sum(25), 2);
    double start = 0.7;
    fx.Apply(21, start);
    EXPECT_EQ(start, 0.7);
}

// The doubling comes after the fallback: a piece without numbers is worth Comfort 1, and a rare
// one that the catalogue does not know is worth 1 x 2 = 2.
TEST(FurnitureEffectSums, APieceCountsTwiceWhenRareAndAsComfortWithoutNumbers) {
    const RukObject catalogue = RukObject::load_from_text("Sofa { name F_SOFA Comfort 2 Appeal 1 }\nRug { name F_RUG }\n");
    FurniturePieceEntry sofa;
    sofa.name = "Sofa";
    EXPECT_EQ(piece_effects(sofa, catalogue).Get("Comfort"), 2);
    sofa.flags = kFurnitureRare;
    EXPECT_EQ(piece_effects(sofa, catalogue).Get("Comfort"), 4);
    EXPECT_EQ(piece_effects(sofa, catalogue).Get("Appeal"), 2);
    FurniturePieceEntry rug;
    rug.name = "Rug";
    EXPECT_EQ(piece_effects(rug, catalogue).Get("Comfort"), 1);
    rug.name = "NotInTheCatalogue";
    rug.flags = kFurnitureRare;
    EXPECT_EQ(piece_effects(rug, catalogue).Get("Comfort"), 2);
}
