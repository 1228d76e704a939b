// The requirement language as a table of cases, with and without a cat; the weather weights; the
// wheel's slot counts.
#include <gtest/gtest.h>

#include "tests/common/HeldSettings.h"
#include "tests/game/rules/events/EventTestSupport.h"

namespace brennic::events::test {
namespace {

// Checks the conditions that decide what an event may offer: requirements, options, weather
// weights and wheel slots. check_requirements is asked about a given cat or about none, in which
// case the party's cats are tried, and option_allowed is shown to follow the same rules for the
// context's subject. What they read lies mostly in the director: tokens, chapter, weathers, party
// and the numbers in the save. The tests set that state by hand and call the functions directly,
// without playing an outcome.
class RequirementsTest : public OutcomeTest {
protected:
    void fill_content(cats::CatContent& c) override {
        c.items = ruk("Hat { kind head } Leech { kind face parasite true } Map { kind trinket quest_item true }");
    }
    static items::Equipment item(const std::string& name) { return new_item(name); }
};

TEST_F(RequirementsTest, EachKeyPassesOrFailsForTheCatAndTheRun) {
    cats::CatData& cat = add_subject(u"Tabby");
    cat.equipment[0] = item("Hat");
    cat.injury_counts[0] = 1;
    // has_token accepts a number kept in the save as well as a name in adventure_tokens, which is
    // why legacy_flag passes below.
    d->save.CacheIntProperty("legacy_flag", 1);
    d->save.CacheIntProperty("wins", 3);
    d->adventure_tokens = {"met_owl"};
    d->chapter_id = "alley";
    struct Case {
        const char* requirements;
        bool with_cat, passes;
    };
    // The entries of an object must all pass, and so must the objects of a list. A list of items
    // asks for one match, so [Sword Hat] passes with Hat alone; an empty list matches nothing,
    // which makes its not_ form pass. Counter limits include their ends: wins is 3 and passes a
    // minimum of 3 but not one of 4. An unknown key passes.
    const Case cases[] = {
        {"{ }", true, true},
        {"{ has_token legacy_flag }", true, true},
        {"{ has_token met_owl }", true, true},
        {"{ has_token never }", true, false},
        {"{ not_has_token met_owl }", true, false},
        {"{ not_has_token never }", true, true},
        {"{ counter_minimum [wins 3] }", true, true},
        {"{ counter_minimum [wins 4] }", true, false},
        {"{ counter_maximum [wins 2] }", true, false},
        {"{ counter_range [wins 2 4] }", true, true},
        {"{ counter_range [wins 4 5] }", true, false},
        // An unset counter reads 0; a short list reads its missing numbers as 0.
        {"{ counter_range [unset 0 0] }", true, true},
        {"{ counter_minimum [wins] }", true, true},
        {"{ cat_has_item_equipped [Sword Hat] }", true, true},
        {"{ cat_has_item_equipped Sword }", true, false},
        {"{ cat_has_item_equipped [] }", true, false},
        {"{ not_cat_has_item_equipped [] }", true, true},
        {"{ not_cat_has_item_equipped Hat }", true, false},
        {"{ cat_has_item_slot_equipped [face head] }", true, true},
        {"{ cat_has_item_slot_equipped [face tail] }", true, false},
        {"{ not_cat_has_item_slot_equipped neck }", true, true},
        {"{ is_chapter [sewer alley] }", true, true},
        {"{ is_not_chapter alley }", true, false},
        // A check that passes lets the next entry be tested.
        {"{ cat_has_parasite false has_token never }", true, false},
        {"{ cat_has_parasite false }", true, true},
        {"{ cat_has_parasite true }", true, false},
        {"{ minimum_party_size 1 }", true, true},
        {"{ minimum_party_size 2 }", true, false},
        {"{ not_on_quest true }", true, true},
        {"{ cat_has_injury_count_min 1 }", true, true},
        {"{ cat_has_injury_count_min 2 }", true, false},
        {"{ some_future_key 3 }", true, true},
        {"[ { has_token met_owl } { has_token never } ]", true, false},
        // Without a cat, a party cat must pass the cat entries.
        {"{ cat_has_item_equipped Hat }", false, true},
        {"{ cat_has_item_equipped Sword }", false, false},
        {"{ has_token met_owl cat_has_item_slot_equipped head }", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requirements);
        // The same cat is the whole party, so the rows without a cat pass or fail by what it
        // wears.
        EXPECT_EQ(check_requirements(value(c.requirements), c.with_cat ? &cat : nullptr, d), c.passes);
    }
    // Null requirements ask for nothing and pass even when no cat is given.
    EXPECT_TRUE(check_requirements(RukObject::shared_null, nullptr, d));
}

TEST_F(RequirementsTest, WithoutACatAnEmptyPartyFailsAndParasitesAndQuestItemsCount) {
    d->adventure_tokens = {"met_owl"};
    EXPECT_FALSE(check_requirements(value("{ has_token met_owl minimum_party_size 2 }"), nullptr, d));
    // The token is held and has nothing to do with a cat, yet the check fails: with no cat given,
    // one of the party must pass, and the party is empty.
    EXPECT_FALSE(check_requirements(value("{ has_token met_owl }"), nullptr, d));
    cats::CatData& a = add_cat(u"A");
    cats::CatData& b = add_cat(u"B");
    b.equipment[1] = item("Leech");
    EXPECT_TRUE(check_requirements(value("{ cat_has_parasite true }"), nullptr, d));
    // When a cat is given only that one is looked at. B wears the Leech, so the party passes above
    // and A fails here.
    EXPECT_FALSE(check_requirements(value("{ cat_has_parasite true }"), &a, d));
    a.equipment[4] = item("Map");
    // The quest check covers the whole party: B is asked about, but the Map that A wears makes it
    // fail.
    EXPECT_FALSE(check_requirements(value("{ not_on_quest x }"), &b, d));
    // No director: nothing is held and there is no party.
    EXPECT_FALSE(check_requirements(value("{ has_token met_owl }"), &a, nullptr));
    EXPECT_TRUE(check_requirements(value("{ not_has_token met_owl }"), &a, nullptr));
}

// The developer's setting "debug_testmapunlocks" tries the real unlocks.
TEST_F(RequirementsTest, EverythingUnlockedHoldsTheMapUnlockTokensUnlessTheyAreTested) {
    brennic::test::HeldSettings settings;
    // The engine keeps a plain pointer to this local object, so it must be set back to null before
    // the test ends. The checks in between are all EXPECTs, which do not leave the test early.
    engine.context.settings = &settings;
    d->save.unlock_everything = true;
    // The unlock belongs to the director's save, so with neither a cat nor a director the check
    // fails all the same.
    EXPECT_TRUE(check_requirements(value("{ has_token mapflag_SewerUnlocked }"), nullptr, nullptr) == false);
    add_subject(u"A");
    EXPECT_TRUE(check_requirements(value("{ has_token mapflag_SewerUnlocked }"), context.subject, d));
    settings.values["debug_testmapunlocks"] = "true";
    EXPECT_FALSE(check_requirements(value("{ has_token mapflag_SewerUnlocked }"), context.subject, d));
    // The text false counts as off, just as a missing setting does.
    settings.values["debug_testmapunlocks"] = "false";
    EXPECT_TRUE(check_requirements(value("{ has_token mapflag_SewerUnlocked }"), context.subject, d));
    // The unlock goes by the mapflag_ prefix; the same name without it is an ordinary token, and
    // that one is not held.
    EXPECT_FALSE(check_requirements(value("{ has_token SewerUnlocked }"), context.subject, d));
    // An event's option asks the same of its requirements.
    const RukObject option = value("{ requirements { has_token mapflag_SewerUnlocked } }");
    // option_allowed takes no director of its own but reads it, like the subject, from the
    // context.
    context.director = d;
    EXPECT_TRUE(option_allowed(context, option));
    settings.values["debug_testmapunlocks"] = "true";
    EXPECT_FALSE(option_allowed(context, option));
    engine.context.settings = nullptr;
}

TEST_F(RequirementsTest, AnOptionIsOfferedByItsRequirementsForTheSubject) {
    cats::CatData& cat = add_subject(u"A");
    EXPECT_TRUE(option_allowed(context, value("{ label X }")));
    // The cat wears nothing yet, so the head slot fails; the same option passes once Hat is put
    // on.
    EXPECT_FALSE(option_allowed(context, value("{ label X requirements { cat_has_item_slot_equipped head } }")));
    cat.equipment[0] = item("Hat");
    EXPECT_TRUE(option_allowed(context, value("{ label X requirements { cat_has_item_slot_equipped head } }")));
}

TEST_F(RequirementsTest, WeatherWeightsLeaveOutActiveWeathersAndMissingFlags) {
    d->weathers = {"Rain"};
    d->save.CacheIntProperty("storms", 2);
    struct Case {
        const char* entry;
        double first, fallback;
    };
    // The fallback is looser in two ways. It admits a weather that is already active, so Rain
    // weighs 0 at first and 2 in the fallback, and it passes over requires_counter, so the unmet
    // [storms 3] gives 0 and then 1. A missing flag gives 0 in both. Without a weight the value is
    // 1, and storms at 2 satisfies both the flag and a counter of 2.
    const Case cases[] = {
        {"{ add_weather Fog }", 1.0, 1.0},
        {"{ add_weather Fog weight 3 }", 3.0, 3.0},
        {"{ add_weather Rain weight 2 }", 0.0, 2.0},
        {"{ add_weather Fog requires_flag never weight 2 }", 0.0, 0.0},
        {"{ add_weather Fog requires_flag storms }", 1.0, 1.0},
        {"{ add_weather Fog requires_counter [storms 3] }", 0.0, 1.0},
        {"{ add_weather Fog requires_counter [storms 2] weight 0.5 }", 0.5, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_DOUBLE_EQ(weather_weight(value(c.entry), d), c.first);
        EXPECT_DOUBLE_EQ(fallback_weather_weight(value(c.entry), d), c.fallback);
    }
}

TEST_F(RequirementsTest, TheWheelsSlotsFollowTheStatBetweenItsReferences) {
    // WheelOption keeps pointers to these objects, so they must outlive the cases and options
    // built below.
    const RukObject success = value("{ gain_coins 1 }"), fail = value("{ gain_coins -1 }");
    const RukObject fail_p = value("{ probability 3 }"), crit = value("{ probability 2 }"), crit_any = value("{ a 1 }");
    struct Case {
        int32_t stat, bonus;
        const RukObject *on_success, *on_fail, *on_crit, *on_critfail;
        WheelSlots slots;
    };
    // The wheel has twenty slots, counted as success, failure, critical and critical failure. Stat
    // and bonus are added, so 3 and 2 give the same 9 successes as 5, and -3 stops at 0. Beside
    // success, -1 marks an outcome that is present without a probability of its own, while a given
    // probability is taken as the count, as with 3 and 2 in the last row. With no on_fail success
    // takes all 20; with neither, failure does.
    const Case cases[] = {
        {5, 0, &success, &fail, nullptr, nullptr, {9, -1, 0, 0}},
        {12, 0, &success, &fail, nullptr, nullptr, {18, -1, 0, 0}},
        {-3, 0, &success, &fail, nullptr, nullptr, {0, -1, 0, 0}},
        {3, 2, &success, &fail, nullptr, nullptr, {9, -1, 0, 0}},
        {5, 0, &success, nullptr, nullptr, nullptr, {20, 0, 0, 0}},
        {5, 0, nullptr, nullptr, nullptr, nullptr, {0, 20, 0, 0}},
        {5, 0, &success, &fail_p, &crit, &crit_any, {9, 3, 2, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stat);
        WheelOption option;
        option.on_success = c.on_success;
        option.on_fail = c.on_fail;
        option.on_crit = c.on_crit;
        option.on_critfail = c.on_critfail;
        const WheelSlots s = wheel_slot_counts(option, c.stat, c.bonus);
        EXPECT_EQ(s.success, c.slots.success);
        EXPECT_EQ(s.failure, c.slots.failure);
        EXPECT_EQ(s.critical, c.slots.critical);
        EXPECT_EQ(s.critical_failure, c.slots.critical_failure);
    }
    WheelOption flat;
    // Equal references leave no span to place the stat in; success then gets 0 slots, even for a
    // stat of 9 that lies above both.
    flat.probability_reference_min = flat.probability_reference_max = 4;
    flat.on_success = &success;
    flat.on_fail = &fail;
    EXPECT_EQ(wheel_slot_counts(flat, 9, 0).success, 0);
}

}  // namespace
}  // namespace brennic::events::test
