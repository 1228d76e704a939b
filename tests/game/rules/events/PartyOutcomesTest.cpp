// Units, familiars, new cats, clones, copied items, cats away and scheduled nodes: (run before,
// outcome, run after, text) cases.
#include <gtest/gtest.h>

#include "game/rules/director/CampaignComponents.h"
#include "tests/game/rules/events/EventTestSupport.h"

namespace brennic::events::test {
namespace {

// Checks outcomes that change who is with the run and what they carry: units and cats waiting for
// later fights, companions, new cats, clones and copied items. An outcome acts for the context's
// subject, Tom, and leaves its result in the director's lists, the cats' slots or the cat
// database, which the tests read back. The lists are not emptied between runs, so a test that
// counts them again clears them first or allows for what is already there.
class PartyOutcomesTest : public OutcomeTest {
protected:
    // Map is needed because copying leaves quest items out, while a clone takes them over.
    void fill_content(cats::CatContent& c) override {
        c.items = ruk("Hat { kind head } Map { kind trinket quest_item true } Sword { kind weapon }");
    }
    void SetUp() override {
        OutcomeTest::SetUp();
        tom = &add_subject(u"Tom");
    }
    cats::CatData* tom = nullptr;
};

TEST_F(PartyOutcomesTest, UnitsForTheNextFightsTakeTheirCountSideAndNames) {
    struct Case {
        const char* outcome;
        size_t count;
        int32_t side, fights;
    };
    // A missing spawn_side gives 0, enemies gives -1 and cats gives 1, but an unknown word also
    // gives 1 and not 0. A bare name works like an object with a count and fights of 1.
    const Case cases[] = {
        {"{ spawn_unit_next_fight { object Rat } }", 1, 0, 1},
        {"{ spawn_unit_next_fight { object Rat count 3 spawn_side enemies fights 2 } }", 3, -1, 2},
        {"{ spawn_unit_next_fight { object Rat spawn_side cats } }", 1, 1, 1},
        {"{ spawn_unit_next_fight { object Rat spawn_side sideways } }", 1, 1, 1},
        {"{ spawn_unit_next_fight Rat }", 1, 0, 1},
        // A mod's count at the int's top: a thousand units at most wait for the fight, which brings
        // in no more than its characters' cap anyway; a range up to the top is rolled without
        // overflowing.
        {"{ spawn_unit_next_fight { object Rat count 2147483647 } }", 1000, 0, 1},
        {"{ spawn_unit_next_fight { object Rat count [2147483647 2147483647] } }", 1000, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        d->pending_spawns.clear();
        run(c.outcome);
        ASSERT_EQ(d->pending_spawns.size(), c.count);
        for (const director::PendingSpawn& s : d->pending_spawns) {
            EXPECT_EQ(s.name, "Rat");
            EXPECT_EQ(s.side, c.side);
            EXPECT_EQ(s.battles_left, c.fights);
            // These rows ask for no health and no cat, which leaves INT32_MAX and -1.
            EXPECT_EQ(s.health, INT32_MAX);
            EXPECT_EQ(s.cat_id, -1);
        }
    }
    std::set<size_t> counts;
    std::set<std::string> names;
    for (int i = 0; i < 40; ++i) {
        d->pending_spawns.clear();
        // Two names are a choice and two numbers a range with both ends included, here 2 to 4.
        // Forty rounds make it very unlikely that one of the values is not seen.
        run("{ spawn_unit_next_fight { object [Rat Bat] count [2 4] } }");
        counts.insert(d->pending_spawns.size());
        for (const auto& s : d->pending_spawns) names.insert(s.name);
    }
    EXPECT_EQ(counts, (std::set<size_t>{2, 3, 4}));
    EXPECT_EQ(names, (std::set<std::string>{"Rat", "Bat"}));
}

TEST_F(PartyOutcomesTest, FamiliarsJoinWithTheirHealthAndFlags) {
    run("{ gain_familiar { object Owl initial_health -5 } gain_familiar { object Owl initial_health 3 } "
        "gain_immortal_familiar Ghost gain_clone_familiar Shadow }");
    ASSERT_EQ(d->companions.size(), 4u);
    // A negative initial_health is not kept: it ends as INT32_MAX, the value units have when no
    // health is given. The 3 below is kept as it is.
    EXPECT_EQ(d->companions[0].health, INT32_MAX);
    EXPECT_EQ(d->companions[1].health, 3);
    EXPECT_EQ(d->companions[2].name, "Ghost");
    EXPECT_EQ(d->companions[2].flags, 1);
    EXPECT_EQ(d->companions[3].name, "Shadow");
    // A clone familiar has a real cat behind it: the id is stored as text under cat_uid and must
    // lead to a cat in the database that is not Tom.
    const int64_t clone = std::stoll(d->companions[3].values.at("cat_uid"));
    ASSERT_NE(d->cat_database->GetCat(clone), nullptr);
    EXPECT_NE(clone, tom->id);
    for (const auto& c : d->companions) EXPECT_EQ(c.created, 1);
}

TEST_F(PartyOutcomesTest, ANewCatJoinsThePartyOrFollowsIt) {
    add_cat(u"B");
    add_cat(u"C");
    // Tom, B and C make three, so this cat takes the fourth place. The next one finds a party of
    // four and goes to the reserve, and its text says that it follows instead of that it joined.
    run("{ gain_cat_familiar x }");
    EXPECT_EQ(d->party.size(), 4u);
    EXPECT_TRUE(d->reserve.empty());
    const std::string joined = text();
    EXPECT_NE(joined.find(" joined the party!"), std::string::npos) << joined;
    // The new cat's name is not known beforehand, so the test looks for the fixed part of the line
    // and makes sure that it does not name Tom.
    EXPECT_EQ(joined.find("Tom"), std::string::npos);
    context.result_text.clear();
    run("{ gain_cat_familiar x prompt WORLDEVENT_TAKE_DAMAGE }");
    EXPECT_EQ(d->party.size(), 4u);
    EXPECT_EQ(d->reserve.size(), 1u);
    EXPECT_NE(text().find(" follows the party.\nTom took"), std::string::npos) << text();
    // The new cat was the run's extra life: the map never offers it again.
    director::TrollEngine& troll = *d->troll_engine;
    EXPECT_TRUE(troll.extra_life_given);
    troll.team_size = 4;
    troll.party_count = 1;
    for (uint64_t seed = 0; seed < 20; ++seed) {
        Random r;
        random_seed(r, seed);
        // Both marks are taken down before each roll so that one seed's result does not carry over
        // to the next. ExtraLife must stay out for all twenty seeds.
        troll.happening_given = troll.fate_rolled = false;
        EXPECT_NE(troll.RollSpecialEvent({}, [](const std::string&) { return true; }, r), "ExtraLife") << seed;
    }
}

TEST_F(PartyOutcomesTest, ClonesReplaceTheOtherCatsAndTakeTheirItems) {
    cats::CatData& b = add_cat(u"B");
    b.equipment[0] = items::Equipment("Hat");
    b.equipment[4] = items::Equipment("Map");
    // The id is noted now because the outcome takes B out of the party; B is looked up by it at
    // the end.
    const int64_t b_id = b.id;
    run("{ clone_self_to_party x }");
    ASSERT_EQ(d->party.size(), 2u);
    EXPECT_EQ(d->party[0], tom->id);
    EXPECT_NE(d->party[1], b_id);
    cats::CatData* clone = d->cat_database->GetCat(d->party[1]);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->name, tom->name);
    // The clone takes the items over, quest item included, instead of getting copies: B is still
    // in the database, but with a bare head slot.
    EXPECT_EQ(clone->equipment[0].name, "Hat");
    EXPECT_EQ(clone->equipment[4].name, "Map");
    EXPECT_TRUE(d->cat_database->GetCat(b_id)->equipment[0].empty());
}

TEST_F(PartyOutcomesTest, ItemCopiesLeaveQuestItemsAlone) {
    cats::CatData& b = add_cat(u"B");
    tom->equipment[4] = items::Equipment("Map");
    // Tom wears only the quest item, so there is nothing to copy yet.
    run("{ copy_items_to_party x }");
    EXPECT_TRUE(b.equipment[4].empty());
    tom->equipment[3] = items::Equipment("Sword");
    run("{ copy_items_to_party x }");
    EXPECT_EQ(b.equipment[3].name, "Sword");
    // A copy gets an id of its own, so the two Swords are separate items.
    EXPECT_NE(b.equipment[3].id, tom->equipment[3].id);
    run("{ copy_party_items x }");
    std::vector<std::string> packed;
    for (const auto& [id, e] : d->inventory->items.backpack) packed.push_back(e.name);
    // Tom and B each wear a Sword by now, hence two; Tom's Map is left out again.
    EXPECT_EQ(packed, (std::vector<std::string>{"Sword", "Sword"}));
}

TEST_F(PartyOutcomesTest, ACatLeavesForSomeFightsAndAReflectionWaits) {
    // Health is set low so that the return to the maximum on leaving can be seen at the end.
    tom->carried_state.health = 3;
    run("{ spawn_reflection_next_fight { mutation [ { part head frame 300 } ] } }");
    ASSERT_EQ(d->pending_spawns.size(), 1u);
    EXPECT_EQ(d->pending_spawns[0].name, "CustomEnemyCat");
    EXPECT_EQ(d->pending_spawns[0].side, -1);
    // The reflection is a cat of its own, on the enemy side, so its id must differ from Tom's.
    EXPECT_NE(d->pending_spawns[0].cat_id, tom->id);
    run("{ leave_party_temporarily { fights_skipped 2 return_during boss return_as enemy } }");
    EXPECT_TRUE(d->party.empty());
    ASSERT_EQ(d->pending_recruits.size(), 1u);
    // The record holds the cat's id and the 2 of fights_skipped, with 1 and true for the words
    // boss and enemy.
    EXPECT_EQ(d->pending_recruits[0], (director::PendingRecruit{tom->id, 2, 1, true}));
    EXPECT_EQ(tom->carried_state.health, tom->GetMaxHealth());
}

TEST_F(PartyOutcomesTest, TheNextNodesTakeScheduledContent) {
    using T = map::MapNodeType;
    run("{ next_fight_from_set ch/easy/a.lvl next_event_from_set Owl next_event_from_set { event Fox count 2 same_cat true } }");
    ASSERT_EQ(d->queued_node_sets.size(), 3u);
    // A fight may go to a battle or a hard node, an event only to an event node. Without a count
    // the number is 1, and -1 means that no cat is tied to the entry; same_cat puts Tom's id there
    // instead.
    EXPECT_EQ(d->queued_node_sets[0], (map::ScheduledContent{{T::battle, T::hard}, "ch/easy/a.lvl", 1, -1}));
    EXPECT_EQ(d->queued_node_sets[1], (map::ScheduledContent{{T::event}, "Owl", 1, -1}));
    EXPECT_EQ(d->queued_node_sets[2], (map::ScheduledContent{{T::event}, "Fox", 2, tom->id}));
    context.subject = nullptr;
    // With no subject to tie it to, the entry is still queued, with -1 for the cat. Its index is 3
    // because the first three are still in the list.
    run("{ next_event_from_set { event Fox same_cat true } }");
    EXPECT_EQ(d->queued_node_sets[3].cat_id, -1);
}

}  // namespace
}  // namespace brennic::events::test
