// Lingering effects, battle-wide effects, weathers and skipped fights.
#include <gtest/gtest.h>

#include "tests/game/rules/events/EventTestSupport.h"

namespace brennic::events::test {
namespace {

// Checks outcomes that leave something for later fights: effects on cats or on the whole battle,
// weathers, and fights to sit out. What concerns one cat goes into its carried state and what
// concerns the battle into the director, and both pile up from run to run. The tests therefore
// clear what they count, or check the sum of several outcomes.
class NextFightOutcomesTest : public OutcomeTest {
protected:
    void SetUp() override {
        OutcomeTest::SetUp();
        tom = &add_subject(u"Tom");
        kit = &add_cat(u"Kit");
    }
    cats::CatData* tom = nullptr;
    cats::CatData* kit = nullptr;
};

TEST_F(NextFightOutcomesTest, EffectsLingerForTheirFightsEachCatWithItsOwnCopy) {
    struct Case {
        const char* outcome;
        size_t tom_entries, kit_entries, global;
        int32_t fights;
    };
    // Fights is the duration and not an effect: alone it leaves no entry, and without it, or with
    // a word as its value, the duration is 1. Each other key makes an entry of its own, so Haste
    // and Shield give two.
    const Case cases[] = {
        {"{ self_status_next_fight { Fights 3 } }", 0, 0, 0, 0},
        {"{ self_status_next_fight { Haste { stacks 2 } Shield 1 } }", 2, 0, 0, 1},
        {"{ party_status_next_fight { Fights 2 Haste { stacks 2 } } }", 1, 1, 0, 2},
        {"{ global_effect_next_fight { Fights 4 Fog { } Rain { } } }", 0, 0, 2, 4},
        {"{ self_status_next_fight { Fights x Haste 1 } }", 1, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        tom->carried_state.lingering_entries.clear();
        kit->carried_state.lingering_entries.clear();
        d->next_fight_effects.clear();
        run(c.outcome);
        EXPECT_EQ(tom->carried_state.lingering_entries.size(), c.tom_entries);
        EXPECT_EQ(kit->carried_state.lingering_entries.size(), c.kit_entries);
        EXPECT_EQ(d->next_fight_effects.size(), c.global);
        for (const auto& e : tom->carried_state.lingering_entries) EXPECT_EQ(e.battles_left, c.fights);
        for (const auto& e : d->next_fight_effects) EXPECT_EQ(e.fights, c.fights);
    }
    run("{ party_status_next_fight { Haste { stacks 2 } } }");
    ASSERT_EQ(kit->carried_state.lingering_entries.size(), 1u);
    EXPECT_EQ(kit->carried_state.lingering_entries[0].passive.name, "Haste");
    EXPECT_EQ(kit->carried_state.lingering_entries[0].passive.child("stacks").int_value, 2);
    // Kit's entry must outlast the clearing of Tom's, which it would not if the party shared one
    // list.
    tom->carried_state.lingering_entries.clear();
    EXPECT_EQ(kit->carried_state.lingering_entries.size(), 1u);
    EXPECT_EQ(warnings.count_containing("\"Fights\""), 1u);
}

TEST_F(NextFightOutcomesTest, WeathersStackAndCatsSitOut) {
    // Weathers keep their duplicates, and skipped fights add up to 1 + 2 = 3, while each outcome
    // writes one line whatever its number.
    run("{ add_weather Rain add_weather Rain skip_next_fight 1 skip_next_fight 2 }");
    EXPECT_EQ(d->weathers, (std::vector<std::string>{"Rain", "Rain"}));
    EXPECT_EQ(tom->carried_state.fights_to_skip, 3);
    EXPECT_EQ(text(), "Tom will sit out the next fight.\nTom will sit out the next fight.");
}

TEST_F(NextFightOutcomesTest, AChanceToSitOutIsRolledPerCatAndNamesEachOne) {
    run("{ party_skip_next_fight_chance 0 }");
    EXPECT_EQ(text(), "");
    // The prompt's text comes after the cats' own lines, with {amount} left unfilled.
    run("{ party_skip_next_fight_chance \"100%\" prompt WORLDEVENT_TAKE_DAMAGE }");
    EXPECT_EQ(text(), "Tom will sit out the next fight.\nKit will sit out the next fight.\nTom took {amount} damage.\n");
    EXPECT_EQ(tom->carried_state.fights_to_skip, 1);
    EXPECT_EQ(kit->carried_state.fights_to_skip, 1);
}

}  // namespace
}  // namespace brennic::events::test
