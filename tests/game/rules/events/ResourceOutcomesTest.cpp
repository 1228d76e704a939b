// Coins, food, permanent stats and level-ups: (run before, outcome, run after, text) tables.
#include <gtest/gtest.h>

#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/events/WorldEventRun.h"
#include "tests/game/rules/events/EventTestSupport.h"

namespace brennic::events::test {
namespace {

// The crown is the one item this content defines, and its prevent_level_up is what the level-up
// test puts on a cat to have it refused. The tests run outcome texts against the inherited
// fixture's context and inventory, then read back the run's state and the text it gathered.
class ResourceOutcomesTest : public OutcomeTest {
protected:
    void fill_content(cats::CatContent& c) override { c.items = ruk("Crown { kind head prevent_level_up true }"); }
};

// The rows pin two upper bounds for the purse: a gain stops at 999 (500 + 600), while a loss or a
// zero change stops at 99, so 500 - 1 gives 99 and 150 + 0 gives 99. The lower bound is 0 for
// coins and food. The text names the amount asked for, not the amount moved: 3 coins less 7 still
// reads "You lost 7 coins."
TEST_F(ResourceOutcomesTest, CoinsAndFoodStayWithinTheirBoundsAndSayWhatChanged) {
    add_subject(u"Tom");
    struct Case {
        int32_t coins, food;
        const char* outcome;
        int32_t coins_after, food_after;
        const char* text;
        const char* animation;
    };
    const Case cases[] = {
        {10, 0, "{ gain_coins 1 }", 11, 0, "You found 1 coin.", "get_coin"},
        {10, 0, "{ gain_coins 5 }", 15, 0, "You found 5 coins.", "get_coin"},
        {500, 0, "{ gain_coins 600 }", 999, 0, "You found 600 coins.", "get_coin"},
        {500, 0, "{ gain_coins -1 }", 99, 0, "You lost 1 coin.", ""},
        {3, 0, "{ gain_coins -7 }", 0, 0, "You lost 7 coins.", ""},
        {150, 0, "{ gain_coins 0 }", 99, 0, "You lost 0 coins.", ""},
        {10, 0, "{ gain_coins [4 4] }", 14, 0, "You found 4 coins.", "get_coin"},
        // A longer list takes its first two elements.
        {10, 0, "{ gain_coins [4 4 9] }", 14, 0, "You found 4 coins.", "get_coin"},
        // A faulty value gives 0, which reads as a loss of nothing.
        {10, 0, "{ gain_coins lots }", 10, 0, "You lost 0 coins.", ""},
        {0, 4, "{ gain_food -10 }", 0, 0, "You lost 10 food.", ""},
        {0, 4, "{ gain_food 1 }", 0, 5, "You found 1 food.", ""},
        {0, 4, "{ gain_food 3 }", 0, 7, "You found 3 food.", ""},
        {0, 4, "{ gain_food [2 2 2] }", 0, 6, "You found 2 food.", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        d->inventory->coins = c.coins;
        d->inventory->food = c.food;
        // The rows share one context, so its text and animation are emptied before each run;
        // otherwise a row that sets no animation would still show the "get_coin" of the row
        // before.
        context.result_text.clear();
        context.animation = {};
        run(c.outcome);
        EXPECT_EQ(d->inventory->coins, c.coins_after);
        EXPECT_EQ(d->inventory->food, c.food_after);
        EXPECT_EQ(text(), c.text);
        EXPECT_EQ(context.animation.name, c.animation);
    }
    // One warning in the whole table: the row with "lots" reports its faulty value, while the
    // three-element list passes without a word.
    EXPECT_EQ(warnings.count_containing("\"gain_coins\""), 1u);
}

// The bounds are given as [5 2] to show that their order does not matter and that both ends can be
// drawn. With four equally likely values, sixty draws leave one out about once in ten million
// times.
TEST_F(ResourceOutcomesTest, ARangeOfCoinsIsDrawnBetweenItsBoundsInEitherOrder) {
    add_subject(u"Tom");
    std::set<int32_t> seen;
    for (int i = 0; i < 60; ++i) {
        d->inventory->coins = 0;
        run("{ gain_coins [5 2] }");
        seen.insert(d->inventory->coins);
    }
    EXPECT_EQ(seen, (std::set<int32_t>{2, 3, 4, 5}));
    // A list of one element runs from nothing to it.
    seen.clear();
    for (int i = 0; i < 60; ++i) {
        d->inventory->coins = 0;
        run("{ gain_coins [3] }");
        seen.insert(d->inventory->coins);
    }
    EXPECT_EQ(seen, (std::set<int32_t>{0, 1, 2, 3}));
}

// The amounts add to the cat's permanent stats. A gain is written with a plus sign, a loss with a
// minus, and a zero is listed bare, as with lck. The exclude_self form leaves the subject out, so
// dex changes for Kit alone.
TEST_F(ResourceOutcomesTest, PermanentStatsChangeTheCatsAndListTheChanges) {
    cats::CatData& tom = add_subject(u"Tom");
    cats::CatData& kit = add_cat(u"Kit");
    run("{ permanent_stats { str 2 con -1 lck 0 } }");
    EXPECT_EQ(tom.permanent_stats.str, 2);
    EXPECT_EQ(tom.permanent_stats.con, -1);
    EXPECT_EQ(text(), "Tom: +2 [img:str], -1 [img:con], 0 [img:lck]");
    context.result_text.clear();
    run("{ party_permanent_stats_exclude_self { dex 1 } }");
    EXPECT_EQ(kit.permanent_stats.dex, 1);
    EXPECT_EQ(tom.permanent_stats.dex, 0);
    EXPECT_EQ(text(), "Kit: +1 [img:dex]");
    context.result_text.clear();
    run("{ party_permanent_stats { spd 1 } prompt WORLDEVENT_CHANGE_STATS }");
    // The placeholders name the subject again afterwards.
    EXPECT_EQ(text(), "Tom: +1 [img:spd]\nKit: +1 [img:spd]\nTom: {statchanges}\n");
}

TEST_F(ResourceOutcomesTest, RandomStatChangesMoveThatManyPointsWithoutBounds) {
    cats::CatData& tom = add_subject(u"Tom");
    run("{ permanent_stats { random -2 } }");
    // The sum is compared because the draw decides which stats the points land on, while their
    // total is fixed: -2 first, then -2 + 30 = 28 after the second outcome.
    EXPECT_EQ(tom.permanent_stats.sum(), -2);
    const std::string t = text();
    // A search from the end that may start no later than position 0 can match there alone, so this
    // asks whether the text begins with a loss for Tom.
    EXPECT_EQ(t.rfind("Tom: -", 0), 0u) << t;
    run("{ permanent_stats { random 30 } }");
    EXPECT_EQ(tom.permanent_stats.sum(), 28);
}

// Stands in for the level-up screen: it opens nothing, but keeps the cat and the close callback so
// that the test decides when the screen closes. The cats are held by plain pointer and must
// outlive the host's use of them.
class LevelUpHost : public EventHost {
public:
    void open_level_up(OutcomeContext&, cats::CatData& cat, std::function<void()> on_close) override {
        opened.push_back(&cat);
        closes.push_back(std::move(on_close));
    }
    std::vector<cats::CatData*> opened;
    std::vector<std::function<void()>> closes;
};

TEST_F(ResourceOutcomesTest, LevelUpsWaitAsEndButtonsForTheCatsThatMayLevel) {
    LevelUpHost host;
    context.host = &host;
    cats::CatData& tom = add_subject(u"Tom");
    cats::CatData& kit = add_cat(u"Kit");
    cats::CatData& old = add_cat(u"Crowned");
    // Wearing the crown bars this cat from levelling, so "level_up all" gives two buttons for
    // three cats and writes no text about the one passed over.
    old.equipment[0].id = items::next_equipment_id();
    old.equipment[0].name = "Crown";
    run("{ level_up all }");
    ASSERT_EQ(context.end_buttons.size(), 2u);
    EXPECT_EQ(context.end_buttons[0].text, u"Level up Tom");
    EXPECT_EQ(context.end_buttons[1].text, u"Level up Kit");
    EXPECT_EQ(text(), "");
    // The last pushed is shown first; its screen's close drops it.
    context.end_buttons.back().action();
    ASSERT_EQ(host.opened.size(), 1u);
    EXPECT_EQ(host.opened[0], &kit);
    // Playing the close callback takes Kit's button off the back of the list, which leaves Tom's
    // as the next one to show.
    host.closes[0]();
    ASSERT_EQ(context.end_buttons.size(), 1u);
    EXPECT_EQ(context.end_buttons[0].text, u"Level up Tom");

    context.end_buttons.clear();
    context.subject = &old;
    // The refusal is written through the text placeholders, so they must name the new subject
    // before the outcome runs.
    cats::set_cat_text_replacements(old, "");
    // Two entries in one outcome: "self" is refused with a message, and "nobody" adds neither text
    // nor button, which is why the text holds a single sentence.
    run("{ level_up self level_up nobody }");
    EXPECT_EQ(text(), "Crowned cannot level up.");
    EXPECT_TRUE(context.end_buttons.empty());
    context.subject = &tom;
    run("{ level_up self }");
    ASSERT_EQ(context.end_buttons.size(), 1u);
    // The subject's own level-up goes without a name in its label, unlike the buttons made by
    // "all".
    EXPECT_EQ(context.end_buttons[0].text, u"Level up");
}

// What the running event asks of the campaign for a level-up: the cat's level-up place, and the
// way back to the map once its button was the last.
class LevelUpView : public director::DirectorView {
public:
    bool transition_busy(director::QuilDirector&) override { return false; }
    bool begin_transition(director::QuilDirector&, director::TransitionRequest request, std::function<void()>) override {
        transitions.push_back(request.name);
        return true;
    }
    // The cat arrives as its id written out in args.name. The close callback is kept for the test
    // to play, and the null result stands for a screen that has no component here.
    Component* open_place(director::QuilDirector&, director::Place place, Scene&, director::PlaceArgs args) override {
        places.emplace_back(place, args.name);
        closes.push_back(std::move(args.on_close));
        return nullptr;
    }
    void register_command(Component&, std::string, int, std::function<void(std::vector<std::string>)>,
                          std::vector<std::string>) override {}
    void print(std::string) override {}
    std::vector<std::pair<director::Place, std::string>> places;
    std::vector<std::function<void()>> closes;
    std::vector<std::string> transitions;
};

// Transitions are begun but only reach their cue when the test plays it.
class HeldExits : public EventExits {
public:
    bool transition_busy() override { return busy; }
    void begin_transition(const std::string& name, std::function<void()> cue) override {
        calls.push_back(name);
        cues.push_back(std::move(cue));
    }
    bool level_exists(const std::string&) override { return true; }
    bool event_exists(const std::string&) override { return true; }
    bool shop_exists(const std::string&) override { return true; }
    bool map_exists(const std::string&) override { return true; }
    void start_battle(const std::string&, bool) override {}
    void start_event(const std::string&, int64_t) override {}
    void start_shop(const std::string&) override {}
    void load_next_map(const std::string&) override {}
    void return_home(bool, std::function<void()>) override {}
    void return_home_at_once() override {}
    void return_to_map() override {}
    void close_event() override {}
    void warn(const std::string&) override {}
    void hold(bool waiting) override { calls.push_back(waiting ? "hold" : "go on"); }
    std::vector<std::string> calls;
    std::vector<std::function<void()>> cues;
    bool busy = false;
};

TEST_F(ResourceOutcomesTest, TheRunningEventOpensEachCatsLevelUpAndLeavesAfterTheLast) {
    LevelUpView view;
    // The view lives on this test's stack while the engine context goes on pointing to it, so it
    // has to be taken out again before the test ends.
    director::set_director_view(engine.context, &view);
    cats::CatData& tom = add_subject(u"Tom");
    cats::CatData& kit = add_cat(u"Kit");
    WorldEventRun event;
    auto exits = std::make_shared<HeldExits>();
    event.exits = exits;
    event.context.director = d;
    // The run is the host of its own context, so the level-up buttons that the outcome pushes call
    // back into the run, which takes them through its exits.
    event.context.host = &event;
    event.context.subject = &tom;
    run_outcome(event.context, value("{ level_up all }"));
    ASSERT_EQ(event.context.end_buttons.size(), 2u);

    // A press while another transition holds the screen is lost, and the button stays.
    exits->busy = true;
    event.end_button_view().end.action();
    EXPECT_TRUE(exits->calls.empty());
    EXPECT_EQ(event.context.end_buttons.size(), 2u);
    exits->busy = false;

    event.end_button_view().end.action();
    EXPECT_EQ(exits->calls, (std::vector<std::string>{"LevelUpInTransition"}));
    EXPECT_TRUE(view.places.empty()) << "the screen waits for its transition to cover the event";
    ASSERT_EQ(exits->cues.size(), 1u);
    // Playing the cue is the moment the screen opens. Kit comes first because the last pushed
    // button is shown first.
    exits->cues[0]();
    ASSERT_EQ(view.places.size(), 1u);
    EXPECT_EQ(view.places[0], std::make_pair(director::Place::LevelUp, std::to_string(kit.id)));
    EXPECT_EQ(exits->calls, (std::vector<std::string>{"LevelUpInTransition", "hold"})) << "the event waits under the screen";
    view.closes[0]();
    EXPECT_EQ(event.context.end_buttons.size(), 1u);
    EXPECT_EQ(exits->calls, (std::vector<std::string>{"LevelUpInTransition", "hold", "go on"}))
        << "a button is left: the event stays";

    // The same round for Tom, whose button is the last. This time the close leaves no button
    // behind, so the run asks for the way out instead of staying.
    event.end_button_view().end.action();
    ASSERT_EQ(exits->cues.size(), 2u);
    exits->cues[1]();
    ASSERT_EQ(view.places.size(), 2u);
    EXPECT_EQ(view.places[1].second, std::to_string(tom.id));
    view.closes[1]();
    EXPECT_TRUE(event.context.end_buttons.empty());
    EXPECT_EQ(exits->calls.back(), "EventOutTransition") << "the last level-up taken, the party goes back to the map";
    // The way out's cue holds the exits it was given to: let go of it, as a played transition does.
    exits->cues.clear();
    // The view is about to go out of scope, and the context must not keep a pointer to it.
    director::set_director_view(engine.context, nullptr);
}

}  // namespace
}  // namespace brennic::events::test
