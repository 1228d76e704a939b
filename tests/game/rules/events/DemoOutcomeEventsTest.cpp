// The demo's events of gains and losses: they are in the street's pool, every outcome they hold is
// a known key, together they use every family of outcomes, and each outcome runs on the demo's
// content without a warning.
#include <gtest/gtest.h>

#include <set>

#include "tests/game/rules/events/EventTestSupport.h"

namespace brennic::events::test {
namespace {

const char* kFile = "/demo/data/events/outcome_events.ruk";

class DemoOutcomeEventsTest : public OutcomeTest {
protected:
    std::shared_ptr<cats::CatContent> make_content() override { return brennic::test::demo_content(); }
    void SetUp() override {
        OutcomeTest::SetUp();
        events = ruk(read_file(std::string(QUILL_SOURCE_DIR) + kFile));
        ASSERT_GE(events.child_count(), 8);
    }
    // Every outcome object of the events: the options' results and the set-ups.
    std::vector<const RukObject*> outcomes() const {
        std::vector<const RukObject*> out;
        for (const RukObject& event : events.children) {
            if (event.child("main").contains("setup")) out.push_back(&event.child("main").child("setup"));
            for (const RukObject& option : event.child("main").child("options").children)
                for (const char* result : {"success", "fail", "crit", "critfail", "ignore"})
                    if (option.contains(result)) out.push_back(&option.child(result));
        }
        return out;
    }
    // The keys of an outcome and of the outcomes nested in it.
    static void collect(const RukObject& outcome, std::set<std::string>& keys) {
        for (const RukObject& entry : outcome.children) {
            keys.insert(entry.name);
            if (entry.name == "random_chance") collect(entry, keys);
            if (entry.name == "reward") {
                collect(entry.child("common"), keys);
                collect(entry.child("rare"), keys);
            }
            if (entry.name == "conditional_reward") {
                collect(entry.child("reward"), keys);
                collect(entry.child("else"), keys);
            }
            if (entry.name == "random_pool" || entry.name == "random_pool_consider_luck" || entry.name == "weather_roll")
                for (const RukObject& child : entry.children) collect(child, keys);
        }
    }
    RukObject events;
};

TEST_F(DemoOutcomeEventsTest, TheStreetsPoolHoldsThemAndEveryFamilyIsUsed) {
    const RukObject pools = ruk(read_file(std::string(QUILL_SOURCE_DIR) + "/demo/data/event_pools.ruk"));
    bool listed = false;
    for (const RukObject& f : pools.child("alley_street")) listed = listed || f.string_value == "outcome_events.ruk";
    EXPECT_TRUE(listed);
    std::set<std::string> keys;
    for (const RukObject* o : outcomes()) collect(*o, keys);
    for (const std::string& k : keys) EXPECT_TRUE(is_outcome_key(k)) << k;
    // One key of each family at least.
    for (const char* k : {"gain_coins", "permanent_stats", "level_up", "get_and_equip_item_from_pool", "lose_item",
                          "damage", "party_damage", "heal", "random_mutation", "make_old", "gain_cat_familiar",
                          "spawn_unit_next_fight", "next_event_from_set", "self_status_next_fight", "skip_next_fight",
                          "upgrade_ability", "learn_passive_from_pool", "gain_disorder_from_pool", "injury",
                          "increment_deja_vu", "random_chance", "reward", "random_pool", "play_sound", "play_animation",
                          "spin", "set_adventure_token", "increment_legacy_counter", "conditional_reward",
                          "weather_roll", "shop_now", "battle"})
        EXPECT_TRUE(keys.count(k)) << k;
}

TEST_F(DemoOutcomeEventsTest, EveryOutcomeRunsOnTheDemosContentWithoutAWarning) {
    cats::CatData& tom = add_subject(u"Tom");
    add_cat(u"Kit");
    tom.abilities.spells = {"None", "None", "None", "None"};
    for (const RukObject* o : outcomes()) {
        context.result_text.clear();
        run_outcome(context, *o);
        const std::string t = text();
        // Only the ways out wait for the running event.
        for (size_t at = t.find("MISSING REWARD CODE: "); at != std::string::npos; at = t.find("MISSING REWARD CODE: ", at + 1)) {
            const std::string key = t.substr(at + 21, t.find('\n', at) - at - 21);
            EXPECT_TRUE(key == "shop_now" || key == "battle" || key == "cutscene") << key;
        }
    }
    EXPECT_TRUE(warnings.texts.empty()) << warnings.texts.front();
}

}  // namespace
}  // namespace brennic::events::test
