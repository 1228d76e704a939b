// Chance and pools, presentation, tokens and quests, the ways out and the weather roll.
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "game/rules/director/CampaignComponents.h"
#include "tests/game/rules/events/EventTestSupport.h"

namespace brennic::events::test {
namespace {

// Uses next_event_bonus as a probe: outcomes that add to it show which branch ran and how often.
// Every stat starts at 5, and later changes of lck are measured against that.
class ChanceOutcomesTest : public OutcomeTest {
protected:
    void fill_content(cats::CatContent& c) override {
        c.items = ruk("Hat { kind head } Map { kind trinket quest_item true } Curse { kind face cursed true } "
                      "Relic { kind neck sticky true quest_item true }");
    }
    void SetUp() override {
        OutcomeTest::SetUp();
        tom = &add_subject(u"Tom");
        tom->base_stats = cats::CatStats::all(5);
    }
    // How often, in n runs, the outcome moved the next event's bonus.
    int runs_that_fired(const std::string& outcome, int n) {
        int fired = 0;
        for (int i = 0; i < n; ++i) {
            // The bonus stays after a run, so without this reset one firing would count for every
            // later run.
            d->next_event_bonus = 0;
            run(outcome);
            fired += d->next_event_bonus != 0 ? 1 : 0;
        }
        return fired;
    }
    int rare_rewards(int32_t result, int n) {
        context.result = result;
        int rare = 0;
        for (int i = 0; i < n; ++i) {
            d->next_event_bonus = 0;
            run("{ reward { common { next_event_bonus 1 } rare { next_event_bonus 2 } } }");
            // Common adds 1 and rare adds 2, so exactly 2 means the rare branch ran alone; both
            // together would give 3.
            rare += d->next_event_bonus == 2 ? 1 : 0;
        }
        return rare;
    }
    cats::CatData* tom = nullptr;
};

TEST_F(ChanceOutcomesTest, AChanceRunsItsOutcomesAsOftenAsItSays) {
    EXPECT_EQ(runs_that_fired("{ random_chance { chance \"100%\" next_event_bonus 1 } }", 50), 50);
    EXPECT_EQ(runs_that_fired("{ random_chance { chance 0 next_event_bonus 1 } }", 50), 0);
    // With no chance given, the bounds allow for about one in two: 200 of 400 expected, with a
    // standard deviation of 10, so bad luck hardly ever breaks them.
    const int half = runs_that_fired("{ random_chance { next_event_bonus 1 } }", 400);
    EXPECT_GT(half, 150);
    EXPECT_LT(half, 250);
    EXPECT_EQ(text(), "");
}

TEST_F(ChanceOutcomesTest, RareRewardsFollowTheRollAndTheCatsLuck) {
    const int neutral = rare_rewards(kResultSuccess, 6000);
    // The bounds are roughly 12% and 18% of 6000 rolls. The 120 used below is two percentage
    // points, wide enough to stand clear of the noise between two samples.
    EXPECT_GT(neutral, 700);
    EXPECT_LT(neutral, 1100);
    tom->base_stats.lck = 9;
    EXPECT_GT(rare_rewards(kResultSuccess, 6000), neutral + 120);
    // Luck is still 9 here, so a failed result has to outweigh the gain from luck as well.
    EXPECT_LT(rare_rewards(kResultFail, 6000), neutral - 120);
    // The console's forced result decides alone.
    context.forced_reward = "badrare";
    EXPECT_EQ(rare_rewards(kResultSuccess, 20), 20);
    context.forced_reward = "good";
    EXPECT_EQ(rare_rewards(kResultSuccess, 20), 0);
}

TEST_F(ChanceOutcomesTest, ARareRewardMarksTheSoundAndTheReactionUnlessTheyAreLocked) {
    context.forced_reward = "goodrare";
    context.result = kResultSuccess;
    context.outcome_sound = "Good";
    run("{ reward { rare { } } }");
    EXPECT_EQ(context.outcome_sound, "Good_Crit");
    EXPECT_EQ(context.cat_animation, "resultVeryGood");
    // Assigning a whole new context clears the sound and animation set above, and any field not
    // named returns to its default.
    context = OutcomeContext{.director = d, .subject = tom, .result = kResultFail, .forced_reward = "badrare"};
    context.outcome_sound = "Bad";
    // Order matters: play_sound and play_animation run before the reward and lock their values, so
    // the rare mark leaves both alone. The second list element is the delay.
    run("{ play_sound Squeak play_animation [hiss 0.5] reward { rare { } } }");
    EXPECT_EQ(context.outcome_sound, "Squeak");
    EXPECT_EQ(context.cat_animation, "hiss");
    EXPECT_DOUBLE_EQ(context.next_cat_animation_delay, 0.5);
    run("{ play_animation [a b c] }");
    EXPECT_EQ(context.cat_animation, "");
    EXPECT_TRUE(context.cat_animation_locked);
}

TEST_F(ChanceOutcomesTest, PoolsPickByWeightAndLuckFavoursTheLaterChildren) {
    const std::string pool = "{ first { weight 1 next_event_bonus 1 } second { weight 1 next_event_bonus 2 } }";
    // Both weights are 1, so an even split gives 1500 of 3000; a bonus of 2 marks the second
    // child.
    auto seconds = [&](const std::string& key) {
        int n = 0;
        for (int i = 0; i < 3000; ++i) {
            d->next_event_bonus = 0;
            run("{ " + key + " " + pool + " }");
            n += d->next_event_bonus == 2 ? 1 : 0;
        }
        return n;
    };
    const int plain = seconds("random_pool");
    EXPECT_GT(plain, 1300);
    EXPECT_LT(plain, 1700);
    // The weights stay equal, so only the order of the children tells the luck-aware pool which
    // one to favour; swapping them in the text would turn the result round.
    tom->base_stats.lck = 10;
    EXPECT_GT(seconds("random_pool_consider_luck"), plain + 120);
    d->next_event_bonus = 0;
    run("{ random_pool { only { weight 5 next_event_bonus 7 } } allow skip }");
    EXPECT_EQ(d->next_event_bonus, 7);
    EXPECT_TRUE(context.skip_enabled);
    context.skip_enabled = false;
    run("{ allow other }");
    EXPECT_FALSE(context.skip_enabled);
}

TEST_F(ChanceOutcomesTest, TokensCountersAndConditionalRewards) {
    // Adventure tokens keep duplicates in a list, while legacy tokens and counters are integers in
    // the save.
    run("{ set_adventure_token owl set_adventure_token owl set_legacy_token seen increment_legacy_counter wins "
        "increment_legacy_counter wins decrement_legacy_counter losses }");
    EXPECT_EQ(d->adventure_tokens, (std::vector<std::string>{"owl", "owl"}));
    EXPECT_EQ(d->save.GetIntProperty("seen", 0), 1);
    EXPECT_EQ(d->save.GetIntProperty("wins", 0), 2);
    // The default of 5 shows that the counter was written: decrementing one not yet in the save
    // stores 0 and goes no lower.
    EXPECT_EQ(d->save.GetIntProperty("losses", 5), 0);
    run("{ decrement_legacy_counter wins }");
    EXPECT_EQ(d->save.GetIntProperty("wins", 0), 1);
    for (const char* key : {"conditional_reward", "legacy_token_conditional_reward"}) {
        SCOPED_TRACE(key);
        d->next_event_bonus = 0;
        run(std::string("{ ") + key + " { requirements { has_token seen } reward { next_event_bonus 1 } else { next_event_bonus 2 } } }");
        EXPECT_EQ(d->next_event_bonus, 1);
        // An unmet requirement with no else changes nothing, so the bonus stays 1. The block
        // without requirements below counts as met and adds 4, giving 5.
        run(std::string("{ ") + key + " { requirements { has_token never } reward { next_event_bonus 1 } } }");
        EXPECT_EQ(d->next_event_bonus, 1);
        run(std::string("{ ") + key + " { reward { next_event_bonus 4 } } }");
        EXPECT_EQ(d->next_event_bonus, 5);
    }
}

TEST_F(ChanceOutcomesTest, QuestsAndTheCatsDeath) {
    run("{ unlock_item_quest Map unlock_item_quest Map }");
    EXPECT_EQ(d->progression->active_item_quests, (std::vector<std::string>{"Map"}));
    run("{ complete_item_quest Map }");
    EXPECT_TRUE(d->progression->active_item_quests.empty());
    tom->equipment[0] = items::Equipment("Hat");
    tom->equipment[1] = items::Equipment("Curse");
    tom->equipment[2] = items::Equipment("Relic");
    tom->equipment[4] = items::Equipment("Map");
    run("{ kill dog }");
    EXPECT_FALSE(tom->carried_state.dead);
    run("{ kill cat }");
    EXPECT_TRUE(tom->carried_state.dead);
    EXPECT_TRUE(tom->equipment[0].empty());
    EXPECT_TRUE(tom->equipment[4].empty());
    // The curse stays with the fallen cat (taken off, it would break); a quest item comes off
    // even when it sticks.
    EXPECT_EQ(tom->equipment[1].name, "Curse");
    EXPECT_TRUE(tom->equipment[2].empty());
    // Hat, Relic and Map reach the backpack; the Curse does not.
    EXPECT_EQ(d->inventory->items.backpack.size(), 3u);
    // With no subject the outcome must simply return; the only check is that the run ends.
    context.subject = nullptr;
    run("{ kill cat }");
}

// Records each leaving key in the order it arrives. Returning true counts as handling it, so no
// missing-reward text is written.
class LeavingHost : public EventHost {
public:
    bool run_leaving_key(OutcomeContext&, const std::string& key, const RukObject& value) override {
        keys.push_back(key + " " + value.string_value);
        return true;
    }
    std::vector<std::string> keys;
};

TEST_F(ChanceOutcomesTest, WaysOutGoToTheRunningEventAndShowWithoutOne) {
    run("{ battle levels/a.lvl }");
    EXPECT_EQ(text(), "\nMISSING REWARD CODE: battle");
    LeavingHost host;
    context.host = &host;
    context.result_text.clear();
    run("{ battle levels/a.lvl shop_now Bazaar event_now Owl begin_chapter home }");
    EXPECT_EQ(host.keys, (std::vector<std::string>{"battle levels/a.lvl", "shop_now Bazaar", "event_now Owl", "begin_chapter home"}));
    EXPECT_EQ(text(), "");
    run("{ override_end_option_prompt WORLDEVENT_ENDBUTTON_LEVELUP spin again }");
    EXPECT_EQ(context.end_buttons.back().text, u"Level up");
    EXPECT_TRUE(context.end_button_text.empty());
}

// With nothing else left (every weight 0) the roll takes its first option, as a weighted pick does.
TEST_F(ChanceOutcomesTest, TheWeatherRollSkipsActiveWeathersUnlessNothingElseIsLeft) {
    d->weathers = {"Rain"};
    // Rain is active, so its weight of 100 counts as 0 and Fog with weight 1 is certain.
    run("{ weather_roll { a { add_weather Rain weight 100 } b { add_weather Fog weight 1 } } }");
    EXPECT_EQ(d->weathers, (std::vector<std::string>{"Rain", "Fog"}));
    run("{ weather_roll { a { add_weather Rain } b { add_weather Fog } } }");
    EXPECT_EQ(d->weathers, (std::vector<std::string>{"Rain", "Fog", "Rain"}));
    run("{ weather_roll { a { add_weather Snow requires_flag never } } }");
    EXPECT_EQ(d->weathers, (std::vector<std::string>{"Rain", "Fog", "Rain", "Snow"}));
}

// When no option weighs anything, whatever the options' own weights, every roll runs the first.
TEST_F(ChanceOutcomesTest, AWeatherRollWhereNothingWeighsAnythingRunsItsFirstOptionEveryTime) {
    struct Case {
        const char* what;
        std::vector<std::string> active;
        const char* roll;
        const char* first;
    };
    // In the third case Wind weighs 0 by itself and Fog's 5 counts as 0 because Fog is active, so
    // the first option still runs.
    const Case cases[] = {
        {"every weather active", {"Rain", "Fog"}, "{ weather_roll { a { add_weather Rain weight 2 } b { add_weather Fog weight 1 } } }",
         "Rain"},
        {"every flag unset", {}, "{ weather_roll [ { add_weather Snow requires_flag never } { add_weather Hail requires_flag nor } ] }",
         "Snow"},
        {"the first weighing 0 itself, the second active", {"Fog"},
         "{ weather_roll { a { add_weather Wind weight 0 } b { add_weather Fog weight 5 } } }", "Wind"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Rolled thirty times because an even random choice between two options would take the
        // first every time only once in 2^30 tries.
        for (int i = 0; i < 30; ++i) {
            d->weathers = c.active;
            run(c.roll);
            EXPECT_EQ(d->weathers.size(), c.active.size() + 1) << "roll " << i;
            EXPECT_EQ(d->weathers.empty() ? std::string() : d->weathers.back(), c.first) << "roll " << i;
        }
    }
    d->weathers.clear();
    run("{ weather_roll [ ] }");
    EXPECT_TRUE(d->weathers.empty()) << "a roll of nothing adds nothing";
}

TEST_F(ChanceOutcomesTest, OnlyTheWaysOutAreStillToCome) {
    // The comparison covers order too, so a key added, removed or moved in outcome_keys_to_come
    // needs the same change here.
    EXPECT_EQ(outcome_keys_to_come(), (std::vector<std::string>{"battle", "ambush", "event_now", "event_now_same_cat", "shop_now",
                                                                "begin_chapter", "cutscene", "cutscene_on_exit"}));
}

// The butterfly effect moves a time-travel clip to a frame it does not show now, within the clip's
// frames; a clip of one frame or none named still changes between two.
TEST_F(ChanceOutcomesTest, TheButterflyEffectMovesAClipToAnotherOfItsFrames) {
    const std::string prefix = director::GlobalProgressionData::kTimeTravelFramePrefix;
    struct Case {
        // frames is how many frames the clip must move between, not always the number in the file:
        // 1, a quoted word and an empty file all give 2. The empty file names no clip, so its key
        // is the prefix alone.
        const char* file;
        const char* clip;
        int64_t frames;
    } cases[] = {{"clock 3", "clock", 3}, {"moon 1", "moon", 2}, {"lamp \"tall\"", "lamp", 2}, {"", "", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        write("data/time_travel_frames.ruk", c.file);
        use_root(root_.string());
        const std::string key = prefix + c.clip;
        std::set<int64_t> seen;
        // An unset key counts as frame 0, so the first run must already move off 0. Reading with
        // -1 in the loop makes a key that was never written fail the range check.
        int64_t shown = d->save.GetIntProperty(key, 0);
        for (int i = 0; i < 40; ++i) {
            run("{ trigger_butterfly_effect 1 }");
            const int64_t now = d->save.GetIntProperty(key, -1);
            ASSERT_NE(now, shown) << "run " << i;
            ASSERT_GE(now, 0);
            ASSERT_LT(now, c.frames);
            seen.insert(now);
            shown = now;
        }
        // With two frames the clip must alternate; with three, 40 runs are enough in practice to
        // see each one.
        EXPECT_EQ(int64_t(seen.size()), c.frames);
        EXPECT_EQ(text(), "");
    }
    // Without the file the save is left alone.
    std::filesystem::remove(root_ / "data/time_travel_frames.ruk");
    use_root(root_.string());
    // The loop above wrote both keys, so these are real frames and not the default, and the run
    // without the file must keep them.
    const int64_t clock = d->save.GetIntProperty(prefix + "clock", -1), unnamed = d->save.GetIntProperty(prefix, -1);
    run("{ trigger_butterfly_effect 1 }");
    EXPECT_EQ(d->save.GetIntProperty(prefix + "clock", -1), clock);
    EXPECT_EQ(d->save.GetIntProperty(prefix, -1), unnamed);
    EXPECT_EQ(text(), "");
}

}  // namespace
}  // namespace brennic::events::test
