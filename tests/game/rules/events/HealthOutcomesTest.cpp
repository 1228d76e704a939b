// Damage, healing, mutations and age: (party before, outcome, party after, text) cases.
#include <gtest/gtest.h>

#include "tests/game/rules/events/EventTestSupport.h"

namespace brennic::events::test {
namespace {

// Runs outcome texts on a party of two cats and checks the health, body parts and age they leave
// behind. The content comes from fill_content and the cats from SetUp; run plays an outcome with
// Tom as the context's subject, while Kit shows whether it reaches the rest of the party. Text and
// animation requests gather in the context between runs, so a test replaces the context or clears
// its text before it looks at a new result. Health carries over as well, and the tables set it
// anew for each row.
class HealthOutcomesTest : public OutcomeTest {
protected:
    // The content is small so that draws can be foreseen: the head has two parts to choose from,
    // the body has one, and the tail's only part is tagged as a birth defect. Frail is there to
    // block health gains.
    void fill_content(cats::CatContent& c) override {
        c.passive_definitions = ruk("Frail { passives { HPGainBlock true } }");
        c.mutations = ruk("head { 300 { } 301 { } } body { 300 { } } tail { 300 { tag birth_defect } }");
    }
    void SetUp() override {
        OutcomeTest::SetUp();
        tom = &add_subject(u"Tom");
        kit = &add_cat(u"Kit");
        // With every stat at 5 the maximum health is 20, which the expected values in the damage
        // tables count on.
        for (cats::CatData* c : {tom, kit}) c->base_stats = cats::CatStats::all(5);
    }
    cats::CatData* tom = nullptr;
    cats::CatData* kit = nullptr;
};

TEST_F(HealthOutcomesTest, DamageTakesFromTheCarriedHealthWithoutKilling) {
    ASSERT_EQ(tom->GetMaxHealth(), 20);
    struct Case {
        const char* outcome;
        int32_t before, after;
        const char* text;
        const char* animation;
    };
    // Damage stops at 1, so 2 less 3 leaves 1. 50% of a full 20 is 10. Two numbers are a range,
    // while a list of three counts as 0. A hit of 9 asks for get_hit and one of 10 for
    // get_hit_big; in the last row get_item wins over the hit's own animation.
    const Case cases[] = {
        {"{ damage 3 }", 2, 1, "Tom took 3 damage.", "get_hit"},
        {"{ damage \"50%\" }", cats::kFullHealth, 10, "Tom took 10 damage.", "get_hit_big"},
        {"{ self_damage 9 }", 20, 11, "Tom took 9 damage.", "get_hit"},
        {"{ damage 10 }", 20, 10, "Tom took 10 damage.", "get_hit_big"},
        {"{ damage [4 4] }", 20, 16, "Tom took 4 damage.", "get_hit"},
        {"{ damage [1 2 3] }", 20, 20, "Tom took 0 damage.", "get_hit"},
        {"{ damage -5 }", 10, 15, "Tom took -5 damage.", "get_hit"},
        {"{ damage 9 get_and_equip_item Nothing }", 20, 11, "Tom took 9 damage.\nTom got ITEM_NAME_ERROR.", "get_item"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        // A fresh context drops the last row's text and animation, so that what is checked below
        // was asked for by this row.
        context = OutcomeContext{.director = d, .subject = tom};
        tom->carried_state.health = c.before;
        run(c.outcome);
        EXPECT_EQ(tom->carried_state.health, c.after);
        EXPECT_EQ(text(), c.text);
        EXPECT_EQ(context.animation.name, c.animation);
    }
    // Negative damage raised 10 to 15 in the table, but it counts as a health gain, so a passive
    // with HPGainBlock holds it at 10.
    tom->AddPassive("Frail", 0, 1);
    tom->carried_state.health = 10;
    run("{ damage -5 }");
    EXPECT_EQ(tom->carried_state.health, 10);
}

TEST_F(HealthOutcomesTest, PartyDamageHurtsEveryCatWithOneLine) {
    struct Case {
        const char* outcome;
        int32_t tom_after, kit_after;
        const char* text;
    };
    // 12.5% of 20 is 2.5: two points are taken, leaving 18, while the text rounds the percent up
    // to 13. A range gives a text without a number, and a word counts as 0.
    const Case cases[] = {
        {"{ party_damage 4 }", 16, 16, "Everyone took 4 damage."},
        {"{ party_damage \"25%\" }", 15, 15, "Everyone lost 25% of their health."},
        {"{ party_damage \"12.5%\" }", 18, 18, "Everyone lost 13% of their health."},
        {"{ party_damage [3 3] }", 17, 17, "Everyone got hurt."},
        {"{ party_damage x }", 20, 20, "Everyone took 0 damage."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        context.result_text.clear();
        tom->carried_state.health = kit->carried_state.health = cats::kFullHealth;
        run(c.outcome);
        // Health may still be the kFullHealth marker here, as when the damage is 0; clamping turns
        // it into the plain 20 that the table can compare.
        tom->ClampHealth();
        kit->ClampHealth();
        EXPECT_EQ(tom->carried_state.health, c.tom_after);
        EXPECT_EQ(kit->carried_state.health, c.kit_after);
        EXPECT_EQ(text(), c.text);
        // This loop does not reset the animation, so a priority of -1 shows that no row so far has
        // asked for one.
        EXPECT_EQ(context.animation.priority, -1);
    }
    // Forty rounds of [1 3] taken from 20 must show 19, 18 and 17 and nothing else, so both ends
    // belong to the range.
    std::set<int32_t> seen;
    for (int i = 0; i < 40; ++i) {
        tom->carried_state.health = kit->carried_state.health = 20;
        run("{ party_damage [1 3] }");
        seen.insert(tom->carried_state.health);
        seen.insert(kit->carried_state.health);
    }
    EXPECT_EQ(seen, (std::set<int32_t>{17, 18, 19}));
}

TEST_F(HealthOutcomesTest, HealingReportsWhatWasAskedAndRespectsTheBlock) {
    // A con of 2 lowers the maximum from 20 to 8, so that a heal can run into it.
    tom->base_stats.con = 2;
    kit->base_stats.con = 2;
    ASSERT_EQ(tom->GetMaxHealth(), 8);
    struct Case {
        const char* outcome;
        int32_t before, after;
        const char* text;
    };
    // The text names the amount asked for, not the gain: 30 at health 1 stops at the maximum of 8
    // and still reads 30. A percent is measured against the maximum, so 50% adds 4 to 1. full_heal
    // stores kFullHealth itself and not 8.
    const Case cases[] = {
        {"{ heal 3 }", 1, 4, "Tom healed 3."},
        {"{ self_heal \"50%\" }", 1, 5, "Tom healed 4."},
        {"{ heal [2 2] }", 1, 3, "Tom healed 2."},
        {"{ heal [1 2 3] }", 1, 1, "Tom healed 0."},
        {"{ heal 30 }", 1, 8, "Tom healed 30."},
        {"{ full_heal x }", 1, cats::kFullHealth, "Tom is fully healed."},
        {"{ party_heal 2 }", 1, 3, "Everyone healed 2."},
        {"{ party_heal \"25%\" }", 1, 3, "Everyone healed 25% of their health."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        context.result_text.clear();
        tom->carried_state.health = kit->carried_state.health = c.before;
        run(c.outcome);
        EXPECT_EQ(tom->carried_state.health, c.after);
        EXPECT_EQ(text(), c.text);
    }
    // Kit's health is looked at once, after the last row: a party heal of 25% adds 2 of 8 to the 1
    // it was set to.
    EXPECT_EQ(kit->carried_state.health, 3);
    tom->AddPassive("Frail", 0, 1);
    tom->carried_state.health = 1;
    context.result_text.clear();
    // Frail blocks both heals and health stays at 1, yet each still writes its line, so the text
    // is no proof of a gain.
    run("{ heal 3 full_heal x }");
    EXPECT_EQ(tom->carried_state.health, 1);
    EXPECT_EQ(text(), "Tom healed 3.\nTom is fully healed.");
}

TEST_F(HealthOutcomesTest, MutationsChangeThePartsTheDataNamesOrDraws) {
    run("{ mutation { head 301 body 300 } }");
    EXPECT_TRUE(tom->HasPart({cats::CatPartID::head, 301}));
    EXPECT_TRUE(tom->HasPart({cats::CatPartID::body, 300}));
    EXPECT_EQ(context.animation.name, "get_mutation");
    EXPECT_TRUE(context.cat_visuals_dirty);

    // A set whose entries the cat already shows does nothing.
    context = OutcomeContext{.director = d, .subject = tom};
    run("{ random_mutation_from_set { head 301 body 300 } }");
    EXPECT_EQ(context.animation.priority, -1);
    // Only the head can change here, from 301 to 300, as the body already shows 300. The count may
    // be larger than the set.
    run("{ random_mutation_from_set { head 300 body 300 count 5 } }");
    EXPECT_TRUE(tom->HasPart({cats::CatPartID::head, 300}));
    EXPECT_EQ(context.animation.name, "get_mutation");

    // Three parts of the table can mutate; "none" leaves the birth defect out.
    run("{ party_random_mutation { count 9 } }");
    // A count of 9 is more than there are parts, so the body is sure to be reached. The head is
    // not checked, since it may end as 300 or 301.
    for (cats::CatData* c : {tom, kit}) {
        EXPECT_TRUE(c->HasPart({cats::CatPartID::body, 300}));
        EXPECT_FALSE(c->HasPart({cats::CatPartID::tail, 300}));
    }
    // The tag limits the draw to entries that carry it, and the tail's is the only one.
    run("{ random_mutation { tag birth_defect } }");
    EXPECT_TRUE(tom->HasPart({cats::CatPartID::tail, 300}));

    // A part no cat has is warned of and the other entries still apply.
    run("{ mutation { wing 3 head 300 } }");
    // Warnings are counted over the whole test, so a single one also means that the earlier
    // mutations gave none.
    EXPECT_EQ(warnings.count_containing("\"mutation\""), 1u);
}

TEST_F(HealthOutcomesTest, AgeingSetsTheStageAndTheBirthday) {
    run("{ make_old self }");
    EXPECT_EQ(tom->old_age_stage, 2);
    EXPECT_EQ(kit->old_age_stage, 0);
    EXPECT_EQ(text(), "Tom suddenly feels very old.");
    EXPECT_EQ(context.animation.name, "get_disorder");
    run("{ make_old all }");
    EXPECT_EQ(kit->old_age_stage, 2);
    // The get_disorder request of make_old is still in the old context; without a new one the -1
    // below could not show that an age of 10 asks for no animation.
    context = OutcomeContext{.director = d, .subject = tom};
    run("{ set_age 10 }");
    // Age is kept as a day of birth, counted back from the director's current day.
    EXPECT_EQ(tom->birth_day, d->current_day - 10);
    EXPECT_EQ(context.animation.priority, -1);
    // Age 0 makes the cat a kitten, and of the two ages set here only this one asks for an
    // animation.
    run("{ set_age 0 }");
    EXPECT_TRUE(tom->IsKitten());
    EXPECT_EQ(context.animation.name, "get_mutation");
}

}  // namespace
}  // namespace brennic::events::test
