// A world event without a window: its options read from data with their defaults and copied
// results, the shuffle, the load's check of hostile event files, the subject's choice by the
// intro's filters, the action choice's buttons, the roll without the wheel, the wheel's slot
// counts, the result with a coins option paid, the end buttons, and the ways out with a target
// that does not exist.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <set>

#include "game/rules/cats/CatData.h"
#include "game/rules/cats/TextGarbling.h"
#include "game/rules/content/ContentLoading.h"
#include "game/rules/content/ContentSource.h"
#include "game/rules/events/WorldEventRecord.h"
#include "game/rules/events/WorldEventRun.h"
#include "game/rules/events/WorldEventWheel.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "util/text/Csv.h"
#include "util/text/Strings.h"
#include "util/text/StringsDatabase.h"

// In a namespace of its own: a using-directive here would reach the files after it in a unity batch.
namespace brennic::events::world_event_test {

using brennic::test::InstalledContent;

namespace {

// Parses a snippet into a root object. The tests keep that root in a variable while a run uses it,
// because a run's options point into the event they were read from instead of copying it.
RukObject parse_ruk(const std::string& text) { return RukObject::load_from_text(text); }

// A value as an outcome hands it on: a text, or (for "5") a number.
RukObject value(const std::string& text) { return parse_ruk("v " + text).child("v"); }

// Wraps the body of "main" with a minimal intro, so that a test writes out just the part it is
// about.
RukObject event_of(const std::string& main_text) { return parse_ruk("intro { title T } main { " + main_text + " }"); }

// Option a leaves nearly everything out and so shows the defaults: reference range 0 to 10 with
// its lower end replaced by stat_min 3, and slot counts from 0 to 18. Option c gives both stat_max
// 8 and probability_reference_max 12, and the explicit reference wins.
TEST(WorldEventOption, ReadsTheDefaultsAndTheBoundsAsTheWheelsReferences) {
    const RukObject main = parse_ruk("options { a { stat_min 3 } b { stat dex } c { fixed_chance \"30%\" stat_max 8 probability_reference_max 12 } }");
    const EventOption a = read_option(main.child("options").child("a"), main);
    EXPECT_EQ(a.label, u"ERR NO LABEL");
    EXPECT_EQ(a.stat, "none");
    EXPECT_EQ(a.animation, "choice_none");
    EXPECT_EQ(a.probability_reference_min, 3);
    EXPECT_EQ(a.probability_reference_max, 10);
    EXPECT_EQ(a.probability_min, 0);
    EXPECT_EQ(a.probability_max, 18);
    // A chance of -1 means that no fixed chance was given; "30%" in option c is read as 0.3.
    EXPECT_EQ(a.fixed_chance, -1.0);
    // A missing outcome is still a pointer that may be followed. It leads to an object that does
    // not exist, so the test for absence is exists() and not a null check.
    EXPECT_FALSE(a.on_success->exists());
    const EventOption b = read_option(main.child("options").child("b"), main);
    EXPECT_EQ(b.animation, "choice_dex");
    EXPECT_EQ(b.animation_fail, "choice_dex");
    // Without a stat_min the lower bound is the smallest int, which shuts no stat out.
    EXPECT_EQ(b.stat_min, INT32_MIN);
    const EventOption c = read_option(main.child("options").child("c"), main);
    EXPECT_DOUBLE_EQ(c.fixed_chance, 0.3);
    EXPECT_EQ(c.probability_reference_min, 0);
    EXPECT_EQ(c.probability_reference_max, 12);
}

// Option mine has just its own fail. From src it takes crit and ignore, and src's good in place of
// src's success, while critfail stays missing because src has none. In mine_good both options
// carry a good, and the option's own one wins.
TEST(WorldEventOption, CopiedResultsFillOnlyWhatIsMissingAndGoodWinsOverEverything) {
    const RukObject main = parse_ruk(
        "options { src { success { s 1 } fail { f 1 } crit { c 1 } ignore { i 1 } good { g 1 } }"
        " mine { copy_results src fail { own 1 } }"
        " mine_good { copy_results src good { own_good 1 } } }");
    const RukObject& options = main.child("options");
    const EventOption mine = read_option(options.child("mine"), main);
    EXPECT_TRUE(mine.on_fail->contains("own")) << "its own fail stays";
    EXPECT_TRUE(mine.on_success->contains("g")) << "the named option's good replaces success";
    EXPECT_TRUE(mine.on_crit->contains("c"));
    EXPECT_TRUE(mine.on_ignore->contains("i"));
    EXPECT_FALSE(mine.on_critfail->exists());
    const EventOption mine_good = read_option(options.child("mine_good"), main);
    EXPECT_TRUE(mine_good.on_success->contains("own_good"));
}

TEST(WorldEventOption, TheShuffleLeavesOneOptionAndSwapsTwoAboutHalfTheTime) {
    Random r; random_seed(r, 7);
    std::vector<EventOption> one(1);
    one[0].key = "only";
    shuffle_options(one, r);
    EXPECT_EQ(one[0].key, "only");
    int swapped = 0;
    for (int i = 0; i < 2000; ++i) {
        std::vector<EventOption> two(2);
        two[0].key = "a";
        two[1].key = "b";
        shuffle_options(two, r);
        swapped += two[0].key == "b";
    }
    // A fair swap over 2000 tries spreads by about 22 around 1000, so a margin of 100 is more than
    // four times that, and the fixed seed makes the count the same on every run.
    EXPECT_NEAR(swapped, 1000, 100);
}

// Hostile event files: what no screen could show is refused with its file and entry; what only
// falls back to a default is reported and kept.
TEST(WorldEventData, TheLoadRefusesBrokenEventsByFileAndEntryAndWarnsOfDefaults) {
    // Eight events go in. The first is sound, the next five are each broken in a different way,
    // AtLabel has no options but a goto to start from, and Defaults has four bad values that a
    // default can replace.
    content::WorkTable table;
    table.table = parse_ruk(
        "Fine { main { options { a { stat dex } } } }"
        " NotAnObject 5"
        " NoMain { intro { title X } }"
        " MainList { main [1 2] }"
        " NoOptions { main { prompt P } }"
        " BadOption { main { options { a 3 } } }"
        " AtLabel { main { goto end outcome { } } }"
        " Defaults { intro { cat_choice sometimes } main { options { a { stat luck stat_min low copy_results nobody } } } }");
    // The origins are kept by event name, and this is where a message gets its file from.
    for (const RukObject& e : table.table) table.origins[e.name] = "data/events/hostile.ruk";
    content::ContentErrors errors;
    check_event_table(table, errors);
    std::vector<std::string> kept;
    for (const RukObject& e : table.table) kept.push_back(e.name);
    // Being kept also means keeping the order: the three events that pass stand as they did in the
    // file.
    EXPECT_EQ(kept, (std::vector<std::string>{"Fine", "AtLabel", "Defaults"}));
    EXPECT_TRUE(table.table.child("Defaults").exists()) << "the table is indexed again";
    std::string all;
    for (const std::string& m : errors.messages()) all += m + "\n";
    for (const char* expected :
         {"data/events/hostile.ruk: key \"NotAnObject\": event \"NotAnObject\" is not an object; it is left out",
          "key \"NoMain\": event \"NoMain\" has no \"main\"; it is left out",
          "key \"MainList\": event \"MainList\" has a \"main\" that is not an object",
          "key \"NoOptions\": event \"NoOptions\" has no options to offer",
          "key \"BadOption.main.options.a\": is not an object; the option is left out",
          "key \"BadOption\": event \"BadOption\" has no options to offer",
          "key \"Defaults.main.options.a.stat\": \"luck\" is no stat an option rolls against",
          "key \"Defaults.main.options.a.stat_min\": is not a number",
          "key \"Defaults.main.options.a.copy_results\": names no other option",
          "key \"Defaults.intro.cat_choice\": \"sometimes\" is not"})
        EXPECT_NE(all.find(expected), std::string::npos) << expected << "\nin:\n" << all;
    // The count shows that nothing else was reported: one message for each of the first four
    // broken events, two for BadOption (its option, then the event left with none), and four for
    // Defaults.
    EXPECT_EQ(errors.messages().size(), 10u) << all;
}

// An option that is not an object is left out alone, named by its file and entry: the event keeps
// its other options, in their order, and still loads.
TEST(WorldEventData, AnOptionThatIsNotAnObjectIsLeftOutAndItsEventKept) {
    content::WorkTable table;
    // Mixed loses b and d and keeps a and c. Since c copies from b, which is gone by then, its
    // copy_results is reported as well. LabelOnly loses its one option but has a goto, so it stays
    // with an empty options object.
    table.table = parse_ruk(
        "Mixed { main { options { a { label A } b 3 c { label C copy_results b } d [1 2] } } }"
        " Listed { main { options [ { label A } wrong ] } }"
        " LabelOnly { main { goto end options { a 3 } outcome { } } }");
    for (const RukObject& e : table.table) table.origins[e.name] = "data/events/mixed.ruk";
    content::ContentErrors errors;
    check_event_table(table, errors);
    std::vector<std::string> kept;
    for (const RukObject& e : table.table) kept.push_back(e.name);
    EXPECT_EQ(kept, (std::vector<std::string>{"Mixed", "Listed", "LabelOnly"}));
    // Walks the options and collects their labels, so that the result shows which ones are left
    // and in what order. Lookup by key is tested separately below, since it goes through the index
    // and could be stale while the walk is right.
    auto option_names = [&](const char* event) {
        std::vector<std::string> names;
        for (const RukObject& o : table.table.child(event).child("main").child("options")) names.push_back(o.child("label").get_string_or(""));
        return names;
    };
    EXPECT_EQ(option_names("Mixed"), (std::vector<std::string>{"A", "C"}));
    EXPECT_TRUE(table.table.child("Mixed").child("main").child("options").child("c").exists()) << "the options are indexed again";
    EXPECT_FALSE(table.table.child("Mixed").child("main").child("options").child("b").exists());
    EXPECT_EQ(option_names("Listed"), std::vector<std::string>{"A"});
    EXPECT_EQ(table.table.child("LabelOnly").child("main").child("options").child_count(), 0) << "its label still leads on";
    // The order of the messages matters. Both bad options of Mixed are reported before the
    // copy_results of c, so the options are cleared out first and the remaining ones checked
    // after. An entry of a list is named by its position from zero, hence "options.1" for the
    // second.
    const std::vector<std::string> expected = {
        "data/events/mixed.ruk: key \"Mixed.main.options.b\": is not an object; the option is left out",
        "data/events/mixed.ruk: key \"Mixed.main.options.d\": is not an object; the option is left out",
        "data/events/mixed.ruk: key \"Mixed.main.options.c.copy_results\": names no other option",
        "data/events/mixed.ruk: key \"Listed.main.options.1\": is not an object; the option is left out",
        "data/events/mixed.ruk: key \"LabelOnly.main.options.a\": is not an object; the option is left out",
    };
    ASSERT_EQ(errors.messages().size(), expected.size());
    // Each message is compared from its start only, so wording after the expected part may change
    // without failing the test.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(errors.messages()[i].rfind(expected[i], 0), 0u) << errors.messages()[i];
}

// Each event's messages name its own file, whichever events before it had something to say; one
// with no file known is named by the folder. A key an option gives twice is checked as its last.
TEST(WorldEventData, EachEventsMessagesNameItsOwnFile) {
    content::WorkTable table;
    // The quiet events stand between the noisy ones, so a file name carried over from an earlier
    // event would show up in the wrong message. In Warned, option c ends on a bad stat_min and is
    // reported, while d ends on a good stat_max and is not.
    table.table = parse_ruk(
        "QuietA { main { options { a { stat dex } } } }"
        " Broken { main [1] }"
        " QuietB { main { options { a { stat dex } } } }"
        " Warned { main { options { a { stat luck } b { stat dex stat_max many }"
        " c { stat_min 3 stat_min low } d { stat_max many stat_max 5 } } } }"
        " Unfiled { main { prompt P } }");
    // Unfiled gets no origin on purpose, which is why its message begins with the folder alone.
    table.origins["QuietA"] = "data/events/one.ruk";
    table.origins["Broken"] = "data/events/one.ruk";
    table.origins["QuietB"] = "data/events/two.ruk";
    table.origins["Warned"] = "data/events/three.ruk";
    content::ContentErrors errors;
    check_event_table(table, errors);
    const std::vector<std::string> expected = {
        "data/events/one.ruk: key \"Broken\": event \"Broken\" has a \"main\" that is not an object; it is left out",
        "data/events/three.ruk: key \"Warned.main.options.a.stat\": \"luck\" is no stat an option rolls against",
        "data/events/three.ruk: key \"Warned.main.options.b.stat_max\": is not a number; the default is used",
        "data/events/three.ruk: key \"Warned.main.options.c.stat_min\": is not a number; the default is used",
        "data/events: key \"Unfiled\": event \"Unfiled\" has no options to offer (main.options) and no main.goto",
    };
    ASSERT_EQ(errors.messages().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(errors.messages()[i].rfind(expected[i], 0), 0u) << errors.messages()[i];
    std::vector<std::string> kept;
    for (const RukObject& e : table.table) kept.push_back(e.name);
    EXPECT_EQ(kept, (std::vector<std::string>{"QuietA", "QuietB", "Warned"}));
}

// Four cats with the ids 1 to 4 and a party that points at them.
struct SubjectFixture : ::testing::Test {
    InstalledContent content;
    // The party holds addresses of these elements, so the vector must keep its size once SetUp has
    // run; growing it could move the cats and leave the pointers dangling.
    std::vector<cats::CatData> cats = std::vector<cats::CatData>(4);
    std::vector<cats::CatData*> party;
    void SetUp() override {
        for (size_t i = 0; i < cats.size(); ++i) {
            cats[i].id = int64_t(i + 1);
            party.push_back(&cats[i]);
        }
    }
};

TEST_F(SubjectFixture, TheIntrosFiltersNarrowTheCandidatesAndAnEmptyFilterKeepsThem) {
    const int ints[] = {3, 7, 3, 9};
    for (size_t i = 0; i < 4; ++i) cats[i].base_stats.int_ = ints[i];
    Random r; random_seed(r, 3);
    std::map<int64_t, int> picked;
    // Cats 1 and 3 share the lowest int of 3, and the draw between them is random. Two hundred
    // picks must name both of them and nobody else.
    for (int i = 0; i < 200; ++i) picked[choose_subject(party, parse_ruk("choose_cat_with_lowest_stat int"), {.mode = 1}, r)->id]++;
    EXPECT_EQ(picked.size(), 2u);
    EXPECT_GT(picked[1], 0);
    EXPECT_GT(picked[3], 0);

    // Every cat was about an event lately: the filter keeps nobody, so it keeps everyone.
    SubjectQuery recent{.mode = 2, .different_from_last_x_cats = 4, .recent_event_cats = {9, 1, 2, 3, 4}};
    picked.clear();
    for (int i = 0; i < 200; ++i) picked[choose_subject(party, RukObject(), recent, r)->id]++;
    EXPECT_EQ(picked.size(), 4u) << "the last four are the whole party";
    // Now the last two, cats 3 and 4, are kept out, and the pick has to fall on 1 or 2.
    recent.different_from_last_x_cats = 2;
    for (int i = 0; i < 50; ++i) {
        const int64_t id = choose_subject(party, RukObject(), recent, r)->id;
        EXPECT_TRUE(id == 1 || id == 2) << id;
    }

    // A forced cat wins whatever the filters say of the others; a dead cat is never the subject.
    EXPECT_EQ(choose_subject(party, parse_ruk("choose_cat_with_highest_stat int"), {.mode = 1, .forced_cat_id = 2}, r)->id, 2);
    // Cat 4 still has the highest int, so this shows that the dead are taken out of the candidates
    // before the filter looks at the stat.
    cats[3].carried_state.dead = true;
    for (int i = 0; i < 50; ++i) EXPECT_NE(choose_subject(party, parse_ruk("choose_cat_with_highest_stat int"), {.mode = 1}, r)->id, 4);
}

TEST_F(SubjectFixture, TheMinimumHealthFallsBackToTheHealthiestCat) {
    const int max = cats[0].GetMaxHealth();
    // Above 4, two health points are less than half of the maximum, so cat 2 is the one cat over
    // the 50% line. At exactly 4, cat 4 would reach it as well and the pick could go either way.
    ASSERT_GT(max, 4);
    cats[0].carried_state.health = max / 4;
    cats[1].carried_state.health = max - 1;
    cats[2].carried_state.health = 1;
    cats[3].carried_state.health = 2;
    Random r; random_seed(r, 5);
    EXPECT_EQ(choose_subject(party, parse_ruk("choose_cat_with_min_health \"50%\""), {.mode = 1}, r)->id, 2);
    // No cat has this much health. Instead of giving everyone back, as the filters above do, this
    // one settles on the cat with the most, which is cat 2 at one below the maximum.
    EXPECT_EQ(choose_subject(party, parse_ruk("choose_cat_with_min_health 100000"), {.mode = 1}, r)->id, 2);
}

// The action choice's buttons for a cat with dex 6 alone at the top and con 3 alone at the bottom.
TEST(WorldEventChoice, ButtonsCarryTheirIconAndDifficultyAndTheLimitHolds) {
    WorldEventRun run;
    // Five options, one more than can be shown; the fifth, with the stat quest, is the one that
    // gets no button. Option n names no stat and carries the icon frame 7.
    const RukObject event = event_of(
        "options { d { label L stat dex } c { stat con } i { stat int } n { } q { stat quest } }");
    Random r; random_seed(r, 1);
    run.read("E", event, nullptr, r);
    cats::CatStats stats;
    stats.dex = 6;
    stats.con = 3;
    const std::vector<ChoiceButton> b = run.action_choice(stats, 0, false, r);
    ASSERT_EQ(b.size(), 4u) << "four buttons at most";
    const std::pair<int32_t, std::string> expected[] = {{1, "best"}, {2, "worst"}, {3, "neutral"}, {7, "neutral"}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(b[i].icon_frame, expected[i].first) << i;
        EXPECT_EQ(b[i].difficulty, expected[i].second) << i;
    }

    // All seven stats equal at 7 against difficulty 6: every stat option reads "high".
    WorldEventRun equal;
    equal.difficulty = 6;
    equal.read("E", event, nullptr, r);
    // The run's own limit cuts the buttons to two, below the usual four.
    equal.max_options = 2;
    const std::vector<ChoiceButton> e = equal.action_choice(cats::CatStats::all(7), 0, false, r);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].difficulty, "high");
    EXPECT_EQ(e[1].difficulty, "high");
}

TEST(WorldEventChoice, BoundsHideAnOptionUnlessTheBonusOrTheDebugShowsItAndCoinsShowTheirCost) {
    // A cat's str is 5 by default, so "hard" is hidden by its minimum of 6. The bounds of a coins
    // option work differently: 3 is its price, and it is shown even to a party that cannot pay.
    const RukObject event = event_of("options { hard { stat str stat_min 6 } pay { label L stat coins stat_min 3 stat_max 3 } }");
    Random r; random_seed(r, 2);
    WorldEventRun run;
    run.read("E", event, nullptr, r);
    std::vector<ChoiceButton> b = run.action_choice(cats::CatStats{}, 2, false, r);
    ASSERT_EQ(b.size(), 1u);
    // The price goes in front of the label.
    EXPECT_EQ(b[0].label, u"3: L");
    EXPECT_EQ(b[0].icon_frame, 8);
    EXPECT_EQ(b[0].difficulty, "guaranteed_fail") << "two coins cannot pay three";
    WorldEventRun bonus;
    // A bonus of 1 lifts str from 5 to 6, which just meets the minimum, so both options show.
    bonus.stat_bonus = 1;
    bonus.read("E", event, nullptr, r);
    EXPECT_EQ(bonus.action_choice(cats::CatStats{}, 5, false, r).size(), 2u);
    // A mod's bonus at the int's top onto a stat there is as strong as it gets, not wrapped below.
    WorldEventRun boundless;
    // The largest int plus itself has to be added in a wider type. Wrapped around, the sum would
    // be negative, fall below 6 and hide the option.
    boundless.stat_bonus = INT32_MAX;
    boundless.read("E", event, nullptr, r);
    EXPECT_EQ(boundless.action_choice(cats::CatStats::all(INT32_MAX), 5, false, r).size(), 2u);
    WorldEventRun debug;
    debug.read("E", event, nullptr, r);
    debug.show_all_options = true;
    EXPECT_EQ(debug.action_choice(cats::CatStats{}, 5, false, r).size(), 2u);
    EXPECT_FALSE(debug.show_all_options) << "the debug flag lasts one choice";
}

// The chance of the roll without the wheel, against the hand-worked values: F = clamp((value +
// bonus + 2 x standing - difficulty + 5) / 10), chance 0.05 + 0.9 F. A seeded stream of draws is
// compared with the chance, so the rate of successes shows it.
TEST(WorldEventRoll, TheRollWithoutWheelSucceedsAtItsChance) {
    struct Case {
        const char* stat;
        int32_t value, bonus, difficulty;
        double chance;
    };
    // Worked through for the second row: 8 + 1 + 2 - 6 + 5 = 10, divided by 10 is 1, so the chance
    // is 0.05 + 0.9 = 0.95. In the third row 0 - 2 - 10 + 5 is negative and clamped to 0, which
    // leaves 0.05. A roll is therefore never quite certain in either direction.
    const Case cases[] = {
        {"none", 5, 0, 5, 0.5},  // no stat: value 5, standing 0
        {"dex", 8, 1, 6, 0.95},  // the highest stat: standing 1, F clamped at 1
        {"dex", 0, 0, 10, 0.05},  // the lowest: F 0
        // A mod's stat, bonus and difficulty at the int's ends: worked out wide, not wrapped.
        {"dex", INT32_MAX, INT32_MAX, INT32_MIN, 0.95},
        {"dex", INT32_MIN, INT32_MIN, INT32_MAX, 0.05},
    };
    InstalledContent content;
    for (const Case& c : cases) {
        // Both outcomes are there, though empty, because an option without a fail turns its
        // failures into successes and would spoil the rate.
        const RukObject event = event_of(std::string("options { o { stat ") + c.stat + " success { } fail { } } }");
        Random r; random_seed(r, 11);
        int wins = 0;
        // Every try gets a new run but draws on from the same generator, so the tries differ while
        // the whole series repeats exactly.
        for (int i = 0; i < 4000; ++i) {
            WorldEventRun run;
            run.difficulty = c.difficulty;
            run.stat_bonus = c.bonus;
            run.read("E", event, nullptr, r);
            // Chosen by hand: the roll needs a chosen option but not the action choice that
            // normally leads to it.
            run.chosen_option = 0;
            cats::CatStats stats;  // luck 5: the roll is not skewed
            stats.dex = c.value;
            run.roll_without_wheel(stats, 0, false, r);
            wins += run.context.result == kResultSuccess;
        }
        // Over 4000 tries a chance of 0.5 spreads by about 0.008, so 0.03 leaves nearly four times
        // that.
        EXPECT_NEAR(wins / 4000.0, c.chance, 0.03) << c.stat << " " << c.value;
    }
}

TEST(WorldEventRoll, LuckSkewsTheRollButNotAFixedChance) {
    const RukObject stat_event = event_of("options { o { success { } fail { } } }");
    const RukObject fixed_event = event_of("options { o { fixed_chance \"30%\" success { } fail { } } }");
    // Gives the share of successes for one luck value. The generator is seeded anew in each call,
    // so two rates differ by the luck and not by where the stream happened to be.
    auto rate = [](const RukObject& event, int32_t luck) {
        Random r; random_seed(r, 21);
        int wins = 0;
        for (int i = 0; i < 4000; ++i) {
            WorldEventRun run;
            run.read("E", event, nullptr, r);
            run.chosen_option = 0;
            cats::CatStats stats;
            stats.lck = luck;
            run.roll_without_wheel(stats, 0, false, r);
            wins += run.context.result == kResultSuccess;
        }
        return wins / 4000.0;
    };
    // The direction and a minimum size of the effect are checked, not an exact rate: luck 12 must
    // gain more than 0.05 over the neutral 5, and luck 0 must lose more than 0.05.
    EXPECT_GT(rate(stat_event, 12), rate(stat_event, 5) + 0.05) << "a lucky cat rolls lower";
    EXPECT_LT(rate(stat_event, 0), rate(stat_event, 5) - 0.05);
    // The fixed chance stays at 0.3 for both the luckiest and the unluckiest cat tried here.
    EXPECT_NEAR(rate(fixed_event, 12), 0.3, 0.03);
    EXPECT_NEAR(rate(fixed_event, 0), 0.3, 0.03);
}

TEST(WorldEventRoll, MissingOutcomesFailAllEventsAndCoinsDecideTheResult) {
    struct Case {
        const char* options;
        int32_t coins;
        bool fail_all;
        int32_t result;
        const char* animation;
    };
    // difficulty 20 makes every stat roll fail unless an override says otherwise.
    const Case cases[] = {
        {"o { success { } }", 0, false, kResultSuccess, "choice_none"},          // a failure without fail succeeds
        {"o { fail { } }", 0, false, kResultFail, "choice_none"},             // no success at all
        {"o { animation_fail oops success { } fail { } }", 0, false, kResultFail, "oops"},
        {"o { stat coins stat_min 3 success { } }", 150, true, kResultSuccess, "choice_coins"},  // money beats the tag
        {"o { stat coins stat_min 3 success { } }", 2, false, kResultFail, "choice_coins"},
    };
    for (const Case& c : cases) {
        Random r; random_seed(r, 4);
        WorldEventRun run;
        // At this difficulty the formula is clamped to 0, which still leaves a chance of 0.05, so
        // the fixed seed is part of the test.
        run.difficulty = 20;
        const RukObject event = event_of(std::string("options { ") + c.options + " }");
        run.read("E", event, nullptr, r);
        run.chosen_option = 0;
        // The roll returns the animation to play. A failure uses animation_fail where the option
        // has one, and otherwise the animation named after the stat.
        EXPECT_EQ(run.roll_without_wheel(cats::CatStats{}, c.coins, c.fail_all, r), c.animation) << c.options;
        EXPECT_EQ(run.context.result, c.result) << c.options;
        EXPECT_EQ(run.context.cat_animation, c.result == kResultSuccess ? "resultGood" : "resultBad");
    }
    // The tag fails a roll that would have succeeded.
    Random r; random_seed(r, 4);
    WorldEventRun tagged;
    // At -20 the formula is clamped to 1 and the chance is 0.95, so a failure here is the tag's
    // doing.
    tagged.difficulty = -20;
    const RukObject event = event_of("options { o { success { } fail { } } }");
    tagged.read("E", event, nullptr, r);
    tagged.chosen_option = 0;
    tagged.roll_without_wheel(cats::CatStats{}, 0, true, r);
    EXPECT_EQ(tagged.context.result, kResultFail);
}

// Four counts in the order success, failure, critical, critical failure. An outcome the option
// lacks counts 0, and one that is there without a number counts -1, which leaves it to the wheel's
// layout.
TEST(WorldEventWheel, TheSlotCountsFollowTheStatBetweenItsReferences) {
    struct Case {
        const char* option;
        int32_t value;
        WheelSlots counts;
    };
    // The success count lies between the two probabilities as the stat lies between the two
    // references. In the first row 5 of 10 gives half of 18, which is 9. With references 4 to 6
    // and counts 2 to 12, a stat of 5 is halfway and gives 2 + 0.5 x 10 = 7.
    const Case cases[] = {
        {"o { stat str success { } fail { } }", 5, {9, -1, 0, 0}},
        {"o { stat str success { } fail { } }", 12, {18, -1, 0, 0}},  // cut to the reference 10
        {"o { stat str success { } }", 5, {20, 0, 0, 0}},
        {"o { stat str }", 5, {0, 20, 0, 0}},
        {"o { stat str success { probability 4 } fail { probability 16 } crit { } critfail { probability 2 } }", 5,
         {4, 16, -1, 2}},
        {"o { stat str stat_min 4 stat_max 6 probability_min 2 probability_max 12 success { } fail { } }", 5, {7, -1, 0, 0}},
        // A mod's references and counts at the int's ends: the whole range between them, held.
        {"o { stat str probability_reference_min -2147483648 probability_reference_max 2147483647 probability_min 0"
         " probability_max 2147483647 success { } fail { } }",
         2147483647, {INT32_MAX, -1, 0, 0}},
        {"o { stat str probability_reference_min -2147483648 probability_reference_max 2147483647 probability_min 0"
         " probability_max 2147483647 success { } fail { } }",
         -2147483648, {0, -1, 0, 0}},
    };
    for (const Case& c : cases) {
        Random r; random_seed(r, 1);
        WorldEventRun run;
        const RukObject event = event_of(std::string("options { ") + c.option + " }");
        run.read("E", event, nullptr, r);
        // As with the roll, the counts are asked for the chosen option, so one has to be set
        // first.
        run.chosen_option = 0;
        cats::CatStats stats;
        stats.str = c.value;
        const WheelSlots w = run.wheel_counts(stats);
        EXPECT_TRUE(w.success == c.counts.success && w.failure == c.counts.failure && w.critical == c.counts.critical &&
                    w.critical_failure == c.counts.critical_failure) << c.option << ": " << w.success << " " << w.failure << " " << w.critical << " " << w.critical_failure;
    }
}

TEST(WorldEventResult, ACoinsOptionPaysAndThePurseStaysWithinItsBounds) {
    Random r; random_seed(r, 1);
    WorldEventRun run;
    // Takes the place of the step that runs an outcome: it notes which side was asked for by its
    // tag, and adds a line of text so that the trimming of the final newline can be seen.
    std::vector<std::string> spun;
    run.spin = [&](const RukObject& outcome) {
        spun.push_back(outcome.child("tag").get_string_or(""));
        run.context.result_text += u"line\n";
    };
    const RukObject event = event_of("options { o { stat coins stat_min 3 stat_max 3 success { tag paid } fail { tag poor } } }");
    run.read("E", event, nullptr, r);
    (void)run.action_choice(cats::CatStats{}, 150, false, r);
    run.chosen_option = 0;
    int32_t coins = 150;
    run.roll_without_wheel(cats::CatStats{}, coins, false, r);
    // The purse is passed by reference, and the price is taken here, not in the roll: 150 - 3 =
    // 147, which is then held to 99.
    EXPECT_EQ(run.setup_result(coins), u"Success!");
    EXPECT_EQ(coins, 99);
    EXPECT_EQ(spun, std::vector<std::string>{"paid"});
    EXPECT_EQ(run.context.outcome_sound, "Good");
    // The line from the spin ended in a newline, which is gone, while the newline in front of it
    // remains.
    EXPECT_EQ(run.context.result_text.substr(run.context.result_text.size() - 5), u"\nline") << "one final newline is taken off";

    const std::pair<int32_t, const char16_t*> headlines[] = {
        {kResultFail, u"Failure!"}, {kResultCrit, u"Critical Success!"}, {kResultCritFail, u"Critical Failure!"}, {kResultIgnored, u"Ignored."}};
    // The option has a success and a fail, so of these four results just the failure adds an entry
    // to the spun list. The headlines come all the same.
    for (const auto& [result, headline] : headlines) {
        run.context.result = result;
        EXPECT_EQ(run.setup_result(coins), headline);
    }
    EXPECT_EQ(spun, (std::vector<std::string>{"paid", "poor"})) << "the sides without an outcome spin nothing";
}

// A stand-in for the running game's ways out that records what was asked.
struct RecordedExits : EventExits {
    std::vector<std::string> calls;
    // One set answers for levels, events, shops and maps alike. A name outside it is a target that
    // does not exist.
    std::set<std::string> existing{"alley", "Other", "Bazaar", "desert.ruk"};
    bool busy = false;
    bool transition_busy() override { return busy; }
    void begin_transition(const std::string& name, std::function<void()> cue) override {
        calls.push_back("transition " + name);
        cue();
    }
    bool level_exists(const std::string& n) override { return existing.count(n) > 0; }
    bool event_exists(const std::string& n) override { return existing.count(n) > 0; }
    bool shop_exists(const std::string& n) override { return existing.count(n) > 0; }
    bool map_exists(const std::string& n) override { return existing.count(n) > 0; }
    void start_battle(const std::string& l, bool a) override { calls.push_back("battle " + l + (a ? " ambushed" : "")); }
    void start_event(const std::string& e, int64_t cat) override { calls.push_back("event " + e + " " + std::to_string(cat)); }
    void start_shop(const std::string& s) override { calls.push_back("shop " + s); }
    void load_next_map(const std::string& m) override { calls.push_back("map " + m); }
    void return_home(bool early, std::function<void()> cue) override {
        calls.push_back(early ? "home early" : "home");
        if (cue) cue();
    }
    void return_home_at_once() override { calls.push_back("home at once"); }
    void return_to_map() override { calls.push_back("back to the map"); }
    void close_event() override { calls.push_back("closed"); }
    void warn(const std::string& m) override { calls.push_back("warning: " + m); }
    // The end of a cutscene is kept and not run, which lets a test look at the state while the
    // cutscene is still playing.
    void play_cutscene(const std::string& name, std::function<void()> on_end) override {
        calls.push_back("cutscene " + name);
        cutscene_end = std::move(on_end);
    }
    void wake() override { calls.push_back("woken"); }
    void resume_map_music(int32_t layer) override { calls.push_back("map music on layer " + std::to_string(layer)); }
    std::function<void()> cutscene_end;
};

// The outcome cutscenes: the result's plays once the result is set up and its end shows the result
// again, or (skipping it) leads where the outcomes said or back to the map; one on exit waits as an
// end button and returns to the map after.
TEST(WorldEventCutscene, TheResultsCutsceneDecidesWhatFollowsItsEnd) {
    InstalledContent content;
    struct Case {
        const char* outcome;
        std::vector<std::string> after_end;
    };
    // The log after the end tells the cases apart. A plain cutscene wakes the result screen with
    // the map music on layer 2. One that skips the result goes straight to the map with layer 1,
    // or to the target the outcome set. Those targets start without a transition of their own,
    // unlike the same targets behind an end button.
    const Case cases[] = {
        {"cutscene Dawn", {"cutscene Dawn", "woken", "map music on layer 2"}},
        {"cutscene { cutscene Dawn skip_result_screen true }", {"cutscene Dawn", "map music on layer 1", "back to the map"}},
        {"cutscene { cutscene Dawn skip_result_screen true } event_now Other",
         {"cutscene Dawn", "map music on layer 2", "event Other -1", "closed"}},
        {"cutscene { cutscene Dawn skip_result_screen true } begin_chapter desert.ruk", {"cutscene Dawn", "map desert.ruk", "closed"}},
        // The cutscene's closing fade still holds the screen: no transition of the way home.
        {"cutscene { cutscene Dawn skip_result_screen true } begin_chapter home", {"cutscene Dawn", "home at once", "closed"}},
    };
    // The result of an event whose one option succeeded with the outcome.
    auto succeeded = [](WorldEventRun& run, const RukObject& event) {
        auto exits = std::make_shared<RecordedExits>();
        run.exits = exits;
        Random r; random_seed(r, 1);
        run.read("E", event, nullptr, r);
        run.chosen_option = 0;
        run.context.result = kResultSuccess;
        int32_t coins = 0;
        run.setup_result(coins);
        return exits;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        const RukObject event = event_of(std::string("options { a { success { ") + c.outcome + " } } }");
        WorldEventRun run;
        const std::shared_ptr<RecordedExits> exits = succeeded(run, event);
        EXPECT_TRUE(exits->calls.empty()) << "nothing plays before the result is up";
        // The return value says whether a cutscene was waiting and has begun; with none pending it
        // is false, as for the one on exit below.
        ASSERT_TRUE(run.start_pending_cutscene());
        ASSERT_TRUE(exits->cutscene_end);
        exits->cutscene_end();
        EXPECT_EQ(exits->calls, c.after_end);
    }

    const RukObject on_exit = event_of("options { a { success { cutscene_on_exit Dusk } } }");
    WorldEventRun run;
    const std::shared_ptr<RecordedExits> exits = succeeded(run, on_exit);
    EXPECT_FALSE(run.start_pending_cutscene()) << "it waits for its button";
    ASSERT_EQ(run.context.end_buttons.size(), 1u);
    // The button plays the cutscene, and its end leads to the map without a further press.
    run.end_button_view().end.action();
    ASSERT_TRUE(exits->cutscene_end);
    exits->cutscene_end();
    EXPECT_EQ(exits->calls, (std::vector<std::string>{"cutscene Dusk", "map music on layer 1", "back to the map"}));
}

TEST(WorldEventWayOut, EachWayOutIsAnEndButtonAndAMissingTargetLeadsBackToTheMap) {
    InstalledContent content;
    cats::CatData subject;
    subject.id = 42;
    struct Case {
        std::function<void(WorldEventRun&)> outcome;
        std::vector<std::string> calls;
    };
    // Every way that starts something new closes the event last. The way back to the map has no
    // such entry. The -1 stands for no particular cat, while event_now with its flag set passes
    // the subject's id, 42. A name written as a number, like the shop 5, is still looked up as
    // text.
    const Case cases[] = {
        {[](WorldEventRun& w) { w.battle(value("alley"), false); }, {"transition EventBattleTransition", "battle alley", "closed"}},
        {[](WorldEventRun& w) { w.battle(value("alley"), true); }, {"transition EventBattleTransition", "battle alley ambushed", "closed"}},
        {[](WorldEventRun& w) { w.event_now(value("Other"), false); }, {"transition EventInTransition", "event Other -1", "closed"}},
        {[](WorldEventRun& w) { w.event_now(value("Other"), true); }, {"transition EventInTransition", "event Other 42", "closed"}},
        {[](WorldEventRun& w) { w.shop_now(value("Bazaar")); }, {"transition ShopInTransition", "shop Bazaar", "closed"}},
        {[](WorldEventRun& w) { w.begin_chapter(value("desert.ruk")); }, {"transition CircleTransition", "map desert.ruk", "closed"}},
        {[](WorldEventRun& w) { w.begin_chapter(value("home")); }, {"home", "closed"}},
        {[](WorldEventRun& w) { w.battle(value("nowhere"), false); },
         {"warning: event \"E\": \"battle\" leads to the level \"nowhere\", which does not exist; the party returns to the map",
          "transition EventOutTransition", "back to the map"}},
        {[](WorldEventRun& w) { w.event_now(value("Lost"), true); },
         {"warning: event \"E\": \"event_now_same_cat\" leads to the event \"Lost\", which does not exist; the party returns to the map",
          "transition EventOutTransition", "back to the map"}},
        {[](WorldEventRun& w) { w.shop_now(value("5")); },
         {"warning: event \"E\": \"shop_now\" leads to the shop \"5\", which does not exist; the party returns to the map",
          "transition EventOutTransition", "back to the map"}},
    };
    for (const Case& c : cases) {
        WorldEventRun run;
        run.event_name = "E";
        run.context.subject = &subject;
        auto exits = std::make_shared<RecordedExits>();
        run.exits = exits;
        c.outcome(run);
        ASSERT_EQ(run.context.end_buttons.size(), 1u);
        // The target is checked when the button is pressed, not when the outcome runs, so even the
        // warning about a missing one has to wait until then.
        EXPECT_TRUE(exits->calls.empty()) << "nothing happens before the button is pressed";
        run.end_button_view().end.action();
        EXPECT_EQ(exits->calls, c.calls);
    }
}

TEST(WorldEventWayOut, AnotherRandomEventIsOfferedWhileTheRunHasSomeLeft) {
    InstalledContent content;
    WorldEventRun run;
    auto exits = std::make_shared<RecordedExits>();
    run.exits = exits;
    int left = 2;
    // The callback does the counting; the run itself keeps no number of events left.
    run.offer_additional_random_event([&left] { left -= 1; });
    ASSERT_EQ(run.context.end_buttons.size(), 1u);
    EXPECT_EQ(run.context.end_buttons.back().text_key, "WORLDEVENT_ENDBUTTON_MISC");
    exits->busy = true;
    // This press changes the count but starts nothing, and the button stays in the list, which is
    // what makes the second press possible.
    run.end_button_view().end.action();
    EXPECT_EQ(left, 1) << "the count goes down even when a transition holds the way back";
    EXPECT_TRUE(exits->calls.empty());
    exits->busy = false;
    run.end_button_view().end.action();
    EXPECT_EQ(left, 0);
    // The name "random" is not in the set of existing targets, and yet no warning appears: it is
    // passed on without the check that a named event gets.
    EXPECT_EQ(exits->calls, (std::vector<std::string>{"transition EventInTransition", "event random -1", "closed"}));
}

TEST(WorldEventWayOut, TheLastPushedButtonShowsFirstAndTheSkipLeavesAtOnce) {
    InstalledContent content;
    WorldEventRun run;
    auto exits = std::make_shared<RecordedExits>();
    run.exits = exits;
    // With no button pushed there is still a view to ask for, with an empty text.
    EXPECT_EQ(run.end_button_view().end.text, u"");
    std::vector<int> pressed;
    run.push_end_button("FIRST", [&] { pressed.push_back(1); });
    // Applies to the next button pushed and not to those already there: SECOND is renamed, while
    // FIRST and THIRD keep their own texts.
    run.override_end_option_prompt(value("RENAMED"));
    run.push_end_button("SECOND", [&] { pressed.push_back(2); });
    run.push_end_button("THIRD", [&] { pressed.push_back(3); });
    EXPECT_EQ(run.context.end_buttons[1].text, u"RENAMED");
    EXPECT_EQ(run.context.end_buttons[2].text, u"THIRD") << "the override lasts one button";
    run.end_button_view().end.action();
    // Pressing a button made this way does not take it away; without the pop the next press would
    // run the third action again.
    run.pop_end_button();
    run.end_button_view().end.action();
    EXPECT_EQ(pressed, (std::vector<int>{3, 2}));
    // With the skip allowed two buttons are shown. The ok button carries the action of the waiting
    // end button, and the end button itself leaves for the map whatever is still waiting.
    run.context.skip_enabled = true;
    const WorldEventRun::EndButtonView view = run.end_button_view();
    EXPECT_TRUE(view.ok_shown);
    view.ok.action();
    EXPECT_EQ(pressed.back(), 2);
    view.end.action();
    EXPECT_EQ(exits->calls, (std::vector<std::string>{"transition EventOutTransition", "back to the map"}));
    exits->calls.clear();
    exits->busy = true;
    run.leave();
    EXPECT_TRUE(exits->calls.empty()) << "a running transition holds the request back";
}

// "hide_cat" in the running event reaches its clip, which hides its cat.
TEST(WorldEventHideCat, TheOutcomeHidesTheClipsCat) {
    InstalledContent content;
    WorldEventRun run;
    int hidden = 0;
    run.hide_clip_cat = [&hidden] { ++hidden; };
    // The outcome reaches the clip through its host, so the context has to name the run before the
    // outcome is run.
    run.context.host = &run;
    run_outcome(run.context, value("{ hide_cat x }"));
    EXPECT_EQ(hidden, 1);
}

// The try-again button of a "spin" outcome: pressed, it goes, and the option it names (or the one
// chosen, for "again" or a key no option has) is rolled anew.
TEST(WorldEventTryAgain, TheButtonRollsTheOptionItNamesAgain) {
    InstalledContent content;
    const RukObject event = event_of("options { a { stat dex } b { stat con } }");
    struct Case {
        const char* spin;
        int32_t chosen_after;
    };
    for (const Case& c : {Case{"again", 0}, Case{"b", 1}, Case{"nowhere", 0}}) {
        SCOPED_TRACE(c.spin);
        WorldEventRun run;
        Random r; random_seed(r, 1);
        run.read("E", event, nullptr, r);
        int replays = 0;
        // Takes the place of the roll and counts how often it is asked for.
        run.replay_roll = [&] { ++replays; };
        run.chosen_option = 0;
        run_outcome(run.context, parse_ruk(std::string("spin ") + c.spin));
        ASSERT_EQ(run.context.end_buttons.size(), 1u);
        EXPECT_EQ(run.context.end_buttons.back().text_key, "WORLDEVENT_ENDBUTTON_TRYAGAIN");
        EXPECT_EQ(replays, 0) << "nothing rolls before the press";
        // One press does three things: it removes its button, settles which option is chosen, and
        // asks for a new roll once.
        run.end_button_view().end.action();
        EXPECT_TRUE(run.context.end_buttons.empty());
        EXPECT_EQ(run.chosen_option, c.chosen_after);
        EXPECT_EQ(replays, 1);
    }
}

// An event that starts at a frame of its clip has an option of its own, chosen and successful:
// its result runs main.outcome.
TEST(WorldEventGoto, AnEventStartingAtALabelSucceedsWithItsOwnOutcome) {
    InstalledContent content;
    const RukObject event = parse_ruk("intro { title T } main { goto result outcome { play_sound Wow } options { a { } } }");
    WorldEventRun run;
    Random r; random_seed(r, 1);
    run.read("E", event, nullptr, r);
    // Returns the label to start from and adds an option of its own behind those read from the
    // event. The event has one, so the added one sits at index 1 and is already chosen.
    EXPECT_EQ(run.start_at_label(), "result");
    EXPECT_TRUE(run.context.goto_started);
    ASSERT_EQ(run.options.size(), 2u);
    EXPECT_EQ(run.chosen_option, 1);
    const RukObject* spun = nullptr;
    // Keeps the address of what it is given, since the test asks whether it is the very object
    // inside the event and not a copy of it.
    run.spin = [&](const RukObject& outcome) { spun = &outcome; };
    int32_t coins = 0;
    EXPECT_EQ(run.setup_result(coins), u"Success!");
    EXPECT_EQ(spun, &event.child("main").child("outcome"));

    WorldEventRun plain;
    const RukObject titled = event_of("options { a { } }");
    plain.read("F", titled, nullptr, r);
    // Without a goto nothing is added or chosen: the label is empty and the choice stays at -1,
    // its value for no option.
    EXPECT_EQ(plain.start_at_label(), "");
    EXPECT_EQ(plain.chosen_option, -1);
    EXPECT_FALSE(plain.context.goto_started);
}

}  // namespace

namespace wheel_test {

using brennic::events::WheelSegments;

// Writes a wheel as one letter per segment, capitals for the critical ones: S and s win, F and f
// lose. The last branch takes any other value as a critical success.
std::string letters(const WheelSegments& s) {
    std::string out;
    for (int32_t v : s) out += v == kResultCritFail ? 'F' : v == kResultFail ? 'f' : v == kResultSuccess ? 's' : 'S';
    return out;
}

int count(const WheelSegments& s, int32_t v) { return int(std::count(s.begin(), s.end(), v)); }

TEST(WheelOfFateLayout, FixedLayoutsAndRepairedCounts) {
    // With the other counts left open the layout is fixed by the wins. For 7 it has one critical
    // and six ordinary successes, one critical failure and twelve ordinary ones, twenty in all.
    // The wins are held between 1 and 19, so 0 gives the layout of 1, and 20 that of 19.
    EXPECT_EQ(letters(wheel_segments(7, -1, -1, -1)), "SfsffsffsfFfsffsffsf");
    EXPECT_EQ(letters(wheel_segments(0, -1, -1, -1)), letters(wheel_segments(1, -1, -1, -1)));
    EXPECT_EQ(letters(wheel_segments(19, -1, -1, -1)), letters(wheel_segments(20, -1, -1, -1)));
    EXPECT_EQ(letters(wheel_segments(0, 20, 1, 1)), "SfffffffffFfffffffff") << "the fixed layout's condition holds";

    // The counts add up: used as they are, the five wins spread among fifteen failures.
    const WheelSegments plain = wheel_segments(5, 15, 0, 0);
    EXPECT_EQ(letters(plain)[0], 's');
    EXPECT_EQ(count(plain, kResultSuccess), 5);
    EXPECT_EQ(count(plain, kResultFail), 15);
    for (size_t i = 0; i + 1 < plain.size(); ++i)
        EXPECT_FALSE(plain[i] == kResultSuccess && plain[i + 1] == kResultSuccess) << "no two wins side by side at " << i;

    struct Counts {
        int32_t wins, fails, crits, critfails;
        int success, failure, critical, critical_failure;
    };
    // In the first row the four counts make 24. The two critical successes come off the wins, 5 -
    // 2 = 3, and the two critical failures off the failures, 15 - 2 = 13, which makes twenty
    // again. In the last row the critical count of -1 comes out as 1, and the wins fill what is
    // left: 20 - 0 - 1 - 3 = 16.
    const Counts repaired[] = {
        {5, 15, 2, 2, 3, 13, 2, 2},   // the critical slots replace ordinary ones
        {0, 20, 2, 1, 0, 17, 2, 1},   // wins would be -2: the deficit comes off the failures
        {25, -5, -1, 3, 16, 0, 1, 3}, // clamped, then repaired to twenty from the wins
    };
    for (const Counts& c : repaired) {
        const WheelSegments s = wheel_segments(c.wins, c.fails, c.crits, c.critfails);
        EXPECT_EQ(count(s, kResultSuccess), c.success) << c.wins << " " << c.fails << " " << c.crits << " " << c.critfails;
        EXPECT_EQ(count(s, kResultFail), c.failure) << c.wins << " " << c.fails;
        EXPECT_EQ(count(s, kResultCrit), c.critical) << c.wins << " " << c.fails;
        EXPECT_EQ(count(s, kResultCritFail), c.critical_failure) << c.wins << " " << c.fails;
    }
    EXPECT_EQ(wheel_segments(5, 15, 2, 2)[0], kResultCrit) << "the wheel begins with a critical success";
}

TEST(WheelOfFateSpin, LuckRerollsTowardBetterOrWorseSegments) {
    const WheelSegments half = wheel_segments(10, 10, 0, 0);
    // Half of the segments win, so a spin without luck succeeds at 0.5, and any shift away from
    // that comes from the rerolls. Each rate starts from the same seed.
    auto success_rate = [&half](double luck) {
        Random r;
        random_seed(r, 9);
        int wins = 0;
        for (int i = 0; i < 4000; ++i) wins += half[size_t(wheel_spin_index(half, luck, r))] == kResultSuccess;
        return wins / 4000.0;
    };
    EXPECT_NEAR(success_rate(0.0), 0.5, 0.03);
    EXPECT_NEAR(success_rate(1.0), 0.75, 0.03) << "one reroll: 1 - 0.5 x 0.5";
    // The fraction of the luck is the chance of one more reroll: 0.8 x 0.5 + 0.2 x 0.75 = 0.55.
    EXPECT_NEAR(success_rate(0.2), 0.55, 0.03) << "a reroll a fifth of the time";
    // Bad luck keeps the worse spin. Both of two spins win at 0.25, and half the time a third has
    // to win too, so the rate is 0.25 x 0.75 = 0.1875.
    EXPECT_NEAR(success_rate(-1.5), 0.5 * 0.5 * 0.75, 0.03) << "one reroll toward worse, a second half of the time";
    // A luck past the int range (a mod's luck stat at its end) rerolls as often as the cap allows.
    EXPECT_EQ(success_rate(3e9), 1.0);
    EXPECT_EQ(success_rate(-3e9), 0.0);
}

TEST(WheelOfFateSpin, TheTurnWindsBackSwingsAndStopsOnItsSegment) {
    Random r;
    random_seed(r, 3);
    for (int32_t index : {0, 7, 19}) {
        const double target = wheel_target_angle(index, r);
        // A segment is 18 degrees wide. The base of 2154.6 is six full turns less 5.4, and up to
        // 10.8 is added at random, so the wheel rests within 5.4 degrees of its segment's middle
        // and clear of the edge at 9.
        EXPECT_GE(target, 2154.6 + 18.0 * index);
        EXPECT_LT(target, 2154.6 + 18.0 * index + 10.8);
        // The segment under the pointer is the one the spin was for.
        const double rest = std::fmod(target, 360.0);
        // The remainder by 20 is needed for index 0: its angle can come out as 354.6 or more,
        // which rounds to 20 segments and has to count as the first.
        EXPECT_EQ(int32_t(std::lround(rest / 18.0)) % 20, index);
        EXPECT_DOUBLE_EQ(wheel_angle_at(0.1, 0.0, target), 0.0) << "a pause first";
        // The sampling times add up the phases. A pause of a sixth of a second and 0.35 seconds of
        // winding back end at about 0.52 seconds, and 0.05 later the wheel stands at -20. The next
        // sample, at 0.8 seconds, finds it at 20 on the other side.
        EXPECT_DOUBLE_EQ(wheel_angle_at(1.0 / 6.0 + 0.35 + 0.05, 0.0, target), -20.0) << "wound back";
        EXPECT_NEAR(wheel_angle_at(1.0 / 6.0 + 0.35 + 7.0 / 60.0 + 1.0 / 6.0, 0.0, target), 20.0, 1e-6) << "swung forward";
        EXPECT_DOUBLE_EQ(wheel_angle_at(kWheelSpinSeconds - 0.5, 0.0, target), target) << "still in the last second";
        // Four seconds in, the wheel is still short of where it will stop.
        EXPECT_LT(wheel_angle_at(4.0, 0.0, target), target);
    }
}

}  // namespace wheel_test

// What the event shows of its texts hangs on its subject: a cat without intelligence, now and when
// it was chosen, speaks in cave-speak (even when it is dyslexic); one that still has or had its mind
// sees the letters swapped when it is dyslexic, else the text as it is.
TEST(WorldEventText, TheSubjectsTraitsChooseHowTheTextIsShown) {
    InstalledContent content;
    CsvTable rows{{"key", "en"}};
    // The number of cave-speak entries by word length, so index n goes with words of n letters.
    // All entries of one length hold the same word, so the result is known whichever of them is
    // picked.
    const int sizes[] = {0, 4, 7, 10, 14, 5};
    const char* words[] = {"", "i", "ug", "grr", "oogh", "ungaa"};
    for (int n = 1; n <= 5; ++n)
        for (int i = 0; i < sizes[n]; ++i)
            rows.push_back({"STRINGFUCKUP_CAVESPEAK_" + std::to_string(n) + "CH_" + std::to_string(i), words[n]});
    strings_database().clear();
    strings_database().load_table(rows);
    strings_database().set_language("en");
    const std::u16string text = u"Mittens finds a shiny key";
    struct Case {
        const char* traits;
        bool dyslexic;
        int32_t intelligence, intelligence_before;
        std::u16string shown;
    };
    // Worked out with the seed and the name that the cat below is given, because the swapping
    // depends on both.
    const std::u16string swapped = cats::ScrambleText(text, 41, u"Mittens", cats::ScrambleLetters);
    // Had the swapping left the text alone, the dyslexic cases could not be told from the plain
    // one.
    ASSERT_NE(swapped, text);
    // In cave-speak "finds" and "shiny" have five letters and become "ungaa", "a" becomes "I",
    // "key" becomes "grr", and the cat's name is left as it is. An intelligence of -1 counts as
    // none, like 0. The last cat has lost its mind since it was chosen, so the 3 from before keeps
    // it out of cave-speak.
    const Case cases[] = {
        {"plain", false, 4, 4, text},
        {"dyslexic", true, 4, 4, swapped},
        {"witless", false, 0, 0, u"Mittens ungaa I ungaa grr"},
        {"witless and dyslexic", true, -1, 0, u"Mittens ungaa I ungaa grr"},
        {"witless since the event began", true, 0, 3, swapped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.traits);
        cats::CatData cat;
        cat.seed = 41;
        cat.name = u"Mittens";
        cat.base_stats.int_ = c.intelligence;
        if (c.dyslexic) cat.abilities.passive_slots[cats::CatAbilitySlots::kDisorder1].name = "Dyslexia";
        // Makes sure that nothing else, such as the disorder, shifts the stat that the case is
        // about.
        ASSERT_EQ(cat.GetStats().int_, c.intelligence);
        WorldEventRun run;
        run.context.subject = &cat;
        run.subject_intelligence_before = c.intelligence_before;
        EXPECT_EQ(wide_to_utf8(run.garble_text(text)), wide_to_utf8(c.shown));
    }
    WorldEventRun nobody;
    // Without a subject there are no traits to go by, and the text comes back unchanged.
    EXPECT_EQ(nobody.garble_text(text), text);
    // The string table is shared by the whole program, so the made-up words are cleared out before
    // other tests can meet them.
    strings_database().clear();
}

namespace demo_events_test {

// Reads a whole file into a string. A file that cannot be opened gives an empty string and no
// error.
std::string file_text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The demo's events pass the load's check, and every text they show is in its text tables.
TEST(DemoWorldEvents, LoadWithoutAMessageAndShowOnlyTextsTheTablesHold) {
    const std::string demo = std::string(QUILL_SOURCE_DIR) + "/demo/data/";
    content::WorkTable table;
    // The table is put together by hand here, so it has to be made an object before named events
    // are added to it.
    table.table.type = RukObject::Type::Object;
    for (const auto& entry : std::filesystem::directory_iterator(demo + "events")) {
        const RukObject file = RukObject::load_from_text(file_text(entry.path().string()));
        for (const RukObject& e : file) {
            table.origins[e.name] = "data/events/" + entry.path().filename().string();
            table.table.children.push_back(e);
        }
    }
    // The events were pushed straight into the list of children, which leaves the index by name
    // behind; it is rebuilt before the check looks events up.
    table.table.reindex();
    const int before = table.table.child_count();
    // Guards against a pass by default: with an empty folder there would be no messages and no
    // texts to miss.
    ASSERT_GE(before, 6);
    content::ContentErrors errors;
    check_event_table(table, errors);
    std::string all;
    for (const std::string& m : errors.messages()) all += m + "\n";
    EXPECT_TRUE(errors.empty()) << all;
    // The check removes events it refuses, so an unchanged count shows that all of them were kept.
    EXPECT_EQ(table.table.child_count(), before);

    std::set<std::string> keys;
    for (const auto& entry : std::filesystem::directory_iterator(demo + "text")) {
        std::istringstream lines(file_text(entry.path().string()));
        // The key is what stands before the first comma of a line. The rest of the row is not
        // parsed, since the question is whether a text exists and not what it says.
        for (std::string line; std::getline(lines, line);) keys.insert(line.substr(0, line.find(',')));
    }
    for (const RukObject& e : table.table) {
        std::vector<std::string> shown = {e.child("intro").child("title").get_string_or(""),
                                          e.child("intro").child("prompt").get_string_or(""),
                                          e.child("main").child("prompt").get_string_or("")};
        for (const RukObject& o : e.child("main").child("options")) shown.push_back(o.child("label").get_string_or(""));
        // The texts of an event are keys into the tables. All missing ones are reported in one
        // run, each with its event, because the expectation does not stop the loop.
        for (const std::string& key : shown) EXPECT_TRUE(keys.count(key)) << e.name << ": no text \"" << key << "\"";
    }
}

}  // namespace demo_events_test

}  // namespace brennic::events::world_event_test
