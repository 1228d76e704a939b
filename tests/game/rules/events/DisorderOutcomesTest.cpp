// Disorders and injuries given and cured: (cats before, outcome, cats after, text) cases.
#include <gtest/gtest.h>

#include "tests/game/rules/events/EventTestSupport.h"

namespace brennic::events::test {
namespace {

// Each test runs outcome text through run() on a party of two and then compares cat records, the
// collected result text and, in one test, the animation request. Tom is the subject, so plain keys
// act on him, while Kit is reached through the party keys. Disorders are read from passive slots 2
// and 3. The context lives as long as the test and its text grows with every run, so steps that
// need only their own text clear it or replace the context first.
class DisorderOutcomesTest : public OutcomeTest {
protected:
    // The base SetUp calls this before it makes the director, so the tables are in place when the
    // director is created.
    void fill_content(cats::CatContent& c) override {
        // Guarded is the entry that grants injury immunity, and DejaVu has the levels 1 to 3, so 3
        // is the top that the deepening tests reach.
        c.passive_definitions = ruk(
            "Gloom { } Fear { } Itch { } Guarded { passives { InjuryImmunity true } } "
            "DejaVu { 1 { } 2 { } 3 { } }");
        c.passive_pools = ruk("Sad [Gloom Fear]");
        // The text of bite, INJ_BITE, has no plain row in the table below, only _M and _F rows, so
        // its wording depends on the cat's gender.
        c.injuries = ruk("str { id 0 text INJ_STR stats { str -1 } } dex { id 1 text INJ_DEX stats { dex -1 } } "
                         "bite { id 2 text INJ_BITE stats { str -1 } }");
        CsvTable t;
        parse_csv(t, "key,en\nINJ_STR,a pulled muscle\nINJ_DEX,a sprained paw\n"
                     "INJ_BITE_M,a bitten tail that {catname} licks\nINJ_BITE_F,a bitten ear that {catname} licks\n");
        // The base SetUp clears the strings database after this method has run, so the table is
        // kept in a member and loaded later.
        extra = t;
    }
    void SetUp() override {
        OutcomeTest::SetUp();
        strings_database().load_table(extra, "injuries.csv");
        tom = &add_subject(u"Tom");
        kit = &add_cat(u"Kit");
        // Both cats start with every passive slot empty, which makes the exact slot comparisons
        // possible; a default slot reads as "None".
        for (cats::CatData* c : {tom, kit})
            for (auto& s : c->abilities.passive_slots) s = cats::CatPassiveSlot{};
    }
    std::string disorders(const cats::CatData& c) const {
        return c.abilities.passive_slots[2].name + "," + c.abilities.passive_slots[3].name;
    }
    CsvTable extra;
    cats::CatData* tom = nullptr;
    cats::CatData* kit = nullptr;
};

TEST_F(DisorderOutcomesTest, DisordersAreGainedOnceAndCuredWhereverTheyAre) {
    struct Case {
        const char* before;  // slot 2, slot 3
        const char* outcome;
        const char* after;
        const char* text;
    };
    // Healing by number passes over empty slots: with "None,Fear" a count of 1 still cures Fear. A
    // pool name cures its members only, so Sad takes Gloom and leaves Itch. A list cures in its
    // own order, which is why Itch is reported before Gloom although Gloom is in the earlier slot.
    const Case cases[] = {
        {"None,None", "{ gain_disorder Gloom }", "Gloom,None", "Tom now has Gloom."},
        {"Gloom,None", "{ gain_disorder Gloom }", "Gloom,None", "Tom now has Gloom."},
        {"Gloom,Fear", "{ heal_disorder 2 }", "None,None", "Tom is cured of Gloom.\nTom is cured of Fear."},
        {"None,Fear", "{ heal_disorder 2 }", "None,None", "Tom is cured of Fear."},
        {"None,Fear", "{ heal_disorder 1 }", "None,None", "Tom is cured of Fear."},
        {"Gloom,Itch", "{ heal_disorder Sad }", "None,Itch", "Tom is cured of Gloom."},
        {"Gloom,Itch", "{ heal_disorder Itch }", "Gloom,None", "Tom is cured of Itch."},
        {"Gloom,Itch", "{ heal_disorder [Itch Gloom] }", "None,None", "Tom is cured of Itch.\nTom is cured of Gloom."},
        {"None,None", "{ heal_disorder 1 }", "None,None", ""},
        {"Gloom,Fear", "{ gain_disorder_from_pool Sad }", "Gloom,Fear", "Tom now has "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        // A fresh context drops the text of the case before, which would otherwise stand in front
        // of this one.
        context = OutcomeContext{.director = d, .subject = tom};
        const std::string b = c.before;
        // The pair is split at its comma: "Gloom,Itch" has it at 5, so slot 2 gets the first five
        // characters and slot 3 those from 6 on.
        tom->abilities.passive_slots[2].name = b.substr(0, b.find(','));
        tom->abilities.passive_slots[3].name = b.substr(b.find(',') + 1);
        run(c.outcome);
        EXPECT_EQ(disorders(*tom), c.after);
        // Only the start is compared, because the last case draws from a pool of two and the name
        // after "Tom now has " depends on the draw.
        EXPECT_EQ(text().substr(0, std::string(c.text).size()), c.text);
    }
}

TEST_F(DisorderOutcomesTest, ThePartyGainsFromAPoolEachCatNamedWithoutTheSubjectWhenAsked) {
    run("{ party_gain_disorder_from_pool_exclude_self [Itch] }");
    EXPECT_EQ(disorders(*tom), "None,None");
    EXPECT_EQ(disorders(*kit), "Itch,None");
    EXPECT_EQ(text(), "Kit now has Itch.");
    // A priority of -1 means no animation is requested: a gain that leaves out the subject asks
    // for none.
    EXPECT_EQ(context.animation.priority, -1);
    // Keys run in the order written, so both cats gain Gloom and then lose it again, and Kit's
    // Itch stays because the cure names Gloom alone. The animation asked for by the gain outlives
    // the cure.
    run("{ party_gain_disorder_from_pool [Gloom] party_heal_disorder Gloom }");
    EXPECT_EQ(disorders(*tom), "None,None");
    EXPECT_EQ(disorders(*kit), "Itch,None");
    EXPECT_EQ(context.animation.name, "get_disorder");
}

TEST_F(DisorderOutcomesTest, DejaVuDeepensToItsTopAndReportsOnlyAChange) {
    run("{ increment_deja_vu 2 }");
    EXPECT_EQ(disorders(*tom), "DejaVu,None");
    EXPECT_EQ(tom->abilities.passive_slots[2].level, 2);
    EXPECT_EQ(text(), "Tom now has DejaVu+.");
    // From level 2, five more steps would give 7, but the level stops at 3.
    run("{ increment_deja_vu 5 }");
    EXPECT_EQ(tom->abilities.passive_slots[2].level, 3);
    context.result_text.clear();
    run("{ increment_deja_vu 1 increment_deja_vu 0 }");
    EXPECT_EQ(text(), "");
}

// The level reported is the one the steps left: steps that raise nothing (none, or a value that
// is no number) report nothing, whatever level the cat holds.
TEST_F(DisorderOutcomesTest, DejaVuReportsTheLevelItsStepsLeftAndNothingWhenNoStepRaisedIt) {
    struct Case {
        int32_t held;  // the level in slot 2, 0 for none
        const char* steps;
        int32_t after;
        const char* text;
    };
    const Case cases[] = {
        {0, "1", 1, "Tom now has DejaVu."},
        {1, "1", 2, "Tom now has DejaVu+."},
        {3, "1", 3, ""},
        {0, "0", 0, ""},
        {0, "often", 0, ""},
        {0, "-2", 0, ""},
        {1, "0", 1, ""},
        {2, "0", 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.held) + " then " + c.steps);
        context = OutcomeContext{.director = d, .subject = tom};
        // A held level of 0 stands for an empty slot, not for a DejaVu of level 0.
        tom->abilities.passive_slots[2] = c.held == 0 ? cats::CatPassiveSlot{} : cats::CatPassiveSlot{"DejaVu", c.held};
        run(std::string("{ increment_deja_vu ") + c.steps + " }");
        const cats::CatPassiveSlot& slot = tom->abilities.passive_slots[2];
        EXPECT_EQ(slot.name, c.after == 0 ? "None" : "DejaVu");
        // The level counts only while the slot holds DejaVu; for an expected 0 the name check
        // above is enough.
        if (c.after != 0) { EXPECT_EQ(slot.level, c.after); }
        EXPECT_EQ(text(), c.text);
    }
}

TEST_F(DisorderOutcomesTest, InjuriesAreSufferedPreventedAndHealed) {
    run("{ injury str }");
    EXPECT_EQ(tom->GetInjuryCount("str"), 1);
    EXPECT_EQ(text(), "Tom suffered a pulled muscle.");
    // The immunity works from slot 0, outside the two disorder slots, so the passive protects
    // wherever it is an ordinary one.
    kit->abilities.passive_slots[0].name = "Guarded";
    run("{ party_injury dex }");
    EXPECT_EQ(tom->GetInjuryCount("dex"), 1);
    EXPECT_EQ(kit->GetInjuryCount("dex"), 0);
    // The text still holds the first injury's line. The spared cat's sentence follows on the same
    // line as the injury of the cat before it.
    EXPECT_EQ(text(), "Tom suffered a pulled muscle.\nTom suffered a sprained paw. But Kit was not hurt.");
    context.result_text.clear();
    // Tom has two injuries, one str and one dex, so a count of 3 heals both and the surplus does
    // nothing.
    run("{ heal_injury 3 }");
    EXPECT_EQ(tom->GetTotalInjuryCount(), 0);
    const std::string healed = text();
    EXPECT_NE(healed.find("Tom's a pulled muscle healed."), std::string::npos) << healed;
    EXPECT_NE(healed.find("Tom's a sprained paw healed."), std::string::npos) << healed;
    // The order of healing is left open, so each sentence is searched for; a single line break
    // shows that there are exactly two lines.
    EXPECT_EQ(std::count(healed.begin(), healed.end(), '\n'), 1) << healed;
    // Nothing left to heal adds nothing.
    run("{ heal_injury 1 party_heal_injury 1 }");
    EXPECT_EQ(text(), healed);
}

// A cured injury is named in the form for the cat it was cured on, with that cat's placeholders:
// the party's cats after the subject do not borrow the subject's.
TEST_F(DisorderOutcomesTest, ACuredInjuryIsNamedForTheCatItWasCuredOn) {
    // Gender 1 selects the _F text for Kit, while Tom gets the _M one, so a form borrowed from the
    // subject would show in the result.
    kit->gender = 1;
    run("{ party_injury bite }");
    ASSERT_EQ(tom->GetInjuryCount("bite"), 1);
    ASSERT_EQ(kit->GetInjuryCount("bite"), 1);
    context.result_text.clear();
    run("{ party_heal_injury 1 }");
    EXPECT_EQ(text(), "Tom's a bitten tail that Tom licks healed.\nKit's a bitten ear that Kit licks healed.");
}

}  // namespace
}  // namespace brennic::events::test
