// The walk of an outcome object, the outcome table, the requirement language, the weather weights
// and the wheel's slot counts.
#include "game/rules/events/EventOutcomes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/game/rules/events/EventTestSupport.h"
#include "util/files/ByteStream.h"

namespace brennic::events::test {
namespace {

using OutcomeWalkTest = OutcomeTest;

// The text must match to the character: a blank line separates the first prompt from the unknown
// key's line, and the second prompt starts on a line of its own. The unknown key is reported in
// the result text, not through the logger, so no warning is expected.
TEST_F(OutcomeWalkTest, PromptsAndLinesStandOneUnderTheOtherAndAnUnknownKeyIsShownNotFatal) {
    add_subject(u"Mittens");
    run("{ prompt WORLDEVENT_ENDBUTTON_LEVELUP no_such_key 5 next_event_bonus 2 prompt WORLDEVENT_ENDBUTTON_TRYAGAIN }");
    EXPECT_EQ(text(), "Level up\n\nMISSING REWARD CODE: no_such_key\nTry again\n");
    // The keys after the unknown one still ran.
    EXPECT_EQ(d->next_event_bonus, 2);
    EXPECT_TRUE(warnings.texts.empty());
}

TEST_F(OutcomeWalkTest, APromptEndingInALineBreakGetsNoSecondOneAndChooserKeysAddNothing) {
    CsvTable table;
    // The quotes let the CSV value contain a real line break, so the prompt's text already ends in
    // one.
    parse_csv(table, "key,en\nENDS_BROKEN,\"Broken\n\"\n");
    strings_database().load_table(table, "extra.csv");
    run("{ prompt ENDS_BROKEN chance 0.5 weight 3 probability 4 requires_flag f requires_counter [c 1] unlock x }");
    EXPECT_EQ(text(), "Broken\n");
}

TEST_F(OutcomeWalkTest, ASingleScalarRunsAsOneEntryUnderItsOwnKey) {
    const RukObject pool = value("{ next_event_bonus 4 }");
    // The child is a bare value, 4, that still carries its name, and the walk uses that name as
    // the key. The null object after it runs nothing and leaves the bonus at 4.
    run_outcome(context, pool.child("next_event_bonus"));
    EXPECT_EQ(d->next_event_bonus, 4);
    run_outcome(context, RukObject::shared_null);
    EXPECT_EQ(d->next_event_bonus, 4);
}

TEST_F(OutcomeWalkTest, TheRunsCountersAndTheProgressRecordMove) {
    // A winner is set first so that the clearing key has something to remove.
    d->progression->winning_kaiju = "Big";
    run("{ ambush_next_basic_fights 2 ally_ambush_next_fights x next_event_bonus 3 report_luck 0.5 "
        "clear_surviving_kaiju true }");
    EXPECT_EQ(d->enemy_ambush_fights, 2);
    // A value of the wrong kind takes the key's default and is warned of with the event and key.
    EXPECT_EQ(d->party_ambush_fights, 1);
    // Exactly one warning also shows that the other four keys accepted their values. The file and
    // event names it carries come from the context filled in SetUp.
    ASSERT_EQ(warnings.texts.size(), 1u);
    EXPECT_NE(warnings.texts[0].find("data/events/test_events.ruk"), std::string::npos) << warnings.texts[0];
    EXPECT_NE(warnings.texts[0].find("\"TestEvent\""), std::string::npos);
    EXPECT_NE(warnings.texts[0].find("\"ally_ambush_next_fights\""), std::string::npos);
    EXPECT_EQ(d->next_event_bonus, 3);
    // The reported luck is the run's saved one: it is what the engine's record carries.
    EXPECT_DOUBLE_EQ(d->troll_engine->luck_report, 0.5);
    // The engine's record begins with a 32-bit version followed by the luck as a double, so the
    // version must be read first to reach the luck.
    ByteStream saved;
    d->troll_engine->Serialize(saved);
    ByteStream in(saved.data(), int32_t(saved.size()));
    int32_t version = 0;
    double luck = 0.0;
    in.read(version);
    in.read(luck);
    EXPECT_DOUBLE_EQ(luck, 0.5);
    EXPECT_EQ(d->progression->winning_kaiju, "");
}

// A request replaces the current one only if its priority is high enough: play_result_animation
// asks with 7, which beats 1 and then holds against 4. The second value in [spin true] turns on
// the deferred visuals.
TEST_F(OutcomeWalkTest, AnimationRequestsGoByPriorityAndCanBeDropped) {
    context.set_outcome_animation("get_hit", 1, false);
    run("{ play_result_animation dance }");
    EXPECT_EQ(context.animation.name, "dance");
    EXPECT_EQ(context.animation.priority, 7);
    context.set_outcome_animation("get_item", 4, false);
    EXPECT_EQ(context.animation.name, "dance");
    run("{ play_result_animation [spin true] }");
    EXPECT_TRUE(context.animation.defers_visuals);
    EXPECT_TRUE(context.cat_visuals_dirty);
    run("{ clear_result_animation x }");
    EXPECT_EQ(context.animation.priority, -1);
    // The clearing before this set the priority back to -1, so a request of 6 is accepted here and
    // gives the next key both an animation and changed visuals to drop.
    context.set_outcome_animation("get_mutation", 6, true);
    run("{ hide_appearance_changes x }");
    EXPECT_FALSE(context.cat_visuals_dirty);
    EXPECT_EQ(context.animation.priority, -1);
}

// Stands in for the running event: it notes the arguments of the two calls in order and does
// nothing else, so a test can see what an outcome asked of its host.
class RecordingHost : public EventHost {
public:
    void try_again(OutcomeContext&, const std::string& key) override { tries.push_back(key); }
    void set_subject(OutcomeContext&, const RukObject& value) override { subjects.push_back(value.string_value); }
    std::vector<std::string> tries, subjects;
};

TEST_F(OutcomeWalkTest, TheTryAgainButtonRollsTheNamedOptionAndGoes) {
    RecordingHost host;
    context.host = &host;
    // Each spin adds a button and calls the host only when that button is pressed, whereas
    // set_subject reaches the host during the run.
    run("{ spin again spin other set_subject 2 }");
    ASSERT_EQ(context.end_buttons.size(), 2u);
    EXPECT_EQ(context.end_buttons.back().text, u"Try again");
    // Pressing a button also removes it, so back() is a different button afterwards: first
    // "other", added last, then "again".
    context.end_buttons.back().action();
    EXPECT_EQ(host.tries, (std::vector<std::string>{"other"}));
    ASSERT_EQ(context.end_buttons.size(), 1u);
    context.end_buttons.back().action();
    EXPECT_EQ(host.tries, (std::vector<std::string>{"other", "again"}));
    EXPECT_TRUE(context.end_buttons.empty());
    EXPECT_EQ(host.subjects, (std::vector<std::string>{"2"}));
}

TEST_F(OutcomeWalkTest, TheTableHoldsEveryKeyOnceAndUnknownKeysAreNone) {
    const std::vector<std::string>& keys = outcome_key_names();
    // The count is exact, so adding or removing a key in the table means changing this number too.
    EXPECT_EQ(keys.size(), 118u);
    // A set drops duplicates, so equal sizes prove that no key is listed twice.
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size());
    for (const char* k : {"prompt", "get_item", "damage", "self_damage", "learn_ability", "self_status_next_fight",
                          "gain_clone_familiar", "increment_deja_vu", "permanent_stats", "set_frame",
                          "random_pool_consider_luck", "weather_roll", "kill", "trigger_butterfly_effect", "probability"})
        EXPECT_TRUE(is_outcome_key(k)) << k;
    // Lookup is case-sensitive: "prompt" is a key and "Prompt" is not.
    EXPECT_FALSE(is_outcome_key("Prompt"));
    EXPECT_FALSE(is_outcome_key("MISSING"));
    // Keys listed as still to come must already be in the table, so they count as known.
    for (const std::string& k : outcome_keys_to_come()) EXPECT_TRUE(is_outcome_key(k)) << k;
}

}  // namespace
}  // namespace brennic::events::test
